// Screenshots of the windows for the README: a demo project observed with
// the built-in simulator, each page shown as a crew sees it.
//   qzv_screenshots OUTDIR DEMO_TASK [STATION_FILE]
// scripts/screenshots.sh runs it under Xvfb.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>

#include "observation/worker.h"
#include "ui/circle_meas_form.h"
#include "ui/main_state.h"
#include "ui/meas_check_form.h"
#include "ui/settings_files.h"
#include "ui/message_box.h"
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

  // The station data check form on a stored station with outliers.
  if (argc > 3) {
    MeasCheckRequest request;
    request.lines = ReadTextLines(argv[3]).value_or(qzv::StringList{});
    request.limits = form.state().doc.limits;
    request.fileName = argv[3];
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
