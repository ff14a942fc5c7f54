#pragma once
// "测站数据检查": one station's observations and the results of its
// tolerance checks, one grid per quantity, every value coloured by its flag
// code. The operator accepts or rejects values, discards values and sets,
// corrects instrument heights, makes supplementary set tasks and writes the
// edited station back as station-file text. A modal dialog on a copy of the
// station: what it decided comes back as its outcome.

#include <QDialog>
#include <functional>
#include <string>

#include "foundation/types.h"
#include "station/check_form.h"
#include "station/limits.h"
#include "station/station_data.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QWidget;

namespace qzv::ui {

class CodeGridModel;

struct MeasCheckRequest {
  StringList lines;      // the station-file text
  TsurveyLimits limits;  // a copy of the tolerances
  std::string fileName;  // the station file checked; empty for the station in memory
  std::string lastDir;   // where "另存" starts
  int setIndex = -1;     // a set whose 2C view is shown first; −1: none
  // The opener takes the edited station over when it appends the sets, so
  // that its edits are not lost by closing.
  bool takesStationOver = false;
};

struct MeasCheckOutcome {
  // "添加补测任务" was ticked when the form closed: only then may the
  // supplementary sets be appended.
  bool confirmed = false;
  TarrList pendingSets;  // the tasks of the last confirmation
  // The station as edited in the form.
  StringList pointNames;
  StationHeader header;
  TstnSurveydata station;
  bool stationLoaded = false;  // false when the text held no station that parsed
  std::string lastDir;
};

class Tmeaschk_frm : public QDialog {
  Q_OBJECT
 public:
  explicit Tmeaschk_frm(const MeasCheckRequest& request, QWidget* parent = nullptr);
  ~Tmeaschk_frm() override;

  // Opens the form modally and returns what it decided.
  static MeasCheckOutcome Run(QWidget* parent, const MeasCheckRequest& request);
  // Called with every form just before it is shown modally (tests drive it).
  static std::function<void(Tmeaschk_frm&)>& BeforeShow();

  MeasCheckOutcome Outcome() const;
  const CheckFormModel& model() const { return model_; }
  const MeasCheckRequest& request() const { return request_; }
  // The file dialogs ("打开", "另存"); tests answer them instead.
  std::function<QString(bool save)> chooseFile;

  // "检查↑": parses the text and fills every page.
  void LoadStation();
  // Unsaved edits that closing would lose.
  bool HasUnsavedEdits() const;

 public slots:
  void done(int result) override;

 private:
  QWidget* MakeDirectionPage();
  QWidget* MakeZenithPage();
  QWidget* MakeRawPage();
  QWidget* MakeTextPage();
  // A grid page: its "重测" box (nullptr for none) above the grid.
  QWidget* MakeGridPage(CheckGridId id, const char* gridName, const char* boxName, QWidget* extra = nullptr);
  // Parses Memo1 into the model and fills every page.
  void ParseText();
  void RefreshGrids();
  void ShowRawSet();
  void CellSelected(CheckGridId id);
  void ReobsClicked(CheckGridId id, bool ticked);
  void Confirm();
  void DiscardValueClicked(bool ticked);
  void InstHeightEdited(const QString& text);
  void UpdateText();
  void OpenFile();
  void SaveAs();
  void ToggleLegend();
  void TextEdited();
  // The text of Memo1 as lines.
  StringList TextLines() const;
  void SetText(const StringList& lines);

  MeasCheckRequest request_;
  CheckFormModel model_;
  bool stationLoaded_ = false;
  bool textDirty_ = false;     // Memo1 changed since it was filled or saved
  bool stationDirty_ = false;  // raw data edited since the text was last written
  bool settingText_ = false;
  std::string lastDir_;

  QTabWidget* pages_ = nullptr;
  QTabWidget* dirPages_ = nullptr;
  QTabWidget* zenPages_ = nullptr;
  std::vector<CodeGridModel*> models_;
  std::vector<QTableView*> views_;
  std::vector<QCheckBox*> reobsBoxes_;
  QPlainTextEdit* taskMemo_ = nullptr;    // Memo2
  QPushButton* confirmButton_ = nullptr;  // btn_CfgRptDir1
  QCheckBox* addTasksBox_ = nullptr;      // CheckBox6
  QSpinBox* setNumber_ = nullptr;         // Edit2 with UpDown1
  QCheckBox* discardSetBox_ = nullptr;    // CheckBox1
  QCheckBox* discardValueBox_ = nullptr;  // CheckBox2
  QLineEdit* instHeightEdit_ = nullptr;   // Edit1
  QLineEdit* stationNameEdit_ = nullptr;  // edtStnname
  QPlainTextEdit* textMemo_ = nullptr;    // Memo1
  QPushButton* legendButton_ = nullptr;   // Button2
  QWidget* legendPanel_ = nullptr;
};

}  // namespace qzv::ui
