#pragma once
// Small builders of station data for the tests.

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/angle.h"
#include "station/station_data.h"

namespace qzv::testing {

// dms moved by seconds (d.ms in and out).
inline double Shift(double dms, double seconds) {
  return RadToDms(DmsToRad(dms) + seconds / kSecondsPerRadian);
}

// A target with one direction and one zenith reading per face and the given
// distance readings per face (left then right, same count).
inline TgeneralSurvey Target(std::int32_t pnt, double hzL, double hzR, double zL, double zR,
                             std::vector<double> distL = {}, std::vector<double> distR = {},
                             double prismHeight = 1.5) {
  TgeneralSurvey t;
  t.pntIndex = pnt;
  t.dirCount = 1;
  t.zenCount = 1;
  t.distCount = static_cast<std::uint8_t>(distL.size());
  t.values.push_back(hzL);
  t.values.push_back(zL);
  t.values.insert(t.values.end(), distL.begin(), distL.end());
  t.values.push_back(hzR);
  t.values.push_back(zR);
  t.values.insert(t.values.end(), distR.begin(), distR.end());
  t.values.push_back(prismHeight);
  t.pressure = 1013.0f;
  t.temperature = 12.0f;
  t.prismName = "1";
  return t;
}

// A target with a direction only.
inline TgeneralSurvey DirectionTarget(std::int32_t pnt, double hzL, double hzR) {
  TgeneralSurvey t;
  t.pntIndex = pnt;
  t.dirCount = 1;
  t.values = {hzL, hzR, 1.5};
  t.pressure = 1013.0f;
  t.temperature = 12.0f;
  t.prismName = "1";
  return t;
}

inline Tgeneral1Set Set(std::vector<TgeneralSurvey> points, std::uint8_t flag = 0) {
  Tgeneral1Set s;
  s.instHeight = 1.5f;
  s.pressure = 1013.0f;
  s.temperature = 12.0f;
  s.atmPressureFactor = 3876.0f;
  s.startTime = 45000.25;
  s.endTime = 0.30;
  s.setFlag = flag;
  s.points = std::move(points);
  return s;
}

// A set of direction-only targets at the given face-left directions (d.ms)
// with face right exactly opposite.
inline Tgeneral1Set DirectionSet(std::initializer_list<std::pair<std::int32_t, double>> dirs) {
  std::vector<TgeneralSurvey> points;
  for (const auto& [pnt, hz] : dirs) {
    points.push_back(DirectionTarget(pnt, hz, hz < 180 ? hz + 180 : hz - 180));
  }
  return Set(std::move(points));
}

}  // namespace qzv::testing
