// Task files as they are opened: the strict reader either refuses the lines
// or takes a task that the writer writes back into lines the reader takes
// again as the same task; every target line is turned into observation
// codes and a header again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/lists.h"
#include "foundation/text.h"
#include "observation/task_file.h"
#include "observation/task_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qzv::StringList lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::string error;
  const qzv::TaskFile task = qzv::ReadTaskLines(lines, "fuzz.tsk", error);
  if (!error.empty()) {
    return 0;
  }
  // Round trip: what was taken is written and read back unchanged.
  std::string again;
  const qzv::TaskFile reread = qzv::ReadTaskLines(qzv::TaskFileLines(task), "again.tsk", again);
  if (!again.empty() || reread.stationName != task.stationName || reread.sets != task.sets) {
    std::abort();
  }
  qzv::StringList names;
  for (const qzv::TaskSet& set : task.sets) {
    qzv::TaskGrid rows = qzv::TaskGridOfSet(set);
    for (const qzv::TaskRow& row : rows) {
      if (!qzv::TaskRowError(row).empty()) {
        std::abort();  // the reader took a row the editor refuses
      }
      (void)qzv::ParseObservationCode(row.code);
      (void)qzv::NextName(row.name, 1);
    }
    (void)qzv::ValidateTaskNames(rows, task.stationName);
    (void)qzv::BuildSetFromGrid(rows, task.stationName, names);
  }
  return 0;
}
