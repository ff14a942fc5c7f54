#include "ui/net_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <filesystem>

#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "network/closure_limits.h"
#include "network/net_plot.h"
#include "network/plane_net.h"
#include "network/questions.h"
#include "station/network_shapes.h"
#include "station/station_sources.h"
#include "ui/form_widgets.h"
#include "ui/message_box.h"
#include "ui/net_plot_view.h"
#include "ui/settings_files.h"
#include "ui/text_grid_model.h"

namespace qzv::ui {

namespace {

constexpr const char* kTravnetDir = "TRAVNET";

// The plane grades as RadioGroup2 lists them, one value for 一级 in caption
// and limit.
const char* const kPlaneGradeNames[] = {"二等", "精密", "三等", "四等", "一级"};
const char* const kPlaneGradeCaptions[] = {"二等(1.0\")", "精密(1.3\")", "三等(1.8\")", "四等(2.5\")",
                                           "一级(5\")"};
const char* const kHeightGradeNames[] = {"二等", "三等", "四等", "五等"};

StringList SplitLines(const QString& text) {
  StringList lines = SplitText(S(text), "\n");
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
  }
  while (!lines.empty() && lines.back().empty())
    lines.pop_back();
  return lines;
}

StringList MemoLines(const QPlainTextEdit* memo) {
  return SplitLines(memo->toPlainText());
}

QString LinesText(const StringList& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return Q(text);
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  return memo;
}

QLineEdit* MakeReadOnly(QWidget* parent, const char* name) {
  QLineEdit* edit = MakeEdit(parent, name, {});
  edit->setReadOnly(true);
  return edit;
}

QTableView* MakeGridView(QWidget* parent, const char* name, TextGridModel* model) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view->horizontalHeader()->setStretchLastSection(true);
  return view;
}

// Questions of the adjustment, asked from its thread as boxes of the form.
class FormAsker : public TquestionAsker {
 public:
  explicit FormAsker(QWidget* window) : window_(window) {}
  bool AskYesNo(const std::string& question) override {
    bool yes = false;
    QMetaObject::invokeMethod(
        window_, [&] { yes = ui::AskYesNo(window_, QStringLiteral("平差"), Q(question)); },
        Qt::BlockingQueuedConnection);
    return yes;
  }

 private:
  QWidget* window_;
};

}  // namespace

struct NetForm::AdjustOutcome {
  TnetworkResult result;
  TextGrid points{
      {"点名", "已知", "X(m)", "Y(m)", "mx(mm)", "my(mm)", "mp(mm)", "长半轴(mm)", "短半轴(mm)", "长轴方位"}};
  TextGrid observations{{"类别", "边", "观测值", "改正数", "标准化改正数", "粗差"}};
  StringList summary;  // the report up to its tables
  TnetworkPlot plot;
  int flagged = 0;
};

namespace {

// Everything the window shows of an adjustment, made on the adjustment's
// thread so that the GUI thread only swaps it in.
std::shared_ptr<NetForm::AdjustOutcome> Prepare(TnetworkResult result) {
  auto out = std::make_shared<NetForm::AdjustOutcome>();
  for (const TpointResult& p : result.points) {
    const int row = out->points.AppendRow();
    out->points.SetCell(0, row, p.name);
    out->points.SetCell(1, row, p.known ? "√" : "");
    out->points.SetCell(2, row, FormatNum(12, 4, p.x));
    out->points.SetCell(3, row, FormatNum(12, 4, p.y));
    if (!p.known) {
      out->points.SetCell(4, row, FormatNum(12, 1, p.mx));
      out->points.SetCell(5, row, FormatNum(12, 1, p.my));
      out->points.SetCell(6, row, FormatNum(12, 1, p.mp));
      out->points.SetCell(7, row, FormatNum(12, 1, p.ellipseA));
      out->points.SetCell(8, row, FormatNum(12, 1, p.ellipseB));
      out->points.SetCell(9, row, FormatDms(2, RadToDms(p.ellipseBearing)));
    }
  }
  for (const TobservationResult& o : result.observations) {
    const int row = out->observations.AppendRow();
    const bool angle = o.kind != 2;
    out->observations.SetCell(0, row, o.kind == 1 ? "方向" : (o.kind == 2 ? "边长" : "方位角"));
    out->observations.SetCell(1, row, o.line);
    out->observations.SetCell(2, row, angle ? FormatDms(4, o.value) : FormatNum(12, 4, o.value));
    out->observations.SetCell(3, row, FormatNum(12, angle ? 2 : 1, o.residual) + (angle ? "\"" : "mm"));
    out->observations.SetCell(4, row, FormatNum(12, 2, o.standardised));
    out->observations.SetCell(5, row, o.flagged ? "×" : "");
    out->flagged += o.flagged ? 1 : 0;
  }
  // The tables are in the grids; the memo keeps the figures above them.
  for (const std::string& line : FormatNetworkReport(result)) {
    if (line.rfind("坐标平差值", 0) == 0)
      break;
    out->summary.push_back(line);
  }
  out->plot = PlotOfResult(result);
  out->result = std::move(result);
  return out;
}

}  // namespace

