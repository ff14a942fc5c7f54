// The window stays responsive while a station is observed: the worst delay
// of a 10 ms timer on the GUI thread (target < 50 ms), and the time from
// creating the main window to its first paint (target < 1 s).

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "event_wait.h"
#include "observation/worker.h"
#include "ui/circle_meas_form.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/station_page.h"

namespace qzv::ui {
namespace {

class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      painted = true;
    return false;
  }
};

void BM_WindowStartToFirstPaint(benchmark::State& state) {
  QTemporaryDir settings;
  qputenv("QZV_CONFIG_DIR", settings.path().toUtf8());
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    TcircleMeasForm form;
    PaintWatch watch;
    form.installEventFilter(&watch);
    form.show();
    WaitFor([&] { return watch.painted; }, 10000);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_WindowStartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EventLoopStallDuringStation(benchmark::State& state) {
  QTemporaryDir root;
  qputenv("QZV_CONFIG_DIR", root.filePath("config").toUtf8());
  const QString project = root.filePath("P");
  QDir().mkpath(project);
  SetMessageAnswerer([](const MessageRequest& request) {
    MessageReply reply;
    // A target rejected five times is skipped: the run must end.
    reply.answer = request.buttons == ButtonSet::ok             ? Answer::ok
                   : request.buttons == ButtonSet::retrySkipEnd ? Answer::skip
                                                                : Answer::yes;
    return reply;
  });
  double worstMs = 0;
  for (auto _ : state) {
    TcircleMeasForm form;
    form.show();
    form.state().SetProject(project.toStdString());
    form.state().simTimeScale = 0.01;
    form.state().learnFromScene = true;
    form.stationPage().SetPortText(kBuiltInSimulator);
    form.ConnectInstrument();
    WaitFor([&] { return form.state().Connected() && !form.state().InstrumentBusy(); }, 20000);
    // Two sets over the six targets of the demo scene; T3 has a second prism
    // beside it and is aimed by hand, as in the demo task.
    for (int set = 0; set < 2; ++set) {
      form.state().doc.task.Append({"6,6,6", "T1,112,1.5,1", "T2,112,1.5,1", "T3,112,1.8,=", "T4,112,1.5,1",
                                    "T5,112,2.0,1", "T6,112,1.3,1"});
    }
    form.state().doc.task.Select(0);
    form.state().doc.station.pauseAfterDirection = 0;
    form.state().doc.station.pauseAfterSet = 0;

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      if (now - last - 10 > worst) {
        worst = now - last - 10;
        if (qEnvironmentVariableIsSet("QZV_BENCH_TRACE")) {
          qInfo("stall %lld ms at %lld ms: %s", worst, now, form.state().doc.display.status.c_str());
        }
      }
      last = now;
    });
    form.findChild<QAbstractButton*>("btnSVY")->click();
    clock.start();
    tick.start();
    QElapsedTimer run;
    run.start();
    // Supplementary sets are confirmed by going on; anything else that
    // holds the worker ends the run.
    WaitFor(
        [&] {
          if (form.state().Held())
            form.state().Worker()->End();
          return !form.state().Running();
        },
        120000);
    if (form.state().Running()) {
      state.SkipWithError("the station did not end within two minutes");
      form.state().Worker()->End();
      WaitFor([&] { return !form.state().Running(); }, 10000);
    }
    state.SetIterationTime(static_cast<double>(run.nsecsElapsed()) / 1e9);
    tick.stop();
    worstMs = std::max(worstMs, static_cast<double>(worst));
  }
  state.counters["worst_stall_ms"] = worstMs;
  ClearMessageAnswerer();
}
BENCHMARK(BM_EventLoopStallDuringStation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qzv::ui

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
