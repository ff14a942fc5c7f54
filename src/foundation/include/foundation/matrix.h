#pragma once
// Dense matrix kernels on twoarray (row-major; columns counted from row 0).
// Every routine returns a new matrix except MatPaste.

#include "foundation/types.h"

namespace qzv {

twoarray MatTranspose(const twoarray& a);
twoarray MatScale(double k, const twoarray& a);
twoarray MatMul(const twoarray& a, const twoarray& b);
// Gauss-Jordan with partial pivoting; ok false and an empty result when no
// non-zero pivot remains.
twoarray MatInverse(const twoarray& a, bool& ok);
twoarray MatInverse(const twoarray& a);
twoarray MatAddSub(bool add, const twoarray& a, const twoarray& b);
double MatTrace(const twoarray& a);
twoarray MatConst(int n, double diag, double offDiag);
twoarray MatBlock(const twoarray& a, int firstRow, int rowCount, int firstCol, int colCount);
// Writes source into target at the offsets, clipped; returns target.
twoarray& MatPaste(int rowOffset, int colOffset, twoarray& target, const twoarray& source);
// mode 1: B below A; 2: B beside A; 3: block diagonal.
twoarray MatJoin(int mode, const twoarray& a, const twoarray& b);
// A zero matrix of r rows and c columns.
twoarray MatZero(int rows, int cols);

}  // namespace qzv
