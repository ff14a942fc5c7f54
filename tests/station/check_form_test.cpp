// The station data check form as data: grids and codes of a station with
// planted outliers, the operator's toggles, the tasks they make, discarded
// sets and values, and the edited station through its file text.

#include <gtest/gtest.h>

#include "planted_station.h"
#include "station/check_form.h"
#include "station/reobs.h"
#include "station/station_file.h"

namespace qzv {
namespace {

using testing::kNames;
using testing::PlantedStation;

StationHeader Header() {
  StationHeader h;
  h.surveyKind = "CONTROL";
  h.maker = "Maker";
  h.model = "M1";
  h.serialNo = "1";
  h.stationName = "STN";
  return h;
}

StringList PlantedLines() {
  return StationToLines(kNames, Header(), PlantedStation());
}

CheckFormModel Loaded(const StringList& lines = PlantedLines()) {
  CheckFormModel model(ApplyGradeDefaults({}, 2));
  EXPECT_EQ(model.Load(lines), "");
  return model;
}

// Column of a point's name in a check grid, −1 for none.
int Col(const CodeGrid& grid, const std::string& name) {
  for (int c = 1; c < grid.ColCount(); ++c) {
    if (grid.Text(c, 0) == name) {
      return c;
    }
  }
  return -1;
}

std::uint8_t CodeAt(const CheckFormModel& m, CheckGridId id, const std::string& name, int row) {
  const CodeGrid& grid = m.Grid(id);
  return grid.Code(Col(grid, name), row);
}

// Every coded cell of a grid as (name, row, code).
std::vector<std::tuple<std::string, int, int>> Coded(const CodeGrid& grid) {
  std::vector<std::tuple<std::string, int, int>> out;
  for (int r = 1; r < grid.RowCount(); ++r) {
    for (int c = 1; c < grid.ColCount(); ++c) {
      if (grid.Code(c, r) != 0) {
        out.emplace_back(grid.Text(c, 0), r, grid.Code(c, r));
      }
    }
  }
  return out;
}

using Cells = std::vector<std::tuple<std::string, int, int>>;

TEST(CheckForm, PlantedOutliersAreFlaggedOnTheirPagesAndInTheStation) {
  const CheckFormModel m = Loaded();
  EXPECT_EQ(m.Caption(), "测站名:STN");
  EXPECT_EQ(m.Grid(CheckGridId::direction).Text(0, 0), "测回号");
  EXPECT_EQ(m.Grid(CheckGridId::direction).RowCount(), 5);  // four set groups
  EXPECT_EQ(Coded(m.Grid(CheckGridId::direction)), (Cells{{"C", 3, 254}}));
  EXPECT_EQ(Coded(m.Grid(CheckGridId::twoC)), Cells{});
  EXPECT_EQ(Coded(m.Grid(CheckGridId::indexError)), (Cells{{"B", 1, 254}}));
  EXPECT_EQ(Coded(m.Grid(CheckGridId::zenith)), (Cells{{"C", 2, 254}}));
  EXPECT_EQ(Coded(m.Grid(CheckGridId::distance)), (Cells{{"D", 2, 254}}));
  // Each set reduced to its own first point.
  EXPECT_EQ(m.Grid(CheckGridId::direction).Text(Col(m.Grid(CheckGridId::direction), "A"), 2), "0.000000");
  EXPECT_EQ(m.Grid(CheckGridId::distance).Text(Col(m.Grid(CheckGridId::distance), "A"), 1), "512.3456");

  EXPECT_EQ(m.Station()[2].points[2].dirFlag, kFlagOutOfTolerance);
  EXPECT_EQ(m.Station()[0].points[1].zenFlag, kFlagOutOfTolerance);
  EXPECT_EQ(m.Station()[1].points[2].zenFlag, kFlagOutOfTolerance);
  EXPECT_EQ(m.Station()[1].points[3].distFlag, kFlagOutOfTolerance);
  EXPECT_FALSE(m.Edited());

  // "平距" and "高差": one row per set, one column per target.
  EXPECT_EQ(m.Grid(CheckGridId::horizDist).RowCount(), 5);
  EXPECT_EQ(m.Grid(CheckGridId::heightDiff).Text(1, 0), "A");
}

TEST(CheckForm, TheReobsBoxTurnsCodesBothWays) {
  struct Case {
    const char* what;
    CheckGridId grid;
    std::string name;
    int row;
    bool ticked;
    std::uint8_t before;
    std::uint8_t after;
  };
  const Case cases[] = {
      {"clearing a failing value accepts it", CheckGridId::direction, "C", 3, false, 254, 10},
      {"ticking a good value rejects it", CheckGridId::direction, "B", 1, true, 0, 210},
      {"ticking a failing value keeps it", CheckGridId::zenith, "C", 2, true, 254, 254},
      {"clearing a good value keeps it", CheckGridId::distance, "A", 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CheckFormModel m = Loaded();
    const int col = Col(m.Grid(c.grid), c.name);
    ASSERT_EQ(m.Grid(c.grid).Code(col, c.row), c.before);
    EXPECT_EQ(m.ToggleReobs(c.grid, col, c.row, c.ticked), c.before != c.after);
    EXPECT_EQ(m.Grid(c.grid).Code(col, c.row), c.after);
    EXPECT_EQ(m.ReobsTicked(c.grid, col, c.row), c.after > 200);
  }
  // And back again.
  CheckFormModel m = Loaded();
  const int c = Col(m.Grid(CheckGridId::direction), "C");
  m.ToggleReobs(CheckGridId::direction, c, 3, false);
  m.ToggleReobs(CheckGridId::direction, c, 3, true);
  EXPECT_EQ(m.Grid(CheckGridId::direction).Code(c, 3), 254);
  // Labels, empty cells and the view-only grids never change.
  EXPECT_FALSE(m.ToggleReobs(CheckGridId::direction, 0, 1, true));
  EXPECT_FALSE(m.ToggleReobs(CheckGridId::direction, c, 0, true));
  EXPECT_FALSE(m.ToggleReobs(CheckGridId::direction, c, 9, true));
  EXPECT_FALSE(m.ToggleReobs(CheckGridId::set2C, 1, 1, true));
  EXPECT_FALSE(m.ToggleReobs(CheckGridId::horizDist, 1, 1, true));
}

TEST(CheckForm, ConfirmingTheFlagsAsFoundMakesTheAutomaticTasks) {
  CheckFormModel m = Loaded();
  const CheckConfirmation c = m.Confirm();
  EXPECT_EQ(c.dirTasks, 1);
  EXPECT_EQ(c.zenDistTasks, 3);
  EXPECT_EQ(c.messages, (StringList{"创建了1个测回的方向观测任务到任务列表.",
                                    "创建了3个测回的天顶距、斜距测量任务到任务列表."}));
  // The same sets as the automatic check makes.
  TstnSurveydata data = PlantedStation();
  const StationCheck check = CheckStation(data, ApplyGradeDefaults({}, 2), false);
  EXPECT_EQ(m.PendingSets(), StationReobsTasks(kNames, data, check));
  ASSERT_EQ(m.PendingSets().size(), 3u);
  EXPECT_EQ(m.PendingSets()[0], (StringList{"2,1,1", "A,100,1.6000,P1", "C,111,1.8000,P3"}));
  EXPECT_EQ(m.TaskText().front(), "1");
  EXPECT_EQ(m.TaskText()[4], "2");
  EXPECT_TRUE(m.Edited());
}

TEST(CheckForm, AnAcceptedValueMakesNoTaskAndIsWrittenAsAccepted) {
  CheckFormModel m = Loaded();
  const int c = Col(m.Grid(CheckGridId::direction), "C");
  m.ToggleReobs(CheckGridId::direction, c, 3, false);
  // A good direction rejected instead: set 1, target E.
  const int e = Col(m.Grid(CheckGridId::direction), "E");
  m.ToggleReobs(CheckGridId::direction, e, 1, true);
  const CheckConfirmation confirmation = m.Confirm();
  EXPECT_EQ(confirmation.dirTasks, 1);
  EXPECT_EQ(confirmation.messages.front(), "创建了1个测回的方向观测任务到任务列表.");
  ASSERT_FALSE(m.PendingSets().empty());
  EXPECT_EQ(m.PendingSets()[0], (StringList{"2,0,0", "A,100,1.6000,P1", "E,100,2.0000,P5"}));
  EXPECT_EQ(m.Station()[2].points[2].dirFlag, kFlagAccepted);
  EXPECT_EQ(m.Station()[0].points[4].dirFlag, kFlagNotAccepted);
}

TEST(CheckForm, NothingChosenMakesNoTaskAndKeepsTheTaskText) {
  CheckFormModel m = Loaded();
  m.Confirm();
  const StringList before = m.TaskText();
  for (auto [id, name, row] : {std::tuple{CheckGridId::direction, "C", 3},
                               {CheckGridId::indexError, "B", 1},
                               {CheckGridId::zenith, "C", 2},
                               {CheckGridId::distance, "D", 2}}) {
    m.ToggleReobs(id, Col(m.Grid(id), name), row, false);
  }
  const CheckConfirmation c = m.Confirm();
  EXPECT_EQ(c.dirTasks + c.zenDistTasks, 0);
  EXPECT_TRUE(c.messages.empty());
  EXPECT_TRUE(m.PendingSets().empty());
  EXPECT_EQ(m.TaskText(), before);
  EXPECT_EQ(m.Station()[1].points[3].distFlag, kFlagAccepted);
}

TEST(CheckForm, AnAcceptedValueThatStillFailsShowsAsFailingAfterTheRoundTrip) {
  CheckFormModel m = Loaded();
  m.ToggleReobs(CheckGridId::distance, Col(m.Grid(CheckGridId::distance), "D"), 2, false);
  m.Confirm();
  const StringList lines = m.StationLines();
  const Parsed<StationContent> read = LinesToStation(lines, false);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.value.names, kNames);
  EXPECT_EQ(read.value.data[1].points[3].distFlag, kFlagAccepted);
  EXPECT_EQ(read.value.data[2].points[2].dirFlag, kFlagOutOfTolerance);

  const CheckFormModel again = Loaded(lines);
  EXPECT_EQ(CodeAt(again, CheckGridId::distance, "D", 2), kFlagOutOfTolerance);
  EXPECT_EQ(again.Station()[1].points[3].distFlag, kFlagOutOfTolerance);
  EXPECT_EQ(again.Header().model, "M1");
}

TEST(CheckForm, RawDataPageShowsOneSetAndItsDiscardedValues) {
  CheckFormModel m = Loaded();
  ASSERT_EQ(m.ShownSet(), 0);
  ASSERT_TRUE(m.ShowRawSet(1));
  const CodeGrid& raw = m.Grid(CheckGridId::raw);
  EXPECT_EQ(raw.RowCount(), 13);  // six target records, two faces each
  EXPECT_EQ(raw.Text(kRawName, 0), "目标点名");
  EXPECT_EQ(raw.Text(kRawName, 1), "A");
  EXPECT_EQ(raw.Text(kRawName, 2), "");
  EXPECT_EQ(raw.Text(kRawDistance, 5), "845.9012");
  EXPECT_EQ(raw.Text(kRawDistance, 7), "120.5616");  // D's planted long distance
  EXPECT_EQ(raw.Text(kRawPrismHeight, 1), "1.6000");
  EXPECT_EQ(raw.Text(kRawPrism, 3), "P2");
  EXPECT_EQ(m.ShownInstHeight(), "1.5000");
  EXPECT_FALSE(m.ShowRawSet(4));
  EXPECT_FALSE(m.ShowRawSet(-1));
  EXPECT_EQ(m.ShownSet(), 1);

  // The face-right row of the third target, column 天顶距.
  m.DiscardRawValue(kRawZenith, 6, true);
  EXPECT_EQ(m.Station()[1].points[2].zenFlag, kFlagDiscarded);
  EXPECT_TRUE(m.RawValueDiscarded(kRawZenith, 6));
  EXPECT_TRUE(m.Edited());
  // Shown again, both faces of the discarded value are marked.
  m.ShowRawSet(1);
  EXPECT_EQ(m.Grid(CheckGridId::raw).Code(kRawZenith, 5), kFlagNotAccepted);
  EXPECT_EQ(m.Grid(CheckGridId::raw).Code(kRawZenith, 6), kFlagNotAccepted);
  m.DiscardRawValue(kRawZenith, 5, false);
  EXPECT_EQ(m.Station()[1].points[2].zenFlag, kFlagNormal);
  // Columns that hold no value of their own change no flag.
  m.DiscardRawValue(kRawPrism, 5, true);
  EXPECT_EQ(m.Station()[1].points[2].dirFlag, kFlagNormal);
}

TEST(CheckForm, ADiscardedSetLeavesEveryGridAfterUpdateAndCheck) {
  CheckFormModel m = Loaded();
  m.ShowRawSet(1);
  m.DiscardShownSet(true);
  EXPECT_TRUE(m.ShownSetDiscarded());
  EXPECT_EQ(m.Station()[1].setFlag, kFlagDiscarded);
  // "更新↓" then "检查↑".
  const CheckFormModel again = Loaded(m.StationLines());
  EXPECT_EQ(again.Grid(CheckGridId::direction).RowCount(), 4);
  const CodeGrid& index = again.Grid(CheckGridId::indexError);
  EXPECT_NE(index.Text(Col(index, "B"), 3), "");
  EXPECT_EQ(index.Text(Col(index, "B"), 4), "");
  // C's zenith distance was planted in the discarded set.
  EXPECT_EQ(Coded(again.Grid(CheckGridId::zenith)), Cells{});
  EXPECT_EQ(Coded(again.Grid(CheckGridId::distance)), Cells{});
  // "平距" keeps the set numbers: rows 1, 3, 4.
  EXPECT_EQ(again.Grid(CheckGridId::horizDist).Text(0, 2), "");
  EXPECT_EQ(again.Grid(CheckGridId::horizDist).Text(0, 4), "4");
}

TEST(CheckForm, InstrumentHeightIsEditedOnTheShownSetOnly) {
  CheckFormModel m = Loaded();
  m.ShowRawSet(2);
  EXPECT_EQ(m.SetShownInstHeight("1.6543"), "");
  EXPECT_FLOAT_EQ(m.Station()[2].instHeight, 1.6543f);
  EXPECT_FLOAT_EQ(m.Station()[1].instHeight, 1.5f);
  EXPECT_NE(m.SetShownInstHeight("1,5x"), "");
  EXPECT_NE(m.SetShownInstHeight(""), "");
  EXPECT_FLOAT_EQ(m.Station()[2].instHeight, 1.6543f);
  const Parsed<StationContent> read = LinesToStation(m.StationLines(), false);
  ASSERT_TRUE(read.ok());
  EXPECT_FLOAT_EQ(read.value.data[2].instHeight, 1.6543f);
}

TEST(CheckForm, ATextThatDoesNotParseChangesNothing) {
  CheckFormModel m = Loaded();
  StringList broken = PlantedLines();
  broken[8] = "x,y";
  const std::string error = m.Load(broken, "/tmp/KZ.txt");
  EXPECT_NE(error, "");
  EXPECT_EQ(Coded(m.Grid(CheckGridId::direction)), (Cells{{"C", 3, 254}}));
  EXPECT_EQ(m.Caption(), "测站名:STN");
  EXPECT_EQ(m.SetCount(), 4);
}

TEST(CheckForm, ATextWithoutSetsShowsOnlyEmptyDistanceGrids) {
  CheckFormModel m = Loaded();
  EXPECT_EQ(m.Load(StationToLines({"S2"}, Header(), {}), "/data/S2.txt"), "");
  EXPECT_EQ(m.Caption(), "测站文件:S2.txt");
  EXPECT_EQ(m.SetCount(), 0);
  EXPECT_EQ(m.Grid(CheckGridId::horizDist).ColCount(), 1);
  EXPECT_EQ(m.Grid(CheckGridId::horizDist).Text(0, 0), "测回号");
  EXPECT_EQ(m.ShownSet(), -1);
  m.DiscardShownSet(true);  // nothing to discard
  EXPECT_EQ(m.SetShownInstHeight("2"), "");
}

TEST(CheckForm, TheTwoCViewOfOneSetMarksTheSpreadWithinTheSet) {
  TstnSurveydata data = PlantedStation();
  // B's face right 30″ off in set 2: its 2C jumps by 30″.
  data[1].points[1].values[4] = testing::Shift(data[1].points[1].values[4], 30);
  TsurveyLimits limits = ApplyGradeDefaults({}, 2);
  CheckFormModel m(limits);
  ASSERT_EQ(m.Load(StationToLines(kNames, Header(), data)), "");
  EXPECT_EQ(m.Grid(CheckGridId::set2C).RowCount(), 5);
  m.ShowSet2C(1);
  const CodeGrid& view = m.Grid(CheckGridId::set2C);
  ASSERT_EQ(view.RowCount(), 2);
  EXPECT_EQ(view.Text(0, 1), "2");
  EXPECT_EQ(Coded(view), (Cells{{"B", 1, 255}}));
  // Between sets the same value fails the 2C check.
  EXPECT_EQ(Coded(m.Grid(CheckGridId::twoC)), (Cells{{"B", 2, 254}}));
}

}  // namespace
}  // namespace qzv
