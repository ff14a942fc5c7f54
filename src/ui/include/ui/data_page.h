#pragma once
// The tab "数据": the station files of the project's SURVEY folder
// (tickable, standby marking, counts), the preview of the selected one
// with "方向置零", and the manual save of the current station.

#include <QWidget>
#include <string>

#include "foundation/types.h"
#include "observation/preview_tree.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace qzv::ui {

class MainState;
class NetShapePage;
class StationCheckBar;

class DataPage : public QWidget {
  Q_OBJECT
 public:
  DataPage(MainState& state, QWidget* parent = nullptr);

  // "刷新": the list read anew from SURVEY (ticks of files still listed kept).
  void RefreshList();
  // The ticked file names, in list order.
  StringList TickedFiles() const;
  void SetTicked(const std::string& fileName, bool ticked);
  // The page "网形": the ticked stations to the office forms.
  NetShapePage& netShapePage() { return *netShapePage_; }
  // CheckBox8 "其它测站" (kept in the settings).
  bool OtherStations() const;
  void SetOtherStations(bool on);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string SurveyDir() const;
  void TicksChanged();
  void ShowPreview();
  void ShowTree();
  void ZeroDirections();
  void ToggleStandby();
  void ApplyColumns();
  void EnableControls();

  MainState& state_;
  QListWidget* stationList_ = nullptr;       // chkboxstn
  QCheckBox* tickAllBox_ = nullptr;          // CheckBox9
  QPushButton* refreshButton_ = nullptr;     // Button9
  QPushButton* standbyButton_ = nullptr;     // Button33
  QCheckBox* showAllBox_ = nullptr;          // CheckBox15
  QCheckBox* byTimeBox_ = nullptr;           // CheckBox23
  QLabel* countLabel_ = nullptr;             // Label4
  QLabel* selectionLabel_ = nullptr;         // Label16
  QSpinBox* columnsSpin_ = nullptr;          // UpDown1
  StationCheckBar* checkBar_ = nullptr;      // Button15, CheckBox8
  QCheckBox* excludeFlaggedBox_ = nullptr;   // CheckBox6
  QCheckBox* previewBox_ = nullptr;          // CheckBox18
  QPushButton* zeroButton_ = nullptr;        // Button8
  QPushButton* manualSaveButton_ = nullptr;  // Button23
  QPushButton* panelButton_ = nullptr;       // Button18
  QWidget* panel_ = nullptr;                 // the controls above the tree
  QTreeWidget* tree_ = nullptr;              // tvStn
  NetShapePage* netShapePage_ = nullptr;
  PreviewTree preview_;
};

}  // namespace qzv::ui
