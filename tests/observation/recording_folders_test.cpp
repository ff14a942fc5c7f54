#include "observation/recording_folders.h"

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "recording_fixtures.h"

namespace qzv {
namespace {

using namespace recording_test;

TEST(RecordingFolders, SelectingAFolder) {
  struct Case {
    const char* folder;
    const char* project;
    bool survey;
    bool restore;
    bool continueOne;
  };
  const Case cases[] = {
      {"/data/P1/SURVEY/", "/data/P1", true, false, true},
      {"/data/P1/SVYBAK/20261213/1_A", "/data/P1", false, true, false},
      {"/data/P1/SVYBAK/20261213", "/data/P1", false, false, false},
      {"D:\\P1\\SURVEY", "D:\\P1", true, false, true},
      {"/data/P1", "/data/P1", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const FolderSelection s = SelectFolder(c.folder);
    EXPECT_EQ(s.projectDir, c.project);
    EXPECT_EQ(s.isSurveyFolder, c.survey);
    EXPECT_EQ(s.showRestore, c.restore);
    EXPECT_EQ(ShowContinue(s, 1), c.continueOne);
    EXPECT_FALSE(ShowContinue(s, 2));
  }
}

TEST(RecordingFolders, CreatingFoldersStaysInsideTheSelectedFolder) {
  struct Case {
    const char* name;
    bool ok;
  };
  const Case cases[] = {{"NEW", true}, {"NEW", false}, {"../OUT", false}, {"a/b", false}, {"", false}};
  TempFolder tmp;
  const fs::path parent = tmp.path() / "P1";
  fs::create_directories(parent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = CreateSubfolder(parent.string(), c.name);
    EXPECT_EQ(error.empty(), c.ok) << error;
    if (!c.ok) {
      EXPECT_EQ(error, "创建目录失败！");
    }
  }
  EXPECT_FALSE(fs::exists(tmp.path() / "OUT"));
  EXPECT_TRUE(RemoveEmptyFolder((parent / "NEW").string()).empty());
  EXPECT_FALSE(fs::exists(parent / "NEW"));
  ASSERT_TRUE(WriteLinesAtomic((parent / "F").string(), {"x"}).empty());
  EXPECT_FALSE(RemoveEmptyFolder(parent.string()).empty());
  EXPECT_TRUE(fs::exists(parent / "F"));
}

TEST(RecordingFolders, DeletingAFileAsksFirst) {
  TempFolder tmp;
  const fs::path file = tmp.path() / "A.1";
  ASSERT_TRUE(WriteLinesAtomic(file.string(), {"*A"}).empty());
  ScriptedOperator op;
  op.yes = false;
  EXPECT_FALSE(DeleteFileAsked(op, file.string()));
  EXPECT_TRUE(fs::exists(file));
  ASSERT_EQ(op.questions.size(), 1u);
  EXPECT_EQ(op.questions[0], "真的要删除文件吗? 请谨慎操作，删除后无法恢复喔！\r\nA.1");
  op.yes = true;
  EXPECT_TRUE(DeleteFileAsked(op, file.string()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(AskClearStation(op));
  EXPECT_EQ(op.questions.back(), "清空当前测站记录的数据吗?\r\n清空后将丢失本站已记录的所有数据！");
}

}  // namespace
}  // namespace qzv
