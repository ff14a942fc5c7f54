#include "ui/data_page.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/files.h"
#include "observation/station_list.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/net_shape_page.h"
#include "ui/settings_files.h"
#include "ui/station_actions.h"
#include "ui/station_check.h"

namespace qzv::ui {

namespace {

constexpr int kDefaultColumns = 2;  // the list starts in two columns

}  // namespace

DataPage::DataPage(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("TabSheetData"));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  tickAllBox_ = MakeCheckBox(this, "CheckBox9", QStringLiteral("全选"), false);
  refreshButton_ = MakeButton(this, "Button9", QStringLiteral("刷新"));
  standbyButton_ = MakeButton(this, "Button33", QStringLiteral("备/用"),
                              QStringLiteral("把勾选的测站文件设为备用或恢复使用"));
  showAllBox_ = MakeCheckBox(this, "CheckBox15", QStringLiteral("全显"), false);
  byTimeBox_ = MakeCheckBox(this, "CheckBox23", QStringLiteral("按时间排序"), false);
  countLabel_ = MakeLabel(this, "Label4", QStringLiteral("测站数"));
  selectionLabel_ = MakeLabel(this, "Label16", QStringLiteral("选择"));
  for (QWidget* w : std::initializer_list<QWidget*>{tickAllBox_, refreshButton_, standbyButton_, showAllBox_,
                                                    byTimeBox_, countLabel_, selectionLabel_}) {
    top->addWidget(w);
  }
  top->addStretch();
  layout->addLayout(top);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  stationList_ = new QListWidget(splitter);
  stationList_->setObjectName(QStringLiteral("chkboxstn"));
  stationList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  stationList_->setFlow(QListView::LeftToRight);
  stationList_->setWrapping(true);
  stationList_->setResizeMode(QListView::Adjust);
  stationList_->setUniformItemSizes(true);
  stationList_->viewport()->installEventFilter(this);
  splitter->addWidget(stationList_);