NetForm::NetForm(QWidget* parent)
    : QWidget(parent, Qt::Window),
      differenceGrid_({"合限", "起点", "终点", "往测", "返测", "差值(mm)", "高差"}),
      loopGrid_({"手工组环"}),
      pointGrid_({"点名", "已知", "X(m)", "Y(m)", "mx(mm)", "my(mm)", "mp(mm)", "长半轴(mm)", "短半轴(mm)",
                  "长轴方位"}),
      observationGrid_({"类别", "边", "观测值", "改正数", "标准化改正数", "粗差"}) {
  setObjectName(QStringLiteral("Tnet_frm"));
  setWindowTitle(QStringLiteral("控制网数据"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(1000, 640);
  watcher_ = new QFutureWatcher<std::shared_ptr<AdjustOutcome>>(this);
  connect(watcher_, &QFutureWatcher<std::shared_ptr<AdjustOutcome>>::finished, this,
          &NetForm::AdjustmentDone);
  differenceWatcher_ = new QFutureWatcher<std::shared_ptr<TplaneNetAdjust>>(this);
  connect(differenceWatcher_, &QFutureWatcher<std::shared_ptr<TplaneNetAdjust>>::finished, this,
          &NetForm::DifferenceNetworkReady);
  memoChangeTimer_ = new QTimer(this);
  memoChangeTimer_->setSingleShot(true);
  memoChangeTimer_->setInterval(300);
  connect(memoChangeTimer_, &QTimer::timeout, this, &NetForm::FillStationLists);
  memoLoadTimer_ = new QTimer(this);
  memoLoadTimer_->setInterval(0);
  connect(memoLoadTimer_, &QTimer::timeout, this, &NetForm::AppendMemoChunk);

  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl4"));
  pages_->addTab(BuildWholePage(), QStringLiteral("全网"));
  pages_->addTab(BuildBrowsePage(), QStringLiteral("浏览"));
  pages_->addTab(BuildDifferencePage(), QStringLiteral("往返差"));
  pages_->addTab(BuildParameterPage(), QStringLiteral("参数"));
  pages_->addTab(BuildClosurePage(), QStringLiteral("闭合差"));
  pages_->addTab(BuildAdjustPage(), QStringLiteral("平差"));
  pages_->addTab(BuildPlotPage(), QStringLiteral("网图"));
  layout->addWidget(pages_);
}

NetForm::~NetForm() = default;

QWidget* NetForm::BuildWholePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* inner = new QTabWidget(page);
  inner->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(inner);

  auto* full = new QWidget(inner);
  auto* fullLayout = new QVBoxLayout(full);
  auto* buttons = new QHBoxLayout;
  QPushButton* update = MakeButton(full, "Button1", QStringLiteral("更新↑"));
  QPushButton* open = MakeButton(full, "Button3", QStringLiteral("打开↓"));
  QPushButton* save = MakeButton(full, "Button2", QStringLiteral("保存"));
  QPushButton* clear = MakeButton(full, "Button4", QStringLiteral("清空"));
  for (QPushButton* b : {update, open, save, clear})
    buttons->addWidget(b);
  buttons->addStretch();
  fullLayout->addLayout(buttons);
  networkMemo_ = MakeMemo(full, "Memo1");
  fullLayout->addWidget(networkMemo_);
  inner->addTab(full, QStringLiteral("三维"));

  auto* plane = new QWidget(inner);
  auto* planeLayout = new QVBoxLayout(plane);
  auto* planeButtons = new QHBoxLayout;
  QPushButton* extractPlane = MakeButton(plane, "Button5", QStringLiteral("提取↓"));
  QPushButton* savePlane = MakeButton(plane, "Button6", QStringLiteral("保存"));
  planeButtons->addWidget(extractPlane);
  planeButtons->addWidget(savePlane);
  planeButtons->addStretch();
  planeLayout->addLayout(planeButtons);
  planeMemo_ = MakeMemo(plane, "Memo4");
  planeLayout->addWidget(planeMemo_);
  inner->addTab(plane, QStringLiteral("平面"));

  auto* height = new QWidget(inner);
  auto* heightLayout = new QVBoxLayout(height);
  auto* heightButtons = new QHBoxLayout;
  QPushButton* extractHeight = MakeButton(height, "Button7", QStringLiteral("提取↓"));
  QPushButton* saveHeight = MakeButton(height, "Button14", QStringLiteral("保存"));
  heightButtons->addWidget(extractHeight);
  heightButtons->addWidget(saveHeight);
  heightButtons->addStretch();
  heightLayout->addLayout(heightButtons);
  heightMemo_ = MakeMemo(height, "Memo5");
  heightLayout->addWidget(heightMemo_);
  inner->addTab(height, QStringLiteral("高程"));

  connect(update, &QPushButton::clicked, this, &NetForm::UpdateNetwork);
  connect(open, &QPushButton::clicked, this, &NetForm::OpenText);
  connect(save, &QPushButton::clicked, this, [this] { SaveText(NetworkText()); });
  connect(clear, &QPushButton::clicked, this, [this] {
    memoLoadTimer_->stop();
    memoLoaded_ = lines_.size();
    networkMemo_->setReadOnly(false);
    networkMemo_->clear();
  });
  connect(extractPlane, &QPushButton::clicked, this,
          [this] { planeMemo_->setPlainText(LinesText(PlaneNetworkText(NetworkText()))); });
  connect(extractHeight, &QPushButton::clicked, this,
          [this] { heightMemo_->setPlainText(LinesText(HeightNetworkText(NetworkText()))); });
  connect(savePlane, &QPushButton::clicked, this, [this] { SaveText(MemoLines(planeMemo_)); });
  connect(saveHeight, &QPushButton::clicked, this, [this] { SaveText(MemoLines(heightMemo_)); });
  // Memo1Change: the station lists follow the text once typing pauses.
  connect(networkMemo_, &QPlainTextEdit::textChanged, this, &NetForm::MemoEdited);
  return page;
}

QWidget* NetForm::BuildBrowsePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* stations = new QHBoxLayout;
  stations->addWidget(MakeLabel(page, "Label1", QStringLiteral("测站1")));
  station1Box_ = new QComboBox(page);
  station1Box_->setObjectName(QStringLiteral("ComboBox1"));
  stations->addWidget(station1Box_, 1);
  stations->addWidget(MakeLabel(page, "Label2", QStringLiteral("测站2")));
  station2Box_ = new QComboBox(page);
  station2Box_->setObjectName(QStringLiteral("ComboBox2"));
  stationModel_ = new QStringListModel(this);
  station1Box_->setModel(stationModel_);
  station2Box_->setModel(stationModel_);
  stations->addWidget(station2Box_, 1);
  layout->addLayout(stations);
  auto* memos = new QHBoxLayout;
  block1Memo_ = MakeMemo(page, "Memo2");
  block2Memo_ = MakeMemo(page, "Memo3");
  block1Memo_->setReadOnly(true);
  block2Memo_->setReadOnly(true);
  memos->addWidget(block1Memo_);
  memos->addWidget(block2Memo_);
  layout->addLayout(memos, 1);

  auto* figures = new QGridLayout;
  backBox_ = new QComboBox(page);
  backBox_->setObjectName(QStringLiteral("ComboBox3"));
  stationBox_ = new QComboBox(page);
  stationBox_->setObjectName(QStringLiteral("ComboBox4"));
  foreBox_ = new QComboBox(page);
  foreBox_->setObjectName(QStringLiteral("ComboBox5"));
  figures->addWidget(MakeLabel(page, "Label3", QStringLiteral("后视")), 0, 0);
  figures->addWidget(backBox_, 0, 1);
  figures->addWidget(MakeLabel(page, "Label4", QStringLiteral("测站")), 0, 2);
  figures->addWidget(stationBox_, 0, 3);
  figures->addWidget(MakeLabel(page, "Label5", QStringLiteral("前视")), 0, 4);
  figures->addWidget(foreBox_, 0, 5);
  backDistanceEdit_ = MakeReadOnly(page, "Edit8");
  foreDistanceEdit_ = MakeReadOnly(page, "Edit9");
  sideDistanceEdit_ = MakeReadOnly(page, "Edit11");
  angleEdit_ = MakeReadOnly(page, "Edit12");
  figures->addWidget(MakeLabel(page, "Label8", QStringLiteral("后距")), 1, 0);
  figures->addWidget(backDistanceEdit_, 1, 1);
  figures->addWidget(MakeLabel(page, "Label9", QStringLiteral("前距")), 1, 2);
  figures->addWidget(foreDistanceEdit_, 1, 3);
  figures->addWidget(MakeLabel(page, "Label10", QStringLiteral("对边距")), 1, 4);
  figures->addWidget(sideDistanceEdit_, 1, 5);
  figures->addWidget(MakeLabel(page, "Label11", QStringLiteral("角度")), 1, 6);
  figures->addWidget(angleEdit_, 1, 7);
  layout->addLayout(figures);

  connect(station1Box_, &QComboBox::currentTextChanged, this, [this] { StationChosen(true); });
  connect(station2Box_, &QComboBox::currentTextChanged, this, [this] { StationChosen(false); });
  for (QComboBox* box : {backBox_, stationBox_, foreBox_})
    connect(box, &QComboBox::currentTextChanged, this, &NetForm::PointsChosen);
  return page;
}

