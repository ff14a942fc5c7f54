#pragma once
// Tnet_frm "控制网数据": the network text of chosen stations (全网), one
// station's block and the figures among three of its points (浏览), the
// forward/back differences with their tolerance (往返差), the grades (参数),
// hand-built loop closures (闭合差) and the adjustment, run off the GUI
// thread, with its results (平差).

#include <QFutureWatcher>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "foundation/types.h"
#include "network/net_results.h"
#include "observation/meas_grid.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStringListModel;
class QTabWidget;
class QTableView;
class QTimer;

namespace qzv {
class TplaneNetAdjust;
}

namespace qzv::ui {

class NetPlotView;
class TextGridModel;

class NetForm : public QWidget {
  Q_OBJECT
 public:
  explicit NetForm(QWidget* parent = nullptr);
  ~NetForm() override;

  // What the main form does on opening: Memo1 := the network text, the
  // difference network built, the station lists filled.
  void SetNetworkText(const StringList& lines);
  StringList NetworkText() const;
  // A large text reaches Memo1 in parts between events; it is read-only
  // meanwhile.
  bool MemoLoading() const;
  // The project whose TRAVNET folder takes the saved texts.
  void SetProjectDir(const std::string& dir) { projectDir_ = dir; }
  void SetLastFileName(const QString& name) { lastFileName_ = name; }
  const QString& LastFileName() const { return lastFileName_; }

  // The open (save = false) and save dialogs; tests answer them. suggested
  // is the path the dialog starts with. Empty: cancelled.
  std::function<QString(bool save, const QString& suggested)> chooseFile;

  // Button1Click "更新↑".
  void UpdateNetwork();
  // FillDifferenceGrid; false (with a message) when k is not a number >= 0.
  // The difference network is built off the GUI thread; the grid is filled
  // once it is there (differencesFilled).
  bool FillDifferenceGrid(bool distances);
  // Button9Click "@".
  void ComputeClosure();
  // The adjustment of Memo1's text off the GUI thread.
  void StartAdjustment();
  bool AdjustmentRunning() const;
  // The result of the last finished adjustment (status 0 before one).
  const TnetworkResult& LastResult() const { return result_; }
  // What the adjustment's thread prepares for the window.
  struct AdjustOutcome;
  NetPlotView& plotView() { return *plotView_; }

 signals:
  void adjustmentFinished();
  void differencesFilled();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildWholePage();
  QWidget* BuildBrowsePage();
  QWidget* BuildDifferencePage();
  QWidget* BuildParameterPage();
  QWidget* BuildClosurePage();
  QWidget* BuildAdjustPage();
  QWidget* BuildPlotPage();
  void ExportPlot();
  void FillStationLists();
  void StationChosen(bool first);
  void PointsChosen();
  void SaveText(const StringList& lines);
  void LoadMemo(const StringList& lines);
  void OpenText();
  void BuildLoopNetwork();
  void AddCheckedPoints();
  void MoveLoopRow(int step);
  void AdjustmentDone();
  void DifferenceNetworkReady();
  void ShowDifferences(bool distances, double k);
  void MemoEdited();
  void AppendMemoChunk();
  std::string PlaneGrade() const;
  std::string HeightGrade() const;

  std::string projectDir_;
  QString lastFileName_;
  StringList lines_;  // Memo1's lines, split again only after an edit
  bool linesStale_ = false;
  std::size_t memoLoaded_ = 0;  // lines of lines_ in Memo1 while a large text is loaded
  QTimer* memoLoadTimer_ = nullptr;
  std::shared_ptr<TplaneNetAdjust> differenceNet_;
  QFutureWatcher<std::shared_ptr<TplaneNetAdjust>>* differenceWatcher_ = nullptr;
  int pendingDifferences_ = -1;  // 0 heights, 1 distances: asked for while the network is built
  double pendingK_ = 0;
  std::unique_ptr<TplaneNetAdjust> loopNet_;
  TnetworkResult result_;
  bool adjusting_ = false;  // from the start until the results are shown
  QFutureWatcher<std::shared_ptr<AdjustOutcome>>* watcher_ = nullptr;

  QTabWidget* pages_ = nullptr;            // PageControl4
  QPlainTextEdit* networkMemo_ = nullptr;  // Memo1
  QPlainTextEdit* planeMemo_ = nullptr;    // Memo4
  QPlainTextEdit* heightMemo_ = nullptr;   // Memo5
  QTimer* memoChangeTimer_ = nullptr;
  QComboBox* station1Box_ = nullptr;  // ComboBox1
  QComboBox* station2Box_ = nullptr;  // ComboBox2
  QStringListModel* stationModel_ = nullptr;
  QPlainTextEdit* block1Memo_ = nullptr;   // Memo2
  QPlainTextEdit* block2Memo_ = nullptr;   // Memo3
  QComboBox* backBox_ = nullptr;           // ComboBox3
  QComboBox* stationBox_ = nullptr;        // ComboBox4
  QComboBox* foreBox_ = nullptr;           // ComboBox5
  QLineEdit* backDistanceEdit_ = nullptr;  // Edit8
  QLineEdit* foreDistanceEdit_ = nullptr;  // Edit9
  QLineEdit* sideDistanceEdit_ = nullptr;  // Edit11
  QLineEdit* angleEdit_ = nullptr;         // Edit12
  TextGrid differenceGrid_;
  TextGridModel* differenceModel_ = nullptr;  // StringGrid1
  QRadioButton* heightRadio_ = nullptr;       // RadioButton1
  QRadioButton* distanceRadio_ = nullptr;     // RadioButton2
  QButtonGroup* heightGrades_ = nullptr;      // RadioGroup1
  QLineEdit* heightFactorEdit_ = nullptr;     // Edit1
  QButtonGroup* planeGrades_ = nullptr;       // RadioGroup2
  QListWidget* pointList_ = nullptr;          // CKL_pnts
  QCheckBox* allPointsBox_ = nullptr;         // CheckBox1
  TextGrid loopGrid_;
  TextGridModel* loopModel_ = nullptr;  // SG_closure
  QTableView* loopView_ = nullptr;
  QLineEdit* faEdit_ = nullptr;           // Edit2
  QLineEdit* fxEdit_ = nullptr;           // Edit3
  QLineEdit* fyEdit_ = nullptr;           // Edit4
  QLineEdit* fhEdit_ = nullptr;           // Edit6
  QLineEdit* angleLimitEdit_ = nullptr;   // Edit5
  QLineEdit* heightLimitEdit_ = nullptr;  // Edit7
  QLabel* compareLabel_ = nullptr;        // Label6
  QLabel* limitLabel_ = nullptr;          // Label7
  QPushButton* adjustButton_ = nullptr;
  QCheckBox* robustBox_ = nullptr;
  QCheckBox* matchWeightsBox_ = nullptr;
  QLineEdit* coordLimitEdit_ = nullptr;
  QLineEdit* maxIterationsEdit_ = nullptr;
  QLineEdit* criticalEdit_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* adjustStatus_ = nullptr;
  TextGrid pointGrid_;
  TextGridModel* pointModel_ = nullptr;
  TextGrid observationGrid_;
  TextGridModel* observationModel_ = nullptr;
  QPlainTextEdit* reportMemo_ = nullptr;
  NetPlotView* plotView_ = nullptr;
};

}  // namespace qzv::ui
