#pragma once
// The protocol side of a simulated instrument: turns one request line
// (framing removed) into a reply and the instrument time it took.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sim/sim_instrument.h"

namespace qzv::sim {

struct Response {
  bool reply = false;  // false: the instrument stays silent
  std::string text;    // without the line terminator
  double durationMs = 0;
};

class Responder {
 public:
  virtual ~Responder() = default;
  // The name faults use for this request (procedure number or code word);
  // empty for a line that is not a request.
  virtual std::string KeyOf(std::string_view line) const = 0;
  // forcedRc replaces the return code of the reply (values stay).
  virtual Response Handle(std::string_view line, SimInstrument& instrument,
                          std::optional<std::uint16_t> forcedRc) = 0;
};

// Time a switched-off instrument takes to start when woken (ms).
inline constexpr double kStartUpMs = 3000;

std::unique_ptr<Responder> MakeGeoComResponder();
std::unique_ptr<Responder> MakeSokkiaResponder();

}  // namespace qzv::sim