QWidget* NetForm::BuildDifferencePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* radios = new QHBoxLayout;
  heightRadio_ = MakeRadio(page, "RadioButton1", QStringLiteral("高差"));
  distanceRadio_ = MakeRadio(page, "RadioButton2", QStringLiteral("距离"));
  radios->addWidget(heightRadio_);
  radios->addWidget(distanceRadio_);
  radios->addStretch();
  layout->addLayout(radios);
  differenceModel_ = new TextGridModel(differenceGrid_, this);
  differenceModel_->cellColour = [this](int col, int row) {
    return col == 0 && differenceGrid_.Cell(0, row) == "×" ? QColor(0xff, 0xb0, 0xb0) : QColor();
  };
  differenceModel_->alignment = [](int col) {
    return col >= 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
  };
  layout->addWidget(MakeGridView(page, "StringGrid1", differenceModel_));
  connect(heightRadio_, &QRadioButton::clicked, this, [this] { FillDifferenceGrid(false); });
  connect(distanceRadio_, &QRadioButton::clicked, this, [this] { FillDifferenceGrid(true); });
  return page;
}

QWidget* NetForm::BuildParameterPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* heightBox = new QGroupBox(QStringLiteral("高程等级"), page);
  heightBox->setObjectName(QStringLiteral("RadioGroup1"));
  auto* heightLayout = new QHBoxLayout(heightBox);
  heightGrades_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    QRadioButton* radio = MakeRadio(heightBox, QStringLiteral("RadioGroup1_%1").arg(i).toLatin1().constData(),
                                    Q(kHeightGradeNames[i]));
    heightGrades_->addButton(radio, i);
    heightLayout->addWidget(radio);
  }
  heightGrades_->button(2)->setChecked(true);
  layout->addWidget(heightBox);
  auto* factorRow = new QHBoxLayout;
  factorRow->addWidget(MakeLabel(page, "Label12", QStringLiteral("往返高差较差的限差(mm)")));
  heightFactorEdit_ = MakeEdit(page, "Edit1", QStringLiteral("40"));
  factorRow->addWidget(heightFactorEdit_);
  factorRow->addWidget(MakeLabel(page, "Label13", QStringLiteral("√D")));
  factorRow->addStretch();
  layout->addLayout(factorRow);

  auto* planeBox = new QGroupBox(QStringLiteral("平面网"), page);
  auto* planeLayout = new QVBoxLayout(planeBox);
  auto* gradeBox = new QGroupBox(QStringLiteral("等级"), planeBox);
  gradeBox->setObjectName(QStringLiteral("RadioGroup2"));
  auto* gradeLayout = new QHBoxLayout(gradeBox);
  planeGrades_ = new QButtonGroup(this);
  for (int i = 0; i < 5; ++i) {
    QRadioButton* radio = MakeRadio(gradeBox, QStringLiteral("RadioGroup2_%1").arg(i).toLatin1().constData(),
                                    Q(kPlaneGradeCaptions[i]));
    planeGrades_->addButton(radio, i);
    gradeLayout->addWidget(radio);
  }
  planeGrades_->button(2)->setChecked(true);
  planeLayout->addWidget(gradeBox);
  layout->addWidget(planeBox);
  layout->addStretch();

  // RadioGroup1Click: the grade's tolerance factor into Edit1.
  connect(heightGrades_, &QButtonGroup::idClicked, this, [this](int id) {
    heightFactorEdit_->setText(Q(FormatNum(0, 0, HeightGradeFactor(kHeightGradeNames[id]))));
    ShowValidity(heightFactorEdit_, true);
  });
  return page;
}

