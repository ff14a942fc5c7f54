#pragma once
// What the window does with the current station and the station files:
// save it by hand, empty it, continue a stored station, restore one from
// a backup run folder. Each one that replaces or drops the station data
// first offers to save data that are not on disk yet.

#include <QString>
#include <string>

#include "observation/recording.h"

class QWidget;

namespace qzv::ui {

class MainState;

// The station as it would be written now.
StationRecord CurrentStationRecord(MainState& state);

// Asks whether unsaved station data are saved first (是 saves, 否 drops
// them, 取消 stops). False when the operator cancelled or the save failed.
bool OfferToSaveStation(MainState& state, QWidget* parent);

// "手动存盘": the path written, or empty after a failure (shown).
std::string ManualSaveStation(MainState& state, QWidget* parent);

// "清空测站数据": true when the station data were emptied.
bool ClearStationData(MainState& state, QWidget* parent);

// "续测": takes over the station file at path. True on success.
bool ContinueStationFile(MainState& state, QWidget* parent, const std::string& path);

// "备复": rebuilds the station of a run folder into a new station file
// and takes it over as "续测" does. The path written, or empty.
std::string RestoreRunFolder(MainState& state, QWidget* parent, const std::string& runFolder);

}  // namespace qzv::ui
