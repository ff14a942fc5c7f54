#pragma once
// Everything observed at one station: one Tgeneral1Set per observation set,
// one TgeneralSurvey per target inside it, and the flag codes that the
// checks and the operator write onto sets and values.
//
// Directions and zenith distances are stored in d.ms, distances and heights
// in metres, prism constants and offsets in mm, scale constants in ppm,
// pressure in hPa, temperature in °C.

#include <cstdint>
#include <string>
#include <vector>

namespace qzv {

// Flag codes of a set or of one value.
inline constexpr std::uint8_t kFlagNormal = 0;
inline constexpr std::uint8_t kFlagAccepted = 10;         // out of tolerance, accepted by the operator
inline constexpr std::uint8_t kFlagNotAccepted = 210;     // within tolerance, not accepted
inline constexpr std::uint8_t kFlagOutOfTolerance = 254;  // written only by the checks
inline constexpr std::uint8_t kFlagDiscarded = 255;

// Normal selection takes codes up to 10, inclusive selection up to 254;
// 255 is never taken.
inline constexpr std::uint8_t kNormalSelectionMax = kFlagAccepted;
inline constexpr std::uint8_t kInclusiveSelectionMax = kFlagOutOfTolerance;
inline bool FlagSelected(std::uint8_t flag, bool inclusive) {
  return flag <= (inclusive ? kInclusiveSelectionMax : kNormalSelectionMax);
}

struct RgbColour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const RgbColour&, const RgbColour&) = default;
};
// Display colour of a flag code; codes outside the five known ones show in
// grey so that they stand out from every legend colour.
RgbColour FlagColour(std::uint8_t code);
// The check form's legend text of a known code ("0-正常" …), empty otherwise.
std::string FlagLegend(std::uint8_t code);

// Kinds of value, wherever a kind is passed as a number.
inline constexpr int kKindDirection = 1;
inline constexpr int kKindZenith = 2;
inline constexpr int kKindDistance = 3;

// One target in one set. values holds, with N = dirCount + zenCount +
// distCount: face-left directions, zeniths, distance readings (0 … N−1),
// face right in the same order (N … 2N−1), then the prism height (2N). A
// distance reading of 0 means that no reading was taken.
struct TgeneralSurvey {
  std::int32_t pntIndex = 0;  // into the point-name list (item 0 is the station)
  std::uint8_t dirFlag = 0;
  std::uint8_t zenFlag = 0;
  std::uint8_t distFlag = 0;
  std::uint8_t dirCount = 0;   // 0 or 1
  std::uint8_t zenCount = 0;   // 0 or 1
  std::uint8_t distCount = 0;  // distance readings per face
  std::vector<double> values;
  float pressure = 0;       // hPa entered by the operator at this target
  float temperature = 0;    // °C entered by the operator at this target
  std::string prismName;    // at most 255 bytes
  double prismConst = 0;    // mm
  double prismOffset = 0;   // horizontal eccentric offset, mm
  double prismOffsetV = 0;  // vertical offset, mm, added to height differences

  int ValueCount() const { return dirCount + zenCount + distCount; }  // N
  double PrismHeight() const { return values.empty() ? 0.0 : values.back(); }
};

// One observation set.
struct Tgeneral1Set {
  float instHeight = 0;         // m
  float pressure = 0;           // hPa the instrument was set to
  float temperature = 0;        // °C the instrument was set to
  float additiveConstant = 0;   // mm
  float scaleConstant = 0;      // ppm
  float atmConstant = 0;        // instrument reference constant, carried only
  float atmPressureFactor = 0;  // refraction coefficient of the atmospheric correction
  double startTime = 0;         // days since 1899-12-30, face left began
  double endTime = 0;           // days since 1899-12-30, face right ended
  std::uint8_t setFlag = 0;     // 255: cancelled or discarded
  std::vector<TgeneralSurvey> points;
};

using TstnSurveydata = std::vector<Tgeneral1Set>;

// The header of a station file.
struct StationHeader {
  std::string surveyKind;  // "CONTROL"
  std::string maker;
  std::string model;
  std::string serialNo;
  std::string atmConstant;        // 1 decimal
  std::string atmPressureFactor;  // 1 decimal
  std::string additiveConstant;   // mm, 2 decimals
  std::string scaleConstant;      // ppm, 2 decimals
  std::string observer;
  std::string recorder;
  std::string weather;
  std::string stationName;  // filled when reading
  friend bool operator==(const StationHeader&, const StationHeader&) = default;
};

}  // namespace qzv
