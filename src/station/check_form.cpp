#include "station/check_form.h"

#include <algorithm>
#include <filesystem>

#include "field_io.h"
#include "foundation/files.h"
#include "foundation/text.h"
#include "station/distances.h"
#include "station/locations.h"
#include "station/reobs.h"
#include "station/station_file.h"

namespace qzv {

namespace {

constexpr const char* kCorner = "测回号";

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

bool Contains(const TsvydataLocations& locations, int group, int item) {
  return std::any_of(locations.begin(), locations.end(),
                     [&](const TsvydataLocation& l) { return l.group == group && l.item == item; });
}

// The chosen (code above 10) and kept cells of a check grid.
struct CellChoice {
  TsvydataLocations chosen;
  TsvydataLocations kept;
};

}  // namespace

// --- CodeGrid ---

const std::string& CodeGrid::Text(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) {
    return EmptyText();
  }
  return cells_[row][col];
}

std::uint8_t CodeGrid::Code(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) {
    return 0;
  }
  return codes_[row][col];
}

void CodeGrid::SetText(int col, int row, std::string text) {
  if (row < 0 || col < 0) {
    return;
  }
  if (col >= cols_) {
    cols_ = col + 1;
    for (std::size_t r = 0; r < cells_.size(); ++r) {
      cells_[r].resize(cols_);
      codes_[r].resize(cols_, 0);
    }
  }
  GrowRows(row + 1);
  cells_[row][col] = std::move(text);
}

void CodeGrid::SetCode(int col, int row, std::uint8_t code) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) {
    return;
  }
  codes_[row][col] = code;
}

void CodeGrid::Reset(int rows, int cols, bool labelled) {
  cols_ = cols;
  cells_.assign(rows, std::vector<std::string>(cols));
  codes_.assign(rows, std::vector<std::uint8_t>(cols, 0));
  if (labelled && rows > 0 && cols > 0) {
    cells_[0][0] = kCorner;
  }
}

void CodeGrid::GrowRows(int rows) {
  while (RowCount() < rows) {
    cells_.emplace_back(cols_);
    codes_.emplace_back(cols_, 0);
  }
}

int CodeGrid::ColumnOf(const std::string& name) {
  for (int c = 1; c < cols_; ++c) {
    if (Text(c, 0) == name) {
      return c;
    }
  }
  const int col = std::max(cols_, 1);
  SetText(col, 0, name);
  return col;
}

bool CodeGrid::HasValue(int col, int row) const {
  return !Trim(Text(col, row)).empty();
}

// --- CheckFormModel ---

CheckFormModel::CheckFormModel(const TsurveyLimits& limits) : limits_(limits), grids_(kCheckGridCount) {
  for (CodeGrid& grid : grids_) {
    grid.Reset(1, 1);
  }
  GridRef(CheckGridId::raw).Reset(1, 6, false);
  const char* rawTitles[] = {"目标点名", "方向值", "天顶距", "斜距", "镜高", "棱镜号"};
  for (int c = 0; c < 6; ++c) {
    GridRef(CheckGridId::raw).SetText(c, 0, rawTitles[c]);
  }
}

std::string CheckFormModel::Load(const StringList& lines, const std::string& fileName) {
  Parsed<StationContent> parsed = LinesToStation(lines, false, fileName);
  if (!parsed.ok()) {
    return parsed.error;
  }
  station_ = std::move(parsed.value.data);
  names_ = std::move(parsed.value.names);
  header_ = ReadHeaderAtTop(lines);
  fileName_ = fileName;
  edited_ = false;

  dirData_ = StationDirections(true, {}, station_);
  zenData_ = StationZeniths(true, station_);
  distData_ = StationDistances(true, station_);

  // Every value that fails now carries 254, whatever it carried before.
  ApplyFlags(
      station_, kKindDirection,
      DirLocationsToStation(CheckDirectionsBetweenSets(limits_.maxDirBetweenSets, dirData_), dirData_));
  ApplyFlags(station_, kKindDirection,
             DirLocationsToStation(Check2CBetweenSets(limits_.max2CBetweenSets, dirData_), dirData_));
  ApplyFlags(station_, kKindZenith,
             ZenLocationsToStation(CheckIndexErrors(limits_.maxIndexInSet, zenData_), zenData_));
  ApplyFlags(station_, kKindZenith,
             ZenLocationsToStation(CheckVerticalAngles(limits_.maxVertBetweenSets, zenData_), zenData_));
  ApplyFlags(station_, kKindDistance,
             ZenLocationsToStation(CheckDistances(limits_.maxDistBetweenSets, distData_), distData_));

  if (!dirData_.empty()) {
    ShowSet2C(-1);
    FillSetGroupGrids();
  }
  FillTargetGrids();
  FillHorizDistances();
  if (!ShowRawSet(0)) {
    shownSet_ = -1;
  }
  return {};
}

