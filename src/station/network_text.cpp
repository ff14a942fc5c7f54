#include "field_io.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/network_shapes.h"

namespace qzv {

namespace {

// Index of the first station line: not empty after trimming and without a
// ","; lines.size() when there is none.
std::size_t FirstStationLine(const StringList& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!Trim(lines[i]).empty() && lines[i].find(',') == std::string::npos) {
      return i;
    }
  }
  return lines.size();
}

struct HeightTarget {
  std::string name;
  double km = 0;
  double dh = 0;
};

void EmitStation(const std::string& station, const std::vector<HeightTarget>& targets, StringList& out) {
  for (const HeightTarget& t : targets) {
    out.push_back(station + "," + t.name + "," + Fixed(5, t.dh) + "," + Fixed(3, t.km));
  }
}

}  // namespace

StringList PlaneNetworkText(const StringList& network) {
  StringList out = network;
  const std::size_t first = FirstStationLine(out);
  for (std::size_t i = out.size(); i-- > first;) {
    if (ToUpperAscii(SplitTextAuto(out[i], 2)[1]) == "H") {
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return out;
}

StringList HeightNetworkText(const StringList& network) {
  StringList out;
  std::string station;
  std::vector<HeightTarget> targets;
  bool open = false;
  for (std::size_t i = FirstStationLine(network); i < network.size(); ++i) {
    if (Trim(network[i]).empty()) {
      continue;
    }
    const StringList f = SplitTextAuto(network[i], 3);
    const std::string code = ToUpperAscii(f[1]);
    if (f[1].empty()) {
      if (open) {
        EmitStation(station, targets, out);
      }
      station = f[0];
      targets.clear();
      open = true;
    } else if (code == "S" || code == "H") {
      std::size_t k = 0;
      for (; k < targets.size() && targets[k].name != f[0]; ++k) {
      }
      if (k == targets.size()) {
        targets.push_back({f[0], 0, 0});
      }
      if (code == "S") {
        targets[k].km = StrToFloatX(f[2]) / 1000;
      } else {
        targets[k].dh = StrToFloatX(f[2]);
      }
    }
  }
  if (open) {
    EmitStation(station, targets, out);
  }
  return out;
}

}  // namespace qzv
