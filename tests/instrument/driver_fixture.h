#pragma once
// A driver wired to a scripted port, a fake clock and a scripted operator.

#include <memory>
#include <string>
#include <vector>

#include "geocom_script.h"
#include "instrument/theodolite_server.h"
#include "scripted_port.h"

namespace qzv::testing {

template <typename Driver>
struct DriverRig {
  explicit DriverRig(std::string model = "TEST", bool canMeasure = true, int timeoutSec = 3)
      : driver(model, canMeasure, timeoutSec) {
    auto owned = std::make_unique<ScriptedPort>(clock);
    port = owned.get();
    driver.AttachPort(std::move(owned));
    driver.SetClock(&clock);
    driver.SetOperator(&op);
    driver.connected = true;
    script.Attach(*port);
  }

  // The request lines written since the last call.
  std::vector<std::string> TakeLines() {
    std::vector<std::string> out(port->lines.begin() + static_cast<long>(seen), port->lines.end());
    seen = port->lines.size();
    return out;
  }

  FakeClock clock;
  ScriptedOperator op;
  GeoComScript script;
  Driver driver;
  ScriptedPort* port = nullptr;
  std::size_t seen = 0;
};

}  // namespace qzv::testing
