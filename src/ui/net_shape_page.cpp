#include "ui/net_shape_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "foundation/files.h"
#include "observation/station_list.h"
#include "reports/report_export.h"
#include "station/station_sources.h"
#include "ui/compare_form.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/net_form.h"
#include "ui/settings_files.h"
#ifdef QZV_HAVE_REPORTS_XLSX
#include "reports/xlsx_writer.h"
#endif
#ifdef QZV_HAVE_REPORTS_DOC
#include "reports/document_writer.h"
#endif

namespace qzv::ui {

namespace {

std::string LastPart(const std::string& dir) {
  std::string trimmed = dir;
  while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\'))
    trimmed.pop_back();
  return std::filesystem::path(trimmed).filename().string();
}

std::unique_ptr<TBookWriter> WriterFor(bool workbook, const std::string& path) {
#ifdef QZV_HAVE_REPORTS_XLSX
  if (workbook)
    return std::make_unique<TXlsxWriter>();
#endif
#ifdef QZV_HAVE_REPORTS_DOC
  if (!workbook) {
    if (std::filesystem::path(path).extension() == ".pdf")
      return std::make_unique<TPdfWriter>();
    return std::make_unique<TOdtWriter>();
  }
#endif
  (void)workbook;
  (void)path;
  return nullptr;
}

}  // namespace

NetShapePage::NetShapePage(MainState& state, TickedStations stations, QWidget* parent)
    : QWidget(parent), state_(state), stations_(std::move(stations)) {
  auto* layout = new QHBoxLayout(this);
  auto* actions = new QVBoxLayout;
  QPushButton* network = MakeButton(this, "Button16", QStringLiteral("控制网"));
  QPushButton* compare = MakeButton(this, "Button24", QStringLiteral("双站对比"));
  actions->addWidget(network);
  actions->addWidget(compare);
  auto* output = new QGroupBox(QStringLiteral("观测记录输出"), this);
  output->setObjectName(QStringLiteral("GroupBox1"));
  auto* outputLayout = new QVBoxLayout(output);
  directionBox_ = MakeCheckBox(output, "CheckBox10", QStringLiteral("方向值"), false);
  zenithBox_ = MakeCheckBox(output, "CheckBox11", QStringLiteral("天顶距"), false);
  distanceBox_ = MakeCheckBox(output, "CheckBox12", QStringLiteral("斜距"), false);
  fullBox_ = MakeCheckBox(output, "CheckBox13", QStringLiteral("全记录"), true);
  for (QCheckBox* box : {directionBox_, zenithBox_, distanceBox_, fullBox_})
    outputLayout->addWidget(box);
  auto* programBox = new QGroupBox(QStringLiteral("MS服务器"), output);
  programBox->setObjectName(QStringLiteral("RadioGroup2"));
  auto* programLayout = new QHBoxLayout(programBox);
  programGroup_ = new QButtonGroup(this);
  QRadioButton* excel = MakeRadio(programBox, "RadioGroup2_0", QStringLiteral("Excel"));
  QRadioButton* word = MakeRadio(programBox, "RadioGroup2_1", QStringLiteral("Word"));
  programGroup_->addButton(excel, 0);
  programGroup_->addButton(word, 1);
  word->setChecked(true);
  programLayout->addWidget(excel);
  programLayout->addWidget(word);
  outputLayout->addWidget(programBox);
  QPushButton* report = MakeButton(output, "Button27", QStringLiteral("报表输出"));
  outputLayout->addWidget(report);
  actions->addWidget(output);
  actions->addStretch();
  layout->addLayout(actions);

  connect(network, &QPushButton::clicked, this, &NetShapePage::OpenNetwork);
  connect(compare, &QPushButton::clicked, this, &NetShapePage::CompareTwo);
  connect(report, &QPushButton::clicked, this, &NetShapePage::OutputReports);
}

NetForm* NetShapePage::netForm() const {
  return netForm_.data();
}

CompareForm* NetShapePage::compareForm() const {
  return compareForm_.data();
}

std::string NetShapePage::SurveyDir() const {
  return JoinPath(state_.ProjectDir(), kSurveyDir);
}

void NetShapePage::OpenNetwork() {
  const StringList ticked = TickedFiles();
  if (ticked.empty())
    return;
  StringList paths;
  for (const std::string& file : ticked)
    paths.push_back(JoinPath(SurveyDir(), file));
  const Parsed<StringList> network = NetworkTextFromFiles(paths);
  if (!network.ok()) {
    Warn(this, QStringLiteral("控制网数据无法建立：\n") + Q(network.error));
    return;
  }
  auto* form = new NetForm(this);
  form->SetProjectDir(state_.ProjectDir());
  form->SetLastFileName(Q(LastPart(state_.ProjectDir())));
  form->SetNetworkText(network.value);
  form->show();
  netForm_ = form;
}

void NetShapePage::CompareTwo() {
  const StringList ticked = TickedFiles();
  if (ticked.size() < 2)
    return;
  TGSIPoints points[2];
  for (int i = 0; i < 2; ++i) {
    // The first station turned a little so that the fit has a rotation to find.
    Parsed<TGSIPoints> read =
        StationTargetPoints(JoinPath(SurveyDir(), ticked[static_cast<std::size_t>(i)]), i == 0 ? 0.2 : 0.0);
    if (!read.ok()) {
      Warn(this, QStringLiteral("测站无法读取：\n") + Q(read.error));
      return;
    }
    points[i] = std::move(read.value);
  }
  auto* form = new CompareForm(this);
  form->SetStations(Q(ticked[0]), points[0], Q(ticked[1]), points[1]);
  form->show();
  compareForm_ = form;
}

void NetShapePage::OutputReports() {
  const StringList ticked = TickedFiles();
  if (ticked.empty())
    return;
  std::vector<RecordTable> tables;
  const std::pair<QCheckBox*, RecordTable> boxes[] = {{directionBox_, RecordTable::Direction},
                                                      {zenithBox_, RecordTable::Zenith},
                                                      {distanceBox_, RecordTable::SlopeDistance},
                                                      {fullBox_, RecordTable::TotalStation}};
  for (const auto& [box, table] : boxes) {
    if (box->isChecked())
      tables.push_back(table);
  }
  if (tables.empty()) {
    Inform(this, QStringLiteral("请选择要输出的记录表。"));
    return;
  }
  const bool workbook = programGroup_->checkedId() == 0;
  const std::string project = state_.ProjectDir();
  const QString suggested = Q(JoinPath(project, LastPart(project) + (workbook ? ".xlsx" : ".odt")));
  const QString chosen =
      chooseReportFile ? chooseReportFile(workbook, suggested)
                       : QFileDialog::getSaveFileName(this, QStringLiteral("报表输出"), suggested,
                                                      workbook ? QStringLiteral("Excel 工作簿 (*.xlsx)")
                                                               : QStringLiteral("文档 (*.odt);;PDF (*.pdf)"));
  if (chosen.isEmpty())
    return;
  std::string path = S(chosen);
  std::unique_ptr<TBookWriter> writer = WriterFor(workbook, path);
  if (!writer) {
    Warn(this, workbook ? QStringLiteral("本程序未带 Excel 输出。") : QStringLiteral("本程序未带文档输出。"));
    return;
  }
  if (std::filesystem::path(path).extension().empty())
    path += writer->Extension();
  // A station that does not read stays ticked and is named; the rest go out.
  StringList readable;
  QStringList problems;
  for (const std::string& file : ticked) {
    const std::string full = JoinPath(SurveyDir(), file);
    const Parsed<std::vector<TStationReport>> read = LoadStationReports({full});
    if (read.ok())
      readable.push_back(full);
    else
      problems << Q(read.error);
  }
  if (!readable.empty()) {
    const TExportResult result = ExportStationFiles(
        readable, tables, workbook ? BookKind::Workbook : BookKind::Document, *writer, path);
    if (result.Ok()) {
      for (const std::string& full : readable)
        SetTicked(std::filesystem::path(full).filename().string(), false);
      if (openReport)
        openReport(Q(result.path));
      else
        QDesktopServices::openUrl(QUrl::fromLocalFile(Q(result.path)));
    } else {
      problems.prepend(QStringLiteral("报表未能写出：") + Q(result.error));
    }
  }
  if (!problems.isEmpty())
    Warn(this, problems.join(QLatin1Char('\n')));
}

}  // namespace qzv::ui
