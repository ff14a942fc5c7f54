#include "foundation/angle.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/number.h"
#include "foundation/text.h"

namespace qzv {
namespace {

constexpr int kMaxDmsDecimals = 12;
// Integer unit counts must stay exact in a double.
constexpr double kMaxExactUnits = 9.0e15;

std::int64_t Pow10Int(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n; ++i) {
    p *= 10;
  }
  return p;
}

std::int64_t DigitsValue(std::string_view digits) {
  std::int64_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

std::string TwoDigits(std::int64_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(v));
  return buf;
}

// |dms| as a whole number of 10^-fine seconds (fine ≥ 0), with the written
// digits rounded first; -1 when the value is out of the exact range.
std::int64_t DmsToUnits(double absDms, int fine) {
  const int decimals = fine + 4;
  if (!std::isfinite(absDms) || absDms * static_cast<double>(Pow10Int(decimals)) > kMaxExactUnits) {
    return -1;
  }
  const std::string text = FormatNum(12, decimals, absDms);
  const std::size_t dot = text.find('.');
  const std::string_view digits = std::string_view(text).substr(dot + 1);
  const std::int64_t degrees = DigitsValue(std::string_view(text).substr(0, dot));
  const std::int64_t minutes = DigitsValue(digits.substr(0, 2));
  const std::int64_t seconds = DigitsValue(digits.substr(2, 2));
  const std::int64_t fraction = DigitsValue(digits.substr(4));
  // Minutes or seconds of 60 after rounding carry into the next unit here.
  return ((degrees * 60 + minutes) * 60 + seconds) * Pow10Int(fine) + fraction;
}

// unit: seconds per written step for decimals 0 to 3 (degree, 10′, minute,
// 10″).
std::int64_t CoarseStepSeconds(int decimals) {
  static constexpr std::int64_t kSteps[] = {3600, 600, 60, 10};
  return kSteps[decimals];
}

// The d.ms text of a whole number of 10^-fine seconds, cut to decimals.
std::string UnitsToText(std::int64_t units, int fine, int decimals) {
  const std::int64_t perSecond = Pow10Int(fine);
  const std::int64_t fraction = units % perSecond;
  const std::int64_t totalSeconds = units / perSecond;
  const std::int64_t degrees = totalSeconds / 3600;
  const std::int64_t minutes = totalSeconds / 60 % 60;
  const std::int64_t seconds = totalSeconds % 60;
  std::string digits = TwoDigits(minutes) + TwoDigits(seconds);
  if (fine > 0) {
    const std::string fractionText = std::to_string(fraction);
    digits.append(static_cast<std::size_t>(fine) - fractionText.size(), '0');
    digits += fractionText;
  }
  std::string text = std::to_string(degrees);
  if (decimals > 0) {
    text += '.';
    text += digits.substr(0, static_cast<std::size_t>(decimals));
  }
  return text;
}

// See FormatDms; wrapFullCircle writes 360° as 0.
std::string DmsText(int decimals, double dms, bool wrapFullCircle) {
  decimals = decimals < 0 ? 0 : (decimals > kMaxDmsDecimals ? kMaxDmsDecimals : decimals);
  const bool negative = dms < 0;
  std::int64_t units = 0;
  int fine = 0;
  if (decimals >= 4) {
    fine = decimals - 4;
    units = DmsToUnits(std::fabs(dms), fine);
  } else {
    fine = 4;  // 0.0001″, then rounded to the written step
    units = DmsToUnits(std::fabs(dms), fine);
    if (units >= 0) {
      const std::int64_t step = CoarseStepSeconds(decimals) * Pow10Int(fine);
      units = (units + step / 2) / step * step;
    }
  }
  if (units < 0) {
    return FormatNum(12, decimals, dms);
  }
  const std::int64_t fullCircle = 360LL * 3600 * Pow10Int(fine);
  if (wrapFullCircle && units == fullCircle) {
    units = 0;
  }
  const std::string text = UnitsToText(units, fine, decimals);
  return negative && units != 0 ? "-" + text : text;
}

}  // namespace

double DegToRad(double deg) {
  return deg * kPi / 180;
}

double RadToDeg(double rad) {
  return rad * 180 / kPi;
}

