#pragma once
// The robust step shared by the dense engine and the plane network: find the
// observation with the largest standardised residual, flag it, and let every
// flagged observation's variance grow while it stays suspicious.
#include "foundation/types.h"

namespace qzv {

// Down-weighting f(w) of function kind 1 … 4 (other kinds act as 2); the
// variance of a suspicious observation is divided by f(w).
double DownWeightFactor(int kind, double w);

// residuals: V; qvv: diagonal of the residual cofactors; reference: the
// reference standard error m. variances (diagonal of D) and flagged are
// updated; at most one new observation is flagged. Returns whether a
// variance changed.
bool RobustReweight(const onearray& residuals, const onearray& qvv, double reference, double critical,
                    int kind, oneArrayInt& flagged, onearray& variances);

// Standardised residual |v| / (sqrt(qvv) · m); 0 where qvv carries no
// redundancy (an uncontrolled observation cannot be tested).
double StandardisedResidual(double v, double qvv, double reference);

}  // namespace qzv
