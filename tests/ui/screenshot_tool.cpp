// Screenshots of the windows for the README: a demo project observed with
// the built-in simulator, each page shown as a crew sees it.
//   qzv_screenshots OUTDIR DEMO_TASK [DEMO_NETWORK [STATION_FILE]]
// scripts/screenshots.sh runs it under Xvfb.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <cstdio>
#include <functional>

#include <QListWidget>

#include "foundation/lists.h"
#include "observation/station_list.h"
#include "observation/worker.h"
#include "station/network_shapes.h"
#include "ui/check_tab.h"
#include "ui/circle_meas_form.h"
#include "ui/compare_form.h"
#include "ui/data_page.h"
#include "ui/instrument_form.h"
#include "ui/main_state.h"
#include "ui/meas_check_form.h"
#include "ui/message_box.h"
#include "ui/net_form.h"
#include "ui/net_shape_page.h"
#include "ui/settings_files.h"
#include "ui/station_page.h"

using namespace qzv::ui;

namespace {

QString outDir;

// Serves events until done() holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms)
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

void Shot(QWidget& widget, const QString& name) {
  WaitFor([] { return false; }, 300);  // let layouts and paints settle
  const QString path = outDir + "/" + name + ".png";
  if (!widget.grab().save(path))
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  std::printf("%s\n", qPrintable(path));
}

void ShowSettingsPage(TcircleMeasForm& form, const char* page) {
  form.ShowTab(QStringLiteral("设置"));
  auto* settings = form.findChild<QTabWidget*>("PageControl2");
  settings->setCurrentWidget(settings->findChild<QWidget*>(page));
}

// Two stations of the demo network that share targets, each in its own frame.
void ShowComparison(const qzv::StringList& network) {
  auto targets = [&](const char* station, double orientation) {
    qzv::TGSIPoints points =
        qzv::BlockToLocalPoints(qzv::FindStationBlock(network, station), 0, 0, 0, orientation);
    points.erase(points.begin());  // the station itself
    return points;
  };
  auto* compare = new CompareForm;
  compare->resize(800, 500);
  compare->SetStations(QStringLiteral("P22"), targets("P22", 0.2), QStringLiteral("P32"), targets("P32", 0));
  compare->show();
  compare->Compare();
  Shot(*compare, "compare");
  compare->close();
}

void ShowNetworkForm(const QString& file) {
  const qzv::StringList network = qzv::LoadListIfExists(file.toStdString());
  ShowComparison(network);
  auto* net = new NetForm;
  net->resize(1024, 600);
  net->SetNetworkText(network);
  net->show();
  Shot(*net, "net-form");
  auto* pages = net->findChild<QTabWidget*>("PageControl4");
  pages->setCurrentIndex(2);
  net->findChild<QAbstractButton*>("RadioButton1")->click();
  Shot(*net, "net-differences");
  pages->setCurrentIndex(4);
  net->findChild<QAbstractButton*>("Button10")->click();
  auto* points = net->findChild<QListWidget*>("CKL_pnts");
  for (const char* name : {"P11", "P21", "P22", "P12", "P11", "P21"}) {
    for (int i = 0; i < points->count(); ++i)
      points->item(i)->setCheckState(points->item(i)->text() == QLatin1String(name) ? Qt::Checked
                                                                                    : Qt::Unchecked);
    net->findChild<QAbstractButton*>("Button18")->click();
  }
  net->findChild<QAbstractButton*>("Button9")->click();
  Shot(*net, "net-closure");
  pages->setCurrentIndex(5);
  net->findChild<QAbstractButton*>("adjustRobust")->click();
  bool finished = false;
  QObject::connect(net, &NetForm::adjustmentFinished, [&] { finished = true; });
  net->StartAdjustment();
  WaitFor([&] { return finished; }, 60000);
  Shot(*net, "net-adjustment");
  pages->setCurrentIndex(6);
  Shot(*net, "net-plot");
  net->close();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: qzv_screenshots OUTDIR DEMO_TASK [STATION_FILE]\n");
    return 2;
  }
  outDir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(outDir);
  QTemporaryDir root;
  const QString project = root.filePath("DEMO-PROJECT");
  QDir().mkpath(project);
  QFile::copy(QString::fromLocal8Bit(argv[2]), project + "/DEMO.tsk");
  qputenv("QZV_CONFIG_DIR", root.filePath("config").toUtf8());
  // The aim prompts of the hand-aimed target are answered by the simulated
  // operator; no box stays on the screen.
  SetMessageAnswerer([](const MessageRequest& request) {
    MessageReply reply;
    reply.answer = request.buttons == ButtonSet::ok ? Answer::ok : Answer::yes;
    return reply;
  });

