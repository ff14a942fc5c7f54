// Station file parsing, reductions and checks of a large station, and the
// network text of many station files.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/angle.h"
#include "station/checks.h"
#include "station/network_shapes.h"
#include "station/results.h"
#include "station/station_file.h"

namespace qzv {
namespace {

// A station of `sets` sets over `targets` targets with closing, directions,
// zeniths and two distance readings per face, and a little noise.
StationContent SyntheticStation(const std::string& name, int sets, int targets) {
  StationContent s;
  s.names.push_back(name);
  for (int t = 1; t <= targets; ++t) {
    s.names.push_back("P" + std::to_string(t));
  }
  unsigned noise = 12345;
  const auto jitter = [&noise]() {  // about ±1.5″ in radians
    noise = noise * 1103515245u + 12345u;
    return ((noise >> 16) % 3000 / 1000.0 - 1.5) / kSecondsPerRadian;
  };
  for (int k = 0; k < sets; ++k) {
    Tgeneral1Set set;
    set.instHeight = 1.5f;
    set.pressure = 1013.0f;
    set.temperature = 12.0f;
    set.atmPressureFactor = 3876.0f;
    set.startTime = 45000.3 + k * 0.01;
    set.endTime = 0.31 + k * 0.01;
    const double orient = kPi / sets * k;
    for (int t = 0; t <= targets; ++t) {
      const int p = t == targets ? 1 : t + 1;
      const double hz = orient + kTwoPi * (p - 1) / targets + jitter();
      const double z = DegToRad(88.0 + 0.1 * p) + jitter();
      const double d = 100.0 + 10 * p;
      TgeneralSurvey g;
      g.pntIndex = p;
      g.dirCount = 1;
      g.zenCount = 1;
      g.distCount = 2;
      g.values = {RadToDms(hz),         RadToDms(z), d + jitter(), d,  RadToDms(hz + kPi),
                  RadToDms(kTwoPi - z), d,           d + jitter(), 1.5};
      g.pressure = 1008.0f;
      g.temperature = 18.0f;
      g.prismName = "1";
      g.prismConst = -30;
      set.points.push_back(g);
    }
    s.data.push_back(set);
  }
  return s;
}

StationHeader Header() {
  StationHeader h;
  h.surveyKind = "CONTROL";
  h.maker = "Leica";
  h.model = "TS30";
  h.atmPressureFactor = "3876.0";
  return h;
}

void BM_ParseReduceCheck12x30(benchmark::State& state) {
  const StationContent s = SyntheticStation("BIG", 12, 30);
  const StringList lines = StationToLines(s.names, Header(), s.data);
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
  const StationContent s = SyntheticStation("BIG", 12, 30);
  for (auto _ : state) {
    benchmark::DoNotOptimize(StationToLines(s.names, Header(), s.data));
  }
}
BENCHMARK(BM_WriteStation12x30)->Unit(benchmark::kMillisecond);

// 1,000 results sections: 250 stations observed in four files each.
TstnResults ManySections() {
  TstnResults results;
  const StationContent s = SyntheticStation("S", 2, 10);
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
  const StationContent s = SyntheticStation("S", 2, 10);
  std::vector<std::string> files;
  for (int i = 0; i < 1000; ++i) {
    StringList lines = StationToLines(s.names, Header(), s.data);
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