std::string CheckFormModel::Caption() const {
  if (fileName_.empty()) {
    return "测站名:" + header_.stationName;
  }
  return "测站文件:" + Utf8FromPath(PathFromUtf8(fileName_).filename());
}

void CheckFormModel::ShowSet2C(int setIndex) {
  CodeGrid& grid = GridRef(CheckGridId::set2C);
  grid.Reset(1, 1);
  const int first = setIndex < 0 ? 0 : setIndex;
  const int last = setIndex < 0 ? SetCount() - 1 : std::min(setIndex, SetCount() - 1);
  for (int s = first; s <= last; ++s) {
    const TDirSvy1Set set = SetDirections(s, true, station_);
    const oneArrayInt failing =
        limits_.max2CInSet != 0 ? Check2CInSet(limits_.max2CInSet, set) : oneArrayInt{};
    const int row = grid.RowCount();
    grid.SetText(0, row, std::to_string(s + 1));
    for (std::size_t k = 0; k < set.size(); ++k) {
      const int col = grid.ColumnOf(PointName(set[k].pntIndex));
      grid.SetText(col, row, Fixed(1, TwoC(set[k].hzLeft, set[k].hzRight)));
      const bool fails = std::find(failing.begin(), failing.end(), static_cast<int>(k)) != failing.end();
      grid.SetCode(col, row, fails ? kFlagDiscarded : kFlagNormal);
    }
  }
}

std::string CheckFormModel::PointName(std::int32_t pntIndex) const {
  return pntIndex >= 0 && pntIndex < static_cast<int>(names_.size()) ? names_[pntIndex] : std::string();
}

void CheckFormModel::FillSetGroupGrids() {
  const TsvydataLocations twoC = Check2CBetweenSets(limits_.max2CBetweenSets, dirData_);
  const TsvydataLocations dirDiff = CheckDirectionsBetweenSets(limits_.maxDirBetweenSets, dirData_);
  TDirsvydatas reduced = dirData_;
  for (TDirSvy1Set& set : reduced) {
    ReduceSetDirections(set, -1);
  }
  CodeGrid& twoCGrid = GridRef(CheckGridId::twoC);
  CodeGrid& dirGrid = GridRef(CheckGridId::direction);
  twoCGrid.Reset(1, 1);
  dirGrid.Reset(1, 1);
  for (std::size_t g = 0; g < reduced.size(); ++g) {
    const int row = static_cast<int>(g) + 1;
    twoCGrid.SetText(0, row, std::to_string(row));
    dirGrid.SetText(0, row, std::to_string(row));
    for (std::size_t k = 0; k < reduced[g].size(); ++k) {
      const Tdirsvyvalue& v = reduced[g][k];
      const int gi = static_cast<int>(g);
      const int ki = static_cast<int>(k);
      int col = twoCGrid.ColumnOf(PointName(v.pntIndex));
      twoCGrid.SetText(col, row, Fixed(1, TwoC(v.hzLeft, v.hzRight)));
      twoCGrid.SetCode(col, row, Contains(twoC, gi, ki) ? kFlagOutOfTolerance : kFlagNormal);
      col = dirGrid.ColumnOf(PointName(v.pntIndex));
      dirGrid.SetText(col, row, FixedDms(6, v.direction));
      dirGrid.SetCode(col, row, Contains(dirDiff, gi, ki) ? kFlagOutOfTolerance : kFlagNormal);
    }
  }
}

