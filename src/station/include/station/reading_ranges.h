#pragma once
// The physical ranges a value of a station or task file must lie in. A value
// outside its range is a fault of the file, reported with the line, never a
// reading: 1e308 would otherwise pass the checks and vanish in the results.
// docs/reading_ranges.md lists the same table for the operator.

namespace qzv {

struct ReadingRange {
  double min;
  double max;
  bool Holds(double x) const { return x >= min && x <= max; }
};

// Directions and zenith distances in d.ms, one full circle.
inline constexpr ReadingRange kAngleRange{0.0, 360.0};
// Distance readings in metres; 0 means no reading was taken.
inline constexpr ReadingRange kDistanceRange{0.0, 100000.0};
// Prism (target) and instrument heights in metres.
inline constexpr ReadingRange kHeightRange{-100.0, 100.0};
// Prism constants in millimetres.
inline constexpr ReadingRange kPrismConstantRange{-1000.0, 1000.0};
// Horizontal and vertical eccentric offsets of a target in millimetres.
inline constexpr ReadingRange kPrismOffsetRange{-100000.0, 100000.0};
// Air temperature in °C; 0 also stands for "not entered".
inline constexpr ReadingRange kTemperatureRange{-80.0, 80.0};
// Air pressure in hPa; 0 stands for "not entered".
inline constexpr ReadingRange kPressureRange{0.0, 1500.0};
// The instrument constants of the header line (additive constant in mm,
// scale in ppm, reference constant, refraction coefficient).
inline constexpr ReadingRange kInstrumentConstantRange{-1000000.0, 1000000.0};

}  // namespace qzv
