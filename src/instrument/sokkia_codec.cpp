#include "instrument/sokkia_codec.h"

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/strict_number.h"
#include "instrument/theodolite_server.h"

namespace qzv {

namespace {

struct Layout {
  std::string_view code;
  int hzField;  // d.ms unless converted is false
  int vField;
  int distField;  // -1: item 2 unchanged; -2: item 2 := "0"
  bool convert;
};

constexpr std::string_view kAngles("\x10", 1);
constexpr std::string_view kDistance("\x11", 1);

constexpr Layout kLayouts[] = {
    {kAngles, 2, 1, -1, true}, {kDistance, 2, 1, 0, true}, {"Ee", 5, 4, -2, true},
    {"Ea", 6, 5, 4, true},     {"Ed", 4, 5, 6, false},
};

bool Within(const std::string& text, double lo, double hi) {
  double v = 0;
  return ReadWholeNumber(text, v) && v >= lo && v <= hi;
}

// The angle fields are d.ms below 360° (coordinates within reach when not
// converted) and the distance field a distance an EDM can measure.
bool ReadingsPlausible(const Layout& layout, const StringList& fields) {
  for (const int field : {layout.hzField, layout.vField}) {
    const std::string& f = fields[static_cast<std::size_t>(field)];
    if (layout.convert ? !(Within(f, 0, 360) && IsDmsText(Trim(f)) && StrToFloatX(f) < 360)
                       : !Within(f, -kMaxReadingCoordinate, kMaxReadingCoordinate)) {
      return false;
    }
  }
  if (layout.distField >= 0) {
    const std::string& f = fields[static_cast<std::size_t>(layout.distField)];
    return layout.convert ? Within(f, 0, kMaxReadingDistance)
                          : Within(f, -kMaxReadingCoordinate, kMaxReadingCoordinate);
  }
  return true;
}

}  // namespace

SokkiaReply ParseSokkiaReply(std::string_view reply) {
  SokkiaReply r;
  if (reply.empty()) {
    return r;
  }
  r.empty = false;
  const std::size_t blank = reply.find(' ');
  std::string_view rest;
  if (blank == std::string_view::npos) {
    r.code = std::string(reply.substr(0, 1));
    rest = reply.substr(1);
  } else {
    r.code = std::string(reply.substr(0, blank));
    rest = reply.substr(blank + 1);
  }
  const StringList fields = SplitText(rest, ",");
  r.values = fields;
  const std::int32_t code = StrToIntX(fields.empty() ? std::string() : fields[0]);
  r.returnCode = static_cast<std::uint16_t>(code < 0 || code > 65535 ? 65535 : code);
  for (const Layout& layout : kLayouts) {
    if (r.code != layout.code) {
      continue;
    }
    const int needed = std::max({layout.hzField, layout.vField, layout.distField}) + 1;
    if (static_cast<int>(fields.size()) < needed) {
      // A measuring reply without its fields is no reading.
      r.returnCode = 65535;
      break;
    }
    if (!ReadingsPlausible(layout, fields)) {
      r.returnCode = 65535;
      r.values.clear();
      break;
    }
    if (r.values.size() < 3) {
      r.values.resize(3);
    }
    const auto angle = [&](int field) {
      return layout.convert ? FormatAngleValue(DmsTextToRad(fields[field])) : fields[field];
    };
    r.values[0] = angle(layout.hzField);
    r.values[1] = angle(layout.vField);
    if (layout.distField >= 0) {
      r.values[2] = fields[layout.distField];
    } else if (layout.distField == -2) {
      // Not a literal: GCC 12 at -O2 warns falsely (-Wrestrict) on one here.
      r.values[2] = std::string(1, '0');
    }
    break;
  }
  return r;
}

}  // namespace qzv
