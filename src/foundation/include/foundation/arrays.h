#pragma once
// Helpers on one-dimensional arrays.

#include <cstdint>
#include <string>

#include "foundation/types.h"

namespace qzv {

double ArrayMean(const onearray& values);  // values must not be empty
// s.x min, s.y mean, s.z max; s unchanged for an empty array.
void ArrayStats(const onearray& values, coor_3& s);
// First index of the min (findMin) or max; e.i = 0 and e.f unchanged when empty.
void ArrayExtreme(bool findMin, const onearray& values, TIntFloat& e);
int AppendFloat(onearray& values, double v);
int AppendInt(oneArrayInt& values, std::int32_t v);
int AppendText(TarrString& texts, const std::string& s);
int IndexOfInt(std::int32_t v, const oneArrayInt& values);
int IndexOfIntFrom(std::int32_t v, int start, const oneArrayInt& values);
int IndexOfRowWith(std::int32_t v, int col, int startRow, const twoarrayInt& rows);
oneArrayInt IntColumn(int col, std::int32_t defaultValue, const twoarrayInt& rows);
oneArrayInt SortIntIndexDescending(const oneArrayInt& values);

}  // namespace qzv
