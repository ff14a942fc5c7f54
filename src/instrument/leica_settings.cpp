// TLeicaTPS1000: orientation, station, heights, atmosphere, identity.
#include "foundation/number.h"
#include "instrument/geocom.h"
#include "instrument/leica_tps.h"

namespace qzv {

bool TLeicaTPS1000::SetOrientation(double hz) {
  // The distance must be cleared before the orientation is set.
  Request("%R1Q,2008:3,1");
  Request(GeoComRequest(2113, {GeoComAngle(hz)}));
  return returnCode == 0;
}

coor_3 TLeicaTPS1000::GetStation(const coor_3& current) {
  Request("%R1Q,2009:");
  if (!HasValues(3)) {
    return current;
  }
  // The instrument keeps easting first.
  return {ItemFloat(1), ItemFloat(0), ItemFloat(2)};
}

bool TLeicaTPS1000::SetStation(const coor_3& p, double hi) {
  Request(GeoComRequest(2010, {GeoComLength(p.y), GeoComLength(p.x), GeoComLength(p.z), GeoComLength(hi)}));
  return returnCode == 0;
}

double TLeicaTPS1000::GetReflectorHeight() {
  Request("%R1Q,2011:");
  return HasValues(1) ? ItemFloat(0) : 0.0;
}

bool TLeicaTPS1000::SetReflectorHeight(double h) {
  Request(GeoComRequest(2012, {GeoComLength(h)}));
  return returnCode == 0;
}

bool TLeicaTPS1000::SetInstrumentHeight(double hi) {
  Request("%R1Q,2009:");
  // Without the station read back, writing it would move the station.
  if (!HasValues(3)) {
    return false;
  }
  return SetStation({ItemFloat(1), ItemFloat(0), ItemFloat(2)}, hi);
}

double TLeicaTPS1000::GetInstrumentHeight() {
  Request("%R1Q,2009:");
  return HasValues(4) ? ItemFloat(3) : 0.0;
}

coor_2 TLeicaTPS1000::GetAtmosphere(const coor_2& current) {
  Request("%R1Q,2029:");
  if (!HasValues(4)) {
    return current;
  }
  return {ItemFloat(2), ItemFloat(1)};
}

void TLeicaTPS1000::SetAtmosphere(double temperature, double pressure) {
  Request("%R1Q,2029:");
  if (!HasValues(1)) {
    return;
  }
  // The wavelength goes back exactly as received; the wet temperature is
  // set equal to the dry one.
  const std::string t = FormatNum(12, 2, temperature);
  Request(GeoComRequest(2028, {Item(0), FormatNum(12, 3, pressure), t, t}));
}

bool TLeicaTPS1000::ReadInstrumentInfo(bool) {
  Request("%R1Q,5003:");
  if (!RequireValues(1)) {
    return false;
  }
  serialNo = Item(0);
  return true;
}

}  // namespace qzv
