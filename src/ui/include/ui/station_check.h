#pragma once
// The station data check form opened by the main window: for the worker in
// manual check mode (after a set whose 2C check failed and after the last
// set), and by "测站检查" for the station in memory or another station's
// file.

#include <QWidget>
#include <functional>
#include <string>

#include "observation/host.h"
#include "station/limits.h"

class QCheckBox;
class QPushButton;

namespace qzv::ui {

class MainState;

// The host's check form: the worker waits until the form is closed.
CheckFormResult OpenWorkerCheckForm(QWidget* parent, const CheckFormRequest& request);

// "测站检查" of the station in memory: checked (flags written), shown in the
// form; when the form confirmed supplementary sets they are appended to the
// set task and the station edited in the form replaces the one in memory.
// Returns the number of sets appended.
int CheckStationInMemory(QWidget* parent, MainState& state, const TsurveyLimits& limits);
// "测站检查" of a station file. False when the file cannot be read.
bool CheckStationFile(QWidget* parent, MainState& state, const TsurveyLimits& limits,
                      const std::string& path);

// "测站检查" (Button15) with "其它测站" (CheckBox8), for the data tab.
class StationCheckBar : public QWidget {
  Q_OBJECT
 public:
  // The tolerances are those of the tolerance page.
  explicit StationCheckBar(MainState& state, QWidget* parent = nullptr);

  // The station file selected in the station list; empty for none.
  std::function<std::string()> selectedStationFile;
  // The file-open dialog; tests answer it instead.
  std::function<QString()> chooseFile;

  // CheckBox8 "其它测站" (kept in the settings).
  bool OtherStation() const;
  void SetOtherStation(bool on);

  // Button15's tag: 0 the station in memory, 1 a station file.
  int tag() const { return tag_; }

 private:
  void CheckClicked();
  void UpdateEnabled();

  MainState& state_;
  QPushButton* checkButton_ = nullptr;    // Button15
  QCheckBox* otherStationBox_ = nullptr;  // CheckBox8
  int tag_ = 0;
};

}  // namespace qzv::ui
