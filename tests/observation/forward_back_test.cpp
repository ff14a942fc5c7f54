// "往返较差" of the current station, saved or not.

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "observation/forward_back.h"
#include "recording_fixtures.h"
#include "station/station_file.h"

namespace qzv {
namespace {

using namespace recording_test;

class ForwardBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.projectDir = project_.str();
    survey_ = project_.path() / "SURVEY";
    fs::create_directories(survey_);
    // Station A observed K1 back 3.2 mm longer and with the height
    // difference 1.4 mm smaller.
    const StringList lines = StationToLines(station_.names, station_.header, station_.data);
    StringList a;
    for (const std::string& line : lines) {
      if (line.rfind("A,", 0) == 0) {
        a = SplitText(line, ",", 10);
      }
    }
    ASSERT_FALSE(a.empty());
    hd_ = a[7];
    const double back = StrToFloatX(a[7]) + 0.0032;
    const double dh = -(StrToFloatX(a[8]) - 0.0014);
    WriteLinesAtomic(
        (survey_ / "A").string(),
        {"*A", "@A", "K1,0,2,90,2,0,2," + FormatNum(12, 4, back) + "," + FormatNum(12, 4, dh) + ",2"});
  }
  StringList SurveyFiles() const { return ListFiles(survey_.string(), "*", false); }

  TempFolder project_;
  fs::path survey_;
  RecordingState state_;
  StationRecord station_ = TestStation(2);
  std::string hd_;
};

TEST_F(ForwardBackTest, UnsavedStationIsCheckedThroughATemporaryFileThatGoes) {
  const ForwardBackCheck d = CheckForwardBack(state_, station_, true, Day(2026, 12, 13));
  ASSERT_TRUE(d.error.empty()) << d.error;
  ASSERT_EQ(d.rows.size(), 1u);
  EXPECT_EQ(d.rows[0].target, "A");
  EXPECT_EQ(d.rows[0].here, hd_);
  EXPECT_EQ(d.rows[0].difference, "3.2");
  const ForwardBackCheck h = CheckForwardBack(state_, station_, false, Day(2026, 12, 13));
  ASSERT_EQ(h.rows.size(), 1u);
  EXPECT_EQ(h.rows[0].difference, "-1.4");
  EXPECT_EQ(SurveyFiles(), StringList{"A"});
  EXPECT_FALSE(state_.stationSaved);
}

TEST_F(ForwardBackTest, SavedStationIsReadFromItsFile) {
  const std::string saved = (survey_ / "K1").string();
  ASSERT_EQ(WriteLinesAtomic(saved, StationToLines(station_.names, station_.header, station_.data)), "");
  state_.stationSaved = true;
  state_.stationFile = saved;
  // The data in memory are gone; the file still answers.
  StationRecord inMemory = station_;
  inMemory.data.clear();
  const ForwardBackCheck d = CheckForwardBack(state_, inMemory, true, Day(2026, 12, 13));
  ASSERT_EQ(d.rows.size(), 1u);
  EXPECT_EQ(d.rows[0].difference, "3.2");
}

TEST_F(ForwardBackTest, NothingObservedGivesNoRowsAndNoFile) {
  StationRecord empty = station_;
  empty.data.clear();
  const ForwardBackCheck d = CheckForwardBack(state_, empty, true, Day(2026, 12, 13));
  EXPECT_TRUE(d.rows.empty());
  EXPECT_TRUE(d.error.empty());
  EXPECT_EQ(SurveyFiles(), StringList{"A"});
}

}  // namespace
}  // namespace qzv
