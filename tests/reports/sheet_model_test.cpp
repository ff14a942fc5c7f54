#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/sheet_model.h"

namespace qzv {
namespace {

const StringList kHeader = {"[4,7",
                            "-1,1,1,7,方向观测记录表",
                            "2,1,1,2,日期:2024-05-01",
                            "2,3,1,1,天气:",
                            "2,4,1,2,开始时间:08:00:00",
                            "2,6,1,2,结束时间:09:00:00",
                            "3,1,1,2,测站名:S1",
                            "3,3,1,2,观测:",
                            "3,5,1,3,记录:",
                            "4,1,1,3,仪器:Leica TCA2003",
                            "4,4,1,2,编号:",
                            "4,6,1,2,角度单位:d.ms]"};

struct CellExpect {
  int row;
  int col;
  const char* text;
  bool bold;
};

TEST(SheetModel, HeaderBlockMergesTitleAndLabels) {
  TSheetModel model;
  const int next = model.Place(ParseLayout(kHeader), 1);
  EXPECT_EQ(next, 5);
  const CellExpect cells[] = {{1, 1, "方向观测记录表", true}, {2, 1, "日期:2024-05-01", true},
                              {2, 3, "天气:", true},          {2, 6, "结束时间:09:00:00", true},
                              {3, 5, "记录:", true},          {4, 6, "角度单位:d.ms", true}};
  for (const CellExpect& c : cells) {
    SCOPED_TRACE(c.text);
    const TSheetCell* cell = model.CellAt(c.row, c.col);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text, c.text);
    EXPECT_EQ(cell->bold, c.bold);
  }
  const std::vector<TCellRange> merges = {{1, 1, 1, 7}, {2, 1, 2, 2}, {2, 4, 2, 5}, {2, 6, 2, 7},
                                          {3, 1, 3, 2}, {3, 3, 3, 4}, {3, 5, 3, 7}, {4, 1, 4, 3},
                                          {4, 4, 4, 5}, {4, 6, 4, 7}};
  EXPECT_EQ(model.Merges(), merges);
  // "天气:" spans one cell and is not merged.
  EXPECT_EQ(model.MergeAt(2, 3), nullptr);
  EXPECT_EQ(model.Borders(), (std::vector<TCellRange>{{1, 1, 4, 7}}));
  ASSERT_EQ(model.Tables().size(), 1u);
  EXPECT_EQ(model.Tables()[0].range, (TCellRange{1, 1, 4, 7}));
  EXPECT_FALSE(model.Tables()[0].plainRows);
}

TEST(SheetModel, StartRowAndColumnOffsetShiftEverything) {
  TSheetModel model;
  const int next = model.Place(ParseLayout({"[2,3", "-2,2,1,2,T", "1,1,1,1,a]"}), 10, 2);
  EXPECT_EQ(next, 12);
  ASSERT_NE(model.CellAt(11, 4), nullptr);
  EXPECT_EQ(model.CellAt(11, 4)->text, "T");
  ASSERT_NE(model.CellAt(10, 3), nullptr);
  EXPECT_EQ(model.CellAt(10, 3)->text, "a");
  EXPECT_EQ(model.Merges(), (std::vector<TCellRange>{{11, 4, 11, 5}}));
  EXPECT_EQ(model.Borders(), (std::vector<TCellRange>{{10, 3, 11, 5}}));
}

TEST(SheetModel, PlainRowsFillCellsToTheRightAndJoinOneTable) {
  TSheetModel model;
  const int next = model.Place(ParseLayout({"1,A,123.45000", ",B", "[1,7", "1,1,1,7,]", "x"}), 3);
  EXPECT_EQ(next, 7);
  const CellExpect cells[] = {{3, 1, "1", false}, {3, 2, "A", false}, {3, 3, "123.45000", false},
                              {4, 1, "", false},  {4, 2, "B", false}, {6, 1, "x", false}};
  for (const CellExpect& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    const TSheetCell* cell = model.CellAt(c.row, c.col);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text, c.text);
    EXPECT_EQ(cell->bold, c.bold);
  }
  EXPECT_EQ(model.Borders(),
            (std::vector<TCellRange>{{3, 1, 3, 3}, {4, 1, 4, 2}, {5, 1, 5, 7}, {6, 1, 6, 1}}));
  EXPECT_TRUE(model.IsBordered(4, 2));
  EXPECT_FALSE(model.IsBordered(4, 3));
  ASSERT_EQ(model.Tables().size(), 3u);
  EXPECT_TRUE(model.Tables()[0].plainRows);
  EXPECT_EQ(model.Tables()[0].range, (TCellRange{3, 1, 4, 3}));
  EXPECT_EQ(model.Tables()[1].range, (TCellRange{5, 1, 5, 7}));
  EXPECT_EQ(model.Merges(), (std::vector<TCellRange>{{5, 1, 5, 7}}));
  EXPECT_EQ(model.LastRow(), 6);
  EXPECT_EQ(model.LastCol(), 7);
}

TEST(SheetModel, BlankLineLeavesAnUnborderedRow) {
  TSheetModel model;
  const int next = model.Place(ParseLayout({"a", "", "b"}), 1);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(model.Borders(), (std::vector<TCellRange>{{1, 1, 1, 1}, {3, 1, 3, 1}}));
  EXPECT_EQ(model.Tables().size(), 2u);
}

TEST(SheetModel, OverlappingMergeIsLeftOutAndReported) {
  TSheetModel model;
  model.Place(ParseLayout({"[2,3", "1,1,2,2,a", "2,2,1,2,b]"}), 1);
  EXPECT_EQ(model.Merges(), (std::vector<TCellRange>{{1, 1, 2, 2}}));
  ASSERT_EQ(model.Problems().size(), 1u);
  EXPECT_NE(model.Problems()[0].find("R2C2:R2C3"), std::string::npos) << model.Problems()[0];
}

TEST(SheetModel, PageBreakStartsTheNextTable) {
  TSheetModel model;
  int next = model.Place(ParseLayout({"a"}), 1);
  model.BreakPage();
  next = model.Place(ParseLayout({"b", "c"}), next);
  EXPECT_EQ(next, 4);
  EXPECT_EQ(model.PageBreaks(), (std::vector<int>{2}));
  ASSERT_EQ(model.Tables().size(), 2u);
  EXPECT_FALSE(model.Tables()[0].pageBreakBefore);
  EXPECT_TRUE(model.Tables()[1].pageBreakBefore);
  EXPECT_EQ(model.Tables()[1].range, (TCellRange{2, 1, 3, 1}));
}

TEST(SheetModel, LaterWriteReplacesTheCellText) {
  TSheetModel model;
  model.Place(ParseLayout({"a,b"}), 1);
  model.Place(ParseLayout({"c"}), 1);
  ASSERT_NE(model.CellAt(1, 1), nullptr);
  EXPECT_EQ(model.CellAt(1, 1)->text, "c");
  EXPECT_EQ(model.Cells().size(), 2u);
}

}  // namespace
}  // namespace qzv
