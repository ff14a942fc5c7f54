// The pass loop of the approximate-coordinate search and its first steps:
// reverse directions, orientation with polar points, azimuth transfer.
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_set>

#include "approx_solver.h"
#include "foundation/angle.h"
#include "foundation/geometry.h"

namespace qzv {

int TplaneNetAdjust::ApproximateCoordinates() {
  TapproximateSolver solver(*this);
  const int left = solver.Run();
  if (left > 0) {
    status = -3;
    report.push_back("有不能计算出近似坐标的点:");
    for (int p = 0; p < pointCount; ++p) {
      if (!std::isfinite(coordinates[static_cast<std::size_t>(2 * p)]) ||
          !std::isfinite(coordinates[static_cast<std::size_t>(2 * p + 1)])) {
        report.push_back(names[static_cast<std::size_t>(p)]);
      }
    }
  }
  return left;
}

int TapproximateSolver::Run() {
  PrepareReverseDirections();
  for (std::size_t k = 0; k < sets_.size(); ++k) {
    for (int target : sets_[k].targets) {
      setsSeeing_[static_cast<std::size_t>(target)].push_back(static_cast<int>(k));
    }
    pending_.insert(static_cast<int>(k));
  }
  bool found = true;
  while (Left() > 0 && found) {
    found = OrientAndPolar() || TransferAzimuths() || IntersectAzimuths() || IntersectDistances() ||
            SideAndAngle() || ResectStations() || FreeStationFallback();
  }
  return Left();
}

void TapproximateSolver::PrepareReverseDirections() {
  // Only observed directions are passed on: passing on what an earlier set
  // added would let the sets of a chain of stations grow along the chain,
  // quadratic in size and cubic in time on a strip.
  for (std::size_t k = 0; k < net_.directions.size(); ++k) {
    const TDirectiondata& set = net_.directions[k];
    std::vector<coor_2> local(set.targets.size(), coor_2{NAN, NAN});
    int placed = 0;
    for (std::size_t j = 0; j < set.targets.size(); ++j) {
      const double d = Dist(set.station, set.targets[j]);
      if (std::isfinite(d)) {
        local[j] = PolarPoint({0, 0}, set.values[j], d);
        ++placed;
      }
    }
    if (placed < 3) {
      continue;
    }
    for (std::size_t j = 0; j < set.targets.size(); ++j) {
      const int station = set.targets[j];
      if (!std::isfinite(local[j].x)) {
        continue;
      }
      for (int other : setsAt_[static_cast<std::size_t>(station)]) {
        TDirectiondata& back = sets_[static_cast<std::size_t>(other)];
        const double toStation = DirectionTo(back, set.station);
        if (!std::isfinite(toStation)) {
          continue;
        }
        // Rotation from the local frame of set k into the frame of the
        // target's own set, through the line between the two stations.
        const double offset = toStation - (set.values[j] + kPi);
        for (std::size_t i = 0; i < set.targets.size(); ++i) {
          const int target = set.targets[i];
          if (i == j || !std::isfinite(local[i].x) || target == station) {
            continue;
          }
          const coor_2 rel = Inverse(local[j], local[i]);
          SetDist(station, target, rel.x);
          if (!std::isfinite(DirectionTo(back, target))) {
            back.targets.push_back(target);
            back.values.push_back(NormalizeAngle(rel.y + offset));
            back.sigmas.push_back(0);
          }
        }
        break;
      }
    }
  }
}

// One pass in the order of the sets over those with something new; a set
// touched by a later one waits for the next pass.
bool TapproximateSolver::OrientAndPolar() {
  bool found = false;
  int cursor = -1;
  for (auto next = pending_.begin(); next != pending_.end(); next = pending_.upper_bound(cursor)) {
    cursor = *next;
    pending_.erase(next);
    const auto k = static_cast<std::size_t>(cursor);
    if (setDone_[k] != 0) {
      continue;
    }
    const TDirectiondata& set = sets_[k];
    const int station = set.station;
    const double orientation = Orientation(set);
    if (!std::isfinite(orientation)) {
      continue;
    }
    bool complete = Known(station);
    for (std::size_t j = 0; j < set.targets.size(); ++j) {
      const int target = set.targets[j];
      const double az = NormalizeAngle(orientation + set.values[j]);
      if (!std::isfinite(Az(station, target))) {
        found = SetAz(station, target, az) || found;
      }
      const double d = Dist(station, target);
      if (std::isfinite(d) && Known(station) != Known(target)) {
        if (Known(station)) {
          Place(target, PolarPoint(Pos(station), az, d));
        } else {
          Place(station, PolarPoint(Pos(target), az + kPi, d));
        }
        found = true;
      }
      complete = complete && Known(target);
    }
    setDone_[k] = complete && Known(station) ? 1 : 0;
  }
  return found;
}

// Orientation of a set, from the most reliable azimuth to one of its
// targets: between two given points, else a stored one, else from placed
// coordinates. Placed points along a chain are close together, and orienting
// by them doubles their error every other station; a stored azimuth carries
// the orientation on as a traverse does.
double TapproximateSolver::Orientation(const TDirectiondata& set) const {
  const int station = set.station;
  for (int pass = 0; pass < 3; ++pass) {
    for (std::size_t j = 0; j < set.targets.size(); ++j) {
      const int target = set.targets[j];
      double az = NAN;
      if (pass == 0 && Given(station) && Given(target)) {
        az = Az(station, target);
      } else if (pass == 1) {
        az = StoredAz(station, target);
      } else if (pass == 2) {
        az = Az(station, target);
      }
      if (std::isfinite(az)) {
        return az - set.values[j];
      }
    }
  }
  return NAN;
}

namespace {

struct TchainStep {
  int prev = 0;
  int cur = 0;
  int parent = -1;
  coor_2 position;     // of cur in the chain's local frame
  double azimuth = 0;  // prev → cur in the local frame
};

}  // namespace

bool TapproximateSolver::TransferAzimuths() {
  constexpr std::size_t kMaxSteps = 20000;  // bound of one search
  std::unordered_set<int> starts;
  for (int u = 0; u < count_; ++u) {
    if (Known(u)) {
      continue;
    }
    for (int p : distLinks_[static_cast<std::size_t>(u)]) {
      if (Known(p)) {
        starts.insert(p);
      }
    }
  }
  std::vector<int> ordered(starts.begin(), starts.end());
  std::sort(ordered.begin(), ordered.end());
  bool found = false;
  for (int start : ordered) {
    std::vector<TchainStep> steps;
    std::unordered_set<std::uint64_t> visited;
    std::deque<int> queue;
    for (int first : distLinks_[static_cast<std::size_t>(start)]) {
      if (!Known(first)) {
        steps.push_back({start, first, -1, {Dist(start, first), 0.0}, 0.0});
        queue.push_back(static_cast<int>(steps.size()) - 1);
      }
    }
    bool entered = false;
    while (!queue.empty() && steps.size() < kMaxSteps && !entered) {
      const int index = queue.front();
      queue.pop_front();
      const TchainStep step = steps[static_cast<std::size_t>(index)];
      for (int k : setsAt_[static_cast<std::size_t>(step.cur)]) {
        const TDirectiondata& set = sets_[static_cast<std::size_t>(k)];
        const double back = DirectionTo(set, step.prev);
        if (!std::isfinite(back)) {
          continue;
        }
        // Of the placed points the set reaches, the one farthest from the
        // start gives the strongest rotation.
        double bestBase = 0;
        double bestRotation = 0;
        double bestForward = 0;
        int best = -1;
        for (std::size_t j = 0; j < set.targets.size(); ++j) {
          const int next = set.targets[j];
          const double d = Dist(step.cur, next);
          if (next == step.prev || !std::isfinite(d)) {
            continue;
          }
          const double forward = NormalizeAngle(step.azimuth + kPi + set.values[j] - back);
          const coor_2 position = PolarPoint(step.position, forward, d);
          if (Known(next) && next != start) {
            const double base = Dist(start, next);
            if (base > bestBase) {
              bestBase = base;
              bestRotation = Az(start, next) - Inverse({0, 0}, position).y;
              bestForward = forward;
              best = next;
            }
            continue;
          }
          const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(step.cur)) << 32) |
                                    static_cast<std::uint32_t>(next);
          if (!Known(next) && visited.insert(key).second) {
            steps.push_back({step.cur, next, index, position, forward});
            queue.push_back(static_cast<int>(steps.size()) - 1);
          }
        }
        if (best >= 0) {
          entered = SetAz(step.cur, best, bestForward + bestRotation) || entered;
          for (int s = index; s >= 0; s = steps[static_cast<std::size_t>(s)].parent) {
            const TchainStep& leg = steps[static_cast<std::size_t>(s)];
            entered = SetAz(leg.prev, leg.cur, leg.azimuth + bestRotation) || entered;
          }
          if (entered) {
            break;
          }
        }
      }
    }
    found = found || entered;
  }
  return found;
}

}  // namespace qzv
