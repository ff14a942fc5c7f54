#include "network/transform.h"

#include <algorithm>
#include <cmath>

#include "foundation/angle.h"
#include "foundation/matrix.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "number_text.h"

namespace qzv {

T2DRCdCnvtor::T2DRCdCnvtor(int kind, double p1, double p2, double p3, double p4) : dx(p1), dy(p2) {
  if (kind == 1) {
    a = p3;
    b = p4;
    scalePpm = (std::hypot(a, b) - 1.0) * 1e6;
    rotation = RadToDms(std::atan2(a, b));
  } else {
    scalePpm = p3;
    rotation = p4;
    const double theta = DmsToRad(p4);
    const double factor = 1.0 + p3 / 1e6;
    a = factor * std::sin(theta);
    b = factor * std::cos(theta);
  }
}

coor_2 T2DRCdCnvtor::Transform(const coor_2& point) const {
  return {b * point.x - a * point.y + dx, a * point.x + b * point.y + dy};
}

T2DCnvtParam::T2DCnvtParam() {
  for (double& p : parameters_) {
    Params.push_back(&p);
  }
}

void T2DCnvtParam::PrepareWeights() {
  double& pdx = parameters_[0];
  double& pdy = parameters_[1];
  double& pa = parameters_[2];
  double& pb = parameters_[3];
  if (iteration == 0) {
    pairCount = static_cast<int>(std::min(sources.size(), targets.size()));
    const int rows = 2 * pairCount;
    if (pairCount >= 2) {
      twoarray m = MatZero(4, 4);
      twoarray rhs = MatZero(4, 1);
      for (int i = 0; i < 2; ++i) {
        const coor_2& src = sources[static_cast<std::size_t>(i)];
        m[static_cast<std::size_t>(2 * i)] = {1, 0, -src.y, src.x};
        m[static_cast<std::size_t>(2 * i + 1)] = {0, 1, src.x, src.y};
        rhs[static_cast<std::size_t>(2 * i)][0] = targets[static_cast<std::size_t>(i)].x;
        rhs[static_cast<std::size_t>(2 * i + 1)][0] = targets[static_cast<std::size_t>(i)].y;
      }
      const twoarray solution = MatMul(MatInverse(m), rhs);
      if (solution.size() == 4) {
        pdx = solution[0][0];
        pdy = solution[1][0];
        pa = solution[2][0];
        pb = solution[3][0];
      } else {
        status = -1;
      }
    } else {
      status = -1;
    }
    A = MatZero(rows, 4);
    L = MatZero(rows, 1);
    C = freeScale ? twoarray{} : MatZero(1, 4);
    W = freeScale ? twoarray{} : MatZero(1, 1);
    const bool covariances =
        static_cast<int>(sourceCov.size()) == rows && static_cast<int>(targetCov.size()) == rows;
    D = covariances ? MatAddSub(true, sourceCov, targetCov) : MatConst(rows, sigma0 * sigma0 / 2.0, 0.0);
    for (int i = 0; i < pairCount; ++i) {
      const coor_2& src = sources[static_cast<std::size_t>(i)];
      A[static_cast<std::size_t>(2 * i)] = {1, 0, -src.y, src.x};
      A[static_cast<std::size_t>(2 * i + 1)] = {0, 1, src.x, src.y};
    }
  }
  // Constraint and misclosures are taken at the current parameters on every
  // call, also in the robust steps: the corrections of the converged solution
  // have already been applied, so older misclosures would apply them again.
  if (!freeScale) {
    C = {{0, 0, 2 * pa, 2 * pb}};
    W = {{1 - pa * pa - pb * pb}};
  }
  const T2DRCdCnvtor now(1, pdx, pdy, pa, pb);
  for (int i = 0; i < pairCount; ++i) {
    const coor_2 moved = now.Transform(sources[static_cast<std::size_t>(i)]);
    L[static_cast<std::size_t>(2 * i)][0] = targets[static_cast<std::size_t>(i)].x - moved.x;
    L[static_cast<std::size_t>(2 * i + 1)][0] = targets[static_cast<std::size_t>(i)].y - moved.y;
  }
  weightsReady = true;
}

void T2DCnvtParam::LoadData() {
  sources.clear();
  targets.clear();
  inputs.clear();
  if (lines.empty()) {
    return;
  }
  const StringList header = SplitText(lines[0], kFieldSeparatorText, 4);
  sigma0 = StrToFloatX(header[0]);
  freeScale = Trim(header[1]) == "1";
  const int function = StrToIntX(Trim(header[2]));
  robust = function >= 1 && function <= 4;
  weightFunction = static_cast<std::uint8_t>(robust ? function : 0);
  if (!Trim(header[3]).empty()) {
    critical = StrToFloatX(header[3]);
  }
  for (std::size_t i = static_cast<std::size_t>(HeaderLineCount()); i < lines.size(); ++i) {
    const StringList f = SplitText(lines[i], kFieldSeparatorText);
    if (f.size() <= 4) {
      continue;
    }
    const std::string name = Trim(f[0]);
    if (!IsNumberText(f[1]) || !IsNumberText(f[2]) || !IsNumberText(f[3]) || !IsNumberText(f[4])) {
      report.push_back("第" + std::to_string(i + 1) + "行坐标无法读取，已舍去: " + lines[i]);
      continue;
    }
    targets.push_back({StrToFloatX(f[1]), StrToFloatX(f[2])});
    sources.push_back({StrToFloatX(f[3]), StrToFloatX(f[4])});
    inputs.push_back({7, sources.back().x, name});
    inputs.push_back({8, sources.back().y, name});
  }
}

void T2DCnvtParam::Run() {
  if (lines.size() > 2) {
    LoadData();
  }
  if (!(sigma0 > 0)) {
    report.push_back("预计中误差必须大于0");
    status = -1;
    return;
  }
  TadjustCal::Run();
  const T2DRCdCnvtor fitted(1, parameters_[0], parameters_[1], parameters_[2], parameters_[3]);
  resultDx = fitted.dx;
  resultDy = fitted.dy;
  resultScalePpm = fitted.scalePpm;
  resultRotation = fitted.rotation;
  resultSigma = sigma0Post;
}

T2DRCdCnvtor T2DCnvtParam::MakeConverter() const {
  return T2DRCdCnvtor(0, resultDx, resultDy, resultScalePpm, resultRotation);
}

}  // namespace qzv
