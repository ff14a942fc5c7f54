#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "reports/book_writer.h"

namespace qzv {
namespace {

namespace fs = std::filesystem;

// Writes the number of sheets, or fails when told to.
class CountingWriter : public TBookWriter {
 public:
  explicit CountingWriter(bool fail = false) : fail_(fail) {}
  std::string Extension() const override { return ".txt"; }
  std::string Write(const TReportBook& book, const std::string& path) const override {
    std::ofstream out(path);
    out << book.Sheets().size();
    return fail_ ? "cannot write " + path : std::string();
  }

 private:
  bool fail_;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("qzv_reports_save_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    book_.OpenSpreadsheet("x", "A", false);
    book_.SelectSheet("B", false);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  TReportBook book_;
};

TEST_F(SaveBookTest, NeverReplacesAnExistingFile) {
  const std::string path = (dir_ / "report.txt").string();
  std::ofstream(path) << "old";
  std::ofstream((dir_ / "report1.txt").string()) << "older";
  const TSaveResult result = SaveBook(book_, CountingWriter(), path);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(fs::path(result.path).filename(), "report2.txt");
  EXPECT_EQ(ReadAll(result.path), "2");
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(ReadAll(dir_ / "report1.txt"), "older");
}

TEST_F(SaveBookTest, FreeNameIsUsedAsGiven) {
  const std::string path = (dir_ / "report.txt").string();
  const TSaveResult result = SaveBook(book_, CountingWriter(), path);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.path, path);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SaveBookTest, FailedWriteLeavesNothingBehind) {
  const std::string path = (dir_ / "report.txt").string();
  const TSaveResult result = SaveBook(book_, CountingWriter(true), path);
  EXPECT_FALSE(result.Ok());
  EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
  EXPECT_TRUE(fs::is_empty(dir_));
}

// Another program saves a file under the wanted name while the report is
// being written.
class RacingWriter : public TBookWriter {
 public:
  explicit RacingWriter(std::string taken) : taken_(std::move(taken)) {}
  std::string Extension() const override { return ".txt"; }
  std::string Write(const TReportBook&, const std::string& path) const override {
    std::ofstream(taken_) << "theirs";
    std::ofstream(path) << "report";
    return {};
  }

 private:
  std::string taken_;
};

TEST_F(SaveBookTest, AFileAppearingWhileWritingIsNotReplaced) {
  const std::string path = (dir_ / "report.txt").string();
  const TSaveResult result = SaveBook(book_, RacingWriter(path), path);
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(fs::path(result.path).filename(), "report1.txt");
  EXPECT_EQ(ReadAll(path), "theirs");
  EXPECT_EQ(ReadAll(result.path), "report");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(SaveBookTest, FailureNamesTheRequestedFileNotATemporaryOne) {
  const std::string path = (dir_ / "report.txt").string();
  const TSaveResult result = SaveBook(book_, CountingWriter(true), path);
  EXPECT_EQ(result.error, "cannot write " + path);
}

TEST_F(SaveBookTest, MissingFolderIsReported) {
  const std::string path = (dir_ / "no" / "such" / "report.txt").string();
  const TSaveResult result = SaveBook(book_, CountingWriter(), path);
  EXPECT_FALSE(result.Ok());
  EXPECT_FALSE(result.error.empty());
}

struct CellTextCase {
  const char* name;
  std::string in;
  std::size_t max;
  std::string out;
};

TEST(CellText, KeepsValidTextAndReplacesTheRest) {
  const CellTextCase cases[] = {
      {"plain and CJK text unchanged", "方向 1.00000\t\"", 100, "方向 1.00000\t\""},
      {"invalid byte replaced",
       "a\xFF"
       "b",
       100,
       "a\xEF\xBF\xBD"
       "b"},
      {"control character replaced",
       std::string("a\x01"
                   "b"),
       100,
       "a\xEF\xBF\xBD"
       "b"},
      {"truncated sequence replaced", "a\xE6\x96", 100, "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut between characters", "方向", 4, "方"},
  };
  for (const CellTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CellText(c.in, c.max), c.out);
  }
}

}  // namespace
}  // namespace qzv
