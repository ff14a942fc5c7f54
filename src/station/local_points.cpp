#include <cmath>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/network_shapes.h"

namespace qzv {

TGSIPoints BlockToLocalPoints(const StringList& block, double x, double y, double h, double orientation) {
  TGSIPoints points;
  TGSIPoint station;
  station.name = CutToBytes(block.empty() ? std::string() : Trim(block[0]), kPointNameBytes);
  station.x = x;
  station.y = y;
  station.z = h;
  station.code = 77;
  points.push_back(station);

  StringList names;  // upper case, in order of first appearance
  StringList shown;
  TstntgtPoints targets;
  for (std::size_t i = 1; i < block.size(); ++i) {
    const std::string line = Trim(block[i]);
    if (line.empty()) {
      continue;
    }
    const StringList f = SplitTextAuto(line, 3);
    const std::string key = ToUpperAscii(f[0]);
    std::size_t k = 0;
    for (; k < names.size() && names[k] != key; ++k) {
    }
    if (k == names.size()) {
      names.push_back(key);
      shown.push_back(f[0]);
      targets.emplace_back();
    }
    TstnTgtpoint& t = targets[k];
    const std::string code = ToUpperAscii(Trim(f[1]));
    if (code == "L") {
      t.hasDir = true;
      t.dir = DmsToRad(StrToFloatX(f[2]));
    } else if (code == "S") {
      t.hasDist = true;
      t.dist = StrToFloatX(f[2]);
    } else if (code == "H") {
      t.hasHeight = true;
      t.dh = StrToFloatX(f[2]);
    }
  }

  bool offsetFixed = false;
  double offset = 0;
  for (std::size_t j = 0; j < targets.size(); ++j) {
    const TstnTgtpoint& t = targets[j];
    TGSIPoint p;
    p.name = CutToBytes(shown[j], kPointNameBytes);
    if (t.hasDir && t.hasDist) {
      if (!offsetFixed) {
        offset = orientation >= 0 ? orientation - t.dir : 0;
        offsetFixed = true;
      }
      const double a = t.dir + offset;
      p.x = x + t.dist * std::cos(a);
      p.y = y + t.dist * std::sin(a);
      p.code = 70;
    }
    if (t.hasHeight) {
      p.z = h + t.dh;
      p.code = static_cast<std::uint8_t>(p.code + 7);
    }
    points.push_back(p);
  }
  return points;
}

}  // namespace qzv
