#include "ui/station_actions.h"

#include "foundation/files.h"
#include "observation/backup.h"
#include "observation/meas_steps.h"
#include "observation/recording_folders.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"

namespace qzv::ui {

StationRecord CurrentStationRecord(MainState& state) {
  MeasurementDocument& doc = state.doc;
  return {doc.pointNames, BuildStationHeader(MakeHeaderSource(doc, state.Instrument())), doc.data};
}

bool OfferToSaveStation(MainState& state, QWidget* parent) {
  if (!state.UnsavedStation())
    return true;
  const Answer answer =
      AskYesNoCancel(parent, QStringLiteral("提示"), QStringLiteral("当前测站的数据尚未存盘，先存盘吗?"));
  if (answer == Answer::cancel)
    return false;
  if (answer == Answer::no)
    return true;
  const PathResult saved = SaveStation(state.doc.recording, CurrentStationRecord(state), LocalNow());
  if (!saved.ok()) {
    Warn(parent, QStringLiteral("测站数据保存失败！\n") + Q(saved.error));
    return false;
  }
  emit state.stationFilesChanged();
  return true;
}

std::string ManualSaveStation(MainState& state, QWidget* parent) {
  if (state.doc.data.empty()) {
    Inform(parent, QStringLiteral("当前测站没有观测数据，无需存盘"));
    return {};
  }
  const PathResult saved = ManualSave(state.doc.recording, CurrentStationRecord(state));
  if (!saved.ok()) {
    Warn(parent, QStringLiteral("手动存盘失败！\n") + Q(saved.error));
    return {};
  }
  emit state.stationFilesChanged();
  return saved.path;
}

bool ClearStationData(MainState& state, QWidget* parent) {
  if (state.Running())
    return false;
  if (!OfferToSaveStation(state, parent))
    return false;
  if (!AskClearStation(state.host))
    return false;
  state.doc.data.clear();
  emit state.documentChanged();
  return true;
}

namespace {

// The station file at path becomes the current station.
bool TakeOverStation(MainState& state, QWidget* parent, const std::string& path) {
  MeasurementDocument& doc = state.doc;
  ContinuedStation continued = ContinueStation(doc.recording, path);
  if (!continued.ok()) {
    Warn(parent, QStringLiteral("续测失败：\n") + Q(continued.error));
    return false;
  }
  doc.pointNames = std::move(continued.station.names);
  doc.data = std::move(continued.station.data);
  doc.station.observer = continued.station.header.observer;
  doc.station.recorder = continued.station.header.recorder;
  doc.station.weather = continued.station.header.weather;
  emit state.projectChanged();
  emit state.stationContinued();
  emit state.documentChanged();
  return true;
}

}  // namespace

bool ContinueStationFile(MainState& state, QWidget* parent, const std::string& path) {
  if (state.Running() || !OfferToSaveStation(state, parent))
    return false;
  return TakeOverStation(state, parent, path);
}

std::string RestoreRunFolder(MainState& state, QWidget* parent, const std::string& runFolder) {
  if (state.Running())
    return {};
  if (!OfferToSaveStation(state, parent))
    return {};
  // The project is changed only through a successful takeover below.
  RecordingState scratch = state.doc.recording;
  const PathResult restored = RestoreFromBackup(scratch, runFolder, LocalNow());
  if (!restored.ok()) {
    Warn(parent, QStringLiteral("备份恢复失败：\n") + Q(restored.error));
    return {};
  }
  emit state.stationFilesChanged();
  if (!TakeOverStation(state, parent, restored.path))
    return {};
  return restored.path;
}

}  // namespace qzv::ui
