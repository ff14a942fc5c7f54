#pragma once
// Angle units and the d.ms notation.
//
// d.ms: a real D.MMSSsss whose integer part is whole degrees, the first two
// decimals minutes, the next two whole seconds and the rest fractions of a
// second (123.4530 is 123°45′30″); the sign belongs to the whole angle.

#include <string>
#include <string_view>

namespace qzv {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kSecondsPerRadian = 206264.80624709636;  // ρ″

double DegToRad(double deg);
double RadToDeg(double rad);
// The equivalent angle in [0, 2π) (a negative exact multiple of 2π gives 2π).
double NormalizeAngle(double rad);
double ReverseAngle(double rad);
// NormalizeAngle(a − b) folded into (−π, π].
double AngleDifference(double a, double b);
double DmsToDeg(double dms);
double DegToDms(double deg);
// d.ms of the normalised angle, in [0, 360).
double RadToDms(double rad);
// No normalisation.
double DmsToRad(double dms);
double RadTextToDms(std::string_view text);
double DmsTextToRad(std::string_view text);
// The d.ms text of rad with the given number of decimals (see FormatDms).
std::string RadToDmsText(int decimals, double rad);
double RadToSeconds(double rad);
// unit 0: d.ms, 1: degrees, 2: radians; plain arithmetic mean, normalised.
double MeanAngle(int unit, double a, double b);

// The one writer of d.ms texts: rounds in the last written unit and carries,
// so minutes and seconds never print as 60 (329°59′59.996″ with 6 decimals
// is "330.000000"). decimals < 4 rounds to whole minutes or degrees.
std::string FormatDms(int decimals, double dms);

bool IsAngleValue(double v);
bool IsDmsText(std::string_view text);
bool ZenithInRange(bool faceLeft, double v);
bool IsZenithText(std::string_view text, bool faceLeft);
bool IsWithinLimit(double v, double limit);

}  // namespace qzv
