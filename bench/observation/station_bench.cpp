// A whole station observed against the simulator with its instrument
// timing scaled: the worker must add almost nothing to the instrument's own
// time, and must not keep the processor busy while it waits.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "instrument/connect.h"
#include "observation/host.h"
#include "observation/meas_state.h"
#include "observation/modes.h"
#include "observation/point_learning.h"
#include "observation/worker.h"
#include "sim/simulator.h"

namespace qzv {
namespace {

constexpr double kTimeScale = 0.02;  // 50× faster than the instrument

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Answers every question with Yes and skips what cannot be measured.
class QuietHost : public DirectHost {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  PromptAnswer AskYesNoRetry(const std::string&, const std::string&) override { return PromptAnswer::No; }
  PromptAnswer AskYesNoRetryHelp(const std::string&, const std::string&) override { return PromptAnswer::No; }
  std::optional<std::string> InputText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void ShowMessage(const std::string&) override {}
  bool AskRetryIgnore(const std::string&, const std::string&) override { return false; }
  void AskAim(const std::string&) override {}
  RejectedAnswer AskRejected(const std::string&) override { return RejectedAnswer::skip; }
};

void BM_StationAgainstScaledInstrument(benchmark::State& state) {
  std::string text = sim::DemoSceneText();
  const auto at = text.find("neighbour");
  text.erase(at, text.find('\n', at) - at + 1);
  const sim::Scene scene = sim::ParseScene(text, "bench").scene;
  const std::string project = "/tmp/qzv_observation_bench";
  for (auto _ : state) {
    std::filesystem::remove_all(project);
    std::filesystem::create_directories(project);
    sim::SimOptions options;
    options.scene = scene;
    options.timeScale = kTimeScale;
    std::string err;
    auto link = std::make_unique<sim::InProcessSimulator>(sim::Simulator::Create(options, err));
    QuietHost host;
    std::unique_ptr<TTheodoliteServer> instrument;
    CommParams comm;
    ConnectOptions connect;
    connect.prompts = &host;
    connect.opener = link->Opener();
    ConnectInstrument(instrument, {"Leica", scene.model, scene.serialNo, 0, 0, kModeAutomatic}, comm,
                      connect);
    SelectMeasureMode(*instrument, kModeAutomatic);

    MeasurementDocument doc;
    doc.recording.projectDir = project;
    doc.recording.stationName = "A";
    doc.checkMode = CheckMode::manual;
    doc.station.pauseAfterDirection = 0;
    doc.station.pauseAfterSet = 0;
    doc.task.Append({"6,6,6", "T1,111,1.5,1", "T2,111,1.5,1", "T3,111,1.8,1", "T4,111,1.5,1", "T5,111,2.0,1",
                     "T6,111,1.3,1"});
    doc.task.Select(0);
    for (const sim::Prism& p : link->simulator().instrument().prisms()) {
      SetLearnedPosition(doc.learnGrid, p.name, p.azimuth - scene.orientation, p.zenith, p.slope);
    }
    const double instrumentBefore = link->simulator().InstrumentTimeMs();
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    auto worker = StartMeasurement(doc, *instrument, host);
    worker->WaitFinished(std::chrono::minutes(10));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double instrumentScaled =
        (link->simulator().InstrumentTimeMs() - instrumentBefore) / 1000 * kTimeScale;
    state.counters["wall_over_instrument"] = wall / instrumentScaled;
    state.counters["cpu_over_wall"] = cpu / wall;
    state.counters["instrument_s"] = instrumentScaled / kTimeScale;
  }
  std::filesystem::remove_all(project);
}
BENCHMARK(BM_StationAgainstScaledInstrument)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qzv
