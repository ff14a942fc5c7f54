// The network form with a large track-side network: the time its text takes
// to open in the form (GUI thread) and the worst delay of the GUI thread
// while the rest of it settles, the adjustment run from the form with
// the worst delay of a 5 ms timer on the GUI thread meanwhile (target
// < 100 ms), and the time to draw the adjusted network (target < 1 s).
//   net_form_bench --benchmark_filter=/20000
// 20,000 points are measured in a release build.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "event_wait.h"
#include "track_network.h"
#include "ui/message_box.h"
#include "ui/net_form.h"
#include "ui/net_plot_view.h"

namespace qzv::ui {
namespace {

void BM_NetFormAdjustAndPlot(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const bench::TtrackNetwork network = bench::MakeTrackNetwork(points, 7);
  SetMessageAnswerer([](const MessageRequest&) { return MessageReply{Answer::no, {}}; });
  double openMs = 0, afterOpenMs = 0, worstMs = 0, plotMs = 0, adjustMs = 0;
  for (auto _ : state) {
    NetForm form;
    form.resize(1024, 600);
    form.show();
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      worst = std::max(worst, now - last - 5);
      last = now;
    });

    QElapsedTimer open;
    open.start();
    form.SetNetworkText(network.text);
    openMs = std::max(openMs, static_cast<double>(open.elapsed()));
    // The text enters the memo in parts and the difference network is built
    // meanwhile: the worst delay after the call returned.
    clock.start();
    tick.start();
    WaitFor([&] { return !form.MemoLoading(); }, 60000);
    WaitFor([] { return false; }, 2000);
    tick.stop();
    afterOpenMs = std::max(afterOpenMs, static_cast<double>(worst));
    last = 0;
    worst = 0;
    bool finished = false;
    QObject::connect(&form, &NetForm::adjustmentFinished, [&] { finished = true; });
    clock.start();
    tick.start();
    form.StartAdjustment();
    WaitFor([&] { return finished; }, 600000);
    tick.stop();
    const qint64 adjusted = clock.elapsed();
    if (!finished || form.LastResult().status != 1) {
      state.SkipWithError("the adjustment did not finish");
      break;
    }
    QElapsedTimer plot;
    plot.start();
    const QImage image = form.plotView().RenderImage(QSize(1024, 600));
    benchmark::DoNotOptimize(image.constBits());
    plotMs = std::max(plotMs, static_cast<double>(plot.elapsed()));
    worstMs = std::max(worstMs, static_cast<double>(worst));
    adjustMs = std::max(adjustMs, static_cast<double>(adjusted));
    state.SetIterationTime(static_cast<double>(adjusted) / 1000.0);
  }
  state.counters["open_ms"] = openMs;
  state.counters["open_stall_ms"] = afterOpenMs;
  state.counters["adjust_ms"] = adjustMs;
  state.counters["worst_stall_ms"] = worstMs;
  state.counters["plot_ms"] = plotMs;
  ClearMessageAnswerer();
}
BENCHMARK(BM_NetFormAdjustAndPlot)
    ->Arg(1000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
