// Arbitrary station files through the record tables: whatever a station file
// holds, every table is a layout that reads without a problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reports/layout.h"
#include "reports/record_tables.h"
#include "reports/report_export.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

qzv::StringList Lines(std::string_view text) {
  qzv::StringList lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) {
    return 0;
  }
  const qzv::Parsed<qzv::TReportStation> station =
      qzv::ReadReportStation(Lines(std::string_view(reinterpret_cast<const char*>(data), size)), "fuzz");
  if (!station.ok()) {
    Check(!station.error.empty());
    return 0;
  }
  for (const qzv::RecordTable t : qzv::kRecordTableOrder) {
    const qzv::TLayout layout = qzv::ParseLayout(qzv::RecordTableLines(t, station.value));
    Check(layout.problems.empty());
  }
  const qzv::TReportBook book = qzv::BuildReportWorkbook(
      {{"fuzz.txt", station.value}}, {std::begin(qzv::kRecordTableOrder), std::end(qzv::kRecordTableOrder)},
      "fuzz.xlsx");
  Check(book.Problems().empty());
  return 0;
}
