// Plane network adjustment of track-side networks: reading, approximate
// coordinates, iteration and point standard errors.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <map>

#include "network/net_results.h"
#include "network/plane_net.h"
#include "track_network.h"

namespace {

const qzv::bench::TtrackNetwork& Network(int points) {
  static std::map<int, qzv::bench::TtrackNetwork> cache;
  auto it = cache.find(points);
  if (it == cache.end()) {
    it = cache.emplace(points, qzv::bench::MakeTrackNetwork(points, 20261213u)).first;
  }
  return it->second;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_TrackAdjust(benchmark::State& state) {
  const qzv::bench::TtrackNetwork& net = Network(static_cast<int>(state.range(0)));
  double worst = 0;
  int status = 0;
  for (auto _ : state) {
    qzv::TplaneNetAdjust adjust(net.text);
    adjust.Adjust();
    const qzv::TnetworkResult result = qzv::CollectResults(adjust);
    benchmark::DoNotOptimize(result.points.data());
    status = adjust.status;
    state.PauseTiming();
    worst = 0;
    for (const auto& truth : net.truth) {
      const int p = adjust.IndexOfPoint(truth.name);
      if (p >= 0) {
        worst = std::max(
            worst, std::hypot(adjust.coordinates[2 * p] - truth.x, adjust.coordinates[2 * p + 1] - truth.y));
      }
    }
    state.ResumeTiming();
  }
  state.counters["observations"] = net.observations;
  state.counters["status"] = status;
  state.counters["max_error_mm"] = worst * 1000;
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_TrackApproximate(benchmark::State& state) {
  const qzv::bench::TtrackNetwork& net = Network(static_cast<int>(state.range(0)));
  int left = 0;
  for (auto _ : state) {
    qzv::TplaneNetAdjust adjust(net.text);
    adjust.PrepareNames();
    adjust.ParseObservations();
    left = adjust.ApproximateCoordinates();
    benchmark::DoNotOptimize(adjust.coordinates.data());
  }
  state.counters["left"] = left;
}

}  // namespace

BENCHMARK(BM_TrackAdjust)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrackApproximate)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
