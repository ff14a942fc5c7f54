#include "observation/station_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/files.h"
#include "recording_fixtures.h"
#include "station/station_file.h"

namespace qzv {
namespace {

using namespace recording_test;

// A station file whose first set starts at the given hour.
void WriteStationAt(const fs::path& path, int hour) {
  StationRecord station = TestStation(1, BaseName(path.filename().string()));
  station.data[0].startTime = StationDateTime(2026, 12, 13, hour, 0, 0);
  ASSERT_TRUE(
      WriteLinesAtomic(path.string(), StationToLines(station.names, station.header, station.data)).empty());
}

class StationListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(survey());
    fs::create_directories(survey() / "SUBFOLDER");
    WriteStationAt(survey() / "B", 8);
    WriteStationAt(survey() / "A.1", 10);
    WriteStationAt(survey() / "A", 9);
    WriteStationAt(survey() / "A.2_", 7);
    WriteStationAt(survey() / "C.1~", 6);
    ASSERT_TRUE(WriteLinesAtomic((survey() / "SVYPARAMS.TXT").string(), {"0,2"}).empty());
  }
  fs::path survey() const { return tmp_.path() / "SURVEY"; }
  TempFolder tmp_;
};

TEST_F(StationListTest, FilteringAndOrdering) {
  struct Case {
    const char* label;
    bool showAll;
    bool byTime;
    StringList files;
    const char* caption;
  };
  const Case cases[] = {
      {"by name", false, false, {"A", "A.1", "B"}, "测站数2/3"},
      {"by time", false, true, {"B", "A", "A.1"}, "测站数2/3"},
      {"all by name", true, false, {"A", "A.1", "A.2_", "B", "C.1~"}, "测站数3/5"},
      {"all by time", true, true, {"C.1~", "A.2_", "B", "A", "A.1"}, "测站数3/5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const StationList list = RefreshStationList(tmp_.str(), c.showAll, c.byTime);
    EXPECT_EQ(list.files, c.files);
    EXPECT_EQ(list.caption, c.caption);
  }
}

TEST_F(StationListTest, AnUnreadableFileSortsFirstByTime) {
  ASSERT_TRUE(WriteLinesAtomic((survey() / "D").string(), {"*D", "x", "y", "z", "", "=1", "0,bad"}).empty());
  const StationList list = RefreshStationList(tmp_.str(), false, true);
  EXPECT_EQ(list.files, (StringList{"D", "B", "A", "A.1"}));
}

TEST_F(StationListTest, StandbyToggleRenamesBothWays) {
  EXPECT_TRUE(ToggleStandby(survey().string(), {"A.1", "B"}).empty());
  EXPECT_TRUE(fs::exists(survey() / "A.1_"));
  EXPECT_TRUE(fs::exists(survey() / "B._"));
  EXPECT_EQ(RefreshStationList(tmp_.str(), false, false).files, (StringList{"A"}));
  EXPECT_TRUE(ToggleStandby(survey().string(), {"A.1_", "B._", "A.2_"}).empty());
  EXPECT_EQ(RefreshStationList(tmp_.str(), false, false).files, (StringList{"A", "A.1", "A.2", "B"}));
}

TEST_F(StationListTest, StandbyToggleNeverOverwrites) {
  WriteStationAt(survey() / "A.2", 11);
  const StringList standby = ReadLines(survey() / "A.2_");
  const StringList messages = ToggleStandby(survey().string(), {"A.2"});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(fs::exists(survey() / "A.2"));
  EXPECT_TRUE(fs::exists(survey() / "A.2_"));
  EXPECT_EQ(ReadLines(survey() / "A.2_"), standby);
}

TEST(StationList, StandbyNames) {
  struct Case {
    const char* from;
    const char* to;
  };
  const Case cases[] = {{"A.1", "A.1_"}, {"A.1_", "A.1"}, {"A", "A._"}, {"A._", "A"}, {"A.M", "A.M_"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(StandbyToggledName(c.from), c.to);
  }
}

TEST(StationList, SelectionCaptionCountsStations) {
  EXPECT_EQ(SelectionCaption({"A", "A.1", "B.M"}), "选择2/3");
  EXPECT_EQ(SelectionCaption({}), "选择0/0");
}

}  // namespace
}  // namespace qzv
