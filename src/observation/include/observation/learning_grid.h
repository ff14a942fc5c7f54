#pragma once
// The point learning grid (SGRD_learnpnt): one header row and one row per
// target with its learned face-left position.

#include "observation/meas_grid.h"

namespace qzv {

namespace learn {
inline constexpr int kName = 0;         // "点名", capital letters
inline constexpr int kDirection = 1;    // "方向值", face left, d.ms
inline constexpr int kZenith = 2;       // "天顶距", face left, d.ms
inline constexpr int kSource = 3;       // "数据来源" (hidden): "1" when aimed and measured
inline constexpr int kHorizDist = 4;    // "平距", m, 3 decimals
inline constexpr int kHeightDiff = 5;   // "高差" (hidden), m, 3 decimals
inline constexpr int kPrismHeight = 6;  // "目标高" (hidden), m
inline constexpr int kPrism = 7;        // "棱镜号" (hidden); "=" aimed by the operator
}  // namespace learn

inline constexpr const char* kMeasuredSource = "1";

TextGrid MakeLearnGrid();
// The row of a target name (capital letters compared), or −1.
int FindLearnRow(const TextGrid& grid, const std::string& name);
// A row is learned when its direction and zenith are filled.
bool RowLearned(const TextGrid& grid, int row);

}  // namespace qzv
