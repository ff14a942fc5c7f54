#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "foundation/files.h"
#include "foundation/lists.h"

namespace qzv {
namespace {

namespace fs = std::filesystem;

// A fresh folder for each test, removed afterwards.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() / ("qzv_files_" + std::to_string(stamp) + "_" + std::to_string(seed()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string PathOf(const std::string& name) const { return Utf8FromPath(dir_ / PathFromUtf8(name)); }
  void WriteRaw(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathFromUtf8(PathOf(name)), std::ios::binary) << bytes;
  }
  std::string ReadRaw(const std::string& name) const {
    std::ifstream in(PathFromUtf8(PathOf(name)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path dir_;
};

TEST(JoinPath, AddsSeparatorsOnlyWhenNeeded) {
#ifdef _WIN32
  EXPECT_EQ(JoinPath("D:\\P1", "SURVEY", "SVYPARAMS.TXT"), "D:\\P1\\SURVEY\\SVYPARAMS.TXT");
  EXPECT_EQ(JoinPath("D:/P1/", "A.txt"), "D:/P1/A.txt");
  EXPECT_EQ(JoinPath("D:\\P1", "SURVEY/", "x"), "D:\\P1\\SURVEY/x");
  EXPECT_EQ(JoinPath("", "SURVEY"), "\\SURVEY");  // the root of the current drive
#else
  EXPECT_EQ(JoinPath("/p", "SURVEY", "SVYPARAMS.TXT"), "/p/SURVEY/SVYPARAMS.TXT");
  EXPECT_EQ(JoinPath("/p/", "A.txt"), "/p/A.txt");
  EXPECT_EQ(JoinPath("/p", "SURVEY/", "x"), "/p/SURVEY/x");
  EXPECT_EQ(JoinPath("", "SURVEY"), "/SURVEY");  // the root, as an unset project names it
#endif
  EXPECT_EQ(JoinPath("D:\\P1\\", "SURVEY"), "D:\\P1\\SURVEY");
}

TEST(BaseName, UpToTheFirstDot) {
  EXPECT_EQ(BaseName("/a/b/ST01.0315.txt"), "ST01");
  EXPECT_EQ(BaseName("D:\\P1\\SURVEY\\T2.txt"), "T2");
  EXPECT_EQ(BaseName("name"), "name");
  EXPECT_EQ(BaseName("/a.b/c"), "c");
  EXPECT_EQ(BaseName(""), "");
}

TEST(Stamps, DigitsOfDateAndTime) {
  std::tm t{};
  t.tm_year = 2015 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 9;
  t.tm_min = 5;
  EXPECT_EQ(DateStamp(true, t), "20150315");
  EXPECT_EQ(DateStamp(false, t), "0315");
  EXPECT_EQ(TimeStamp(t), "0905");
  const std::tm now = LocalNow();
  EXPECT_EQ(DateStamp(true, now).size(), 8u);
  EXPECT_GE(now.tm_year + 1900, 2020);
}

TEST(ProjectRootOf, FindsTheProjectAboveItsFolders) {
  struct Case {
    const char* name;
    const char* folder;
    const char* expected;
  };
  const Case cases[] = {
      {"windows survey", "D:\\P1\\SURVEY\\A", "D:\\P1"},
      {"windows at drive", "D:\\SURVEY", "D:\\SURVEY"},
      {"windows backup", "D:\\Work\\P1\\SVYBAK\\0315", "D:\\Work\\P1"},
      {"posix absolute", "/data/P1/SURVEY/A", "/data/P1"},
      {"posix traverse", "/data/P1/TRAVNET", "/data/P1"},
      {"posix just below root", "/P1/SVYBAK", "/P1"},
      {"posix at root", "/SURVEY", "/SURVEY"},
      {"no project folder", "/data/P1/CONTROL", "/data/P1/CONTROL"},
      {"first match wins", "/a/SURVEY/b/TRAVNET", "/a"},
      {"case matters", "/data/P1/survey", "/data/P1/survey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProjectRootOf(c.folder), c.expected);
  }
}

TEST_F(TempFolder, ListFilesMatchesMaskInNameOrder) {
  for (const char* name : {"b.txt", "a.txt", "c.TXT", "ST1.tsk", "点1.txt", "noext"}) {
    WriteRaw(name, "x");
  }
  fs::create_directory(dir_ / "SUB.txt");
#ifdef _WIN32
  // Names differing only in case are the same name here.
  EXPECT_EQ(ListFiles(dir_.string(), "*.txt", false),
            (StringList{"SUB.txt", "a.txt", "b.txt", "c.TXT", "点1.txt"}));
  EXPECT_EQ(ListFiles(dir_.string(), "?.txt", false), (StringList{"a.txt", "b.txt", "c.TXT"}));
#else
  EXPECT_EQ(ListFiles(dir_.string(), "*.txt", false), (StringList{"SUB.txt", "a.txt", "b.txt", "点1.txt"}));
  EXPECT_EQ(ListFiles(dir_.string(), "?.txt", false), (StringList{"a.txt", "b.txt"}));
#endif
  EXPECT_EQ(ListFiles(dir_.string(), "??.txt", false), (StringList{"点1.txt"}));
  EXPECT_EQ(ListFiles(dir_.string(), "*", false).size(), 7u);
  EXPECT_EQ(ListFiles(dir_.string(), "*.*", false).size(), 7u);
  EXPECT_EQ(ListFiles(dir_.string(), "ST*", true), (StringList{JoinPath(dir_.string(), "ST1.tsk")}));
  EXPECT_TRUE(ListFiles(PathOf("missing"), "*", false).empty());
}

TEST_F(TempFolder, LoadListAcceptsBothLineEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    StringList expected;
  };
  const Case cases[] = {
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf without final end", "a\nb", {"a", "b"}},
      {"mixed with empty line", "a\r\n\nc\n", {"a", "", "c"}},
      {"empty file", "", {}},
      {"only line end", "\r\n", {""}},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "0,2\r\n",
       {"0,2"}},
      {"utf8 kept", "测站,1\n", {"测站,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw("list.txt", c.bytes);
    EXPECT_EQ(LoadListIfExists(PathOf("list.txt")), c.expected);
  }
  EXPECT_TRUE(LoadListIfExists(PathOf("missing.txt")).empty());
  WriteRaw("lines.txt", "zero\r\none\r\n");
  EXPECT_EQ(ReadFileLine(PathOf("lines.txt"), 1), "one");
  EXPECT_EQ(ReadFileLine(PathOf("lines.txt"), 2), "");
  EXPECT_EQ(ReadFileLine(PathOf("lines.txt"), -1), "");
  EXPECT_EQ(ReadFileLine(PathOf("missing.txt"), 0), "");
}

TEST_F(TempFolder, AFolderReadsAsNoLines) {
  fs::create_directory(dir_ / "COORDLIB.TXT");
  EXPECT_TRUE(LoadListIfExists(PathOf("COORDLIB.TXT")).empty());
  EXPECT_EQ(ReadFileLine(PathOf("COORDLIB.TXT"), 0), "");
}

TEST_F(TempFolder, WriteLinesAtomicReplacesTheFile) {
  const std::string path = PathOf("SVYPARAMS.TXT");
  WriteRaw("SVYPARAMS.TXT", "old contents that are longer\r\n");
  EXPECT_EQ(WriteLinesAtomic(path, {"0,2", "测站"}), "");
  EXPECT_EQ(ReadRaw("SVYPARAMS.TXT"), "0,2\r\n测站\r\n");
  EXPECT_EQ(WriteLinesAtomic(path, {"a"}, "\n"), "");
  EXPECT_EQ(ReadRaw("SVYPARAMS.TXT"), "a\n");
  EXPECT_EQ(WriteTextAtomic(path, "plain"), "");
  EXPECT_EQ(ReadRaw("SVYPARAMS.TXT"), "plain");
  EXPECT_EQ(WriteLinesAtomic(path, {}), "");
  EXPECT_EQ(ReadRaw("SVYPARAMS.TXT"), "");
  // Only the file itself remains: no temporary left behind.
  EXPECT_EQ(ListFiles(dir_.string(), "*", false), (StringList{"SVYPARAMS.TXT"}));
}

TEST_F(TempFolder, WriteFailureNamesTheFileAndLeavesNothing) {
  const std::string missingFolder = PathOf("no/such/folder/A.txt");
  const std::string message = WriteLinesAtomic(missingFolder, {"x"});
  EXPECT_NE(message.find(missingFolder), std::string::npos) << message;

  fs::create_directory(dir_ / "taken");
  WriteRaw("taken/inner.txt", "x");
  const std::string overFolder = PathOf("taken");
  const std::string failure = WriteTextAtomic(overFolder, "y");
  EXPECT_NE(failure.find(overFolder), std::string::npos) << failure;
  EXPECT_EQ(ListFiles(dir_.string(), "*", false), (StringList{"taken"}));
}

#ifndef _WIN32
// Symbolic links need a privilege on Windows, and a size limit per process
// exists only on POSIX.

// Links planted where a writer of the project would write (its former
// predictable temporary name, or the file itself) never make the write land
// outside the project.
TEST_F(TempFolder, PlantedLinksDoNotCarryAWriteOutside) {
  fs::create_directory(dir_ / "project");
  fs::create_directory(dir_ / "outside");
  WriteRaw("outside/victim", "untouched");
  const fs::path victim = dir_ / "outside" / "victim";
  const std::string target = PathOf("project/COORDLIB.TXT");
  // Links at the former temporary names for the next few process ids.
  for (int pid = ::getpid(); pid < ::getpid() + 4; ++pid) {
    fs::create_symlink(victim, target + ".tmp" + std::to_string(pid) + "~");
  }
  ASSERT_EQ(WriteTextAtomic(target, "library"), "");
  EXPECT_EQ(ReadRaw("outside/victim"), "untouched");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(ReadRaw("project/COORDLIB.TXT"), "library");

  // The file itself a link to outside: the new file replaces the link.
  fs::remove(target);
  fs::create_symlink(victim, target);
  ASSERT_EQ(WriteTextAtomic(target, "again"), "");
  EXPECT_EQ(ReadRaw("outside/victim"), "untouched");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(ReadRaw("project/COORDLIB.TXT"), "again");

  // A new file never goes through a link at its name: the link counts as
  // taken and the next name is used.
  const std::string station = PathOf("project/A");
  fs::create_symlink(victim, station);
  const NewFileResult written = WriteTextNew("station", [&](int n) { return NumberedFileName(station, n); });
  ASSERT_TRUE(written.ok()) << written.error;
  EXPECT_EQ(written.path, station + "1");
  EXPECT_EQ(ReadRaw("outside/victim"), "untouched");
  EXPECT_EQ(ReadRaw("project/A1"), "station");
}

#endif

TEST_F(TempFolder, NewFileNeverReplacesAndTakesTheNextFreeName) {
  const std::string path = PathOf("R.odt");
  WriteRaw("R.odt", "first");
  WriteRaw("R1.odt", "second");
  const NewFileResult written = WriteTextNew("third", [&](int n) { return NumberedFileName(path, n); });
  ASSERT_TRUE(written.ok()) << written.error;
  EXPECT_EQ(written.path, PathOf("R2.odt"));
  EXPECT_EQ(ReadRaw("R.odt"), "first");
  EXPECT_EQ(ReadRaw("R1.odt"), "second");
  EXPECT_EQ(ReadRaw("R2.odt"), "third");
  EXPECT_EQ(ListFiles(dir_.string(), "*", false), (StringList{"R.odt", "R1.odt", "R2.odt"}));

  // The name checked free and then taken before the rename: the rename
  // itself refuses to replace it.
  WriteRaw("taken", "mine");
  std::string temp = PathOf("temp~");
  WriteRaw("temp~", "other");
  EXPECT_EQ(RenameNoReplace(temp, PathOf("taken")), EEXIST);
  EXPECT_EQ(ReadRaw("taken"), "mine");
  EXPECT_EQ(RenameNoReplace(temp, PathOf("free")), 0);
  EXPECT_EQ(ReadRaw("free"), "other");
}

TEST_F(TempFolder, NewFileFailureNamesTheWantedFileAndLeavesNothing) {
  fs::create_directory(dir_ / "sub");
  const std::string wanted = PathOf("sub/none/R.xlsx");
  const NewFileResult written = WriteTextNew("x", [&](int n) { return NumberedFileName(wanted, n); });
  EXPECT_FALSE(written.ok());
  EXPECT_NE(written.error.find(wanted), std::string::npos) << written.error;
  EXPECT_EQ(written.error.find(".tmp"), std::string::npos) << written.error;
  EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
}

#ifndef _WIN32
// Writes beyond maxBytes fail as on a full disk, for the life of the object.
class FullDisk {
 public:
  explicit FullDisk(rlim_t maxBytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = maxBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(TempFolder, AFullDiskKeepsTheOldFileAndLeavesNoPart) {
  const std::string path = PathOf("COORDLIB.TXT");
  WriteRaw("COORDLIB.TXT", "old library\r\n");
  const std::string big(64 * 1024, 'x');
  std::string replaced;
  NewFileResult fresh;
  {
    const FullDisk full(4096);
    replaced = WriteTextAtomic(path, big);
    fresh = WriteTextNew(big, [&](int n) { return NumberedFileName(PathOf("A.txt"), n); });
  }
  EXPECT_NE(replaced.find(path), std::string::npos) << replaced;
  EXPECT_FALSE(fresh.ok());
  EXPECT_NE(fresh.error.find(PathOf("A.txt")), std::string::npos) << fresh.error;
  EXPECT_EQ(ReadRaw("COORDLIB.TXT"), "old library\r\n");
  EXPECT_EQ(ListFiles(dir_.string(), "*", false), (StringList{"COORDLIB.TXT"}));
}

#endif

// Chinese names are UTF-8 in the program; the file system gets them intact
// (on Windows through the wide calls) and the listing gives them back.
TEST_F(TempFolder, ChineseNamesSurviveWritingListingAndNumbering) {
  const std::string folder = Utf8FromPath(dir_);
  const std::string station = JoinPath(folder, "测站甲.txt");
  ASSERT_EQ(WriteTextAtomic(station, "第一"), "");
  ASSERT_EQ(WriteTextAtomic(station, "第二"), "");
  const NewFileResult fresh = WriteTextNew("第三", [&](int n) { return NumberedFileName(station, n); });
  ASSERT_TRUE(fresh.ok()) << fresh.error;
  EXPECT_EQ(fresh.path, JoinPath(folder, "测站甲1.txt"));
  EXPECT_EQ(ListFiles(folder, "测站?.txt", false), (StringList{"测站甲.txt"}));
  EXPECT_EQ(ListFiles(folder, "*", true), (StringList{station, fresh.path}));
  std::ifstream in(PathFromUtf8(station), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "第二");
  std::string made;
  ASSERT_EQ(CreatePrivateFolderBeside(JoinPath(folder, "报表.xlsx"), made), 0);
  EXPECT_EQ(SyncFileAt(station), 0);
}

TEST_F(TempFolder, NextFreeFileNameNumbersBeforeTheExtension) {
  EXPECT_EQ(NextFreeFileName(PathOf("A.txt")), PathOf("A.txt"));
  WriteRaw("A.txt", "x");
  EXPECT_EQ(NextFreeFileName(PathOf("A.txt")), PathOf("A1.txt"));
  WriteRaw("A1.txt", "x");
  WriteRaw("A2.txt", "x");
  EXPECT_EQ(NextFreeFileName(PathOf("A.txt")), PathOf("A3.txt"));
  WriteRaw("B", "x");
  EXPECT_EQ(NextFreeFileName(PathOf("B")), PathOf("B1"));
  WriteRaw(".cfg", "x");
  EXPECT_EQ(NextFreeFileName(PathOf(".cfg")), PathOf(".cfg1"));
  WriteRaw("a.b.c", "x");
  EXPECT_EQ(NextFreeFileName(PathOf("a.b.c")), PathOf("a.b1.c"));
}

}  // namespace
}  // namespace qzv
