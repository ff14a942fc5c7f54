// GeoCOM ASCII as the simulated Leica instruments speak it.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/strict_number.h"
#include "sim/responder.h"

namespace qzv::sim {

namespace {

struct Call {
  StringList args;
  SimInstrument& in;
};

struct Result {
  std::uint16_t rc = kRcOk;
  StringList values;
  double durationMs = 0;
};

using Handler = std::function<Result(Call&)>;

std::string Ang(double rad) {
  return FormatNum(12, 9, rad);
}
std::string Len(double m) {
  return FormatNum(12, 4, m);
}

// Reads the arguments as numbers; false unless there are exactly count.
bool Args(const Call& c, std::size_t count, double* out) {
  if (c.args.size() != count) {
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!ReadWholeNumber(c.args[i], out[i])) {
      return false;
    }
  }
  return true;
}

// An enumeration argument; -1 for anything that is not a small whole number.
int Whole(double v) {
  return v >= -1000 && v <= 1000 && v == std::floor(v) ? static_cast<int>(v) : -1;
}

Result Invalid() {
  return {kRcInvalidParameter, {}, 0};
}

StringList Version(const int (&v)[3]) {
  return {std::to_string(v[0]), std::to_string(v[1]), std::to_string(v[2])};
}

StringList Angles(SimInstrument& in) {
  const coor_2 a = in.ReadAngles();
  return {Ang(a.x), Ang(a.y)};
}

Result Distance(Call& c, double waitMs) {
  double d = 0;
  const Outcome o = c.in.TakeDistance(waitMs, d);
  StringList v = Angles(c.in);
  v.push_back(Len(d));
  return {o.rc, v, o.durationMs};
}

Result Coordinates(Call& c, double waitMs) {
  double d = 0;
  const Outcome o = c.in.TakeDistance(waitMs, d);
  const coor_2 a = c.in.ReadAngles();
  const coor_3& st = c.in.storedStation;
  double e = 0;
  double n = 0;
  double h = 0;
  if (o.rc == kRcOk) {
    const double hd = d * std::sin(a.y);
    e = st.y + hd * std::sin(a.x);
    n = st.x + hd * std::cos(a.x);
    h = st.z + c.in.instrumentHeight + d * std::cos(a.y) - c.in.reflectorHeight;
  }
  return {o.rc, {Len(e), Len(n), Len(h), "0", Len(e), Len(n), Len(h), "0"}, o.durationMs};
}

Result SetAtrState(Call& c) {
  double v[1];
  if (!Args(c, 1, v) || (v[0] != 0 && v[0] != 1)) {
    return Invalid();
  }
  c.in.atrOn = v[0] == 1;
  return {};
}

Result GetAtrState(Call& c) {
  return {kRcOk, {c.in.atrOn ? "1" : "0"}, 0};
}

std::map<int, Handler> CommonHandlers() {
  std::map<int, Handler> h;
  h[0] = [](Call&) { return Result{}; };
  h[108] = [](Call&) { return Result{kRcOk, {"15"}, 0}; };
  h[110] = [](Call& c) { return Result{kRcOk, Version(InfoOfProfile(c.in.profile()).geocomVersion), 0}; };
  h[5034] = [](Call& c) { return Result{kRcOk, Version(InfoOfProfile(c.in.profile()).firmwareVersion), 0}; };
  h[5004] = [](Call& c) { return Result{kRcOk, {"\"" + c.in.model() + "\""}, 0}; };
  h[5003] = [](Call& c) { return Result{kRcOk, {c.in.serialNo}, 0}; };
  // Switching on what is on is refused (a switched-off instrument is woken
  // by the request itself, see Handle).
  h[111] = [](Call&) { return Result{kRcNotImplemented, {}, 0}; };
  h[112] = [](Call& c) {
    c.in.powerOn = false;
    return Result{};
  };
  h[2003] = [](Call& c) {
    StringList v = Angles(c.in);
    v.insert(v.end(), {"0.000004848", "0", "0.000000000", "0.000000000", "0.000004848", "0",
                       c.in.FaceLeft() ? "0" : "1"});
    return Result{kRcOk, v, 0};
  };
  h[2008] = [](Call& c) {
    double v[2];
    if (!Args(c, 2, v)) {
      return Invalid();
    }
    const int program = Whole(v[0]);
    if (program < 0) {
      return Invalid();
    }
    const Outcome o = c.in.StartDistance(program);
    return Result{o.rc, {}, o.durationMs};
  };
  h[2009] = [](Call& c) {
    const coor_3& s = c.in.storedStation;
    return Result{kRcOk, {Len(s.y), Len(s.x), Len(s.z), Len(c.in.instrumentHeight)}, 0};
  };
  h[2010] = [](Call& c) {
    double v[4];
    if (!Args(c, 4, v)) {
      return Invalid();
    }
    c.in.storedStation = {v[1], v[0], v[2]};
    c.in.instrumentHeight = v[3];
    return Result{};
  };
  h[2011] = [](Call& c) { return Result{kRcOk, {Len(c.in.reflectorHeight)}, 0}; };
  h[2012] = [](Call& c) {
    double v[1];
    if (!Args(c, 1, v)) {
      return Invalid();
    }
    c.in.reflectorHeight = v[0];
    return Result{};
  };
  h[2020] = [](Call& c) {
    double v[1];
    if (!Args(c, 1, v) || !c.in.SetEdmMode(Whole(v[0]))) {
      return Invalid();
    }
    return Result{};
  };
  h[2021] = [](Call& c) { return Result{kRcOk, {std::to_string(c.in.edmMode())}, 0}; };
  h[2023] = [](Call& c) { return Result{kRcOk, {Len(c.in.prismCorrection)}, 0}; };
  h[2024] = [](Call& c) {
    double v[1];
    if (!Args(c, 1, v) || std::abs(v[0]) >= 1) {
      return Invalid();
    }
    c.in.prismCorrection = v[0];
    return Result{};
  };
  h[2026] = [](Call& c) { return Result{kRcOk, {c.in.FaceLeft() ? "0" : "1"}, 0}; };
  h[2028] = [](Call& c) {
    double v[4];
    if (!Args(c, 4, v)) {
      return Invalid();
    }
    c.in.wavelength = v[0];
    c.in.pressure = v[1];
    c.in.dryTemperature = v[2];
    c.in.wetTemperature = v[3];
    return Result{};
  };
  h[2029] = [](Call& c) {
    return Result{kRcOk,
                  {FormatNum(12, 10, c.in.wavelength), FormatNum(12, 3, c.in.pressure),
                   FormatNum(12, 2, c.in.dryTemperature), FormatNum(12, 2, c.in.wetTemperature)},
                  0};
  };
  h[2082] = [](Call& c) {
    double v[2];
    return Args(c, 2, v) ? Coordinates(c, v[0]) : Invalid();
  };
  h[2107] = [](Call& c) {
    double v[1];
    return Args(c, 1, v) ? Result{kRcOk, Angles(c.in), 0} : Invalid();
  };
  h[2108] = [](Call& c) {
    double v[2];
    return Args(c, 2, v) ? Distance(c, v[0]) : Invalid();
  };
  h[2113] = [](Call& c) {
    double v[1];
    if (!Args(c, 1, v)) {
      return Invalid();
    }
    c.in.SetOrientation(v[0]);
    return Result{};
  };
  h[9027] = [](Call& c) {
    double v[5];
    if (!Args(c, 5, v)) {
      return Invalid();
    }
    // Positioning mode 0 normal, 1 precise; recognition mode 0 position,
    // 1 target (ends on the prism when recognition is on).
    if ((v[2] != 0 && v[2] != 1) || (v[3] != 0 && v[3] != 1)) {
      return Invalid();
    }
    const Outcome o =
        v[3] == 1 && c.in.atrOn ? c.in.PositionToTarget(v[0], v[1]) : c.in.PositionTo(v[0], v[1]);
    return Result{o.rc, {}, o.durationMs};
  };
  h[9028] = [](Call& c) {
    double v[3];
    if (!Args(c, 3, v)) {
      return Invalid();
    }
    const Outcome o = c.in.ChangeFace();
    return Result{o.rc, {}, o.durationMs};
  };
  h[9029] = [](Call& c) {
    double v[3];
    if (!Args(c, 3, v)) {
      return Invalid();
    }
    const Outcome o = c.in.Search(v[0], v[1]);
    return Result{o.rc, {}, o.durationMs};
  };
  h[9031] = [](Call& c) {
    double v[1];
    if (!Args(c, 1, v) || (v[0] != 0 && v[0] != 1)) {
      return Invalid();
    }
    c.in.fineAdjustMode = Whole(v[0]);
    return Result{};
  };
  h[9030] = [](Call& c) { return Result{kRcOk, {std::to_string(c.in.fineAdjustMode)}, 0}; };
  h[9037] = [](Call& c) {
    double v[3];
    if (!Args(c, 3, v)) {
      return Invalid();
    }
    const Outcome o = c.in.FineAdjust(v[0], v[1]);
    return Result{o.rc, {}, o.durationMs};
  };
  h[17017] = [](Call& c) {
    double v[1];
    if (!Args(c, 1, v)) {
      return Invalid();
    }
    const Outcome start = c.in.StartDistance(1);
    Result r = Distance(c, std::numeric_limits<double>::max());
    r.values.push_back(c.args[0]);
    r.durationMs += start.durationMs;
    return r;
  };
  return h;
}

struct ParsedRequest {
  bool valid = false;
  int rpc = 0;
  std::string trid = "0";
  StringList args;
};

bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// %R1Q,<rpc>[,<trid>]:<args>
ParsedRequest ParseRequest(std::string_view line) {
  ParsedRequest r;
  if (!line.starts_with("%R1Q,")) {
    return r;
  }
  line.remove_prefix(5);
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    return r;
  }
  const std::string_view head = line.substr(0, colon);
  const std::size_t comma = head.find(',');
  const std::string_view rpc = head.substr(0, comma);
  if (!AllDigits(rpc)) {
    return r;
  }
  if (comma != std::string_view::npos) {
    const std::string_view trid = head.substr(comma + 1);
    if (!AllDigits(trid)) {
      return r;
    }
    r.trid = std::string(trid);
  }
  r.rpc = std::atoi(std::string(rpc).c_str());
  const std::string_view args = line.substr(colon + 1);
  if (!args.empty()) {
    r.args = SplitText(args, ",");
  }
  r.valid = true;
  return r;
}

