#include "network/closure_limits.h"

#include <cmath>
#include <limits>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"

namespace qzv {

namespace {

struct Tgrade {
  std::string_view name;
  double value;
};

// One value for grade 一级 in caption and limit.
constexpr Tgrade kPlaneGrades[] = {{"二等", 1.0}, {"精密", 1.3}, {"三等", 1.8}, {"四等", 2.5}, {"一级", 5.0}};
constexpr Tgrade kHeightGrades[] = {{"二等", 10}, {"三等", 25}, {"四等", 40}, {"五等", 60}};
// Closure of a loop or of a line between known points, c·√L mm: the
// levelling table of the engineering survey standard, whose 四等 and 五等
// values are also those of its trigonometric levelling table.
constexpr Tgrade kHeightClosureGrades[] = {{"二等", 4}, {"三等", 12}, {"四等", 20}, {"五等", 30}};

template <std::size_t N>
double Lookup(const Tgrade (&grades)[N], std::string_view name) {
  for (const Tgrade& g : grades) {
    if (g.name == name) {
      return g.value;
    }
  }
  return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

double PlaneGradeSigma(std::string_view grade) {
  return Lookup(kPlaneGrades, grade);
}

std::string PlaneGradeCaption(std::string_view grade) {
  return std::string(grade) + "(" + FormatNum(0, 15, PlaneGradeSigma(grade)) + "\")";
}

double AngularClosureLimit(int entries, double sigma) {
  return 2.0 * std::sqrt(std::max(0, entries - 2)) * sigma;
}

double HeightGradeFactor(std::string_view grade) {
  return Lookup(kHeightGrades, grade);
}

double HeightClosureFactor(std::string_view grade) {
  return Lookup(kHeightClosureGrades, grade);
}

TclosureCheck CheckLoopClosure(const TplaneNetAdjust& net, const StringList& rows,
                               std::string_view planeGrade, std::string_view heightGrade) {
  TclosureCheck out;
  const oneArrayInt loop = LoopIndices(net, rows);
  std::size_t k = 0;
  for (const std::string& row : rows) {
    if (Trim(row).empty()) {
      continue;
    }
    if (loop[k++] < 0) {
      out.error = "点 " + Trim(row) + " 不在网中";
      return out;
    }
  }
  out.entries = static_cast<int>(loop.size());
  if (loop.size() < 3) {
    out.error = "组环至少需要三个点";
    return out;
  }
  out.closure = net.LoopClosure(loop);
  if (std::isnan(out.closure.fa) || std::isnan(out.closure.fx)) {
    out.error = "导线两端的已知点缺少坐标";
    return out;
  }
  out.faSeconds = out.closure.fa * kSecondsPerRadian;
  out.limitSeconds = AngularClosureLimit(out.entries, PlaneGradeSigma(planeGrade));
  out.within = std::fabs(out.faSeconds) < out.limitSeconds;
  // The legs LoopClosure sums for fh: all but the repeated one of a loop,
  // the ones between start and end of a traverse.
  const std::size_t m = loop.size() - 1;
  const bool closed = loop[m - 1] == loop[0] && loop[m] == loop[1];
  for (std::size_t i = closed ? 0 : 1; i + 2 <= m; ++i) {
    out.lengthKm += net.Distance(loop[i], loop[i + 1], 0) / 1000.0;
  }
  out.heightLimitMm = HeightClosureFactor(heightGrade) * std::sqrt(out.lengthKm);
  return out;
}

oneArrayInt LoopIndices(const TplaneNetAdjust& net, const StringList& rows) {
  oneArrayInt loop;
  for (const std::string& row : rows) {
    const std::string name = ToUpperAscii(Trim(row));
    if (!name.empty()) {
      loop.push_back(net.IndexOfPoint(name));
    }
  }
  return loop;
}

std::vector<TdifferenceRow> DifferenceList(const TplaneNetAdjust& net, bool heights, double k) {
  std::vector<TdifferenceRow> rows;
  const TDistanceData& data = heights ? net.heights : net.distances;
  for (std::size_t i = 0; i < data.pairs.size(); ++i) {
    const onearray& v = data.values[i];
    if (v.size() < 6) {
      continue;
    }
    const bool twoWay = heights ? (v[3] > 0 && v[5] > 0) : (v[2] > 0 && v[4] > 0);
    if (!twoWay) {
      continue;
    }
    const int a = std::min(data.pairs[i].from, data.pairs[i].to);
    const int b = std::max(data.pairs[i].from, data.pairs[i].to);
    TdifferenceRow row;
    row.from = net.names[static_cast<std::size_t>(a)];
    row.to = net.names[static_cast<std::size_t>(b)];
    row.forward = v[2];
    row.back = v[4];
    if (heights) {
      row.difference = (v[2] + v[4]) * 1000.0;
      const double distance = net.Distance(a, b, 0);
      row.hasOther = distance != 0;
      row.other = distance;
      row.checked = true;
      row.ok = !(std::fabs(row.difference) > k * std::sqrt(distance / 1000.0));
    } else {
      row.difference = (v[4] - v[2]) * 1000.0;
      const double h = net.HeightDifference(a, b);
      row.hasOther = h != TplaneNetAdjust::kNoHeightDifference;
      row.other = row.hasOther ? h : 0.0;
    }
    rows.push_back(row);
  }
  return rows;
}

void BuildDifferenceNetwork(TplaneNetAdjust& net, const StringList& lines) {
  net.netLines = lines;
  net.names.clear();
  net.averageReciprocal = true;
  net.ParseObservations();
}

}  // namespace qzv