QWidget* NetForm::BuildClosurePage() {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);

  auto* pointsColumn = new QVBoxLayout;
  auto* pointsHead = new QHBoxLayout;
  QPushButton* build = MakeButton(page, "Button10", QStringLiteral("？"));
  allPointsBox_ = MakeCheckBox(page, "CheckBox1", QStringLiteral("全选"), false);
  pointsHead->addWidget(MakeLabel(page, "Label14", QStringLiteral("点名")));
  pointsHead->addWidget(build);
  pointsHead->addWidget(allPointsBox_);
  pointsColumn->addLayout(pointsHead);
  pointList_ = new QListWidget(page);
  pointList_->setObjectName(QStringLiteral("CKL_pnts"));
  pointsColumn->addWidget(pointList_);
  layout->addLayout(pointsColumn, 1);

  auto* moveColumn = new QVBoxLayout;
  QPushButton* add = MakeButton(page, "Button18", QStringLiteral("+"));
  QPushButton* remove = MakeButton(page, "Button19", QStringLiteral("-"));
  QPushButton* up = MakeButton(page, "Button17", QStringLiteral("↑"));
  QPushButton* down = MakeButton(page, "Button8", QStringLiteral("↓"));
  QPushButton* clear = MakeButton(page, "Button11", QStringLiteral("×"));
  for (QPushButton* b : {add, remove, up, down, clear})
    moveColumn->addWidget(b);
  moveColumn->addStretch();
  layout->addLayout(moveColumn);

  loopModel_ = new TextGridModel(loopGrid_, this);
  loopModel_->SetEditableColumns({0});
  loopView_ = MakeGridView(page, "SG_closure", loopModel_);
  layout->addWidget(loopView_, 1);

  auto* results = new QGridLayout;
  QPushButton* compute = MakeButton(page, "Button9", QStringLiteral("@"));
  results->addWidget(compute, 0, 0, 1, 2);
  faEdit_ = MakeReadOnly(page, "Edit2");
  fxEdit_ = MakeReadOnly(page, "Edit3");
  fyEdit_ = MakeReadOnly(page, "Edit4");
  fhEdit_ = MakeReadOnly(page, "Edit6");
  angleLimitEdit_ = MakeReadOnly(page, "Edit5");
  heightLimitEdit_ = MakeReadOnly(page, "Edit7");
  compareLabel_ = MakeLabel(page, "Label6", QStringLiteral("<"));
  limitLabel_ = MakeLabel(page, "Label7", QStringLiteral("限"));
  results->addWidget(MakeLabel(page, "Label15", QStringLiteral("fa(\")=")), 1, 0);
  results->addWidget(faEdit_, 1, 1);
  results->addWidget(compareLabel_, 1, 2);
  results->addWidget(limitLabel_, 1, 3);
  results->addWidget(angleLimitEdit_, 1, 4);
  results->addWidget(MakeLabel(page, "Label16", QStringLiteral("fx(mm)=")), 2, 0);
  results->addWidget(fxEdit_, 2, 1);
  results->addWidget(MakeLabel(page, "Label17", QStringLiteral("fy=")), 3, 0);
  results->addWidget(fyEdit_, 3, 1);
  results->addWidget(MakeLabel(page, "Label18", QStringLiteral("fh(mm)=")), 4, 0);
  results->addWidget(fhEdit_, 4, 1);
  results->addWidget(MakeLabel(page, "Label19", QStringLiteral("限差")), 4, 3);
  results->addWidget(heightLimitEdit_, 4, 4);
  results->setRowStretch(5, 1);
  layout->addLayout(results, 1);

  connect(build, &QPushButton::clicked, this, &NetForm::BuildLoopNetwork);
  connect(allPointsBox_, &QCheckBox::toggled, this, [this](bool on) {
    for (int i = 0; i < pointList_->count(); ++i)
      pointList_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  });
  connect(add, &QPushButton::clicked, this, &NetForm::AddCheckedPoints);
  connect(remove, &QPushButton::clicked, this, [this] {
    const int row = loopView_->currentIndex().row() + 1;
    if (row < 1 || row > loopGrid_.DataRowCount())
      return;
    loopGrid_.DeleteRow(row);
    loopModel_->Refresh();
  });
  connect(up, &QPushButton::clicked, this, [this] { MoveLoopRow(-1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveLoopRow(1); });
  connect(clear, &QPushButton::clicked, this, [this] {
    loopGrid_.ClearData();
    loopModel_->Refresh();
  });
  connect(compute, &QPushButton::clicked, this, &NetForm::ComputeClosure);
  return page;
}

