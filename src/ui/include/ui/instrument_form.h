#pragma once
// "仪器参数": the modal form in which the operator chooses the instrument
// and its line settings, connects and disconnects it, tests it, sends it
// station, backsight and stake-out values, and keeps the prism library.
// It writes instParam.txt and the instrument library when it closes; the
// prism library reaches the next measurement at once.

#include <QDialog>
#include <string>

#include "instrument/instrument_form.h"
#include "ui/form_prj.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace qzv::ui {

class MainState;
class PrismRowsModel;

class Tinstrumtform : public QDialog, public Tform_prj {
  Q_OBJECT
 public:
  Tinstrumtform(MainState& state, QWidget* parent = nullptr);
  ~Tinstrumtform() override;

  // The values the controls hold now.
  InstrumentFormValues CollectValues() const;

  // Tform_prj
  bool RestoresLastProject() const override { return false; }
  std::string ProjectPath() const override { return {}; }
  std::string ProjectName() const override { return {}; }
  std::string FormKind() const override { return {}; }
  void OpenProject(const std::string&) override {}
  StringList SettingsLines() const override;
  std::string SettingsFileName() const override;
  void LoadSettings() override;

  void done(int result) override;

 private:
  QWidget* MakeInstrumentPage();
  QWidget* MakeTestPage();
  QWidget* MakeSettingsPage();
  QWidget* MakePrismPage();
  void ShowValues(const InstrumentFormValues& values);
  void ShowSettings(const InstrumentFormValues& values);
  void ShowInstrument(const std::string& maker, const std::string& model, const std::string& serialNo);
  void MakerChosen();        // ComboBox7Change
  void ModelChosen();        // ComboBox6Change
  void NumberChosen();       // ComboBox8Change
  void ConnectClicked();     // Button9
  void DisconnectClicked();  // Button10
  void TestClicked();        // Button11
  void ShowResults();
  void SendStation();    // Button3
  void SendBacksight();  // Button4
  void SendStakeOut();   // Button1
  void ShowLabel();
  void EnableControls();
  void PrismSelected();
  void PrismEdited();
  void SelectPrismRow(int row);
  int SelectedPrismRow() const;
  // A job on the instrument off the GUI thread, with the busy cursor.
  void RunJob(std::function<void()> job, std::function<void()> done);
  // The closing steps: instParam.txt, the library entry, the prism library.
  void FinishClosing();

  MainState& state_;
  StringList library_;  // INSTLIB.TXT as read when the form opened
  PrismRows prisms_;
  std::int32_t distanceWait_ = 500;  // tag of RadioButton2
  std::int32_t turnTime_ = 1000;     // tag of RadioButton4
  bool closed_ = false;
  bool showing_ = false;

  // 仪器
  QComboBox* makerBox_ = nullptr;            // ComboBox7
  QComboBox* modelBox_ = nullptr;            // ComboBox6
  QComboBox* numberBox_ = nullptr;           // ComboBox8
  QButtonGroup* modeGroup_ = nullptr;        // RadioGroup2
  QLineEdit* additiveEdit_ = nullptr;        // Edit13
  QLineEdit* scaleEdit_ = nullptr;           // Edit12
  QPushButton* connectButton_ = nullptr;     // Button9
  QPushButton* disconnectButton_ = nullptr;  // Button10
  QComboBox* portBox_ = nullptr;             // ComboBox5
  QComboBox* baudBox_ = nullptr;             // ComboBox1
  QComboBox* bitsBox_ = nullptr;             // ComboBox2
  QComboBox* parityBox_ = nullptr;           // ComboBox3
  QComboBox* stopBox_ = nullptr;             // ComboBox4
  QLineEdit* timeoutEdit_ = nullptr;         // Edit10
  QLabel* instrumentLabel_ = nullptr;        // LblInst
  // 测试
  QRadioButton* anglesRadio_ = nullptr;    // RadioButton1
  QRadioButton* distanceRadio_ = nullptr;  // RadioButton2
  QRadioButton* commandRadio_ = nullptr;   // RadioButton3
  QRadioButton* faceRadio_ = nullptr;      // RadioButton4
  QRadioButton* batchRadio_ = nullptr;     // RadioButton5
  QLabel* commandLabel_ = nullptr;
  QLineEdit* commandEdit_ = nullptr;     // Edit7
  QLineEdit* resultEdit_ = nullptr;      // Edit6
  QLineEdit* hzEdit_ = nullptr;          // Edit5
  QLineEdit* zenithEdit_ = nullptr;      // Edit9
  QLineEdit* slopeEdit_ = nullptr;       // Edit11
  QPushButton* testButton_ = nullptr;    // Button11
  QPushButton* clearButton_ = nullptr;   // Button5
  QPlainTextEdit* batchMemo_ = nullptr;  // Memo1
  // 设置
  QLineEdit* stationEdits_[4] = {};         // Edit1 X, Edit2 Y, Edit3 H, Edit4 仪器高
  QLineEdit* backsightEdit_ = nullptr;      // Edit8
  QLineEdit* stakeEdits_[4] = {};           // Edit19 X, Edit20 Y, Edit21 H, Edit22 点名
  QPushButton* stationButton_ = nullptr;    // Button3
  QPushButton* backsightButton_ = nullptr;  // Button4
  QPushButton* stakeButton_ = nullptr;      // Button1
  // 棱镜库
  PrismRowsModel* prismModel_ = nullptr;
  QTableView* prismGrid_ = nullptr;  // SGRD_prism
  QLineEdit* prismEdits_[4] = {};    // Edit14, Edit15, Edit16, Edit18
};

}  // namespace qzv::ui
