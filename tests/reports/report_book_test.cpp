#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/report_book.h"

namespace qzv {
namespace {

std::vector<std::string> SheetNames(const TReportBook& book) {
  std::vector<std::string> names;
  for (const TReportSheet& s : book.Sheets()) {
    names.push_back(s.name);
  }
  return names;
}

struct SelectStep {
  const char* name;
  bool replace;
  const char* chosen;
};

struct SelectCase {
  const char* title;
  std::vector<SelectStep> steps;
  std::vector<std::string> sheets;  // after all steps
};

const std::string k31(31, 'x');

const SelectCase kSelectCases[] = {
    {"empty names become sheet numbers", {{"", false, "1"}, {"", false, "2"}}, {"1", "2"}},
    {"new names are added after the last",
     {{"S1方向", false, "S1方向"}, {"S2", false, "S2"}},
     {"S1方向", "S2"}},
    {"a present name with replace is reused",
     {{"A", false, "A"}, {"B", false, "B"}, {"A", true, "A"}},
     {"A", "B"}},
    {"a present name without replace gets a number",
     {{"A", false, "A"}, {"A", false, "A1"}, {"A", false, "A2"}},
     {"A", "A1", "A2"}},
    {"names are compared without case", {{"abc", false, "abc"}, {"ABC", false, "ABC1"}}, {"abc", "ABC1"}},
    {"refused characters are replaced", {{"a/b:c[1]", false, "a_b_c_1_"}}, {"a_b_c_1_"}},
    {"long names are cut, and cut again for the number",
     {{"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false, k31.c_str()},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", false, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx1"}},
     {k31, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx1"}},
};

TEST(ReportBook, SelectSheetFollowsTheNamingRules) {
  for (const SelectCase& c : kSelectCases) {
    SCOPED_TRACE(c.title);
    TReportBook book;
    book.OpenSpreadsheet("out.xlsx", c.steps[0].name, false);
    EXPECT_EQ(book.ActiveSheet()->name, c.steps[0].chosen);
    for (std::size_t i = 1; i < c.steps.size(); ++i) {
      EXPECT_EQ(book.SelectSheet(c.steps[i].name, c.steps[i].replace), c.steps[i].chosen);
      EXPECT_EQ(book.ActiveSheet()->name, c.steps[i].chosen);
    }
    EXPECT_EQ(SheetNames(book), c.sheets);
  }
}

TEST(ReportBook, CleanSheetNameCutsWholeCharacters) {
  // 12 CJK characters of three bytes each, cut to 10 characters.
  EXPECT_EQ(CleanSheetName("方向观测记录表方向观测记录", 10), "方向观测记录表方向观");
  EXPECT_EQ(CleanSheetName("'quoted'"), "quoted");
  // Stray bytes count as characters too.
  EXPECT_EQ(CleanSheetName("a\xBF\xBF", 2), "a\xEF\xBF\xBD");
}

TEST(ReportBook, ReuseKeepsTheWorkbookGoing) {
  TReportBook book;
  book.OpenSpreadsheet("out.xlsx", "A", false);
  book.OpenSpreadsheet("out.xlsx", "A", true);
  EXPECT_EQ(SheetNames(book), (std::vector<std::string>{"A", "A1"}));
  book.OpenSpreadsheet("out.xlsx", "A", false);
  EXPECT_EQ(SheetNames(book), (std::vector<std::string>{"A"}));
}

TEST(ReportBook, WriteTemplateReturnsTheNextFreeRow) {
  TReportBook book;
  book.OpenSpreadsheet("out.xlsx", "T", false);
  int row = book.WriteTemplate(1, {"[2,2", "1,1,1,2,a", "2,1,1,1,b]", "c,d"});
  EXPECT_EQ(row, 4);
  row = book.WriteTemplate(row, {"e"});
  EXPECT_EQ(row, 5);
  const TSheetModel& model = book.ActiveSheet()->model;
  ASSERT_NE(model.CellAt(4, 1), nullptr);
  EXPECT_EQ(model.CellAt(4, 1)->text, "e");
}

TEST(ReportBook, DocumentTemplatesFollowOnAndBreakPages) {
  TReportBook book;
  book.OpenDocument("out.odt");
  book.WriteTemplateWord({",S1.txt", "a"}, true);
  book.WriteTemplateWord({",S2.txt", "b"}, true);
  ASSERT_EQ(book.Sheets().size(), 1u);
  const TSheetModel& model = book.Sheets()[0].model;
  // The first template starts the document; the second starts a page.
  EXPECT_EQ(model.PageBreaks(), (std::vector<int>{3}));
  ASSERT_NE(model.CellAt(3, 2), nullptr);
  EXPECT_EQ(model.CellAt(3, 2)->text, "S2.txt");
}

TEST(ReportBook, ProblemsNameTheSheet) {
  TReportBook book;
  book.OpenSpreadsheet("out.xlsx", "T", false);
  book.WriteTemplate(1, {"[1,1", "a,1,1,1,x]"});
  ASSERT_EQ(book.Problems().size(), 1u);
  EXPECT_EQ(book.Problems()[0].rfind("sheet \"T\", layout line 2", 0), 0u) << book.Problems()[0];
}

}  // namespace
}  // namespace qzv