QWidget* NetForm::BuildAdjustPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* head = new QHBoxLayout;
  adjustButton_ = MakeButton(page, "adjustButton", QStringLiteral("平差"));
  robustBox_ = MakeCheckBox(page, "adjustRobust", QStringLiteral("粗差剔除"), false);
  progress_ = new QProgressBar(page);
  progress_->setObjectName(QStringLiteral("adjustProgress"));
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  matchWeightsBox_ = MakeCheckBox(page, "adjustMatchWeights", QStringLiteral("边角权匹配"), false);
  coordLimitEdit_ = MakeEdit(page, "adjustCoordLimit", QStringLiteral("2.0"));
  maxIterationsEdit_ = MakeEdit(page, "adjustMaxIterations", QStringLiteral("40"));
  // The critical standardised residual of gross-error removal: 3 keeps
  // ordinary noise from being taken for gross errors.
  criticalEdit_ = MakeEdit(page, "adjustCritical", QStringLiteral("3.0"));
  criticalEdit_->setMaximumWidth(70);
  coordLimitEdit_->setMaximumWidth(90);
  maxIterationsEdit_->setMaximumWidth(70);
  adjustStatus_ = MakeLabel(page, "adjustStatus", {});
  head->addWidget(adjustButton_);
  head->addWidget(robustBox_);
  head->addWidget(MakeLabel(page, "adjustCriticalLabel", QStringLiteral("临界值")));
  head->addWidget(criticalEdit_);
  head->addWidget(matchWeightsBox_);
  head->addWidget(MakeLabel(page, "adjustCoordLimitLabel", QStringLiteral("坐标收敛限(mm)")));
  head->addWidget(coordLimitEdit_);
  head->addWidget(MakeLabel(page, "adjustMaxIterationsLabel", QStringLiteral("迭代次数")));
  head->addWidget(maxIterationsEdit_);
  head->addWidget(progress_, 1);
  head->addWidget(adjustStatus_, 1);
  layout->addLayout(head);

  auto* split = new QSplitter(Qt::Vertical, page);
  pointModel_ = new TextGridModel(pointGrid_, this);
  pointModel_->alignment = [](int col) {
    return col >= 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
  };
  split->addWidget(MakeGridView(split, "adjustPoints", pointModel_));
  observationModel_ = new TextGridModel(observationGrid_, this);
  observationModel_->cellColour = [this](int, int row) {
    return observationGrid_.Cell(5, row).empty() ? QColor() : QColor(0xff, 0xb0, 0xb0);
  };
  observationModel_->alignment = [](int col) {
    return col >= 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
  };
  split->addWidget(MakeGridView(split, "adjustObservations", observationModel_));
  reportMemo_ = MakeMemo(split, "adjustReport");
  reportMemo_->setReadOnly(true);
  split->addWidget(reportMemo_);
  layout->addWidget(split, 1);
  connect(adjustButton_, &QPushButton::clicked, this, &NetForm::StartAdjustment);
  return page;
}

QWidget* NetForm::BuildPlotPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* buttons = new QHBoxLayout;
  QPushButton* zoomIn = MakeButton(page, "plotZoomIn", QStringLiteral("放大"));
  QPushButton* zoomOut = MakeButton(page, "plotZoomOut", QStringLiteral("缩小"));
  QPushButton* fit = MakeButton(page, "plotFitAll", QStringLiteral("全图"));
  QPushButton* exportButton = MakeButton(page, "plotExport", QStringLiteral("导出"));
  for (QPushButton* b : {zoomIn, zoomOut, fit, exportButton})
    buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  plotView_ = new NetPlotView(page);
  layout->addWidget(plotView_, 1);
  connect(zoomIn, &QPushButton::clicked, plotView_, [this] { plotView_->Zoom(1.5); });
  connect(zoomOut, &QPushButton::clicked, plotView_, [this] { plotView_->Zoom(1 / 1.5); });
  connect(fit, &QPushButton::clicked, plotView_, &NetPlotView::FitAll);
  connect(exportButton, &QPushButton::clicked, this, &NetForm::ExportPlot);
  return page;
}

void NetForm::ExportPlot() {
  const std::string project = projectDir_.empty() ? std::string(".") : projectDir_;
  const std::string folder = JoinPath(project, kTravnetDir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const QString suggested = Q(JoinPath(folder, S(lastFileName_) + ".png"));
  const QString chosen = chooseFile
                             ? chooseFile(true, suggested)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("导出网图"), suggested,
                                                            QStringLiteral("PNG 图像 (*.png);;PDF (*.pdf)"));
  if (chosen.isEmpty())
    return;
  const QString error = plotView_->Export(chosen);
  if (!error.isEmpty())
    Warn(this, error);
}

namespace {
constexpr std::size_t kMemoChunk = 4000;  // lines put into Memo1 per event-loop turn
}

void NetForm::SetNetworkText(const StringList& lines) {
  LoadMemo(lines);
  UpdateNetwork();
}

