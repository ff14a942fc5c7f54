// The Sokkia SET command set as the simulated instruments speak it.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/strict_number.h"
#include "sim/responder.h"

namespace qzv::sim {

namespace {

std::string Dms(double rad) {
  return FormatDms(5, RadToDms(rad));
}
std::string Len(double m) {
  return FormatNum(12, 4, m);
}

// Fields of a set command: numbers, or empty to keep the value.
bool Fields(std::string_view body, std::size_t count, StringList& fields) {
  fields = SplitText(body, ",");
  if (fields.size() < count) {
    return false;
  }
  double v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!Trim(fields[i]).empty() && !ReadWholeNumber(fields[i], v)) {
      return false;
    }
  }
  return true;
}

void Apply(const std::string& field, double& target) {
  double v = 0;
  if (ReadWholeNumber(field, v)) {
    target = v;
  }
}

class SokkiaResponder : public Responder {
 public:
  std::string KeyOf(std::string_view line) const override {
    if (line == "\x11") {
      return "x11";
    }
    if (line.starts_with("/")) {
      return std::string(line.substr(0, 3));
    }
    return std::string(line.substr(0, 2));
  }

  Response Handle(std::string_view line, SimInstrument& in, std::optional<std::uint16_t> forcedRc) override {
    Response out;
    const std::string rc = forcedRc ? std::to_string(*forcedRc) : std::string("0");
    if (line == "Ee") {
      const coor_2 a = in.ReadAngles();
      return Reply("Ee " + rc + ",0,0,0," + Dms(a.y) + "," + Dms(a.x));
    }
    if (line == "\x11") {
      in.StartDistance(1);
      double d = 0;
      const Outcome o = in.TakeDistance(std::numeric_limits<double>::max(), d);
      const coor_2 a = in.ReadAngles();
      Response r = Reply(std::string("\x11 ") + Len(d) + "," + Dms(a.y) + "," + Dms(a.x));
      r.durationMs = o.durationMs;
      return r;
    }
    if (line == "Ea") {
      double d = 0;
      const Outcome o = in.TakeDistance(0, d);
      const coor_2 a = in.ReadAngles();
      const std::string code = forcedRc ? rc : (o.rc == kRcOk ? "0" : "1");
      return Reply("Ea " + code + ",0,0,0," + Len(d) + "," + Dms(a.y) + "," + Dms(a.x));
    }
    if (line == "Ed") {
      double d = 0;
      in.TakeDistance(0, d);
      const coor_2 a = in.ReadAngles();
      const coor_3& s = in.storedStation;
      const double hd = d * std::sin(a.y);
      return Reply("Ed " + rc + ",0,0,0," + Len(s.x + hd * std::cos(a.x)) + "," +
                   Len(s.y + hd * std::sin(a.x)) + "," +
                   Len(s.z + in.instrumentHeight + d * std::cos(a.y) - in.reflectorHeight));
    }
    if (line == "Da") {
      const coor_3& s = in.storedStation;
      return Reply("Da " + Len(s.x) + "," + Len(s.y) + "," + Len(s.z));
    }
    if (line == "De") {
      return Reply("De " + FormatNum(12, 3, in.instrumentHeight) + "," +
                   FormatNum(12, 3, in.reflectorHeight) + "," + FormatNum(0, 0, in.dryTemperature) + "," +
                   FormatNum(0, 0, in.pressure));
    }
    if (line == "A") {
      return Reply("A " + in.model() + "," + in.serialNo);
    }
    SetCommand(line, in);
    return out;
  }

 private:
  static Response Reply(std::string text) {
    Response r;
    r.reply = true;
    r.text = std::move(text);
    return r;
  }

  // "/Dc", "/Da", "/De", "/Dg", "/Df": no reply; bad fields change nothing.
  void SetCommand(std::string_view line, SimInstrument& in) {
    if (line.size() < 4 || line[3] != ' ') {
      return;
    }
    const std::string_view code = line.substr(0, 3);
    const std::string_view body = line.substr(4);
    StringList f;
    if (code == "/Dc" && Fields(body, 1, f)) {
      double dms = 0;
      if (ReadWholeNumber(f[0], dms)) {
        in.SetOrientation(DmsToRad(dms));
      }
    } else if (code == "/Da" && Fields(body, 3, f)) {
      Apply(f[0], in.storedStation.x);
      Apply(f[1], in.storedStation.y);
      Apply(f[2], in.storedStation.z);
    } else if (code == "/De" && Fields(body, 4, f)) {
      Apply(f[0], in.instrumentHeight);
      Apply(f[1], in.reflectorHeight);
      Apply(f[2], in.dryTemperature);
      Apply(f[3], in.pressure);
      in.wetTemperature = in.dryTemperature;
    } else if ((code == "/Dg" || code == "/Df") && Fields(body, 3, f)) {
      stakeOut_ = std::string(body);
    }
  }

  std::string stakeOut_;
};

}  // namespace

std::unique_ptr<Responder> MakeSokkiaResponder() {
  return std::make_unique<SokkiaResponder>();
}

}  // namespace qzv::sim
