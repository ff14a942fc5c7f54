#pragma once
// The plane control network read from the network text: point names, known
// coordinates, direction sets, distances, height differences, azimuths and
// side hints; the queries of the network form, loop and traverse closures,
// and the least-squares adjustment of the plane network.
//
// Network text (fields separated by FieldSeparator, names case-insensitive):
//   [dirSigma(″),distA(mm),distB(mm/km)]     optional header
//   NAME,X,Y[,H]                             known points
//   STATION                                  opens a direction set
//   TARGET,L,direction(d.ms)[,sigma(″)]
//   TARGET,S,distance(m)[,sigma(mm); ≤ 0 fixed]
//   TARGET,H,height difference(m)[,sigma(mm)]
//   TARGET,A,azimuth(d.ms)[,sigma(″); 0 or absent fixed]
//   TARGET,B,THIRD                           side hint
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "network/net_adjust.h"
#include "network/questions.h"
#include "network/solver_kind.h"
#include "network/sparse_rows.h"

namespace qzv {

struct TpairPoint {
  int from = 0;
  int to = 0;
};
using TpairPoints = std::vector<TpairPoint>;

// One direction set (one station occupation).
struct TDirectiondata {
  int station = -1;
  oneArrayInt targets;
  onearray values;  // radians
  onearray sigmas;  // arc seconds
};
using TdirectionDatas = std::vector<TDirectiondata>;

// Distances or height differences. Averaged rows (6 columns): [0] mean,
// [1] its standard error, [2] value observed from the higher to the lower
// index, [3] its standard error, [4] value from the lower to the higher
// index, [5] its standard error (negative while only one observation
// exists). Not averaged: [0] value (m), [1] standard error (mm).
struct TDistanceData {
  bool averaged = false;
  TpairPoints pairs;
  twoarray values;
};

struct TAzimuthData {
  TpairPoints pairs;
  twoarray values;  // [0] azimuth (rad), [1] standard error (″; 0 fixed)
};

// Side hint: the cyclic order of the three points tells on which side of a
// line an intersected point lies.
struct TbesideData {
  int station = -1;
  int target = -1;
  int third = -1;
};
using TbesideDatas = std::vector<TbesideData>;

// Closures of a loop or traverse: angular (rad), x, y and height (m).
struct TloopClosure {
  double fa = 0;
  double fx = 0;
  double fy = 0;
  double fh = 0;
  bool hasHeight = false;  // false: a height along the loop or an end height is missing
};

class TnormalSolver;

class TplaneNetAdjust : public TNetAdjust {
 public:
  TplaneNetAdjust();
  explicit TplaneNetAdjust(const StringList& source);
  ~TplaneNetAdjust() override;

  double dirSigma = 1.8;  // ″
  double distA = 2.0;     // mm
  double distB = 2.0;     // mm/km
  // Error-equation and constraint blocks (sparse rows; columns: x, y of
  // unknown point i at 2i, 2i+1 in mm, then one orientation per set).
  TsparseRows Adir, Adist, Aaz;
  TsparseRows Cdist, Caz;
  onearray Ldir, Ldist, Laz;  // ″, mm, ″
  onearray Waz, Wdist;        // ″, mm
  onearray Ddir, Ddist, Daz;  // diagonal variances: ″², mm², ″²
  int unknownPoints = 0;
  int setCount = 0;
  int dirCount = 0, distCount = 0, fixedDistCount = 0, azCount = 0, fixedAzCount = 0;
  double s2dir = 0, s2dist = 0;
  TdirectionDatas directions;
  TDistanceData distances;
  TDistanceData heights;
  TAzimuthData azimuths;
  TbesideDatas besides;
  std::uint8_t distModel = 0;  // 0: sqrt(a² + (b·D)²); 1: a + b·D
  bool averageReciprocal = true;
  bool matchWeights = false;
  double coordLimit = 2.0;      // mm
  double matchTolerance = 0.1;  // %
  double distWeightRatio = 1.0;
  int maxCoordIterations = 40;
  // False when the operator stopped the coordinate iteration at its cap
  // before the corrections fell below coordLimit: the result is usable but
  // not converged.
  bool coordinatesConverged = true;
  int maxMatchCycles = 20;
  double unitChoice = 0;  // 0 direction error, −1 distance error at 1 km, other: that value
  // Coordinates: 2i X, 2i + 1 Y of point i (m), NaN while unknown;
  // heights: point i (m), NaN when not given.
  onearray coordinates;
  onearray pointHeights;
  // Operator questions; nullptr answers every question with No.
  TquestionAsker* asker = nullptr;
  // Dense bordered inverse for small systems, sparse factorisation for
  // large ones; tests force one.
  TsolverKind solverKind = TsolverKind::automatic;

  void PrepareWeights() override;
  void LoadData() override {}
  int HeaderLineCount() const override { return 0; }
  void SetDefaults() override;
  void PrepareNames() override;
  void ParseObservations() override;
  int ApproximateCoordinates() override;
  void FormEquations() override;
  void Adjust() override;
  // The engine's Run on this model is the adjustment.
  void Run() override { Adjust(); }

  // Fore direction minus back direction at station (rad, [0, 2π)) in the
  // first set of the station that holds both targets; 0 when none does.
  double Angle(int station, int back, int fore) const;
  // mode 0 or 3: mean; 1: [2] when from is the lower index, else [4];
  // 2: the same test on to. Missing pair: 0, or NaN with nanWhenMissing.
  double Distance(int from, int to, int mode, bool nanWhenMissing = false) const;
  // Mean height difference from → to; kNoHeightDifference when missing.
  double HeightDifference(int from, int to) const;
  TloopClosure LoopClosure(const oneArrayInt& loop) const;

  // Sparse-path helpers for results: Qxx entry of unknowns i, j sharing an
  // observation (or equal); residuals of every row (dir, dist, az order).
  double CofactorOf(int i, int j) const;
  const onearray& Residuals() const { return residuals_; }
  onearray ResidualCofactorDiagonal() const;
  const onearray& Weights() const { return weights_; }
  bool SolvedDense() const;
  // Standard error (mm) of a distance D (m) by distModel.
  double DistanceSigma(double distance) const;

  static constexpr double kNoHeightDifference = -200000;

 protected:
  // One solution of the stacked system with the current weights; fills
  // X, V (as columns), sigma0Post, r and the interval.
  void SolveNetwork();
  void SetWeights(double sigma, double distanceRatio);
  void CountAndCheckStartData();
  bool RobustStepNetwork();

 private:
  friend class TapproximateSolver;
  void AddMessage(const std::string& message);
  void AddDistance(int station, int target, double value, double sigma);
  void AddHeightDifference(int station, int target, double value, double sigma);
  int PairIndex(bool height, int a, int b) const;
  void StackSystem(TsparseRows& a, onearray& l, TsparseRows& c, onearray& w) const;
  bool InnerIterations();
  bool MatchWeightsStep(bool& again);

  std::unique_ptr<TnormalSolver> solver_;
  onearray residuals_;
  onearray weights_;
  std::unordered_map<std::uint64_t, int> distanceIndex_;  // pair key → row of distances
  std::unordered_map<std::uint64_t, int> heightIndex_;    // pair key → row of heights
  // Running sums Σ1/σ², Σv/σ² of every averaged row, so that each value
  // keeps its own weight in the mean.
  std::vector<std::pair<double, double>> distanceSums_, heightSums_;
};

}  // namespace qzv
