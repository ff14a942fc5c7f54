#pragma once
// Plane similarity transformation between two frames and its least-squares
// estimate from common points (four parameters, scale free or held at 1,
// optionally robust).
#include "network/adjust_cal.h"

namespace qzv {

// X = b·x − a·y + dx; Y = a·x + b·y + dy with a = (1 + k)·sin θ,
// b = (1 + k)·cos θ.
class T2DRCdCnvtor {
 public:
  // kind 0: p1, p2 = dx, dy (m), p3 = scale (ppm), p4 = rotation (d.ms);
  // kind 1: p1, p2 = dx, dy, p3 = a, p4 = b.
  T2DRCdCnvtor(int kind, double p1, double p2, double p3, double p4);
  coor_2 Transform(const coor_2& point) const;

  double a = 0;
  double b = 1;
  double dx = 0;
  double dy = 0;
  double scalePpm = 0;
  double rotation = 0;  // d.ms
};

class T2DCnvtParam : public TadjustCal {
 public:
  T2DCnvtParam();

  int pairCount = 0;
  coor_2s sources;                // frame to be transformed
  coor_2s targets;                // reference frame
  twoarray sourceCov, targetCov;  // optional, 2·pairCount square (m²)
  bool freeScale = false;
  double resultDx = 0, resultDy = 0;  // m
  double resultScalePpm = 0;
  double resultRotation = 0;  // d.ms
  double resultSigma = 0;     // m

  void PrepareWeights() override;
  // Reads lines: header "sigma0(m),freeScale,function,critical", then
  // "name,X,Y,x,y" per point. Unreadable lines go to report.
  void LoadData() override;
  int HeaderLineCount() const override { return 1; }
  void Run() override;
  T2DRCdCnvtor MakeConverter() const;

 private:
  double parameters_[4] = {0, 0, 0, 1};  // dx, dy, a, b
};

}  // namespace qzv
