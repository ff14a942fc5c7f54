#pragma once
// Set counts and tolerances of a station observation (16 bytes), with the
// defaults of the three instrument grades.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qzv {

// Seconds values are arc seconds; distance values millimetres.
struct TsurveyLimits {
  std::uint8_t dirSets = 1;
  std::uint8_t check2CInSet = 0;  // 1: check the 2C spread within each set
  std::uint8_t max2CInSet = 13;
  std::uint8_t max2CBetweenSets = 13;
  std::uint8_t maxClosing = 8;
  std::uint8_t maxDirBetweenSets = 9;
  std::uint8_t zenSets = 2;
  std::uint8_t maxIndexInSet = 7;
  std::uint8_t maxVertBetweenSets = 7;
  std::uint8_t distSets = 1;
  std::uint8_t distReadings = 1;
  std::uint8_t maxReadingSpread = 5;    // mm
  std::uint8_t maxDistBetweenSets = 3;  // mm
  std::uint8_t closeAbove = 3;          // close a set when it has more directions; 0: never
  std::uint8_t checkClosing = 1;        // 1: close sets and check the half-set closing error
  std::uint8_t gradeIndex = 2;          // 0: "0.5", 1: "1", 2: "2"
  friend bool operator==(const TsurveyLimits&, const TsurveyLimits&) = default;
};
static_assert(sizeof(TsurveyLimits) == 16);

// Limits some standards set beyond the 16 bytes. Both are off by default, so
// the grade rows and stations checked before behave as they always did.
struct ExtraLimits {
  // Face-left minus face-right distance of one pointing, mm; 0: not checked.
  std::uint8_t maxFaceDistDiff = 0;
  // Vertical angle (whole degrees) beyond which a direction is a steep
  // sight: its 2C is left out of the spread within its set and compared
  // between sets instead, against max2CInSet. 0: no direction is steep.
  std::uint8_t steepSightDeg = 0;
  friend bool operator==(const ExtraLimits&, const ExtraLimits&) = default;
};

inline constexpr int kLimitFieldCount = 16;
// Field names in byte order ("dirSets" … "gradeIndex").
extern const std::array<std::string_view, kLimitFieldCount> kLimitFieldNames;

// The six tolerances a grade sets, seconds.
struct GradeDefaults {
  std::uint8_t max2C;          // max2CInSet and max2CBetweenSets
  std::uint8_t maxDirBetween;  // maxDirBetweenSets
  std::uint8_t maxClosing;
  std::uint8_t maxIndex;     // maxIndexInSet
  std::uint8_t maxVertical;  // maxVertBetweenSets
};
inline constexpr std::array<GradeDefaults, 3> kGradeDefaults = {{
    {8, 4, 4, 5, 5},   // "0.5"
    {9, 6, 6, 5, 5},   // "1"
    {13, 9, 8, 7, 7},  // "2"
}};
// The grade items as shown ("0.5", "1", "2").
inline constexpr std::array<std::string_view, 3> kGradeNames = {"0.5", "1", "2"};

// limits with the grade's six tolerances and gradeIndex set; other fields
// unchanged. A grade outside 0–2 returns limits unchanged.
TsurveyLimits ApplyGradeDefaults(TsurveyLimits limits, int gradeIndex);
// Index of a grade name ("0.5", "1", "2"), or −1.
int GradeIndexOf(std::string_view name);

// Field access by byte position or name, for settings files and the
// command line.
std::uint8_t LimitField(const TsurveyLimits& limits, int index);
void SetLimitField(TsurveyLimits& limits, int index, std::uint8_t value);
std::optional<int> LimitFieldIndex(std::string_view name);

}  // namespace qzv
