#include "sim/faults.h"

#include "foundation/text.h"
#include "instrument/strict_number.h"

namespace qzv::sim {

namespace {

bool ReadInt(const std::string& text, int& value) {
  std::int32_t v = 0;
  if (!ReadWholeInteger(text, v)) {
    return false;
  }
  value = v;
  return true;
}

}  // namespace

FaultResult ParseFault(std::string_view text) {
  FaultResult r;
  const StringList parts = SplitText(text, ",");
  const std::string kind = parts.empty() ? std::string() : Trim(parts[0]);
  Fault& f = r.fault;
  if (kind == "noreply") {
    f.kind = Fault::Kind::NoReply;
  } else if (kind == "split") {
    f.kind = Fault::Kind::Split;
  } else if (kind == "late") {
    f.kind = Fault::Kind::Late;
  } else if (kind == "garbage") {
    f.kind = Fault::Kind::Garbage;
  } else if (kind == "flood") {
    f.kind = Fault::Kind::Flood;
    f.bytes = 2049;
  } else if (kind == "rc") {
    f.kind = Fault::Kind::ReturnCode;
  } else if (kind == "vanish") {
    f.kind = Fault::Kind::Vanish;
  } else if (kind == "stray") {
    f.kind = Fault::Kind::Stray;
  } else {
    r.error = "fault \"" + std::string(text) + "\": unknown kind \"" + kind + "\"";
    return r;
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string part = Trim(parts[i]);
    const std::size_t eq = part.find('=');
    const std::string key = part.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : part.substr(eq + 1);
    bool ok = true;
    if (key == "rpc") {
      f.request = value;
    } else if (key == "target") {
      f.target = value;
    } else if (key == "to") {
      f.to = value;
    } else if (key == "count") {
      ok = ReadInt(value, f.count);
    } else if (key == "pieces") {
      ok = ReadInt(value, f.pieces) && f.pieces >= 1;
    } else if (key == "delay") {
      ok = ReadInt(value, f.delayMs);
    } else if (key == "bytes") {
      ok = ReadInt(value, f.bytes);
    } else if (key == "code") {
      ok = ReadInt(value, f.code) && f.code <= 65535;
    } else if (key == "after") {
      ok = ReadInt(value, f.after);
    } else {
      ok = false;
    }
    if (!ok) {
      r.error = "fault \"" + std::string(text) + "\": bad setting \"" + part + "\"";
      return r;
    }
  }
  if (f.kind == Fault::Kind::Vanish && f.target.empty()) {
    r.error = "fault \"" + std::string(text) + "\": vanish needs target=NAME";
  }
  if (f.kind == Fault::Kind::Stray && (f.target.empty() || f.to.empty())) {
    r.error = "fault \"" + std::string(text) + "\": stray needs target=NAME and to=NAME";
  }
  return r;
}

}  // namespace qzv::sim
