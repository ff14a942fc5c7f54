#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <cstdlib>

#include "ui/circle_meas_form.h"
#include "ui/main_state.h"
#include "ui/station_page.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("qzv");
  QApplication::setApplicationVersion(QStringLiteral(QZV_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("导线测量: automatic multi-set observation with a total station"));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption simulator(QStringLiteral("simulator"),
                                     QStringLiteral("Connect the built-in simulator at start."));
  const QCommandLineOption scene(
      QStringLiteral("scene"),
      QStringLiteral("The built-in simulator's scene file (default: the demo scene)."),
      QStringLiteral("file"));
  const QCommandLineOption timeScale(
      QStringLiteral("sim-time-scale"),
      QStringLiteral("Speed of the built-in simulator: 1 real time, 0 no waits."), QStringLiteral("factor"),
      QStringLiteral("1"));
  parser.addOption(simulator);
  const QCommandLineOption learn(
      QStringLiteral("learn-from-scene"),
      QStringLiteral("Learn every target of the built-in simulator's scene when it is "
                     "connected (a demonstration without aiming first)."));
  const QCommandLineOption task(QStringLiteral("task"),
                                QStringLiteral("Open a set task file; its folder becomes the project."),
                                QStringLiteral("file"));
  parser.addOption(learn);
  parser.addOption(task);
  parser.addOption(scene);
  parser.addOption(timeScale);
  parser.process(app);

  qzv::ui::TcircleMeasForm window;
  bool ok = false;
  const double scale = parser.value(timeScale).toDouble(&ok);
  if (!ok || scale < 0 || scale > 100) {
    qWarning("qzv: --sim-time-scale must be a number from 0 to 100");
    return 2;
  }
  window.state().simTimeScale = scale;
  window.state().learnFromScene = parser.isSet(learn);
  if (parser.isSet(task))
    window.OpenProject(parser.value(task).toStdString());
  if (parser.isSet(simulator) || parser.isSet(scene)) {
    QString port = QString::fromUtf8(qzv::ui::kBuiltInSimulator);
    if (parser.isSet(scene))
      port += QStringLiteral(":") + parser.value(scene);
    window.stationPage().SetPortText(port.toStdString());
  }
  window.show();
  if (parser.isSet(simulator) || parser.isSet(scene)) {
    window.ConnectInstrument();
    window.ShowTab(QStringLiteral("测量"));
  }
  return QApplication::exec();
}
