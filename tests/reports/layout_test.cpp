#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/layout.h"

namespace qzv {
namespace {

struct ItemExpect {
  LayoutKind kind;
  int rows;
  int cols;
  TExcelDatas cells;
};

struct LayoutCase {
  const char* name;
  StringList lines;
  std::vector<ItemExpect> items;
  int problems;  // number of problems expected
};

const LayoutCase kCases[] = {
    {"header block with title cell",
     {"[4,7", "-1,1,1,7,方向观测记录表", "2,1,1,2,日期:", "4,6,1,2,角度单位:d.ms]"},
     {{LayoutKind::Block,
       4,
       7,
       {{-1, 1, 1, 7, "方向观测记录表"}, {2, 1, 1, 2, "日期:"}, {4, 6, 1, 2, "角度单位:d.ms"}}}},
     0},
    {"plain row keeps empty fields",
     {"1,A,,#0.00000"},
     {{LayoutKind::Row,
       1,
       4,
       {{1, 1, 1, 1, "1"}, {1, 2, 1, 1, "A"}, {1, 3, 1, 1, ""}, {1, 4, 1, 1, "#0.00000"}}}},
     0},
    {"empty bordered row", {"[1,7", "1,1,1,7,]"}, {{LayoutKind::Block, 1, 7, {{1, 1, 1, 7, ""}}}}, 0},
    {"blank lines inside a block are skipped",
     {"[2,2", "", "1,1,1,1,a", "  ", "2,2,1,1,b]"},
     {{LayoutKind::Block, 2, 2, {{1, 1, 1, 1, "a"}, {2, 2, 1, 1, "b"}}}},
     0},
    {"angle and brace blocks read like brackets",
     {"<1,2", "1,1,1,2,x>", "{1,1", "1,1,1,1,y}"},
     {{LayoutKind::Block, 1, 2, {{1, 1, 1, 2, "x"}}}, {LayoutKind::Block, 1, 1, {{1, 1, 1, 1, "y"}}}},
     0},
    {"text after the fourth comma keeps its commas",
     {"[1,3", "1,1,1,3,a,b,c]"},
     {{LayoutKind::Block, 1, 3, {{1, 1, 1, 3, "a,b,c"}}}},
     0},
    {"zero columns count as one",
     {"[1,0", "1,1,1,1,x]"},
     {{LayoutKind::Block, 1, 1, {{1, 1, 1, 1, "x"}}}},
     0},
    {"blank line outside a block leaves a row",
     {"a", "", "b"},
     {{LayoutKind::Row, 1, 1, {{1, 1, 1, 1, "a"}}},
      {LayoutKind::Blank, 1, 1, {}},
      {LayoutKind::Row, 1, 1, {{1, 1, 1, 1, "b"}}}},
     0},
    {"block opened and closed on one line",
     {"[1,7]", "x"},
     {{LayoutKind::Block, 1, 7, {}}, {LayoutKind::Row, 1, 1, {{1, 1, 1, 1, "x"}}}},
     0},
    {"unclosed block takes the rest and is reported",
     {"[2,2", "1,1,1,1,a", "2,1,1,1,b"},
     {{LayoutKind::Block, 2, 2, {{1, 1, 1, 1, "a"}, {2, 1, 1, 1, "b"}}}},
     1},
    {"unreadable cell is left out and reported",
     {"[1,2", "x,1,1,1,a", "1,2,1,1,b]"},
     {{LayoutKind::Block, 1, 2, {{1, 2, 1, 1, "b"}}}},
     1},
    {"short cell is left out and reported", {"[1,2", "1,1,1]"}, {{LayoutKind::Block, 1, 2, {}}}, 1},
    {"cells beyond the block enlarge it",
     {"[1,2", "3,1,1,4,wide]"},
     {{LayoutKind::Block, 3, 4, {{3, 1, 1, 4, "wide"}}}},
     1},
    {"absurd block size is sized by its cells",
     {"[99999999,5", "1,1,1,1,a]"},
     {{LayoutKind::Block, 1, 1, {{1, 1, 1, 1, "a"}}}},
     1},
    {"zero span is taken as one",
     {"[1,1", "1,1,0,0,a]"},
     {{LayoutKind::Block, 1, 1, {{1, 1, 1, 1, "a"}}}},
     1},
};

TEST(ParseLayout, ReadsBlocksRowsAndProblems) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const TLayout layout = ParseLayout(c.lines);
    ASSERT_EQ(layout.items.size(), c.items.size());
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      SCOPED_TRACE("item " + std::to_string(i));
      EXPECT_EQ(layout.items[i].kind, c.items[i].kind);
      EXPECT_EQ(layout.items[i].rows, c.items[i].rows);
      EXPECT_EQ(layout.items[i].cols, c.items[i].cols);
      EXPECT_EQ(layout.items[i].cells, c.items[i].cells);
    }
    EXPECT_EQ(static_cast<int>(layout.problems.size()), c.problems);
  }
}

TEST(ParseLayout, ProblemsNameTheLine) {
  const TLayout layout = ParseLayout({"x", "[1,2", "1,1,1,1,a", "1,q,1,1,b]"});
  ASSERT_EQ(layout.problems.size(), 1u);
  EXPECT_NE(layout.problems[0].find("layout line 4"), std::string::npos) << layout.problems[0];
  EXPECT_NE(layout.problems[0].find("col \"q\""), std::string::npos) << layout.problems[0];
}

TEST(ParseLayout, ItemsRememberTheirFirstLine) {
  const TLayout layout = ParseLayout({"a,b", "[1,1", "1,1,1,1,x]", "c"});
  ASSERT_EQ(layout.items.size(), 3u);
  EXPECT_EQ(layout.items[0].line, 1);
  EXPECT_EQ(layout.items[1].line, 2);
  EXPECT_EQ(layout.items[2].line, 4);
}

TEST(ParseLayout, TitleCellMarksTheBlock) {
  const TLayout layout = ParseLayout({"[2,2", "-1,1,1,2,T", "2,1,1,1,a]", "[1,1", "1,1,1,1,b]"});
  ASSERT_EQ(layout.items.size(), 2u);
  EXPECT_TRUE(HasTitleCell(layout.items[0]));
  EXPECT_FALSE(HasTitleCell(layout.items[1]));
}

}  // namespace
}  // namespace qzv