double NormalizeAngle(double rad) {
  if (rad >= 0) {
    return rad - std::trunc(rad / kTwoPi) * kTwoPi;
  }
  return rad + (1 - std::trunc(rad / kTwoPi)) * kTwoPi;
}

double ReverseAngle(double rad) {
  return NormalizeAngle(rad + kPi);
}

double AngleDifference(double a, double b) {
  const double d = NormalizeAngle(a - b);
  return d > kPi ? d - kTwoPi : d;
}

double DmsToDeg(double dms) {
  if (!std::isfinite(dms)) {
    return dms;
  }
  const double sign = dms < 0 ? -1 : 1;
  const std::string text = FormatNum(12, 9, std::fabs(dms));
  const std::size_t dot = text.find('.');
  double degrees = 0;
  std::from_chars(text.data(), text.data() + dot, degrees);
  const double minutes = static_cast<double>(DigitsValue(std::string_view(text).substr(dot + 1, 2)));
  const std::string secondsText = text.substr(dot + 3, 2) + "." + text.substr(dot + 5);
  double seconds = 0;
  std::from_chars(secondsText.data(), secondsText.data() + secondsText.size(), seconds);
  return sign * (degrees + minutes / 60 + seconds / 3600);
}

double DegToDms(double deg) {
  const double sign = deg < 0 ? -1 : 1;
  const double b = std::fabs(deg) + 1e-17;
  const double d = std::trunc(b);
  const double m = std::trunc((b - d) * 60);
  const double s = (b - d - m / 60) * 3600;
  return sign * (d + m / 100 + s / 10000);
}

double RadToDms(double rad) {
  return DegToDms(RadToDeg(NormalizeAngle(rad)));
}

double DmsToRad(double dms) {
  return DegToRad(DmsToDeg(dms));
}

double RadTextToDms(std::string_view text) {
  return RadToDms(StrToFloatX(text));
}

double DmsTextToRad(std::string_view text) {
  return DmsToRad(StrToFloatX(text));
}

std::string RadToDmsText(int decimals, double rad) {
  return DmsText(decimals, RadToDms(rad), true);
}

double RadToSeconds(double rad) {
  return rad * kSecondsPerRadian;
}

double MeanAngle(int unit, double a, double b) {
  if (unit == 0) {
    a = DmsToRad(a);
    b = DmsToRad(b);
  } else if (unit == 1) {
    a = DegToRad(a);
    b = DegToRad(b);
  }
  return NormalizeAngle(a + (b - a) / 2);
}

std::string FormatDms(int decimals, double dms) {
  return DmsText(decimals, dms, false);
}

bool IsAngleValue(double v) {
  return v >= 0 && v < 360;
}

bool IsDmsText(std::string_view text) {
  // A typed angle must be a plain number: optional sign, digits, '.', digits.
  const std::string s = Trim(text);
  std::size_t i = s.empty() || (s[0] != '+' && s[0] != '-') ? 0 : 1;
  const std::size_t digitsStart = i;
  std::size_t dot = std::string::npos;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && dot == std::string::npos) {
      dot = i;
    } else if (s[i] < '0' || s[i] > '9') {
      return false;
    }
  }
  if (s.size() - digitsStart - (dot == std::string::npos ? 0 : 1) == 0) {
    return false;
  }
  if (!IsAngleValue(StrToFloatX(s))) {
    return false;
  }
  if (dot == std::string::npos) {
    return true;
  }
  // "12.6" is 12°60′: missing digits of the fields are zeros on the right.
  std::string fields = s.substr(dot + 1, 4);
  fields.append(4 - fields.size(), '0');
  return DigitsValue(std::string_view(fields).substr(0, 2)) <= 59 &&
         DigitsValue(std::string_view(fields).substr(2, 2)) <= 59;
}

bool ZenithInRange(bool faceLeft, double v) {
  return IsAngleValue(v) && (faceLeft ? v <= 180 : v >= 180);
}

bool IsZenithText(std::string_view text, bool faceLeft) {
  return IsDmsText(text) && ZenithInRange(faceLeft, StrToFloatX(text));
}

bool IsWithinLimit(double v, double limit) {
  return v >= 0 && (limit <= 0 || v <= limit);
}

}  // namespace qzv