void CheckFormModel::FillTargetGrids() {
  // One column per target group, one row per value of the target.
  const auto fill = [this](CheckGridId id, const TZsvydatas& groups, const TsvydataLocations& failing,
                           auto text) {
    CodeGrid& grid = GridRef(id);
    grid.Reset(2, 1);
    for (std::size_t g = 0; g < groups.size(); ++g) {
      if (groups[g].empty()) {
        continue;
      }
      grid.GrowRows(static_cast<int>(groups[g].size()) + 1);
      const int col = grid.ColumnOf(PointName(groups[g].front().pntIndex));
      for (std::size_t k = 0; k < groups[g].size(); ++k) {
        const int row = static_cast<int>(k) + 1;
        grid.SetText(0, row, std::to_string(row));
        grid.SetText(col, row, text(groups[g][k]));
        const bool fails = Contains(failing, static_cast<int>(g), static_cast<int>(k));
        grid.SetCode(col, row, fails ? kFlagOutOfTolerance : kFlagNormal);
      }
    }
  };
  if (!zenData_.empty()) {
    fill(CheckGridId::indexError, zenData_, CheckIndexErrors(limits_.maxIndexInSet, zenData_),
         [](const TZsvyvalue& v) { return Fixed(1, IndexError(v.left, v.right)); });
    fill(CheckGridId::zenith, zenData_, CheckVerticalAngles(limits_.maxVertBetweenSets, zenData_),
         [](const TZsvyvalue& v) { return FixedDms(5, MeanZenith(v.left, v.right)); });
  }
  if (!distData_.empty()) {
    fill(CheckGridId::distance, distData_, CheckDistances(limits_.maxDistBetweenSets, distData_),
         [](const TZsvyvalue& v) { return Fixed(4, v.mean); });
  }
}

void CheckFormModel::FillHorizDistances() {
  const Tzdsvydatas zd = StationZD(true, station_);
  for (CheckGridId id : {CheckGridId::horizDist, CheckGridId::heightDiff}) {
    CodeGrid& grid = GridRef(id);
    grid.Reset(2, 1);
    for (std::size_t g = 0; g < zd.size(); ++g) {
      const int col = static_cast<int>(g) + 1;
      grid.SetText(col, 0, zd[g].empty() ? std::string() : PointName(zd[g].front().pntIndex));
      for (const TZDvalue& v : zd[g]) {
        const int row = v.setIndex + 1;
        grid.SetText(0, row, std::to_string(row));
        grid.SetText(col, row, Fixed(4, id == CheckGridId::horizDist ? v.horizDist : v.heightDiff));
      }
    }
  }
}

bool CheckFormModel::HasReobsBox(CheckGridId id) {
  switch (id) {
    case CheckGridId::twoC:
    case CheckGridId::direction:
    case CheckGridId::indexError:
    case CheckGridId::zenith:
    case CheckGridId::distance:
      return true;
    default:
      return false;
  }
}

bool CheckFormModel::ReobsTicked(CheckGridId id, int col, int row) const {
  return Grid(id).Code(col, row) > 200;
}

bool CheckFormModel::ToggleReobs(CheckGridId id, int col, int row, bool ticked) {
  if (!HasReobsBox(id) && id != CheckGridId::raw) {
    return false;
  }
  CodeGrid& grid = GridRef(id);
  if (row < 1 || col < 1 || !grid.HasValue(col, row)) {
    return false;
  }
  const std::uint8_t code = grid.Code(col, row);
  std::uint8_t next = code;
  if (ticked) {
    next = code == kFlagNormal ? kFlagNotAccepted : code == kFlagAccepted ? kFlagOutOfTolerance : code;
  } else {
    next = code == kFlagNotAccepted ? kFlagNormal : code == kFlagOutOfTolerance ? kFlagAccepted : code;
  }
  grid.SetCode(col, row, next);
  return next != code;
}

std::int32_t CheckFormModel::PointOfColumn(const CodeGrid& grid, int col) const {
  const auto it = std::find(names_.begin(), names_.end(), grid.Text(col, 0));
  return it == names_.end() ? -1 : static_cast<std::int32_t>(it - names_.begin());
}