class GeoComResponder : public Responder {
 public:
  GeoComResponder() : handlers_(CommonHandlers()) {}

  std::string KeyOf(std::string_view line) const override {
    const ParsedRequest r = ParseRequest(line);
    return r.valid ? std::to_string(r.rpc) : std::string();
  }

  Response Handle(std::string_view line, SimInstrument& in, std::optional<std::uint16_t> forcedRc) override {
    Response out;
    // The characters of a request (its leading LF first) wake a
    // switched-off instrument; the request is answered once it has started,
    // COM_SwitchOnTPS with success.
    const bool woken = !in.powerOn;
    out.durationMs = woken ? kStartUpMs : 0;
    in.powerOn = true;
    const ParsedRequest req = ParseRequest(line);
    if (!req.valid) {
      // A line the instrument cannot decode is answered as an invalid call.
      out.reply = true;
      out.text = "%R1P,0,0:" + std::to_string(kRcInvalidParameter);
      return out;
    }
    Result result;
    const Handler* handler = Find(req.rpc, in.profile());
    if (handler == nullptr) {
      result.rc = kRcUnknownRpc;
    } else if (woken && req.rpc == 111) {
      result = Result{};
    } else {
      Call call{req.args, in};
      result = (*handler)(call);
    }
    if (forcedRc) {
      result.rc = *forcedRc;
    }
    out.reply = true;
    out.durationMs += result.durationMs;
    out.text = "%R1P,0," + req.trid + ":" + std::to_string(result.rc);
    for (const std::string& v : result.values) {
      out.text += "," + v;
    }
    return out;
  }

 private:
  const Handler* Find(int rpc, Profile profile) const {
    // Target recognition on and off: 9018/9019 on the TPS1000 and TPS1100
    // families, 18005/18006 on the TPS1200 family.
    static const Handler setAtr = SetAtrState;
    static const Handler getAtr = GetAtrState;
    const bool old = profile != Profile::Tps1200;
    if ((rpc == 9018 && old) || (rpc == 18005 && !old)) {
      return &setAtr;
    }
    if ((rpc == 9019 && old) || (rpc == 18006 && !old)) {
      return &getAtr;
    }
    const auto it = handlers_.find(rpc);
    return it == handlers_.end() ? nullptr : &it->second;
  }

  std::map<int, Handler> handlers_;
};

}  // namespace

std::unique_ptr<Responder> MakeGeoComResponder() {
  return std::make_unique<GeoComResponder>();
}

}  // namespace qzv::sim
