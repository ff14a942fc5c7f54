// Results lines of a station file as the preview tree reads them, "方向置零"
// on every node, and the names taken from files and folders.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "observation/backup.h"
#include "observation/preview_tree.h"
#include "observation/station_list.h"
#include "observation/station_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qzv::PreviewTree tree{{qzv::PreviewTimeText(0), {}}};
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = text.substr(start, end - start);
    tree.push_back(qzv::PreviewTargetNode(line));
    (void)qzv::StationNameError(line);
    (void)qzv::RunFolderStation(line);
    (void)qzv::StandbyToggledName(line);
    start = end + 1;
  }
  for (int node = 0; node < static_cast<int>(tree.size()); ++node) {
    (void)qzv::ZeroDirections(tree, node);
  }
  return 0;
}