CheckConfirmation CheckFormModel::Confirm() {
  CheckConfirmation result;
  pendingSets_.clear();

  // Directions: a cell stands for the first value of its point in its set
  // group (a closing reading of the initial direction shows in the initial
  // point's column and so means the whole set).
  const auto dirCells = [this](const CodeGrid& grid) {
    CellChoice choice;
    for (int row = 1; row < grid.RowCount(); ++row) {
      for (int col = 1; col < grid.ColCount(); ++col) {
        const std::int32_t pnt = PointOfColumn(grid, col);
        const int group = row - 1;
        if (!grid.HasValue(col, row) || pnt < 0 || group >= static_cast<int>(dirData_.size())) {
          continue;
        }
        const TDirSvy1Set& set = dirData_[group];
        const auto it =
            std::find_if(set.begin(), set.end(), [&](const Tdirsvyvalue& v) { return v.pntIndex == pnt; });
        if (it == set.end()) {
          continue;
        }
        const std::uint8_t code = grid.Code(col, row);
        const TsvydataLocation location{group, static_cast<std::int32_t>(it - set.begin()), code};
        (code > kFlagAccepted ? choice.chosen : choice.kept).push_back(location);
      }
    }
    return choice;
  };
  const CellChoice dir = dirCells(Grid(CheckGridId::direction));
  const CellChoice twoC = dirCells(Grid(CheckGridId::twoC));
  result.dirTasks =
      DirReobsTasks(dirTasks_, names_, true, station_, DirReobsRows(twoC.chosen, dir.chosen, dirData_));
  if (result.dirTasks > 0) {
    result.messages.push_back(DirTasksMessage(result.dirTasks));
  }
  WriteCodes(kKindDirection,
             {DirLocationsToStation(dir.chosen, dirData_), DirLocationsToStation(dir.kept, dirData_),
              DirLocationsToStation(twoC.chosen, dirData_), DirLocationsToStation(twoC.kept, dirData_)});

  // Zenith distances and distances: column c is target group c − 1, row r
  // its value r − 1.
  const auto targetCells = [](const CodeGrid& grid, const TZsvydatas& groups) {
    CellChoice choice;
    for (int row = 1; row < grid.RowCount(); ++row) {
      for (int col = 1; col < grid.ColCount(); ++col) {
        const int group = col - 1;
        const int item = row - 1;
        if (!grid.HasValue(col, row) || group >= static_cast<int>(groups.size()) ||
            item >= static_cast<int>(groups[group].size())) {
          continue;
        }
        const std::uint8_t code = grid.Code(col, row);
        (code > kFlagAccepted ? choice.chosen : choice.kept).push_back({group, item, code});
      }
    }
    return choice;
  };
  const CellChoice index = targetCells(Grid(CheckGridId::indexError), zenData_);
  const CellChoice zenith = targetCells(Grid(CheckGridId::zenith), zenData_);
  const CellChoice dist = targetCells(Grid(CheckGridId::distance), distData_);
  result.zenDistTasks =
      ZenDistReobsTasks(zenDistTasks_, names_, true, station_,
                        ZenDistReobsRows(dist.chosen, zenith.chosen, index.chosen, distData_, zenData_));
  if (result.zenDistTasks > 0) {
    result.messages.push_back(ZenDistTasksMessage(result.zenDistTasks));
  }
  WriteCodes(kKindZenith,
             {ZenLocationsToStation(index.chosen, zenData_), ZenLocationsToStation(index.kept, zenData_),
              ZenLocationsToStation(zenith.chosen, zenData_), ZenLocationsToStation(zenith.kept, zenData_)});
  WriteCodes(kKindDistance,
             {ZenLocationsToStation(dist.chosen, distData_), ZenLocationsToStation(dist.kept, distData_)});
  edited_ = true;

  pendingSets_ = MergeReobsTasks(zenDistTasks_, dirTasks_);
  if (!pendingSets_.empty()) {
    taskText_.clear();
    for (std::size_t i = 0; i < pendingSets_.size(); ++i) {
      taskText_.push_back(std::to_string(i + 1));
      taskText_.insert(taskText_.end(), pendingSets_[i].begin(), pendingSets_[i].end());
    }
  }
  return result;
}

void CheckFormModel::WriteCodes(int kind, const std::vector<TsvydataLocations>& lists) {
  // Two grids address one value (2C and direction, index error and zenith
  // distance): the stronger code wins, so that accepting or keeping a value
  // on one page never clears a rejection on the other. A value discarded on
  // the raw-data page meanwhile stays discarded.
  TsvydataLocations all;
  for (const TsvydataLocations& list : lists) {
    all.insert(all.end(), list.begin(), list.end());
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const TsvydataLocation& a, const TsvydataLocation& b) { return a.flag < b.flag; });
  std::erase_if(all, [&](const TsvydataLocation& l) {
    if (l.group < 0 || l.group >= SetCount() || l.item < 0 ||
        l.item >= static_cast<int>(station_[l.group].points.size())) {
      return true;
    }
    const TgeneralSurvey& t = station_[l.group].points[l.item];
    const std::uint8_t now = kind == kKindDirection ? t.dirFlag
                             : kind == kKindZenith  ? t.zenFlag
                                                    : t.distFlag;
    return now == kFlagDiscarded;
  });
  ApplyFlags(station_, kind, all);
}

// --- raw-data page ---

