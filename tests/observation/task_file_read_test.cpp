// Task files are read strictly: only what a station file can hold is taken,
// anything else is refused with the line; whatever the writer writes reads
// back unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "foundation/lists.h"
#include "foundation/number.h"
#include "observation/task_file.h"
#include "observation/task_grid.h"

namespace qzv {
namespace {

const StringList kGoodSet = {"2,2,2", "A,112,1.5,1", "B,111,1.6,2"};

StringList GoodFile() {
  StringList lines{"STN", "1"};
  lines.insert(lines.end(), kGoodSet.begin(), kGoodSet.end());
  lines.push_back("2");
  lines.insert(lines.end(), kGoodSet.begin(), kGoodSet.end());
  return lines;
}

// GoodFile with line `index` replaced (or removed when replacement is null).
StringList WithLine(std::size_t index, const char* replacement) {
  StringList lines = GoodFile();
  if (replacement == nullptr) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    lines[index] = replacement;
  }
  return lines;
}

struct RefusedCase {
  const char* label;
  StringList lines;
  int line;  // 1-based line the message names
  const char* part;
};

TEST(TaskFileRead, WhatAStationFileCannotHoldIsRefusedWithTheLine) {
  const RefusedCase cases[] = {
      {"two directions per face", WithLine(3, "A,212,1.5,1"), 4, "212"},
      {"nine zenith readings", WithLine(3, "A,999,1.5,1"), 4, "999"},
      {"code of four digits", WithLine(3, "A,1112,1.5,1"), 4, "1112"},
      {"letters in the code", WithLine(3, "A,1x1,1.5,1"), 4, "1x1"},
      {"prism height nan", WithLine(3, "A,111,nan,1"), 4, "nan"},
      {"prism height inf", WithLine(3, "A,111,inf,1"), 4, "inf"},
      {"prism height 1e308", WithLine(3, "A,111,1e308,1"), 4, "1e308"},
      {"prism height text", WithLine(3, "A,111,1.5m,1"), 4, "1.5m"},
      {"three fields", WithLine(3, "A,111,1.5"), 4, "4项"},
      {"five fields", WithLine(3, "A,111,1.5,1,x"), 4, "4项"},
      {"name starting a set marker", WithLine(3, "=A,111,1.5,1"), 4, "=A"},
      {"name starting a results line", WithLine(3, "@A,111,1.5,1"), 4, "@A"},
      {"name with a colon", WithLine(3, "A:1,111,1.5,1"), 4, "A:1"},
      {"name not UTF-8", WithLine(3, "\xff,111,1.5,1"), 4, "UTF-8"},
      {"empty name", WithLine(3, ",111,1.5,1"), 4, "点名为空"},
      {"prism name not UTF-8", WithLine(3, "A,111,1.5,\xfe"), 4, "棱镜号"},
      {"missing set number", WithLine(5, nullptr), 6, "测回头前缺少测回号行"},
      {"set number out of order", WithLine(5, "3"), 6, "应为测回号2"},
      {"missing header", WithLine(2, nullptr), 3, "测回头"},
      {"header of text", WithLine(2, "a,b,c"), 3, "测回头"},
      {"set without targets", {"STN", "1", "2,2,2", "2", "2,2,2", "A,111,1.5,1"}, 3, "没有目标"},
      {"station name with a marker", WithLine(0, "=S"), 1, "="},
      {"station name not UTF-8", WithLine(0, "S\xff"), 1, "UTF-8"},
      {"junk", {"STN", "\x01\x02", "garbage"}, 3, "测回号"},
      {"empty file", {}, 1, "空"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    const TaskFile task = ReadTaskLines(c.lines, "x.tsk", error);
    EXPECT_TRUE(task.sets.empty());
    EXPECT_NE(error.find("x.tsk: line " + std::to_string(c.line) + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.part), std::string::npos) << error;
  }
}

TEST(TaskFileRead, FilesTheEditorWritesAreTaken) {
  const StringList accepted[] = {
      GoodFile(),
      {"", "1", "0,1,1", "A,011,,"},                     // empty station, height and prism
      {"STN", "1", "0,0,0", "A,,-0.5,="},                // empty code counts as 100; "=" is a prism name
      {"STN", "1", "2,0,0", "A,1,1.5,1", "B,10,1.5,1"},  // short codes
      {"STN", "", "1", "0,1,9", "测点,019,99.5,镜1", "", ""},
      {"STN"},
  };
  for (const StringList& lines : accepted) {
    std::string error;
    const TaskFile task = ReadTaskLines(lines, "x.tsk", error);
    EXPECT_EQ(error, "") << lines.size();
  }
}

TEST(TaskFileRead, ATaskThatCannotBeReadIsNotSavedEither) {
  const auto dir = std::filesystem::temp_directory_path() / "qzv_task_refused_save";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "t.tsk").string();
  std::filesystem::remove(path);
  const std::string error = SaveTaskFile(path, {"STN", {{"2,2,2", "A,212,1.5,1"}}});
  EXPECT_NE(error.find("212"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
  std::filesystem::remove_all(dir);
}

TEST(TaskFileRead, AnUnreadableFileOnDiskNamesItselfAndLeavesTheTask) {
  const auto dir = std::filesystem::temp_directory_path() / "qzv_task_unreadable";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "t.tsk").string();
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("STN\r1\r2,2,2\rA,999,1.5,1\rB,111,1.5,1\r", f);  // lone CR line ends
    std::fclose(f);
  }
  TaskFile task{"OLD", {kGoodSet}};
  std::string error;
  EXPECT_FALSE(LoadTaskFile(path, task, error));
  EXPECT_EQ(error, path + ": line 4: 观测内容“999”不对：方向值和天顶距各为0或1，距离读数为0到9次");
  EXPECT_EQ(task.stationName, "OLD");
  std::filesystem::remove_all(dir);
}

// Random rows as the editor can make them: every one the row check accepts
// goes through the writer and reads back as the same task.
TEST(TaskFileRead, RandomValidTasksReadBackUnchanged) {
  std::mt19937 random(17);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string nameChars[] = {"A",  "z",  "0", "9", "_", "-", ".", " ",
                                   "测", "点", "=", "@", "*", "+", "#"};
  int tasks = 0;
  for (int round = 0; round < 300; ++round) {
    TaskFile task;
    task.stationName = "S" + std::to_string(round);
    StringList pointNames;
    const int sets = pick(4);
    for (int s = 0; s < sets; ++s) {
      TaskGrid rows;
      const int targets = 1 + pick(6);
      for (int t = 0; t < targets; ++t) {
        TaskRow row;
        const int length = 1 + pick(5);
        for (int k = 0; k < length; ++k) {
          row.name += nameChars[pick(15)];
        }
        row.code = EditorCode(pick(2) == 1, pick(2) == 1, pick(10));
        row.prismHeight = FormatNum(12, pick(5), (pick(20001) - 10000) / 100.0);
        row.prismName = pick(3) == 0 ? std::string() : std::to_string(pick(100));
        if (TaskRowError(row).empty()) {
          rows.push_back(row);
        }
      }
      ValidateTaskNames(rows, task.stationName);
      if (!rows.empty()) {
        task.sets.push_back(BuildSetFromGrid(rows, task.stationName, pointNames));
      }
    }
    std::string error;
    const TaskFile read = ReadTaskLines(TaskFileLines(task), "r.tsk", error);
    ASSERT_EQ(error, "") << "round " << round;
    EXPECT_EQ(read.stationName, task.stationName);
    EXPECT_EQ(read.sets, task.sets);
    tasks += task.sets.empty() ? 0 : 1;
  }
  EXPECT_GT(tasks, 200);
}

}  // namespace
}  // namespace qzv
