// The record tables of a station over many targets, as `report --layout`
// prints them: reading the stored station and laying out every table.
#include <benchmark/benchmark.h>

#include "reports/record_tables.h"
#include "reports/report_export.h"
#include "synthetic_station.h"

namespace qzv {
namespace {

void BM_RecordTablesTargets(benchmark::State& state) {
  const StationContent s = bench::SyntheticStation("WIDE", 2, static_cast<int>(state.range(0)));
  const StringList lines = StationToLines(s.names, bench::SyntheticHeader(), s.data);
  const std::vector<RecordTable> tables(std::begin(kRecordTableOrder), std::end(kRecordTableOrder));
  for (auto _ : state) {
    Parsed<TReportStation> station = ReadReportStation(lines, "WIDE.txt");
    const StringList layout = StationReportLines({"WIDE.txt", std::move(station.value)}, tables);
    benchmark::DoNotOptimize(layout.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RecordTablesTargets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace qzv