void NetForm::LoadMemo(const StringList& lines) {
  lines_ = lines;
  while (!lines_.empty() && lines_.back().empty())
    lines_.pop_back();
  linesStale_ = false;
  memoLoaded_ = 0;
  {
    const QSignalBlocker quiet(networkMemo_);
    networkMemo_->clear();
  }
  networkMemo_->setReadOnly(true);
  AppendMemoChunk();
}

bool NetForm::MemoLoading() const {
  return memoLoaded_ < lines_.size() && networkMemo_->isReadOnly();
}

void NetForm::AppendMemoChunk() {
  const std::size_t end = std::min(lines_.size(), memoLoaded_ + kMemoChunk);
  std::string text;
  for (std::size_t i = memoLoaded_; i < end; ++i) {
    text += lines_[i];
    text += '\n';
  }
  {
    const QSignalBlocker quiet(networkMemo_);
    QTextCursor cursor(networkMemo_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(Q(text));
  }
  memoLoaded_ = end;
  if (memoLoaded_ < lines_.size()) {
    memoLoadTimer_->start();
  } else {
    memoLoadTimer_->stop();
    networkMemo_->setReadOnly(false);
  }
}

StringList NetForm::NetworkText() const {
  if (linesStale_)
    return SplitLines(networkMemo_->toPlainText());
  return lines_;
}

void NetForm::MemoEdited() {
  linesStale_ = true;
  memoChangeTimer_->start();
}

void NetForm::UpdateNetwork() {
  if (linesStale_) {
    lines_ = SplitLines(networkMemo_->toPlainText());
    linesStale_ = false;
  }
  // BuildDifferenceNetwork off the GUI thread: large networks take a while.
  differenceNet_.reset();
  // One copy, shared with the thread: the text may hold a hundred thousand lines.
  auto lines = std::make_shared<const StringList>(lines_);
  differenceWatcher_->setFuture(QtConcurrent::run([lines] {
    auto net = std::make_shared<TplaneNetAdjust>();
    BuildDifferenceNetwork(*net, *lines);
    return net;
  }));
  FillStationLists();
}

void NetForm::DifferenceNetworkReady() {
  // A later update may have started another build meanwhile.
  if (differenceWatcher_->isRunning())
    return;
  differenceNet_ = differenceWatcher_->result();
  if (pendingDifferences_ >= 0) {
    const bool distances = pendingDifferences_ == 1;
    pendingDifferences_ = -1;
    ShowDifferences(distances, pendingK_);
  }
}

void NetForm::FillStationLists() {
  memoChangeTimer_->stop();
  if (linesStale_) {
    lines_ = SplitLines(networkMemo_->toPlainText());
    linesStale_ = false;
  }
  QStringList names;
  for (const std::string& name : NetworkStationNames(lines_))
    names << Q(name);
  // One list model for both boxes: thousands of stations are set at once.
  const QString current1 = station1Box_->currentText();
  const QString current2 = station2Box_->currentText();
  {
    const QSignalBlocker block1(station1Box_);
    const QSignalBlocker block2(station2Box_);
    stationModel_->setStringList(names);
    station1Box_->setCurrentIndex(std::max(0, static_cast<int>(names.indexOf(current1))));
    station2Box_->setCurrentIndex(std::max(0, static_cast<int>(names.indexOf(current2))));
  }
  StationChosen(true);
  StationChosen(false);
}

void NetForm::StationChosen(bool first) {
  QComboBox* box = first ? station1Box_ : station2Box_;
  QPlainTextEdit* memo = first ? block1Memo_ : block2Memo_;
  if (linesStale_) {
    lines_ = SplitLines(networkMemo_->toPlainText());
    linesStale_ = false;
  }
  const StringList block = FindStationBlock(lines_, S(box->currentText()));
  memo->setPlainText(LinesText(block));
  if (!first)
    return;
  QStringList points;
  for (const std::string& line : block) {
    const QString name = Q(Trim(SplitTextAuto(line, 1)[0]));
    if (!name.isEmpty() && !points.contains(name))
      points << name;
  }
  for (QComboBox* pointBox : {backBox_, stationBox_, foreBox_}) {
    const QSignalBlocker blocker(pointBox);
    pointBox->clear();
    pointBox->addItems(points);
  }
  // The station in the middle, its first two targets either side.
  if (points.size() > 2) {
    backBox_->setCurrentIndex(1);
    foreBox_->setCurrentIndex(2);
  }
  PointsChosen();
}

void NetForm::PointsChosen() {
  const ThreePointFigures f = FiguresAmong(MemoLines(block1Memo_), S(backBox_->currentText()),
                                           S(stationBox_->currentText()), S(foreBox_->currentText()));
  backDistanceEdit_->setText(f.ok ? Q(FormatNum(12, 4, f.backDistance)) : QString());
  foreDistanceEdit_->setText(f.ok ? Q(FormatNum(12, 4, f.foreDistance)) : QString());
  sideDistanceEdit_->setText(f.ok ? Q(FormatNum(12, 4, f.sideDistance)) : QString());
  angleEdit_->setText(f.ok ? Q(FormatDms(4, RadToDms(f.angle))) : QString());
}

bool NetForm::FillDifferenceGrid(bool distances) {
  const std::string kText = Trim(S(heightFactorEdit_->text()));
  char* end = nullptr;
  const double k = std::strtod(kText.c_str(), &end);
  const bool kOk = !kText.empty() && *end == '\0' && std::isfinite(k) && k >= 0;
  ShowValidity(heightFactorEdit_, kOk);
  if (!distances && !kOk) {
    Warn(this, QStringLiteral("往返高差较差的限差系数须为不小于 0 的数：") + heightFactorEdit_->text());
    return false;
  }
  if (!differenceNet_ && !differenceWatcher_->isRunning())
    UpdateNetwork();
  if (!differenceNet_) {
    pendingDifferences_ = distances ? 1 : 0;
    pendingK_ = kOk ? k : 0;
    return true;
  }
  ShowDifferences(distances, kOk ? k : 0);
  return true;
}

void NetForm::ShowDifferences(bool distances, double k) {
  differenceGrid_ =
      TextGrid({"合限", "起点", "终点", "往测", "返测", "差值(mm)", distances ? "高差" : "距离"});
  for (const TdifferenceRow& r : DifferenceList(*differenceNet_, !distances, k)) {
    const int row = differenceGrid_.AppendRow();
    differenceGrid_.SetCell(0, row, r.checked ? (r.ok ? "√" : "×") : "");
    differenceGrid_.SetCell(1, row, r.from);
    differenceGrid_.SetCell(2, row, r.to);
    differenceGrid_.SetCell(3, row, FormatNum(12, 4, r.forward));
    differenceGrid_.SetCell(4, row, FormatNum(12, 4, r.back));
    differenceGrid_.SetCell(5, row, PadText(FormatNum(12, 1, r.difference), 5, ' ', 4));
    differenceGrid_.SetCell(6, row, r.hasOther ? FormatNum(12, 3, r.other) : std::string());
  }
  differenceModel_->Refresh();
  emit differencesFilled();
}

void NetForm::SaveText(const StringList& lines) {
  const std::string project = projectDir_.empty() ? std::string(".") : projectDir_;
  const std::string folder = JoinPath(project, kTravnetDir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    Warn(this, QStringLiteral("无法建立文件夹 ") + Q(folder) + QStringLiteral("：") + Q(ec.message()));
    return;
  }
  const QString suggested = Q(JoinPath(folder, S(lastFileName_)));
  const QString chosen = chooseFile
                             ? chooseFile(true, suggested)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("保存网数据"), suggested,
                                                            QStringLiteral("文本 (*.txt);;所有文件 (*)"));
  if (chosen.isEmpty())
    return;
  const std::string error = WriteLinesAtomic(S(chosen), lines);
  if (!error.empty()) {
    Warn(this, QStringLiteral("保存失败：\n") + Q(error));
    return;
  }
  lastFileName_ = Q(std::filesystem::path(S(chosen)).filename().string());
}