  auto* pages = new QTabWidget(splitter);
  pages->setObjectName(QStringLiteral("PageControl3"));
  auto* single = new QWidget(pages);
  single->setObjectName(QStringLiteral("TabSheetSingle"));
  auto* singleLayout = new QVBoxLayout(single);
  panel_ = new QWidget(single);
  auto* panelLayout = new QGridLayout(panel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  columnsSpin_ = MakeSpin(panel_, "UpDown1", 1, 8, kDefaultColumns);
  columnsSpin_->setPrefix(QStringLiteral("列数 "));
  checkBar_ = new StationCheckBar(state_, panel_);
  // "其它测站" checks the station file selected in the list.
  checkBar_->selectedStationFile = [this] {
    QListWidgetItem* item = stationList_->currentItem();
    return item ? JoinPath(SurveyDir(), S(item->text())) : std::string();
  };
  excludeFlaggedBox_ = MakeCheckBox(panel_, "CheckBox6", QStringLiteral("不取标记数据"), true);
  zeroButton_ = MakeButton(panel_, "Button8", QStringLiteral("方向置零"),
                           QStringLiteral("以所选目标的方向值和高差为零显示预览"));
  manualSaveButton_ = MakeButton(panel_, "Button23", QStringLiteral("手动存盘"));
  panelLayout->addWidget(columnsSpin_, 0, 0);
  panelLayout->addWidget(checkBar_, 0, 1, 1, 2);
  panelLayout->addWidget(excludeFlaggedBox_, 0, 3);
  panelLayout->addWidget(zeroButton_, 1, 0);
  panelLayout->addWidget(manualSaveButton_, 1, 1);
  panelLayout->setColumnStretch(4, 1);
  singleLayout->addWidget(panel_);

  auto* previewRow = new QHBoxLayout;
  previewBox_ = MakeCheckBox(single, "CheckBox18", QStringLiteral("预览测站"), true);
  panelButton_ = MakeButton(single, "Button18", QStringLiteral("︽"), QStringLiteral("显示或隐藏上方按钮"));
  previewRow->addWidget(previewBox_, 1);
  previewRow->addWidget(panelButton_);
  singleLayout->addLayout(previewRow);
  tree_ = new QTreeWidget(single);
  tree_->setObjectName(QStringLiteral("tvStn"));
  tree_->setHeaderHidden(true);
  singleLayout->addWidget(tree_, 1);
  pages->addTab(single, QStringLiteral("单站"));

  netShapePage_ = new NetShapePage(
      state_,
      {[this] { return TickedFiles(); }, [this](const std::string& file, bool on) { SetTicked(file, on); },
       [this] { RefreshList(); }},
      pages);
  netShapePage_->setObjectName(QStringLiteral("TabSheetNet"));
  pages->addTab(netShapePage_, QStringLiteral("网形"));
  splitter->addWidget(pages);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  connect(refreshButton_, &QPushButton::clicked, this, &DataPage::RefreshList);
  connect(showAllBox_, &QCheckBox::toggled, this, &DataPage::RefreshList);
  connect(byTimeBox_, &QCheckBox::toggled, this, &DataPage::RefreshList);
  connect(standbyButton_, &QPushButton::clicked, this, &DataPage::ToggleStandby);
  connect(tickAllBox_, &QCheckBox::clicked, this, [this](bool on) {
    for (int i = 0; i < stationList_->count(); ++i)
      stationList_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  });
  connect(stationList_, &QListWidget::itemChanged, this, &DataPage::TicksChanged);
  connect(stationList_, &QListWidget::currentItemChanged, this, &DataPage::ShowPreview);
  connect(previewBox_, &QCheckBox::toggled, this, &DataPage::ShowPreview);
  connect(columnsSpin_, &QSpinBox::valueChanged, this, &DataPage::ApplyColumns);
  connect(zeroButton_, &QPushButton::clicked, this, &DataPage::ZeroDirections);
  connect(manualSaveButton_, &QPushButton::clicked, this, [this] {
    if (!ManualSaveStation(state_, this).empty())
      RefreshList();
  });
  connect(panelButton_, &QPushButton::clicked, this, [this] {
    panel_->setVisible(panel_->isHidden());
    panelButton_->setText(panel_->isHidden() ? QStringLiteral("︾") : QStringLiteral("︽"));
  });
  connect(excludeFlaggedBox_, &QCheckBox::toggled, this, [this](bool on) { state_.doc.excludeFlagged = on; });
  connect(&state_, &MainState::documentChanged, this, [this] {
    if (excludeFlaggedBox_->isChecked() != state_.doc.excludeFlagged)
      excludeFlaggedBox_->setChecked(state_.doc.excludeFlagged);
  });
  connect(&state_, &MainState::projectChanged, this, &DataPage::RefreshList);
  connect(&state_, &MainState::stationFilesChanged, this, &DataPage::RefreshList);
  connect(&state_, &MainState::runStateChanged, this, [this](bool running) {
    if (!running)
      RefreshList();
    EnableControls();
  });
  EnableControls();
  RefreshList();
}

std::string DataPage::SurveyDir() const {
  return JoinPath(state_.ProjectDir(), kSurveyDir);
}

bool DataPage::OtherStations() const {
  return checkBar_->OtherStation();
}

void DataPage::SetOtherStations(bool on) {
  checkBar_->SetOtherStation(on);
}

void DataPage::EnableControls() {
  const bool free = !state_.Running();
  manualSaveButton_->setEnabled(free);
  standbyButton_->setEnabled(free);
}

void DataPage::RefreshList() {
  const StringList ticked = TickedFiles();
  const QString current = stationList_->currentItem() ? stationList_->currentItem()->text() : QString();
  const QSignalBlocker block(stationList_);
  stationList_->clear();
  if (state_.ProjectDir().empty()) {
    countLabel_->setText(QStringLiteral("测站数"));
  } else {
    const StationList list =
        RefreshStationList(state_.ProjectDir(), showAllBox_->isChecked(), byTimeBox_->isChecked());
    for (const std::string& file : list.files) {
      auto* item = new QListWidgetItem(Q(file), stationList_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      const bool wasTicked = std::find(ticked.begin(), ticked.end(), file) != ticked.end();
      item->setCheckState(wasTicked ? Qt::Checked : Qt::Unchecked);
      if (item->text() == current)
        stationList_->setCurrentItem(item);
    }
    countLabel_->setText(Q(list.caption));
  }
  ApplyColumns();
  TicksChanged();
  ShowPreview();
}

void DataPage::SetTicked(const std::string& fileName, bool ticked) {
  for (int i = 0; i < stationList_->count(); ++i) {
    if (S(stationList_->item(i)->text()) == fileName)
      stationList_->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
}

StringList DataPage::TickedFiles() const {
  StringList files;
  for (int i = 0; i < stationList_->count(); ++i) {
    if (stationList_->item(i)->checkState() == Qt::Checked)
      files.push_back(S(stationList_->item(i)->text()));
  }
  return files;
}

void DataPage::TicksChanged() {
  selectionLabel_->setText(Q(SelectionCaption(TickedFiles())));
}

void DataPage::ShowPreview() {
  const QListWidgetItem* item = stationList_->currentItem();
  const QString file = item ? item->text() : QString();
  const bool preview = previewBox_->isChecked();
  previewBox_->setText(Q(PreviewCaption(preview, S(file))));
  if (!preview)
    return;
  preview_ = file.isEmpty() ? PreviewTree{} : BuildPreviewTree(JoinPath(SurveyDir(), S(file)));
  ShowTree();
}

void DataPage::ShowTree() {
  int selected = -1;
  if (QTreeWidgetItem* item = tree_->currentItem())
    selected = tree_->indexOfTopLevelItem(item->parent() ? item->parent() : item);
  tree_->clear();
  for (const PreviewNode& node : preview_) {
    auto* top = new QTreeWidgetItem(tree_, QStringList{Q(node.text)});
    for (const std::string& child : node.children)
      new QTreeWidgetItem(top, QStringList{Q(child)});
  }
  tree_->expandAll();
  if (selected >= 0 && selected < tree_->topLevelItemCount())
    tree_->setCurrentItem(tree_->topLevelItem(selected));
}

void DataPage::ZeroDirections() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (item == nullptr) {
    Inform(this, QStringLiteral("请先在预览中选择一个目标"));
    return;
  }
  const int node = tree_->indexOfTopLevelItem(item->parent() ? item->parent() : item);
  preview_ = qzv::ZeroDirections(preview_, node);
  ShowTree();
}

void DataPage::ToggleStandby() {
  const StringList ticked = TickedFiles();
  if (ticked.empty())
    return;
  const StringList problems = qzv::ToggleStandby(SurveyDir(), ticked);
  if (!problems.empty()) {
    QString text;
    for (const std::string& problem : problems)
      text += Q(problem) + "\n";
    Warn(this, text.trimmed());
  }
  // The renamed files are ticked under their new names.
  const QSignalBlocker block(byTimeBox_);
  byTimeBox_->setChecked(true);
  {
    const QSignalBlocker blockList(stationList_);
    for (int i = 0; i < stationList_->count(); ++i) {
      QListWidgetItem* item = stationList_->item(i);
      if (item->checkState() == Qt::Checked)
        item->setText(Q(StandbyToggledName(S(item->text()))));
    }
  }
  RefreshList();
}

void DataPage::ApplyColumns() {
  const int columns = columnsSpin_->value();
  const int width = stationList_->viewport()->width();
  const int height = stationList_->fontMetrics().height() + 16;
  stationList_->setGridSize(QSize(std::max(60, width / columns - 2), std::max(height, kTouchHeight - 8)));
}

bool DataPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stationList_->viewport() && event->type() == QEvent::Resize)
    ApplyColumns();
  return QWidget::eventFilter(watched, event);
}

}  // namespace qzv::ui
