#pragma once
// Comparison of two stations: the target points of "that" station carried
// into the frame of "this" station by a fitted plane transformation (scale
// held at 1), with optional robust removal of gross errors, and the
// remaining coordinate differences per common point.
#include <string>
#include <vector>

#include "foundation/points.h"
#include "network/transform.h"

namespace qzv {

struct TcompareRow {
  std::string name;
  coor_2 thisPoint;  // m, frame of "this"
  coor_2 thatPoint;  // m, frame of "that"
  double dX = 0;     // m
  double dY = 0;     // m
};

struct TcompareResult {
  bool estimated = false;  // false: no estimate (message says why)
  std::string message;
  StringList inputText;  // the estimator's input text
  StringList memo;       // "中误差:…" and, with gross errors, "有粗差:" and their texts
  StringList flaggedTexts;
  double sigma = 0;  // m
  double scalePpm = 0;
  double rotation = 0;    // d.ms
  double dx = 0, dy = 0;  // m
  std::vector<TcompareRow> rows;
};

// sigmaMm: expected standard error of a coordinate (mm, > 0); removeGross:
// robust estimation (function 2, critical value 2). Names match exactly.
TcompareResult CompareStations(const TGSIPoints& thisPoints, const TGSIPoints& thatPoints, double sigmaMm,
                               bool removeGross);

}  // namespace qzv
