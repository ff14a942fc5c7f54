#include "station/limits.h"

namespace qzv {

const std::array<std::string_view, kLimitFieldCount> kLimitFieldNames = {
    "dirSets",           "check2CInSet",     "max2CInSet",         "max2CBetweenSets",   "maxClosing",
    "maxDirBetweenSets", "zenSets",          "maxIndexInSet",      "maxVertBetweenSets", "distSets",
    "distReadings",      "maxReadingSpread", "maxDistBetweenSets", "closeAbove",         "checkClosing",
    "gradeIndex"};

namespace {

using Field = std::uint8_t TsurveyLimits::*;
constexpr std::array<Field, kLimitFieldCount> kFields = {&TsurveyLimits::dirSets,
                                                         &TsurveyLimits::check2CInSet,
                                                         &TsurveyLimits::max2CInSet,
                                                         &TsurveyLimits::max2CBetweenSets,
                                                         &TsurveyLimits::maxClosing,
                                                         &TsurveyLimits::maxDirBetweenSets,
                                                         &TsurveyLimits::zenSets,
                                                         &TsurveyLimits::maxIndexInSet,
                                                         &TsurveyLimits::maxVertBetweenSets,
                                                         &TsurveyLimits::distSets,
                                                         &TsurveyLimits::distReadings,
                                                         &TsurveyLimits::maxReadingSpread,
                                                         &TsurveyLimits::maxDistBetweenSets,
                                                         &TsurveyLimits::closeAbove,
                                                         &TsurveyLimits::checkClosing,
                                                         &TsurveyLimits::gradeIndex};

}  // namespace

TsurveyLimits ApplyGradeDefaults(TsurveyLimits limits, int gradeIndex) {
  if (gradeIndex < 0 || gradeIndex >= static_cast<int>(kGradeDefaults.size())) {
    return limits;
  }
  const GradeDefaults& g = kGradeDefaults[gradeIndex];
  limits.max2CInSet = g.max2C;
  limits.max2CBetweenSets = g.max2C;
  limits.maxDirBetweenSets = g.maxDirBetween;
  limits.maxClosing = g.maxClosing;
  limits.maxIndexInSet = g.maxIndex;
  limits.maxVertBetweenSets = g.maxVertical;
  limits.gradeIndex = static_cast<std::uint8_t>(gradeIndex);
  return limits;
}

int GradeIndexOf(std::string_view name) {
  for (std::size_t i = 0; i < kGradeNames.size(); ++i) {
    if (kGradeNames[i] == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::uint8_t LimitField(const TsurveyLimits& limits, int index) {
  return index >= 0 && index < kLimitFieldCount ? limits.*kFields[index] : 0;
}

void SetLimitField(TsurveyLimits& limits, int index, std::uint8_t value) {
  if (index >= 0 && index < kLimitFieldCount) {
    limits.*kFields[index] = value;
  }
}

std::optional<int> LimitFieldIndex(std::string_view name) {
  for (int i = 0; i < kLimitFieldCount; ++i) {
    if (kLimitFieldNames[i] == name) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace qzv
