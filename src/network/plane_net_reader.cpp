// Reader of the network text: names, header, known points and observations.
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "network/plane_net.h"
#include "number_text.h"

namespace qzv {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A line with a separator is data; a line without one names a station.
bool HasSeparator(const std::string& line) {
  return line.find(FieldSeparator) != std::string::npos;
}

std::string FirstField(const std::string& line) {
  return Trim(SplitText(line, kFieldSeparatorText, 1)[0]);
}

// The key does not depend on order: (5, 2) and (2, 5) both give 2·2³² + 5, so a pair maps to one
// row whichever end measured it.
std::uint64_t PairKey(int a, int b) {
  const auto lo = static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b)));
  const auto hi = static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::max(a, b)));
  return (lo << 32) | hi;
}

// Lines before the returned index are the header and the known points. It returns the line count
// when no station line exists.
int FirstStationLine(const StringList& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!HasSeparator(lines[i])) {
      return static_cast<int>(i);
    }
  }
  return static_cast<int>(lines.size());
}

}  // namespace

// Rewrites netLines in place, trimmed, upper-cased and without blank lines, so later readers see
// the same indices. Names come from the first field of every station and observation line, sorted
// and deduplicated. t here covers coordinates only; SolveNetwork adds the orientation unknowns.
void TplaneNetAdjust::PrepareNames() {
  StringList cleaned;
  for (const std::string& line : netLines) {
    std::string upper = ToUpperAscii(Trim(line));
    if (!upper.empty()) {
      cleaned.push_back(std::move(upper));
    }
  }
  netLines = std::move(cleaned);
  const int k = FirstStationLine(netLines);
  // Only a point with both plane coordinates is held fixed; one given with
  // its height alone stays an unknown point of the plane network.
  StringList known;
  for (int i = 1; i < k; ++i) {
    const StringList f = SplitText(netLines[static_cast<std::size_t>(i)], kFieldSeparatorText, 3);
    if (IsNumberText(f[1]) && IsNumberText(f[2])) {
      known.push_back(Trim(f[0]));
    }
  }
  names.clear();
  for (std::size_t i = static_cast<std::size_t>(k); i < netLines.size(); ++i) {
    names.push_back(FirstField(netLines[i]));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  unknownPoints = SplitKnownUnknown(known);
  t = 2 * unknownPoints;
}

// Finds the row of the pair in either direction, or −1 if there is none.
int TplaneNetAdjust::PairIndex(bool height, int a, int b) const {
  const auto& index = height ? heightIndex_ : distanceIndex_;
  const auto it = index.find(PairKey(a, b));
  return it == index.end() ? -1 : it->second;
}

void TplaneNetAdjust::AddDistance(int station, int target, double value, double sigma) {
  if (!averageReciprocal) {
    distances.pairs.push_back({station, target});
    distances.values.push_back({value, sigma});
    distanceIndex_.emplace(PairKey(station, target), static_cast<int>(distances.pairs.size()) - 1);
    return;
  }
  const bool forward = station < target;
  int row = PairIndex(false, station, target);
  if (row < 0) {
    distances.pairs.push_back({std::min(station, target), std::max(station, target)});
    distances.values.push_back({value, sigma, 0.0, sigma, 0.0, -sigma});
    distances.values.back()[forward ? 4 : 2] = value;
    distanceSums_.emplace_back(0.0, 0.0);
    row = static_cast<int>(distances.pairs.size()) - 1;
    distanceIndex_.emplace(PairKey(station, target), row);
  } else {
    onearray& v = distances.values[static_cast<std::size_t>(row)];
    v[forward ? 4 : 2] = value;
    v[5] = sigma;
  }
  onearray& v = distances.values[static_cast<std::size_t>(row)];
  auto& sums = distanceSums_[static_cast<std::size_t>(row)];
  // A fixed measurement (sigma ≤ 0) overrides the mean and marks the row fixed.
  if (sigma <= 0) {
    v[0] = value;
    v[1] = 0;
    return;
  }
  if (v[1] <= 0) {
    return;  // a fixed distance stays fixed
  }
  sums.first += 1.0 / (sigma * sigma);
  sums.second += value / (sigma * sigma);
  v[0] = sums.second / sums.first;
  v[1] = std::sqrt(1.0 / sums.first);
}

// Values are normalised to the lower→higher index direction. Column 4 keeps the negated value of a
// later measurement. The mean and sigma are weighted as for distances.
void TplaneNetAdjust::AddHeightDifference(int station, int target, double value, double sigma) {
  const double normalised = station < target ? value : -value;
  int row = PairIndex(true, station, target);
  if (row < 0) {
    heights.pairs.push_back({std::min(station, target), std::max(station, target)});
    heights.values.push_back({normalised, sigma, normalised, sigma, 0.0, -sigma});
    heightSums_.emplace_back(0.0, 0.0);
    row = static_cast<int>(heights.pairs.size()) - 1;
    heightIndex_.emplace(PairKey(station, target), row);
  } else {
    onearray& v = heights.values[static_cast<std::size_t>(row)];
    v[4] = -normalised;
    v[5] = sigma;
  }
  onearray& v = heights.values[static_cast<std::size_t>(row)];
  auto& sums = heightSums_[static_cast<std::size_t>(row)];
  const double weight = 1.0 / (sigma * sigma);
  // A weight that is not finite leaves the mean and sums unchanged.
  if (!std::isfinite(weight)) {
    return;
  }
  sums.first += weight;
  sums.second += normalised * weight;
  v[0] = sums.second / sums.first;
  v[1] = std::sqrt(1.0 / sums.first);
}

// Clears every container and index so the text can be parsed again. Coordinates and heights stay
// NaN unless a known-point line gives them. Valid header values replace dirSigma, distA and distB.
void TplaneNetAdjust::ParseObservations() {
  if (names.empty()) {
    PrepareNames();
  }
  directions.clear();
  distances = TDistanceData{};
  distances.averaged = averageReciprocal;
  heights = TDistanceData{};
  heights.averaged = true;
  azimuths = TAzimuthData{};
  besides.clear();
  distanceIndex_.clear();
  heightIndex_.clear();
  distanceSums_.clear();
  heightSums_.clear();
  coordinates.assign(static_cast<std::size_t>(2 * pointCount), kNaN);
  pointHeights.assign(static_cast<std::size_t>(pointCount), kNaN);

  const int k = FirstStationLine(netLines);
  if (!netLines.empty() && HasSeparator(netLines[0])) {
    const StringList header = SplitText(netLines[0], kFieldSeparatorText, 3);
    const double values[3] = {StrToFloatX(header[0]), StrToFloatX(header[1]), StrToFloatX(header[2])};
    if (values[0] > 0 && values[1] >= 0 && values[2] >= 0) {
      dirSigma = values[0];
      distA = values[1];
      distB = values[2];
    } else {
      AddMessage("网文件首行的精度参数无法读取，使用默认值: " + netLines[0]);
    }
  }
  for (int i = 1; i < k; ++i) {
    const std::string& line = netLines[static_cast<std::size_t>(i)];
    const StringList f = SplitText(line, kFieldSeparatorText, 4);
    const int index = IndexOfPoint(Trim(f[0]));
    if (index < 0) {
      continue;
    }
    // Both coordinates must be numeric before either is set; the height is read independently.
    if (!Trim(f[1]).empty() && !Trim(f[2]).empty()) {
      if (IsNumberText(f[1]) && IsNumberText(f[2])) {
        coordinates[static_cast<std::size_t>(2 * index)] = StrToFloatX(f[1]);
        coordinates[static_cast<std::size_t>(2 * index + 1)] = StrToFloatX(f[2]);
      } else {
        AddMessage("已知点坐标无法读取: " + line);
      }
    }
    if (!Trim(f[3]).empty() && IsNumberText(f[3])) {
      pointHeights[static_cast<std::size_t>(index)] = StrToFloatX(f[3]);
    }
  }

  int station = -1;
  for (std::size_t i = static_cast<std::size_t>(std::max(k, 0)); i < netLines.size(); ++i) {
    const std::string& line = netLines[i];
    if (!HasSeparator(line)) {
      // Each station line opens a new set. A preceding set with fewer than two directions is
      // reused, since one direction gives no angle. An unknown station name yields −1, which
      // rejects its observations.
      station = IndexOfPoint(line);
      if (!directions.empty() && directions.back().targets.size() < 2) {
        directions.back() = TDirectiondata{};
      } else {
        directions.emplace_back();
      }
      directions.back().station = station;
      continue;
    }
    const StringList f = SplitText(line, kFieldSeparatorText, 4);
    const int target = IndexOfPoint(Trim(f[0]));
    const std::string code = Trim(f[1]);
    const std::string value = Trim(f[2]);
    const std::string sigmaText = Trim(f[3]);
    const bool hasSigma = !sigmaText.empty();
    if (station < 0 || target < 0 || target == station) {
      AddMessage("观测记录的点名无效，已舍去: " + line);
      continue;
    }
    if (code == "B") {
      const int third = IndexOfPoint(value);
      if (third < 0) {
        AddMessage("观测记录的点名无效，已舍去: " + line);
      } else {
        besides.push_back({station, target, third});
      }
      continue;
    }
    const bool angular = code == "L" || code == "A";
    // Direction and azimuth values must also be valid DMS text; the other types need only be
    // numeric.
    const bool numberOk = angular ? IsNumberText(value) && IsDmsText(value) : IsNumberText(value);
    if (code != "L" && code != "S" && code != "H" && code != "A") {
      AddMessage("观测记录的类型无法识别，已舍去: " + line);
      continue;
    }
    if (!numberOk || (hasSigma && !IsNumberText(sigmaText))) {
      AddMessage("观测记录的数值无法读取，已舍去: " + line);
      continue;
    }
    const double v = StrToFloatX(value);
    const double sigma = StrToFloatX(sigmaText);
    if (code == "L") {
      TDirectiondata& set = directions.back();
      const double rad = DmsToRad(v);
      const double sd = hasSigma && sigma > 0 ? sigma : dirSigma;
      bool replaced = false;
      // A repeated target in the same set overwrites the earlier direction.
      for (std::size_t j = 0; j < set.targets.size(); ++j) {
        if (set.targets[j] == target) {
          set.values[j] = rad;
          set.sigmas[j] = sd;
          replaced = true;
        }
      }
      if (!replaced) {
        set.targets.push_back(target);
        set.values.push_back(rad);
        set.sigmas.push_back(sd);
      }
    } else if (code == "S") {
      if (!(v > 0)) {
        AddMessage("观测记录的数值无法读取，已舍去: " + line);
        continue;
      }
      // A missing sigma uses the distance model. An explicit sigma ≤ 0 passes through and makes
      // the distance fixed.
      AddDistance(station, target, v, hasSigma ? sigma : DistanceSigma(v));
    } else if (code == "H") {
      // Height differences without a positive sigma get 10.0.
      AddHeightDifference(station, target, v, hasSigma && sigma > 0 ? sigma : 10.0);
    } else {
      azimuths.pairs.push_back({station, target});
      // A missing or negative sigma becomes 0, which makes the azimuth fixed.
      azimuths.values.push_back({DmsToRad(v), hasSigma ? std::max(sigma, 0.0) : 0.0});
    }
  }
  // A trailing set with fewer than two directions is dropped.
  if (!directions.empty() && directions.back().targets.size() < 2) {
    directions.pop_back();
  }
}

}  // namespace qzv
