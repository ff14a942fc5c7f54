#pragma once
// Tolerances of the network form: angular closure limits of loops and
// traverses by plane grade, forward/back differences by height grade.
#include <string>
#include <string_view>
#include <vector>

#include "network/plane_net.h"

namespace qzv {

// Direction standard error (″) of a plane grade "二等", "精密", "三等",
// "四等", "一级"; NaN for another name.
double PlaneGradeSigma(std::string_view grade);
// Caption of a plane grade as the form lists it, e.g. "三等(1.8\")".
std::string PlaneGradeCaption(std::string_view grade);
// Angular closure limit (″) 2·√(N − 2)·m for a loop list of N entries.
double AngularClosureLimit(int entries, double sigma);
// Factor k (mm) of the forward/back height limit k·√(D/1000) of a height
// grade "二等", "三等", "四等", "五等"; NaN for another name.
double HeightGradeFactor(std::string_view grade);

// The loop list of names: blank rows skipped, names upper-cased and looked
// up (−1 when absent).
oneArrayInt LoopIndices(const TplaneNetAdjust& net, const StringList& rows);

// Factor c (mm) of the height closure limit c·√L (L in km, the length of
// the loop or traverse) of a height grade "二等", "三等", "四等", "五等";
// NaN for another name.
double HeightClosureFactor(std::string_view grade);

// The closures of a hand-built loop or traverse, checked against the limits
// of a plane grade (directions) and a height grade (fh).
struct TclosureCheck {
  std::string error;  // why nothing was computed; empty on success
  TloopClosure closure;
  int entries = 0;
  double faSeconds = 0;
  double limitSeconds = 0;
  bool within = false;  // |fa| < limit
  double lengthKm = 0;  // the legs whose height differences make fh
  double heightLimitMm = 0;
};
// rows as LoopIndices takes them. An unknown point, fewer than three points
// or a traverse whose end points have no coordinates give an error.
TclosureCheck CheckLoopClosure(const TplaneNetAdjust& net, const StringList& rows,
                               std::string_view planeGrade, std::string_view heightGrade);

// One pair observed both ways.
struct TdifferenceRow {
  std::string from, to;   // lower index first
  double forward = 0;     // m
  double back = 0;        // m
  double difference = 0;  // mm
  bool hasOther = false;
  double other = 0;      // distances: mean height difference; heights: mean distance (m)
  bool checked = false;  // heights only
  bool ok = true;        // within k·√(D/1000)
};

// Forward/back differences of distances (heights = false) or height
// differences with the tolerance factor k (mm).
std::vector<TdifferenceRow> DifferenceList(const TplaneNetAdjust& net, bool heights, double k);

// A network object for the difference list: averaging of reciprocal
// distances and height differences on, observations parsed.
void BuildDifferenceNetwork(TplaneNetAdjust& net, const StringList& lines);

}  // namespace qzv
