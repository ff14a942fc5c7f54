#pragma once
// Approximate coordinates of the new points of a plane network: known pair
// relations (distances, azimuths) grow pass by pass until every point is
// placed or a pass finds nothing.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "network/plane_net.h"

namespace qzv {

class TapproximateSolver {
 public:
  explicit TapproximateSolver(TplaneNetAdjust& net);
  // Returns the number of points left without coordinates.
  int Run();

 private:
  // Relations: distance a–b (m) and azimuth a → b (rad), NaN when unknown.
  // Between two placed points both follow from their coordinates.
  double Dist(int a, int b) const;
  double Az(int a, int b) const;
  bool SetDist(int a, int b, double d);
  bool SetAz(int a, int b, double azimuth);
  bool Known(int p) const { return known_[static_cast<std::size_t>(p)] != 0; }
  coor_2 Pos(int p) const;
  void Place(int p, const coor_2& c);
  int Left() const;
  // Direction of set k to point p, NaN when absent.
  double DirectionTo(const TDirectiondata& set, int p) const;

  void PrepareReverseDirections();
  bool OrientAndPolar();
  bool TransferAzimuths();
  bool IntersectAzimuths();
  bool IntersectDistances();
  bool SideAndAngle();
  bool ResectStations();
  bool FreeStationFallback();

  TplaneNetAdjust& net_;
  int count_ = 0;
  TdirectionDatas sets_;  // the direction sets with the reverse directions added
  std::vector<char> known_;
  std::vector<char> setDone_;
  std::unordered_map<std::uint64_t, double> dist_;
  std::unordered_map<std::uint64_t, double> az_;  // azimuth from the lower to the higher index
  std::vector<std::vector<int>> distLinks_;       // points with a stored distance to p
  std::vector<std::vector<int>> azLinks_;         // points with a stored azimuth to p
  std::vector<std::vector<int>> setsAt_;          // sets whose station is p
};

}  // namespace qzv
