#pragma once
// Named points with plane coordinates, height, code and note.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qzv {

inline constexpr std::size_t kPointNameBytes = 16;
inline constexpr std::size_t kPointNoteBytes = 80;

struct TGSIPoint {
  std::string name;  // at most 16 bytes, cut at a character boundary
  double x = 0;      // northing, m
  double y = 0;      // easting, m
  double z = 0;      // height, m
  std::uint8_t code = 0;
  std::string note;  // at most 80 bytes
};
using TGSIPoints = std::vector<TGSIPoint>;

// One named group of points, normally the targets of one station in that
// station's own frame.
struct TsubNetCoord {
  std::string name;
  TGSIPoints points;
};
using TSubNetCoords = std::vector<TsubNetCoord>;

// Index of the first point whose name equals name in ASCII upper case, or −1.
int FindPoint(std::string_view name, const TGSIPoints& points);
// 0: code 0; 1: units only; 2: tens only; 3: tens and units (determined points).
int CodeClass(int code);
int PointCodeClass(const TGSIPoint& p);

}  // namespace qzv
