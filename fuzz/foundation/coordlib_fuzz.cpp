// Feeds arbitrary bytes to the coordinate library reader as the lines of a
// file, then checks that an update keeps every value it read, and that what
// was read survives being written and read again unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/coordlib.h"

namespace {

// Lines as the file loader splits them: at LF, CR LF or a lone CR.
qzv::StringList SplitLines(std::string_view bytes) {
  qzv::StringList lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find_first_of("\r\n");
    lines.emplace_back(bytes.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    const bool crLf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    bytes.remove_prefix(end + (crLf ? 2 : 1));
  }
  return lines;
}

qzv::StringList Write(const qzv::TSubNetCoords& subNets) {
  qzv::StringList lines{std::string(qzv::kCoordLibHeader) + "," + std::string(qzv::kCoordLibVersion)};
  for (const auto& subNet : subNets) {
    const qzv::StringList more = qzv::SubNetLines(subNet.name, subNet.points);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  return lines;
}

bool SameValue(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

bool SamePoints(const qzv::TGSIPoints& a, const qzv::TGSIPoints& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || !SameValue(a[i].x, b[i].x) || !SameValue(a[i].y, b[i].y) ||
        !SameValue(a[i].z, b[i].z) || a[i].code != b[i].code || a[i].note != b[i].note) {
      return false;
    }
  }
  return true;
}

bool SameLibrary(const qzv::TSubNetCoords& a, const qzv::TSubNetCoords& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || !SamePoints(a[i].points, b[i].points)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const qzv::CoordinateLibrary first = qzv::ParseCoordinateLibrary(SplitLines(bytes), "fuzz");
  if (!first.ok() || first.subNets.empty()) {
    return 0;
  }
  // An update keeps every value of the library as it was read and puts the
  // station after the free points.
  std::string error;
  const qzv::StringList updated =
      qzv::UpdatedLibraryLines(SplitLines(bytes), "fuzz", "FUZZ STATION", {}, error);
  qzv::TSubNetCoords expected = first.subNets;
  expected.insert(expected.begin() + 1, {"FUZZ STATION", {}});
  const qzv::CoordinateLibrary afterUpdate = qzv::ParseCoordinateLibrary(updated, "fuzz");
  if (!error.empty() || !afterUpdate.ok() || !SameLibrary(expected, afterUpdate.subNets)) {
    std::abort();
  }
  // Writing rounds the coordinates and tidies the texts once; after that a
  // write and a read must give back exactly the same library.
  const qzv::CoordinateLibrary second = qzv::ParseCoordinateLibrary(Write(first.subNets), "fuzz");
  const qzv::CoordinateLibrary third = qzv::ParseCoordinateLibrary(Write(second.subNets), "fuzz");
  if (!second.ok() || !third.ok() || !SameLibrary(second.subNets, third.subNets)) {
    std::abort();
  }
  return 0;
}
