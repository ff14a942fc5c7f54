// Station file parsing, reductions and checks of a large station, and the
// network text of many station files.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "station/checks.h"
#include "station/network_shapes.h"
#include "station/results.h"
#include "station/station_file.h"
#include "synthetic_station.h"

namespace qzv {
namespace {

void BM_ParseReduceCheck12x30(benchmark::State& state) {
  const StationContent s = bench::SyntheticStation("BIG", 12, 30);
  const StringList lines = StationToLines(s.names, bench::SyntheticHeader(), s.data);
  const TsurveyLimits limits = ApplyGradeDefaults({}, 2);
  for (auto _ : state) {
    auto read = LinesToStation(lines, false);
    const StationMeans means = ComputeStationMeans(read.value.data);
    const StationCheck check = CheckStation(read.value.data, limits, false);
    benchmark::DoNotOptimize(means);
    benchmark::DoNotOptimize(check);
  }
}
BENCHMARK(BM_ParseReduceCheck12x30)->Unit(benchmark::kMillisecond);

void BM_WriteStation12x30(benchmark::State& state) {
  const StationContent s = bench::SyntheticStation("BIG", 12, 30);
  for (auto _ : state) {
    benchmark::DoNotOptimize(StationToLines(s.names, bench::SyntheticHeader(), s.data));
  }
}
BENCHMARK(BM_WriteStation12x30)->Unit(benchmark::kMillisecond);

// A station of two sets over many targets: reading, means, checks and the
// results section grow linearly with the number of targets.
void BM_ParseReduceCheckTargets(benchmark::State& state) {
  const StationContent s = bench::SyntheticStation("WIDE", 2, static_cast<int>(state.range(0)));
  const StringList lines = StationToLines(s.names, bench::SyntheticHeader(), s.data);
  const TsurveyLimits limits = ApplyGradeDefaults({}, 2);
  for (auto _ : state) {
    auto read = LinesToStation(lines, false);
    const StationMeans means = ComputeStationMeans(read.value.data);
    const StationCheck check = CheckStation(read.value.data, limits, false);
    benchmark::DoNotOptimize(StationResultsLines(read.value.names, read.value.data));
    benchmark::DoNotOptimize(means);
    benchmark::DoNotOptimize(check);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseReduceCheckTargets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// 1,000 results sections: 250 stations observed in four files each.
TstnResults ManySections() {
  TstnResults results;
  const StationContent s = bench::SyntheticStation("S", 2, 10);
  const StringList section = StationResultsLines(s.names, s.data);
  for (int i = 0; i < 1000; ++i) {
    StringList copy = section;
    copy[0] = "@S" + std::to_string(i % 250);
    results.push_back(std::move(copy));
  }
  return results;
}

void BM_NetworkFromStations1000(benchmark::State& state) {
  const TstnResults results = ManySections();
  for (auto _ : state) {
    benchmark::DoNotOptimize(NetworkFromStations(results));
  }
}
BENCHMARK(BM_NetworkFromStations1000)->Unit(benchmark::kMillisecond);

// The same from 1,000 station files on disk, as the main window does.
void BM_NetworkFromStationFiles1000(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "qzv_station_bench";
  std::filesystem::create_directories(dir);
  const StationContent s = bench::SyntheticStation("S", 2, 10);
  std::vector<std::string> files;
  for (int i = 0; i < 1000; ++i) {
    StringList lines = StationToLines(s.names, bench::SyntheticHeader(), s.data);
    lines[0] = "*S" + std::to_string(i % 250);
    files.push_back((dir / ("S" + std::to_string(i) + ".txt")).string());
    std::ofstream out(files.back(), std::ios::binary);  // no flush to disk per file: only setup
    for (const std::string& line : lines) {
      out << line << "\r\n";
    }
  }
  for (auto _ : state) {
    TstnResults results;
    for (const std::string& f : files) {
      results.push_back(ReadStationResults(f));
    }
    benchmark::DoNotOptimize(NetworkFromStations(results));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NetworkFromStationFiles1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qzv
