// Plane network adjustment of track-side and strip networks: reading,
// approximate coordinates, iteration and point standard errors.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <map>
#include <utility>

#include "network/net_results.h"
#include "network/plane_net.h"
#include "strip_network.h"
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

// Strip networks by point count and spacing of the extra known pairs (0: only
// the first pair is known).
const qzv::bench::TtrackNetwork& Strip(int points, int extraKnownEvery) {
  static std::map<std::pair<int, int>, qzv::bench::TtrackNetwork> cache;
  const std::pair<int, int> key{points, extraKnownEvery};
  auto it = cache.find(key);
  if (it == cache.end()) {
    it = cache.emplace(key, qzv::bench::MakeStripNetwork(points, 20261213u, extraKnownEvery)).first;
  }
  return it->second;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void MeasureAdjust(benchmark::State& state, const qzv::bench::TtrackNetwork& net) {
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

void MeasureApproximate(benchmark::State& state, const qzv::bench::TtrackNetwork& net) {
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

void BM_TrackAdjust(benchmark::State& state) {
  MeasureAdjust(state, Network(static_cast<int>(state.range(0))));
}

void BM_TrackApproximate(benchmark::State& state) {
  MeasureApproximate(state, Network(static_cast<int>(state.range(0))));
}

void BM_StripAdjust(benchmark::State& state) {
  MeasureAdjust(state, Strip(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

void BM_StripApproximate(benchmark::State& state) {
  MeasureApproximate(state, Strip(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

}  // namespace

BENCHMARK(BM_TrackAdjust)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrackApproximate)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Strips of 250 to 2,000 points, with only the first pair known and with a
// known pair every 200 points.
BENCHMARK(BM_StripAdjust)
    ->ArgsProduct({{250, 500, 1000, 2000}, {0, 200}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StripApproximate)
    ->ArgsProduct({{250, 500, 1000, 2000}, {0, 200}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
