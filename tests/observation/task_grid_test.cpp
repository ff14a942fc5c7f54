#include "observation/task_grid.h"

#include <gtest/gtest.h>

namespace qzv {
namespace {

TEST(TaskGrid, HeaderCountsDirectionsZenithsAndDistances) {
  struct Case {
    const char* name;
    std::vector<std::string> codes;
    std::string header;
  };
  const Case cases[] = {
      {"four targets", {"111", "111", "100", "100"}, "4,2,2"},
      {"one direction is no reference", {"100", "010", "011"}, "0,2,1"},
      {"empty code counts as a direction", {"", ""}, "2,0,0"},
      {"short code filled with zeros", {"1", "1"}, "2,0,0"},
      {"two readings count once", {"112", "112"}, "2,2,2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaskGrid rows;
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
      rows.push_back({"P" + std::to_string(i + 1), c.codes[i], "1.5", "1"});
    }
    StringList names;
    const StringList set = BuildSetFromGrid(rows, "STN", names);
    ASSERT_EQ(set.size(), rows.size() + 1);
    EXPECT_EQ(set[0], c.header);
    // The code is written as it stands in the grid, not filled up.
    EXPECT_EQ(set[1], "P1," + c.codes[0] + ",1.5,1");
  }
}

TEST(TaskGrid, PointNamesStartWithTheStationAndCollectNewTargets) {
  StringList names{"OLD", "A"};
  TaskGrid rows{{"A", "111", "1.5", "1"}, {"B", "111", "1.5", "1"}};
  BuildSetFromGrid(rows, "STN", names);
  EXPECT_EQ(names, (StringList{"STN", "OLD", "A", "B"}));
  BuildSetFromGrid(rows, "STN", names);
  EXPECT_EQ(names, (StringList{"STN", "OLD", "A", "B"}));
}

TEST(TaskGrid, ASetShownInTheGridGivesItsLinesBack) {
  const TaskGrid rows{{"A", "111", "1.5", "1"}, {"B", "100", "1.65", "="}};
  StringList names;
  StringList set = BuildSetFromGrid(rows, "STN", names);
  set.push_back("C");  // a line cut short
  const TaskGrid shown = TaskGridOfSet(set);
  ASSERT_EQ(shown.size(), 3u);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(shown[r].name, rows[r].name);
    EXPECT_EQ(shown[r].code, rows[r].code);
    EXPECT_EQ(shown[r].prismHeight, rows[r].prismHeight);
    EXPECT_EQ(shown[r].prismName, rows[r].prismName);
  }
  EXPECT_EQ(shown[2].name, "C");
  EXPECT_EQ(shown[2].prismName, "");
}

TEST(TaskGrid, ValidateFillsEmptyAndRenamesDuplicateNames) {
  TaskGrid rows{{"A", "111", "", ""},
                {"A", "111", "", ""},
                {"", "111", "", ""},
                {"STN", "111", "", ""},
                {"A", "111", "", ""}};
  const StringList messages = ValidateTaskNames(rows, "STN");
  EXPECT_EQ(rows[1].name, "A-1");
  EXPECT_EQ(rows[2].name, "T_3");
  EXPECT_EQ(rows[3].name, "STN");
  EXPECT_EQ(rows[4].name, "A-1-1");
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0], "2行点名有重复，自动填写为\rA-1");
  EXPECT_EQ(messages[1], "3行点名为空，自动填写为\rT_3");
  EXPECT_EQ(messages[2], "4行点名与测站名重复，请修改!");
}

TEST(TaskGrid, ObservationCodesAndNextNames) {
  EXPECT_EQ(EditorCode(true, true, 2), "112");
  EXPECT_EQ(EditorCode(true, false, 2), "100");
  EXPECT_EQ(EditorCode(false, true, 1), "011");
  const ObservationCode code = ParseObservationCode("013");
  EXPECT_EQ(code.directions, 0);
  EXPECT_EQ(code.zeniths, 1);
  EXPECT_EQ(code.distanceReadings, 3);
  EXPECT_EQ(NextName("P09", 1), "P10");
  EXPECT_EQ(NextName("TQ", 1), "TR");
  EXPECT_EQ(NextName("", 1), "1");
}

}  // namespace
}  // namespace qzv
