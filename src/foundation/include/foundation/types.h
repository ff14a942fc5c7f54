#pragma once
// Plain value types shared by every module.
//
// Units: plane coordinates x north, y east (metres); angles in radians for
// arithmetic, d.ms (D.MMSSsss) for display and storage; small angles in arc
// seconds; distances in metres, constants in mm and ppm.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qzv {

struct coor_2 {
  double x = 0;
  double y = 0;
  friend bool operator==(const coor_2&, const coor_2&) = default;
};

// A point with height; the traverse routines carry a direction (radians) in z.
struct coor_3 {
  double x = 0;
  double y = 0;
  double z = 0;
  friend bool operator==(const coor_3&, const coor_3&) = default;
};

using coor_2s = std::vector<coor_2>;
using coor_3s = std::vector<coor_3>;
using onearray = std::vector<double>;                // vector
using twoarray = std::vector<std::vector<double>>;   // matrix, row-major: [row][column]
using Twoarray1 = std::vector<std::vector<double>>;  // column vector: one element per row
using oneArrayInt = std::vector<std::int32_t>;       // index lists, permutations
using twoarrayInt = std::vector<oneArrayInt>;
using TarrString = std::vector<std::string>;
// An ordered list of texts (0-based). Every routine that returns one hands
// the caller a value of its own.
using StringList = std::vector<std::string>;
using TarrList = std::vector<StringList>;

// Named list of triples (prism library): names[i] belongs to values[i].
struct coor_3ps {
  coor_3s values;
  StringList names;
};

struct TIntFloat {
  std::int32_t i = 0;
  double f = 0;
};
using TIntFloats = std::vector<TIntFloat>;

struct TIntFloat2 {
  std::int32_t i1 = 0;
  std::int32_t i2 = 0;
  double f1 = 0;
  double f2 = 0;
};
using TIntFloat2s = std::vector<TIntFloat2>;

struct TstringFloat {
  double f = 0;
  std::string s;
};

inline coor_2 MakeCoor2(double x, double y) {
  return {x, y};
}
inline coor_3 MakeCoor3(double x, double y, double z) {
  return {x, y, z};
}
inline coor_3 Coor2WithZ(const coor_2& p, double z) {
  return {p.x, p.y, z};
}

inline void SwapValues(double& a, double& b) {
  std::swap(a, b);
}
inline void SwapValues(std::int32_t& a, std::int32_t& b) {
  std::swap(a, b);
}

// Choice for integers, bytes, reals and texts: a when cond, else b.
template <typename T>
inline T IfThen(bool cond, const T& a, const T& b) {
  return cond ? a : b;
}
inline std::string IfThen(bool cond, const char* a, const char* b) {
  return cond ? a : b;
}

}  // namespace qzv
