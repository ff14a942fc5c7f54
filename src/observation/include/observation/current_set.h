#pragma once
// The current-set grid (sgrd_crntSet): one header row and two rows per
// pointing, row 2i−1 face left and row 2i face right of pointing i.

#include <string>

#include "observation/meas_grid.h"

namespace qzv {

namespace crnt {
inline constexpr int kName = 0;       // "点名", face-left row
inline constexpr int kFace = 1;       // "镜位": "正"/"倒", or a face difference
inline constexpr int kDirection = 2;  // "方向值", d.ms with 5 decimals
inline constexpr int kZenith = 3;     // "天顶距", d.ms with 5 decimals
inline constexpr int kSlope = 4;      // "斜距", m with 4 decimals
inline constexpr int kWantDir = 5;    // "L" (hidden): direction readings per face
inline constexpr int kWantZen = 6;    // "Z" (hidden)
inline constexpr int kWantDist = 7;   // "D" (hidden)
inline constexpr int kPrism = 8;      // "PrismID" (hidden); "=" aimed by the operator
}  // namespace crnt

inline constexpr const char* kFaceLeftText = "正";
inline constexpr const char* kFaceRightText = "倒";
// The prism name of a target the operator aims at by hand.
inline constexpr const char* kHandAimedPrism = "=";

// An empty grid with its nine columns, the last four hidden.
TextGrid MakeCurrentSetGrid();
// The grid rows of pointing i (from 1).
inline int FaceLeftRow(int pointing) {
  return 2 * pointing - 1;
}
inline int FaceRightRow(int pointing) {
  return 2 * pointing;
}
// The one-digit readings count of a hidden want column (0 for anything else).
int WantedReadings(const TextGrid& grid, int col, int row);
// An angle (d.ms) as the grid shows it: 5 decimals, two leading blanks below
// 10 and one below 100.
std::string GridAngleText(double dms);
// The visibility of columns 1 to 4 from the four boxes "镜位", "方向", "天顶距",
// "斜距".
void ShowValueColumns(TextGrid& grid, bool face, bool direction, bool zenith, bool slope);

}  // namespace qzv
