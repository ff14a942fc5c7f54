#include "foundation/arrays.h"

#include <cstddef>
#include <limits>
#include <utility>

namespace qzv {

namespace {

int LengthOf(std::size_t size) {
  return static_cast<int>(size);
}

}  // namespace

// NaN for an empty array (callers must not pass one).
double ArrayMean(const onearray& values) {
  if (values.empty()) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  double sum = 0.0;
  for (double v : values) {
    sum += v;
  }
  return sum / static_cast<double>(values.size());
}

void ArrayStats(const onearray& values, coor_3& s) {
  if (values.empty()) {
    return;
  }
  double low = values[0];
  double high = values[0];
  double sum = 0.0;
  for (double v : values) {
    sum += v;
    if (v > high) {
      high = v;
    }
    if (!(v >= low)) {
      low = v;
    }
  }
  s.x = low;
  s.y = sum / static_cast<double>(values.size());
  s.z = high;
}

void ArrayExtreme(bool findMin, const onearray& values, TIntFloat& e) {
  if (values.empty()) {
    e.i = 0;
    return;
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (findMin ? values[i] < values[best] : values[i] > values[best]) {
      best = i;
    }
  }
  e.i = LengthOf(best);
  e.f = values[best];
}

int AppendFloat(onearray& values, double v) {
  values.push_back(v);
  return LengthOf(values.size());
}

int AppendInt(oneArrayInt& values, std::int32_t v) {
  values.push_back(v);
  return LengthOf(values.size());
}

int AppendText(TarrString& texts, const std::string& s) {
  texts.push_back(s);
  return LengthOf(texts.size()) - 1;
}

int IndexOfInt(std::int32_t v, const oneArrayInt& values) {
  return IndexOfIntFrom(v, 0, values);
}

// A negative start searches from the beginning.
int IndexOfIntFrom(std::int32_t v, int start, const oneArrayInt& values) {
  for (std::size_t i = start > 0 ? static_cast<std::size_t>(start) : 0; i < values.size(); ++i) {
    if (values[i] == v) {
      return LengthOf(i);
    }
  }
  return -1;
}

int IndexOfRowWith(std::int32_t v, int col, int startRow, const twoarrayInt& rows) {
  if (col < 0) {
    return -1;
  }
  const auto c = static_cast<std::size_t>(col);
  for (std::size_t i = startRow > 0 ? static_cast<std::size_t>(startRow) : 0; i < rows.size(); ++i) {
    if (rows[i].size() > c && rows[i][c] == v) {
      return LengthOf(i);
    }
  }
  return -1;
}

oneArrayInt IntColumn(int col, std::int32_t defaultValue, const twoarrayInt& rows) {
  oneArrayInt r;
  r.reserve(rows.size());
  for (const auto& row : rows) {
    const bool present = col >= 0 && row.size() > static_cast<std::size_t>(col);
    r.push_back(present ? row[static_cast<std::size_t>(col)] : defaultValue);
  }
  return r;
}

// The exchange sort the record tables rely on: not stable, (5, 7, 5) gives
// (1, 0, 2).
oneArrayInt SortIntIndexDescending(const oneArrayInt& values) {
  twoarrayInt pairs;
  pairs.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    pairs.push_back({values[i], LengthOf(i)});
  }
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
    for (std::size_t j = i + 1; j < pairs.size(); ++j) {
      if (pairs[j][0] > pairs[i][0]) {
        std::swap(pairs[i], pairs[j]);
      }
    }
  }
  return IntColumn(1, 0, pairs);
}

}  // namespace qzv
