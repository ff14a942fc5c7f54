// Cost of the exchange against the in-process simulator: the client's
// overhead per request at time scale 0, and one whole pointing at time
// scale 1 compared with the instrument time the simulator spent.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>

#include "foundation/angle.h"
#include "instrument/connect.h"
#include "sim/simulator.h"

namespace {

using namespace qzv;

struct Rig {
  explicit Rig(double timeScale) {
    sim::SimOptions options;
    options.model = "TS30";
    options.timeScale = timeScale;
    std::string err;
    inProcess = std::make_unique<sim::InProcessSimulator>(sim::Simulator::Create(options, err));
    CommParams comm;
    comm.timeoutSec = 5;
    ConnectInstrument(instr, {"Leica", "TS30", "", 0, 0, 2}, comm, {nullptr, nullptr, inProcess->Opener()});
  }
  std::unique_ptr<sim::InProcessSimulator> inProcess;
  std::unique_ptr<TTheodoliteServer> instr;
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// One request and its reply (the face query), instrument time zero.
void BM_ExchangeOverhead(benchmark::State& state) {
  Rig rig(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.instr->IsFaceLeft());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExchangeOverhead)->Unit(benchmark::kMicrosecond);

// Turn, fine aim, distance and angles on a target at the real pace of the
// instrument; counters compare the client's wall and CPU time with the
// instrument time the simulator spent.
void BM_PointingAtTimeScale1(benchmark::State& state) {
  Rig rig(1);
  sim::Simulator& simulator = rig.inProcess->simulator();
  const sim::Prism& target = *simulator.instrument().FindPrism("T6");
  double wallMs = 0;
  double cpuMs = 0;
  double instrumentMs = 0;
  for (auto _ : state) {
    const double instrumentBefore = simulator.InstrumentTimeMs();
    const double cpuBefore = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    rig.instr->TurnTo(0, target.azimuth, target.zenith);
    rig.instr->FineAim(0.05, 0.05);
    rig.instr->MeasureDistance(1);
    rig.instr->MeasureAngles();
    wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cpuMs += ThreadCpuMs() - cpuBefore;
    instrumentMs += simulator.InstrumentTimeMs() - instrumentBefore;
  }
  state.counters["wall_ms"] = wallMs / static_cast<double>(state.iterations());
  state.counters["instrument_ms"] = instrumentMs / static_cast<double>(state.iterations());
  state.counters["wall_over_instrument_pct"] = 100 * (wallMs - instrumentMs) / instrumentMs;
  state.counters["client_cpu_pct"] = 100 * cpuMs / wallMs;
}
BENCHMARK(BM_PointingAtTimeScale1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
