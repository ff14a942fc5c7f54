#include <cmath>

#include "foundation/angle.h"
#include "network/net_results.h"
#include "network/robust.h"

namespace qzv {

namespace {

// Semi-axes and bearing of the error ellipse from the cofactors of x and y.
void Ellipse(double sigma, double qxx, double qyy, double qxy, TpointResult& p) {
  const double root = std::sqrt((qxx - qyy) * (qxx - qyy) + 4 * qxy * qxy);
  p.ellipseA = sigma * std::sqrt(std::max(0.0, (qxx + qyy + root) / 2));
  p.ellipseB = sigma * std::sqrt(std::max(0.0, (qxx + qyy - root) / 2));
  double bearing = 0.5 * std::atan2(2 * qxy, qxx - qyy);
  if (bearing < 0) {
    bearing += kPi;
  }
  p.ellipseBearing = bearing;
}

}  // namespace

TnetworkResult CollectResults(const TplaneNetAdjust& net) {
  TnetworkResult result;
  result.status = net.status;
  result.n = net.n;
  result.t = net.t;
  result.s = net.s;
  result.r = net.r;
  result.iterations = net.iteration;
  result.sigma0 = net.sigma0;
  result.sigma0Post = net.sigma0Post;
  result.sigmaLow = net.sigmaLow;
  result.sigmaHigh = net.sigmaHigh;
  result.accepted = net.sigma0Post >= net.sigmaLow && net.sigma0Post <= net.sigmaHigh;
  result.unitLabel = net.unitLabel;
  result.distWeightRatio = net.distWeightRatio;
  result.report = net.report;
  if (net.status <= 0) {
    return result;
  }
  const double sigma = net.sigma0Post;
  for (int p = 0; p < net.pointCount; ++p) {
    TpointResult point;
    point.name = net.names[static_cast<std::size_t>(p)];
    point.known = p >= net.unknownPoints;
    point.x = net.coordinates[static_cast<std::size_t>(2 * p)];
    point.y = net.coordinates[static_cast<std::size_t>(2 * p + 1)];
    if (!point.known) {
      const double qxx = net.CofactorOf(2 * p, 2 * p);
      const double qyy = net.CofactorOf(2 * p + 1, 2 * p + 1);
      const double qxy = net.CofactorOf(2 * p, 2 * p + 1);
      point.mx = sigma * std::sqrt(std::max(0.0, qxx));
      point.my = sigma * std::sqrt(std::max(0.0, qyy));
      point.mp = std::hypot(point.mx, point.my);
      Ellipse(sigma, qxx, qyy, qxy, point);
    }
    result.points.push_back(point);
  }
  const onearray residuals = net.Residuals();
  const onearray qvv = net.ResidualCofactorDiagonal();
  const double reference = std::max(net.sigma0 / 2.0, net.sigma0Post);
  for (std::size_t i = 0; i < residuals.size() && i < net.inputs.size(); ++i) {
    TobservationResult o;
    o.kind = net.inputs[i].kind;
    o.line = net.inputs[i].name;
    o.value = net.inputs[i].value;
    o.residual = residuals[i];
    o.standardised = i < qvv.size() ? StandardisedResidual(residuals[i], qvv[i], reference) : 0.0;
    for (int f : net.flagged) {
      o.flagged = o.flagged || f == static_cast<int>(i);
    }
    result.observations.push_back(o);
  }
  return result;
}

}  // namespace qzv
