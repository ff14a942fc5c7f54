#pragma once
// Approximate coordinates of the new points of a plane network: known pair
// relations (distances, azimuths) grow pass by pass until every point is
// placed or a pass finds nothing.
#include <cstdint>
#include <set>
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
  // Azimuth a → b as stored (observed or carried over), ignoring coordinates.
  double StoredAz(int a, int b) const;
  bool Known(int p) const { return known_[static_cast<std::size_t>(p)] != 0; }
  // Known from the start rather than placed by the search.
  bool Given(int p) const { return p >= net_.unknownPoints && Known(p); }
  coor_2 Pos(int p) const;
  void Place(int p, const coor_2& c);
  int Left() const { return left_; }
  // Marks the sets whose station or targets include p for another look.
  void Touch(int p);
  // Direction of set k to point p, NaN when absent.
  double DirectionTo(const TDirectiondata& set, int p) const;

  void PrepareReverseDirections();
  double Orientation(const TDirectiondata& set) const;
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
  // Sets to look at again: a set whose station, targets and their relations
  // are unchanged since it was last looked at has nothing new to give.
  std::set<int> pending_;
  int left_ = 0;
  std::unordered_map<std::uint64_t, double> dist_;
  std::unordered_map<std::uint64_t, double> az_;  // azimuth from the lower to the higher index
  std::vector<std::vector<int>> distLinks_;       // points with a stored distance to p
  std::vector<std::vector<int>> azLinks_;         // points with a stored azimuth to p
  std::vector<std::vector<int>> setsAt_;          // sets whose station is p
  std::vector<std::vector<int>> setsSeeing_;      // sets with p among their targets
};

}  // namespace qzv
