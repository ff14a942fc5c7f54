#include "instrument/sokkia_set.h"

#include "foundation/angle.h"
#include "foundation/number.h"
#include "instrument/geocom.h"
#include "instrument/sokkia_codec.h"

namespace qzv {

namespace {

std::string Xyz(const coor_3& p) {
  return GeoComLength(p.x) + "," + GeoComLength(p.y) + "," + GeoComLength(p.z);
}

// A point name travels inside a comma-separated request line: no line
// breaks or separators may reach the instrument.
std::string SafeName(const std::string& name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) {
      continue;
    }
    out += c == ',' ? ' ' : c;
  }
  return out;
}

}  // namespace

TsokkiaSet::TsokkiaSet(std::string name, bool canMeasureArg, std::int32_t timeoutSecArg)
    : TTheodoliteServer(std::move(name), canMeasureArg, timeoutSecArg) {
  SetFraming("\r\n", "\n", "\r\n");
  measureMode = 0;
  atmConstant = 279;
  atmPressureFactor = 3871;
}

void TsokkiaSet::ParseReply() {
  if (!readReply) {
    return;
  }
  // replyCode holds the code asked for: a reply under another code answers
  // no request of ours and is no reply, whatever it carries.
  const std::string asked = replyCode;
  SokkiaReply parsed = ParseSokkiaReply(reply);
  returnCode = parsed.returnCode;
  if (parsed.empty) {
    return;
  }
  replyCode = std::move(parsed.code);
  if (!asked.empty() && replyCode != asked) {
    returnCode = kNoReply;
    replyValues.clear();
    replyRead = false;
    return;
  }
  replyValues = std::move(parsed.values);
}

void TsokkiaSet::Read(const std::string& request) {
  readReply = true;
  replyCode = request;
  Request(request);
}

void TsokkiaSet::Send(const std::string& request) {
  readReply = false;
  replyCode = request.substr(0, 3);
  Request(request);
}

bool TsokkiaSet::MeasureAngles() {
  Read("Ee");
  return returnCode == 0;
}

bool TsokkiaSet::MeasureDistance(std::uint8_t) {
  Read(std::string(1, kSokkiaDistanceCode));
  readReply = true;
  replyCode = "Ea";
  command = "Ea";
  Execute(1200, kWaitAsk, kCaptionReceive);
  return returnCode == 0;
}

bool TsokkiaSet::Measure(bool, bool, const std::string&) {
  return MeasureDistance(1);
}

bool TsokkiaSet::MeasureCoordinates() {
  Read("Ed");
  return returnCode == 0;
}

bool TsokkiaSet::IsFaceLeft() {
  Read("Ee");
  return returnCode == 0 && HasValues(2) && ItemFloat(1) <= kPi;
}

bool TsokkiaSet::SetOrientation(double hz) {
  Send("/Dc " + FormatDms(6, RadToDms(hz)) + ",,");
  // No reply confirms the setting.
  return false;
}

coor_3 TsokkiaSet::GetStation(const coor_3& current) {
  Read("Da");
  if (!HasValues(3)) {
    return current;
  }
  return {ItemFloat(0), ItemFloat(1), ItemFloat(2)};
}

bool TsokkiaSet::ReadHeightsAndAtmosphere() {
  Read("De");
  return HasValues(4);
}

void TsokkiaSet::WriteHeightsAndAtmosphere(const std::string& hi, const std::string& hr, const std::string& t,
                                           const std::string& p, const std::string& tail) {
  Send("/De " + hi + "," + hr + "," + t + "," + p + tail);
}

bool TsokkiaSet::SetStation(const coor_3& p, double hi) {
  Send("/Da " + Xyz(p));
  // The heights are written back with the other fields as read, so that
  // only the instrument height changes; without them nothing is written.
  if (!ReadHeightsAndAtmosphere()) {
    return false;
  }
  WriteHeightsAndAtmosphere(GeoComLength(hi), Item(1), Item(2), Item(3), ",,");
  return true;
}

double TsokkiaSet::GetReflectorHeight() {
  return ReadHeightsAndAtmosphere() ? ItemFloat(1) : 0.0;
}

bool TsokkiaSet::SetReflectorHeight(double h) {
  if (!ReadHeightsAndAtmosphere()) {
    return false;
  }
  WriteHeightsAndAtmosphere(Item(0), GeoComLength(h), Item(2), Item(3), ",,");
  return true;
}

bool TsokkiaSet::SetInstrumentHeight(double hi) {
  if (!ReadHeightsAndAtmosphere()) {
    return false;
  }
  WriteHeightsAndAtmosphere(GeoComLength(hi), Item(1), Item(2), Item(3), ",,");
  return true;
}

double TsokkiaSet::GetInstrumentHeight() {
  return ReadHeightsAndAtmosphere() ? ItemFloat(0) : 0.0;
}

void TsokkiaSet::SetTargetPoint(const std::string& name, const coor_3& p) {
  Send("/Dg " + Xyz(p));
  const std::string safe = SafeName(name);
  if (!safe.empty()) {
    Send("/Df " + Xyz(p) + "," + safe);
  }
}

coor_2 TsokkiaSet::GetAtmosphere(const coor_2& current) {
  if (!ReadHeightsAndAtmosphere()) {
    return current;
  }
  return {ItemFloat(2), ItemFloat(3)};
}

void TsokkiaSet::SetAtmosphere(double temperature, double pressure) {
  if (!ReadHeightsAndAtmosphere()) {
    return;
  }
  WriteHeightsAndAtmosphere(Item(0), Item(1), FormatNum(12, 2, temperature), FormatNum(12, 2, pressure),
                            ",,,");
}

bool TsokkiaSet::ReadInstrumentInfo(bool) {
  Read("A");
  if (!HasValues(2)) {
    return false;
  }
  model = Item(0);
  serialNo = Item(1);
  return true;
}

}  // namespace qzv
