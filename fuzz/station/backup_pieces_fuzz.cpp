// Rebuilding from backup pieces: the input holds BAKINST.TXT and the pieces,
// separated by form feeds. A rebuilt station always reads back.

#include <cstdlib>

#include "fuzz_lines.h"
#include "station/station_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qzv;
  const std::string_view text = fuzz::AsText(data, size);
  std::vector<std::string_view> chunks;
  std::size_t start = 0;
  for (std::size_t ff = text.find('\f'); ff != std::string_view::npos; ff = text.find('\f', start)) {
    chunks.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  chunks.push_back(text.substr(start));
  std::vector<BackupPiece> pieces;
  for (std::size_t i = 1; i < chunks.size(); ++i) {
    pieces.push_back({"piece" + std::to_string(i), fuzz::SplitLines(chunks[i])});
  }
  const auto rebuilt = RebuildStationFromPieces(fuzz::SplitLines(chunks[0]), pieces);
  if (rebuilt.ok() && !rebuilt.value.empty() && !LinesToStation(rebuilt.value, false).ok()) {
    std::abort();
  }
  if (!rebuilt.ok() && !rebuilt.value.empty()) {
    std::abort();
  }
  return 0;
}