  TcircleMeasForm form;
  form.resize(1024, 600);
  form.show();
  form.OpenProject((project + "/DEMO.tsk").toStdString());
  form.state().simTimeScale = 0.02;
  form.state().learnFromScene = true;
  form.stationPage().SetPortText(kBuiltInSimulator);

  ShowSettingsPage(form, "TabSheetPath");
  {
    // The picture shows the demo folder, not this machine's file system.
    auto* tree = form.findChild<QTreeView*>("ShellTreeView1");
    auto* folders = qobject_cast<QFileSystemModel*>(tree->model());
    tree->setRootIndex(folders->index(root.path()));
    tree->expand(folders->index(project));
  }
  Shot(form, "settings-path");
  ShowSettingsPage(form, "TabSheet4");
  Shot(form, "settings-limits");
  form.ConnectInstrument();
  WaitFor([&] { return form.state().Connected() && !form.state().InstrumentBusy(); }, 20000);
  ShowSettingsPage(form, "TabSheetStation");
  Shot(form, "settings-station");
  ShowSettingsPage(form, "TabSheetLearn");
  Shot(form, "settings-learning");
  form.ShowTab(QStringLiteral("任务"));
  Shot(form, "task");

  form.ShowTab(QStringLiteral("测量"));
  form.findChild<QAbstractButton*>("btnSVY")->click();
  // Mid-run: face right of the first set under way.
  WaitFor([&] { return form.state().Worker() && !form.state().Worker()->FaceLeft(); }, 60000);
  WaitFor([&] { return form.state().Worker() && form.state().Worker()->TargetIndex() <= 4; }, 60000);
  Shot(form, "measure-running");
  form.findChild<QAbstractButton*>("btnSVY")->click();  // 暂停
  WaitFor([&] { return form.state().Held(); }, 20000);
  Shot(form, "measure-paused");
  form.state().Worker()->End();
  WaitFor([&] { return !form.state().Running(); }, 60000);

  // The station just saved, previewed on the data tab.
  form.ShowTab(QStringLiteral("数据"));
  auto* stations = form.findChild<QListWidget*>("chkboxstn");
  if (stations->count() > 0) {
    stations->item(0)->setCheckState(Qt::Checked);
    stations->setCurrentRow(0);
  }
  Shot(form, "data");

  // The instrument parameters form, each page (shown without its modal loop).
  {
    Tinstrumtform instrumentForm(form.state(), &form);
    instrumentForm.show();
    auto* pages = instrumentForm.findChild<QTabWidget*>("PageControlInst");
    const char* names[] = {"instrument-form", "instrument-test", "instrument-settings", "instrument-prisms"};
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      if (i == 1) {
        instrumentForm.findChild<QAbstractButton*>("Button11")->click();
        WaitFor([&] { return !form.state().InstrumentBusy(); }, 20000);
      }
      Shot(instrumentForm, names[i]);
    }
    instrumentForm.close();
  }
  // The office windows on the station just observed and the demo network.
  form.ShowTab(QStringLiteral("检查"));
  form.findChild<QAbstractButton*>("RadioButton6")->click();
  Shot(form, "check-forward-back");
  form.ShowTab(QStringLiteral("数据"));
  auto* data = form.findChild<DataPage*>();
  data->findChild<QTabWidget*>()->setCurrentWidget(&data->netShapePage());
  data->netShapePage().RefreshStations();
  for (const std::string& file : qzv::RefreshStationList(form.state().ProjectDir(), false, false).files)
    data->netShapePage().SetTicked(file, true);
  Shot(form, "data-net-shape");
  if (argc > 3)
    ShowNetworkForm(QString::fromLocal8Bit(argv[3]));
  // The station data check form on a stored station with outliers.
  if (argc > 4) {
    MeasCheckRequest request;
    request.lines = ReadTextLines(argv[4]).value_or(qzv::StringList{});
    request.limits = form.state().doc.limits;
    request.fileName = argv[4];
    Tmeaschk_frm check(request, &form);
    check.resize(1024, 600);
    check.show();
    auto* pages = check.findChild<QTabWidget*>("PageControl1");
    check.findChild<QTabWidget*>("PageControl2")->setCurrentIndex(2);  // 测回方向
    const char* names[] = {"check-directions", "check-zenith", "check-raw", "check-text"};
    for (int page = 0; page < 4; ++page) {
      pages->setCurrentIndex(page);
      if (page == 3)
        check.findChild<QAbstractButton*>("Button2")->click();  // the legend
      Shot(check, names[page]);
    }
    check.hide();
  }
  form.close();
  ClearMessageAnswerer();
  return 0;
}
