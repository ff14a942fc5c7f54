#include "station/station_data.h"

#include "station/locations.h"

namespace qzv {

RgbColour FlagColour(std::uint8_t code) {
  switch (code) {
    case kFlagNormal:
      return {0, 0, 0};
    case kFlagAccepted:
      return {0, 255, 0};
    case kFlagNotAccepted:
      return {0, 0, 255};
    case kFlagOutOfTolerance:
      return {255, 0, 255};
    case kFlagDiscarded:
      return {255, 0, 0};
    default:
      return {128, 128, 128};
  }
}

std::string FlagLegend(std::uint8_t code) {
  switch (code) {
    case kFlagNormal:
      return "0-正常";
    case kFlagAccepted:
      return "10-超限但接受";
    case kFlagNotAccepted:
      return ",210-合限但不接受";
    case kFlagOutOfTolerance:
      return ",254-超限";
    case kFlagDiscarded:
      return ",255-废弃";
    default:
      return {};
  }
}

void ApplyFlags(TstnSurveydata& data, int kind, const TsvydataLocations& locations) {
  for (const TsvydataLocation& loc : locations) {
    if (loc.group < 0 || loc.group >= static_cast<int>(data.size())) {
      continue;
    }
    auto& points = data[loc.group].points;
    if (loc.item < 0 || loc.item >= static_cast<int>(points.size())) {
      continue;
    }
    TgeneralSurvey& target = points[loc.item];
    switch (kind) {
      case kKindDirection:
        target.dirFlag = loc.flag;
        break;
      case kKindZenith:
        target.zenFlag = loc.flag;
        break;
      case kKindDistance:
        target.distFlag = loc.flag;
        break;
      default:
        break;
    }
  }
}

}  // namespace qzv
