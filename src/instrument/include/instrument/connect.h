#pragma once
// The instrument settings text, the model table and the connect routine
// that builds the right driver and opens its port.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/types.h"
#include "instrument/clock.h"
#include "instrument/operator_prompts.h"
#include "instrument/series_comm.h"
#include "instrument/theodolite_server.h"

namespace qzv {

struct InstrumentParams {
  std::string maker;
  std::string model;
  std::string serialNo;
  double additive = 0;  // mm
  double scale = 0;     // ppm
  std::uint8_t mode = 0;
};

inline constexpr std::string_view kDefaultInstrumentSettings = "Leica,TCA2003,24450,2,0,0,3000,1000";

struct InstrumentSettings {
  InstrumentParams params;
  std::int32_t distanceWait = 3000;  // ms, at least 500
  std::int32_t turnTime = 1000;      // ms per revolution, at least 1000
  std::string error;                 // empty when every field was readable and within its range
};

// Reads "maker,model,number,mode,additive,scale,distanceWait,turnTime".
// An empty field keeps its default and waits below their least are raised
// to it; a field that is no plain number or outside its range (mode 0 to 2,
// additive constant ±1,000 mm, scale ±1,000 ppm, waits up to 10 minutes)
// gives error naming it, the field keeping its default.
InstrumentSettings ParseInstrumentSettings(std::string_view text);
std::string InstrumentSettingsText(const InstrumentParams& params, std::int32_t distanceWait,
                                   std::int32_t turnTime);

StringList LeicaModels();
StringList SokkiaModels();
StringList MakerNames();

// The driver for a model (trimmed, compared exactly), or nullptr.
std::unique_ptr<TTheodoliteServer> CreateDriver(const std::string& model, std::int32_t timeoutSec);

// The instrument object of a program that starts without connecting: no
// protocol (manual entry and the reading accessors only), a 3-second
// time-out, fields from the settings (halfTurnTime = turnTime / 2).
std::unique_ptr<TTheodoliteServer> UnconnectedInstrument(const InstrumentSettings& settings);

struct ConnectOptions {
  OperatorPrompts* prompts = nullptr;  // not owned; also given to the driver
  Clock* clock = nullptr;              // not owned
  PortOpener opener;                   // empty: the serial device
};

// Releases instr, builds the driver for params.model, opens its port and
// reads the instrument's identity. Returns the error text (empty on
// success); instr stays empty for an unsupported model.
std::string ConnectInstrument(std::unique_ptr<TTheodoliteServer>& instr, const InstrumentParams& params,
                              const CommParams& comm, const ConnectOptions& options = {});

}  // namespace qzv