void NetForm::OpenText() {
  const QString start = Q(JoinPath(projectDir_.empty() ? std::string(".") : projectDir_, kTravnetDir));
  const QString chosen = chooseFile
                             ? chooseFile(false, start)
                             : QFileDialog::getOpenFileName(this, QStringLiteral("打开网数据"), start,
                                                            QStringLiteral("文本 (*.txt);;所有文件 (*)"));
  if (chosen.isEmpty())
    return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(S(chosen), ec)) {
    Warn(this, QStringLiteral("无法读取文件 ") + chosen);
    return;
  }
  // Memo1Change: the station lists follow.
  LoadMemo(LoadListIfExists(S(chosen)));
  FillStationLists();
}

void NetForm::BuildLoopNetwork() {
  loopNet_ = std::make_unique<TplaneNetAdjust>(NetworkText());
  loopNet_->ParseObservations();
  pointList_->clear();
  for (const std::string& name : loopNet_->names) {
    auto* item = new QListWidgetItem(Q(name), pointList_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(allPointsBox_->isChecked() ? Qt::Checked : Qt::Unchecked);
  }
}

void NetForm::AddCheckedPoints() {
  for (int i = 0; i < pointList_->count(); ++i) {
    if (pointList_->item(i)->checkState() == Qt::Checked)
      loopGrid_.SetCell(0, loopGrid_.AppendRow(), S(pointList_->item(i)->text()));
  }
  loopModel_->Refresh();
}

void NetForm::MoveLoopRow(int step) {
  const int row = loopView_->currentIndex().row() + 1;
  const int to = row + step;
  if (row < 1 || to < 1 || to > loopGrid_.DataRowCount())
    return;
  loopGrid_.MoveRow(row, to);
  loopModel_->Refresh();
  loopView_->setCurrentIndex(loopModel_->index(to - 1, 0));
}

std::string NetForm::PlaneGrade() const {
  return kPlaneGradeNames[std::max(0, planeGrades_->checkedId())];
}

std::string NetForm::HeightGrade() const {
  return kHeightGradeNames[std::max(0, heightGrades_->checkedId())];
}

void NetForm::ComputeClosure() {
  for (QLineEdit* edit : {faEdit_, fxEdit_, fyEdit_, fhEdit_, angleLimitEdit_, heightLimitEdit_})
    edit->clear();
  if (!loopNet_) {
    Inform(this, QStringLiteral("请先按“？”列出网中的点。"));
    return;
  }
  StringList rows;
  for (int row = 1; row < loopGrid_.RowCount(); ++row)
    rows.push_back(loopGrid_.Cell(0, row));
  const TclosureCheck c = CheckLoopClosure(*loopNet_, rows, PlaneGrade(), HeightGrade());
  if (!c.error.empty()) {
    Warn(this, Q(c.error));
    return;
  }
  faEdit_->setText(Q(FormatNum(12, 2, c.faSeconds)));
  fxEdit_->setText(Q(FormatNum(12, 1, c.closure.fx * 1000)));
  fyEdit_->setText(Q(FormatNum(12, 1, c.closure.fy * 1000)));
  angleLimitEdit_->setText(Q(FormatNum(12, 1, c.limitSeconds)));
  compareLabel_->setText(c.within ? QStringLiteral("<") : QStringLiteral(">"));
  const QString colour = c.within ? QStringLiteral("color: green;") : QStringLiteral("color: red;");
  compareLabel_->setStyleSheet(colour);
  limitLabel_->setStyleSheet(colour);
  if (c.closure.hasHeight) {
    const double fh = c.closure.fh * 1000;
    fhEdit_->setText(Q(FormatNum(12, 1, fh)));
    heightLimitEdit_->setText(Q(FormatNum(12, 1, c.heightLimitMm)));
    ShowValidity(fhEdit_, !(std::fabs(fh) > c.heightLimitMm));
  } else {
    ShowValidity(fhEdit_, true);
  }
}

void NetForm::StartAdjustment() {
  if (AdjustmentRunning())
    return;
  const std::string limitText = Trim(S(coordLimitEdit_->text()));
  const std::string iterationsText = Trim(S(maxIterationsEdit_->text()));
  char* end = nullptr;
  const double coordLimit = std::strtod(limitText.c_str(), &end);
  const bool limitOk = !limitText.empty() && *end == '\0' && std::isfinite(coordLimit) && coordLimit > 0;
  const long iterations = std::strtol(iterationsText.c_str(), &end, 10);
  const bool iterationsOk = !iterationsText.empty() && *end == '\0' && iterations >= 0 && iterations <= 10000;
  const std::string criticalText = Trim(S(criticalEdit_->text()));
  const double critical = std::strtod(criticalText.c_str(), &end);
  const bool criticalOk = !criticalText.empty() && *end == '\0' && std::isfinite(critical) && critical > 0;
  ShowValidity(coordLimitEdit_, limitOk);
  ShowValidity(maxIterationsEdit_, iterationsOk);
  ShowValidity(criticalEdit_, criticalOk);
  if (!limitOk) {
    Warn(this, QStringLiteral("坐标收敛限须为大于 0 的数（mm）：") + coordLimitEdit_->text());
    return;
  }
  if (!iterationsOk) {
    Warn(this, QStringLiteral("迭代次数须为 0 到 10000 的整数：") + maxIterationsEdit_->text());
    return;
  }
  if (!criticalOk) {
    Warn(this, QStringLiteral("临界值须为大于 0 的数：") + criticalEdit_->text());
    return;
  }
  for (QWidget* control : std::initializer_list<QWidget*>{
           adjustButton_, robustBox_, criticalEdit_, matchWeightsBox_, coordLimitEdit_, maxIterationsEdit_})
    control->setEnabled(false);
  adjusting_ = true;
  progress_->setRange(0, 0);  // busy until the result is there
  adjustStatus_->setText(QStringLiteral("平差计算中……"));
  auto lines = std::make_shared<const StringList>(NetworkText());
  const bool robust = robustBox_->isChecked();
  const bool matchWeights = matchWeightsBox_->isChecked();
  const int maxIterations = static_cast<int>(iterations);
  watcher_->setFuture(
      QtConcurrent::run([this, lines, robust, critical, matchWeights, coordLimit, maxIterations] {
        TplaneNetAdjust net(*lines);
        FormAsker asker(this);
        net.asker = &asker;
        net.matchWeights = matchWeights;
        net.coordLimit = coordLimit;
        net.maxCoordIterations = maxIterations;
        if (robust) {
          net.robust = true;
          net.weightFunction = 2;
          net.critical = critical;
        }
        net.Adjust();
        TnetworkResult result = CollectResults(net);
        if (result.status == 1 && !net.coordinatesConverged)
          result.report.insert(result.report.begin(), "坐标迭代未收敛");
        return Prepare(std::move(result));
      }));
}

bool NetForm::AdjustmentRunning() const {
  return adjusting_;
}

void NetForm::AdjustmentDone() {
  const std::shared_ptr<AdjustOutcome> outcome = watcher_->result();
  adjusting_ = false;
  result_ = std::move(outcome->result);
  progress_->setRange(0, 1);
  progress_->setValue(1);
  for (QWidget* control : std::initializer_list<QWidget*>{
           adjustButton_, robustBox_, criticalEdit_, matchWeightsBox_, coordLimitEdit_, maxIterationsEdit_})
    control->setEnabled(true);
  std::swap(pointGrid_, outcome->points);
  std::swap(observationGrid_, outcome->observations);
  pointModel_->Refresh();
  observationModel_->Refresh();
  reportMemo_->setPlainText(LinesText(outcome->summary));
  plotView_->SetPlot(std::move(outcome->plot));
  if (result_.status == 1) {
    adjustStatus_->setText(QStringLiteral("平差完成：%1 点，单位权中误差 %2，%3 个观测值有粗差嫌疑")
                               .arg(result_.points.size())
                               .arg(Q(FormatNum(12, 2, result_.sigma0Post)))
                               .arg(outcome->flagged));
  } else {
    adjustStatus_->setText(QStringLiteral("平差未完成"));
    Warn(this, QStringLiteral("平差未完成：\n") + LinesText(result_.report));
  }
  emit adjustmentFinished();
}

void NetForm::closeEvent(QCloseEvent* event) {
  // The adjustment holds this window for its questions.
  if (AdjustmentRunning()) {
    Inform(this, QStringLiteral("平差计算中，结束后才能关闭。"));
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace qzv::ui