bool CheckFormModel::ShowRawSet(int setIndex) {
  if (setIndex < 0 || setIndex >= SetCount()) {
    return false;
  }
  shownSet_ = setIndex;
  CodeGrid& grid = GridRef(CheckGridId::raw);
  const Tgeneral1Set& set = station_[setIndex];
  const int m = static_cast<int>(set.points.size());
  StringList titles;
  for (int c = 0; c < grid.ColCount(); ++c) {
    titles.push_back(grid.Text(c, 0));
  }
  grid.Reset(2 * m + 1, 6, false);
  for (int c = 0; c < 6; ++c) {
    grid.SetText(c, 0, titles[c]);
  }
  for (int k = 0; k < m; ++k) {
    const TgeneralSurvey& t = set.points[k];
    const int left = 2 * k + 1;
    const int right = 2 * k + 2;
    const int n = t.ValueCount();
    const auto value = [&t](int i) {
      return i >= 0 && i < static_cast<int>(t.values.size()) ? t.values[i] : 0.0;
    };
    grid.SetText(kRawName, left, PointName(t.pntIndex));
    const auto pair = [&](int col, int at, bool dms, int decimals, std::uint8_t flag) {
      grid.SetText(col, left, dms ? FixedDms(decimals, value(at)) : Fixed(decimals, value(at)));
      grid.SetText(col, right, dms ? FixedDms(decimals, value(at + n)) : Fixed(decimals, value(at + n)));
      if (flag == kFlagDiscarded) {
        grid.SetCode(col, left, kFlagNotAccepted);
        grid.SetCode(col, right, kFlagNotAccepted);
      }
    };
    if (t.dirCount > 0) {
      pair(kRawDirection, 0, true, 6, t.dirFlag);
    }
    if (t.zenCount > 0) {
      pair(kRawZenith, t.dirCount, true, 6, t.zenFlag);
    }
    if (t.distCount > 0) {
      pair(kRawDistance, t.dirCount + t.zenCount, false, 4, t.distFlag);
    }
    grid.SetText(kRawPrismHeight, left, Fixed(4, value(2 * n)));
    grid.SetText(kRawPrism, left, t.prismName);
  }
  return true;
}

bool CheckFormModel::ShownSetDiscarded() const {
  return shownSet_ >= 0 && shownSet_ < SetCount() && station_[shownSet_].setFlag == kFlagDiscarded;
}

std::string CheckFormModel::ShownInstHeight() const {
  if (shownSet_ < 0 || shownSet_ >= SetCount()) {
    return {};
  }
  return Fixed(4, station_[shownSet_].instHeight);
}

void CheckFormModel::DiscardShownSet(bool discard) {
  if (shownSet_ < 0 || shownSet_ >= SetCount()) {
    return;
  }
  const std::uint8_t flag = discard ? kFlagDiscarded : kFlagNormal;
  if (station_[shownSet_].setFlag != flag) {
    station_[shownSet_].setFlag = flag;
    edited_ = true;
  }
}

void CheckFormModel::DiscardRawValue(int col, int row, bool discard) {
  if (shownSet_ < 0 || shownSet_ >= SetCount() || row < 1) {
    return;
  }
  Tgeneral1Set& set = station_[shownSet_];
  const int record = (row - 1) / 2;
  if (record >= static_cast<int>(set.points.size())) {
    return;
  }
  TgeneralSurvey& t = set.points[record];
  std::uint8_t* flag = col == kRawDirection  ? &t.dirFlag
                       : col == kRawZenith   ? &t.zenFlag
                       : col == kRawDistance ? &t.distFlag
                                             : nullptr;
  if (flag != nullptr) {
    *flag = discard ? kFlagDiscarded : kFlagNormal;
    edited_ = true;
  }
  ToggleReobs(CheckGridId::raw, col, row, discard);
}

bool CheckFormModel::RawValueDiscarded(int col, int row) const {
  return Grid(CheckGridId::raw).Code(col, row) == kFlagNotAccepted;
}

std::string CheckFormModel::SetShownInstHeight(const std::string& text) {
  if (shownSet_ < 0 || shownSet_ >= SetCount()) {
    return {};
  }
  const std::optional<float> height = ParseFloatField(text);
  if (!height || Trim(text).empty() || *height < 0 || *height > 100) {
    return "仪高“" + text + "”不是 0 至 100 米之间的数";
  }
  if (station_[shownSet_].instHeight != *height) {
    station_[shownSet_].instHeight = *height;
    edited_ = true;
  }
  return {};
}

StringList CheckFormModel::StationLines() const {
  return StationToLines(names_, header_, station_);
}

}  // namespace qzv
