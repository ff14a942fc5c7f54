// Task files as they are opened: the sets are grouped and every target line
// is turned into observation codes and a header again.

#include <cstddef>
#include <cstdint>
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
  const qzv::TaskFile task = qzv::TaskFileFromLines(lines);
  qzv::StringList names;
  for (const qzv::TaskSet& set : task.sets) {
    qzv::TaskGrid rows;
    for (std::size_t i = 1; i < set.size(); ++i) {
      const qzv::StringList f = qzv::SplitText(set[i], ",", 4);
      rows.push_back({f[0], f[1], f[2], f[3]});
      (void)qzv::ParseObservationCode(f[1]);
      (void)qzv::NextName(f[0], 1);
    }
    (void)qzv::ValidateTaskNames(rows, task.stationName);
    (void)qzv::BuildSetFromGrid(rows, task.stationName, names);
  }
  (void)qzv::TaskFileLines(task);
  return 0;
}
