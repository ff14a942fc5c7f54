#include "synthetic_station.h"

#include "foundation/angle.h"

namespace qzv::bench {

StationContent SyntheticStation(const std::string& name, int sets, int targets) {
  StationContent s;
  s.names.push_back(name);
  for (int t = 1; t <= targets; ++t) {
    s.names.push_back("P" + std::to_string(t));
  }
  unsigned noise = 12345;
  const auto jitter = [&noise]() {  // about ±1.5″ in radians
    noise = noise * 1103515245u + 12345u;
    return ((noise >> 16) % 3000 / 1000.0 - 1.5) / kSecondsPerRadian;
  };
  for (int k = 0; k < sets; ++k) {
    Tgeneral1Set set;
    set.instHeight = 1.5f;
    set.pressure = 1013.0f;
    set.temperature = 12.0f;
    set.atmPressureFactor = 3876.0f;
    set.startTime = 45000.3 + k * 0.01;
    set.endTime = 0.31 + k * 0.01;
    const double orient = kPi / sets * k;
    for (int t = 0; t <= targets; ++t) {
      const int p = t == targets ? 1 : t + 1;
      const double hz = orient + kTwoPi * (p - 1) / targets + jitter();
      const double z = DegToRad(88.0 + 0.1 * p) + jitter();
      const double d = 100.0 + 10 * p;
      TgeneralSurvey g;
      g.pntIndex = p;
      g.dirCount = 1;
      g.zenCount = 1;
      g.distCount = 2;
      g.values = {RadToDms(hz),         RadToDms(z), d + jitter(), d,  RadToDms(hz + kPi),
                  RadToDms(kTwoPi - z), d,           d + jitter(), 1.5};
      g.pressure = 1008.0f;
      g.temperature = 18.0f;
      g.prismName = "1";
      g.prismConst = -30;
      set.points.push_back(g);
    }
    s.data.push_back(set);
  }
  return s;
}

StationHeader SyntheticHeader() {
  StationHeader h;
  h.surveyKind = "CONTROL";
  h.maker = "Leica";
  h.model = "TS30";
  h.atmPressureFactor = "3876.0";
  return h;
}

}  // namespace qzv::bench
