#pragma once
// General least-squares engine for indirect observations with linear
// constraints, robust down-weighting and the global test of the unit-weight
// standard error.
//
// Model: V = A·X − L with weights P, constraints C·X = W; r = n − t + s.
#include <cstdint>
#include <string>

#include "foundation/types.h"

namespace qzv {

// One described observation, used only for texts.
struct TinputData {
  std::uint8_t kind = 0;  // data kind, see DataTypeName
  double value = 0;       // angles in d.ms, lengths in m
  std::string name;       // point or line the value belongs to
};
using TinputDatas = std::vector<TinputData>;

// Display name of a data kind ("方向值", "平距", …; "未知数据" for others).
std::string DataTypeName(int kind);

// Lower (upper = false: 2.5 %) or upper (97.5 %) chi-square quantile for r
// degrees of freedom: a table for 1 … 45, (z + √(2r − 1))² / 2 above it,
// 0 for r ≤ 0.
double ChiSquareQuantile(bool upper, int r);

struct TsigmaBounds {
  double low = 0;
  double high = 0;
};

class TadjustCal {
 public:
  TadjustCal();
  virtual ~TadjustCal() = default;
  TadjustCal(const TadjustCal&) = delete;
  TadjustCal& operator=(const TadjustCal&) = delete;

  // Fields in the order of the model description.
  onearray variances;  // diagonal of D at the start of a robust Run
  bool notConverged = false;
  oneArrayInt flagged;        // rows of L declared gross errors, in the order found
  double elapsedSeconds = 0;  // wall-clock duration of the last Solve (steady clock)
  int iteration = 0;
  bool weightsChanged = false;
  twoarray A, L, P;
  bool robust = false;
  std::uint8_t weightFunction = 0;  // 1 … 4, others act as 2
  double critical = 2.0;
  twoarray C, W;
  double limit = 0.001;
  int maxIterations = 100;
  bool correlated = false;
  std::uint8_t weightMode = 0;  // 1 unit weights, 2 from D, other: P from the subclass
  double correctionScale = 1.0;
  std::vector<double*> Params;  // X[i] belongs to *Params[i]
  TinputDatas inputs;
  StringList lines;
  twoarray D, Qxx, V, X;
  int n = 0, t = 0, s = 0, r = 0;
  bool changing = true, changingRobust = true;
  int status = 0;  // 0 not solved, 1 solved, −1 failed, −2 stopped by the operator, −3 no start data
  double sigma0 = 1.0;
  double sigma0Post = 0;
  double sigmaLow = 0, sigmaHigh = 0;
  StringList report;
  std::string unitLabel;
  bool weightsReady = false;

  virtual void PrepareWeights();
  virtual bool CheckIteration();
  virtual void LoadData() = 0;
  virtual int HeaderLineCount() const = 0;
  virtual void Run();

  void CountDimensions();
  void Solve(bool apply);
  void ApplyCorrections();
  TsigmaBounds SigmaInterval();
  twoarray CofactorUnknowns() const;
  twoarray CofactorAdjusted() const;
  twoarray CofactorResiduals() const;
  // Text of inputs[index]; empty when index is out of range.
  std::string InputDataText(int index, bool withValue) const;
  StringList FlaggedObservationTexts(bool withValue) const;

 protected:
  // The robust step on the diagonal of D (converged solution).
  bool RobustStepDense();
};

}  // namespace qzv
