#pragma once
// What the station data check form does, as data: the station parsed from
// its file text and checked, one grid per quantity with a flag code on every
// cell, the operator's choices (accepting, rejecting and discarding values,
// discarding sets, correcting instrument heights) and the supplementary set
// tasks made from them. The window only shows these grids and passes on the
// operator's clicks.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/types.h"
#include "station/directions.h"
#include "station/limits.h"
#include "station/locations.h"
#include "station/station_data.h"
#include "station/zeniths.h"

namespace qzv {

// A grid of texts addressed (column, row) with a flag code on every cell.
// In the check grids row 0 holds the point names and column 0 the row
// labels, "测回号" in the corner.
class CodeGrid {
 public:
  int RowCount() const { return static_cast<int>(cells_.size()); }
  int ColCount() const { return cols_; }
  // Empty text and code 0 outside the grid.
  const std::string& Text(int col, int row) const;
  std::uint8_t Code(int col, int row) const;
  // The grid grows to hold the cell.
  void SetText(int col, int row, std::string text);
  void SetCode(int col, int row, std::uint8_t code);
  // rows × cols empty cells with code 0; "测回号" in (0, 0) when labelled.
  void Reset(int rows, int cols, bool labelled = true);
  // At least rows rows.
  void GrowRows(int rows);
  // The column whose row-0 text is name, appended when there is none.
  int ColumnOf(const std::string& name);
  // Whether the cell holds text other than blanks.
  bool HasValue(int col, int row) const;

 private:
  std::vector<std::vector<std::string>> cells_;  // [row][col]
  std::vector<std::vector<std::uint8_t>> codes_;
  int cols_ = 0;
};

// The grids of the form: "方向间2C", "测回间2C", "测回方向", "指标差",
// "天顶距", "斜距", "平距", "高差" and "原始数据".
enum class CheckGridId { set2C, twoC, direction, indexError, zenith, distance, horizDist, heightDiff, raw };
inline constexpr int kCheckGridCount = 9;

// The columns of the raw-data page.
inline constexpr int kRawName = 0;
inline constexpr int kRawDirection = 1;
inline constexpr int kRawZenith = 2;
inline constexpr int kRawDistance = 3;
inline constexpr int kRawPrismHeight = 4;
inline constexpr int kRawPrism = 5;

// The outcome of "(确认)补测任务".
struct CheckConfirmation {
  int dirTasks = 0;      // direction tasks made
  int zenDistTasks = 0;  // zenith/distance tasks made
  // "创建了 … 任务到任务列表." for each kind that made tasks.
  StringList messages;
};

class CheckFormModel {
 public:
  explicit CheckFormModel(const TsurveyLimits& limits = {});

  // Parses the station text and fills every grid. A text that does not
  // parse gives the reader's message and leaves everything as it was.
  // fileName: the station file being checked, empty for the station in
  // memory (it names the window).
  std::string Load(const StringList& lines, const std::string& fileName = {});
  // "测站名:" + station name, or "测站文件:" + file name.
  std::string Caption() const;
  const std::string& StationName() const { return header_.stationName; }

  const CodeGrid& Grid(CheckGridId id) const { return grids_[static_cast<int>(id)]; }
  // The grids whose "重测" box turns a cell's code.
  static bool HasReobsBox(CheckGridId id);
  // The state the page's "重测" box takes when a cell is selected.
  bool ReobsTicked(CheckGridId id, int col, int row) const;
  // The "重测" box clicked with a cell selected: 0 ↔ 210 and 10 ↔ 254;
  // other codes, empty cells, labels and grids without a box stay. True
  // when the code changed.
  bool ToggleReobs(CheckGridId id, int col, int row, bool ticked);

  // "方向间2C" for one set (index) or every set (−1).
  void ShowSet2C(int setIndex);
  // "平距" and "高差" from the station as it stands ("更新").
  void FillHorizDistances();

  // "(确认)补测任务": tasks from the chosen cells, the cells' codes written
  // into the station.
  CheckConfirmation Confirm();
  // The merged tasks of the last confirmation.
  const TarrList& PendingSets() const { return pendingSets_; }
  // The text of the page "任务": each task numbered, then its lines; kept
  // from an earlier confirmation when the last one made none.
  const StringList& TaskText() const { return taskText_; }

  // --- raw-data page ---
  int SetCount() const { return static_cast<int>(station_.size()); }
  // Shows set setIndex; false (nothing changes) outside the sets.
  bool ShowRawSet(int setIndex);
  int ShownSet() const { return shownSet_; }
  bool ShownSetDiscarded() const;
  std::string ShownInstHeight() const;  // 4 decimals; empty without a set
  // "测回作废" on the shown set.
  void DiscardShownSet(bool discard);
  // "观测值作废" on a cell of the shown set: columns 方向值, 天顶距, 斜距
  // discard or restore that value of the row's target record.
  void DiscardRawValue(int col, int row, bool discard);
  // Whether the raw cell's value is discarded.
  bool RawValueDiscarded(int col, int row) const;
  // "仪高" of the shown set; an error for a text that is not a height.
  std::string SetShownInstHeight(const std::string& text);

  // --- the station ---
  const TstnSurveydata& Station() const { return station_; }
  const StringList& PointNames() const { return names_; }
  const StationHeader& Header() const { return header_; }
  // The station file text of the station as it stands ("更新↓").
  StringList StationLines() const;
  // The station was changed (codes confirmed, raw data edited) since it was
  // loaded.
  bool Edited() const { return edited_; }

 private:
  CodeGrid& GridRef(CheckGridId id) { return grids_[static_cast<int>(id)]; }
  void FillSetGroupGrids();
  void FillTargetGrids();
  std::string PointName(std::int32_t pntIndex) const;
  // Writes the codes of grid cells (station terms) into the station.
  void WriteCodes(int kind, const std::vector<TsvydataLocations>& lists);
  // Point index of a check-grid column (its row-0 name); −1 for none.
  std::int32_t PointOfColumn(const CodeGrid& grid, int col) const;

  TsurveyLimits limits_;
  TstnSurveydata station_;
  StringList names_;
  StationHeader header_;
  std::string fileName_;
  TDirsvydatas dirData_;
  TZsvydatas zenData_;
  TZsvydatas distData_;
  std::vector<CodeGrid> grids_;
  TarrList dirTasks_;
  TarrList zenDistTasks_;
  TarrList pendingSets_;
  StringList taskText_;
  int shownSet_ = -1;
  bool edited_ = false;
};

}  // namespace qzv
