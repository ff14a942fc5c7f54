#include "instrument/connect.h"

#include <algorithm>
#include <cmath>

#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/leica_tps.h"
#include "instrument/sokkia_set.h"
#include "instrument/strict_number.h"

namespace qzv {

namespace {

const StringList kTps1000Models = {"TCA2003", "TCRA1102"};
const StringList kTps1200Models = {"TCA1201", "TS15", "TS30", "TS50"};

bool Contains(const StringList& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

namespace {

// Field `name` of the instrument settings: empty keeps value; else a plain
// number within [lo, hi], or the error is set (the first one is kept).
void ReadSetting(const std::string& field, const char* name, double lo, double hi, double& value,
                 std::string& error) {
  const std::string t = Trim(field);
  if (t.empty()) {
    return;
  }
  double v = 0;
  if (!ReadWholeNumber(t, v) || v < lo || v > hi) {
    if (error.empty()) {
      error = std::string("instrument settings: ") + name + " \"" + t + "\" is not a number from " +
              FormatNum(0, 0, lo) + " to " + FormatNum(0, 0, hi);
    }
    return;
  }
  value = v;
}

}  // namespace

InstrumentSettings ParseInstrumentSettings(std::string_view text) {
  const StringList f = SplitTextAuto(text, 8);
  InstrumentSettings s;
  s.params.maker = Trim(f[0]);
  s.params.model = Trim(f[1]);
  s.params.serialNo = Trim(f[2]);
  constexpr double kLongestWait = 600000;  // ms
  double mode = 0;
  double distanceWait = 0;
  double turnTime = 0;
  ReadSetting(f[3], "measuring mode", 0, 2, mode, s.error);
  if (mode != std::floor(mode) && s.error.empty()) {
    s.error = "instrument settings: measuring mode \"" + Trim(f[3]) + "\" is not 0, 1 or 2";
  }
  ReadSetting(f[4], "additive constant (mm)", -1000, 1000, s.params.additive, s.error);
  ReadSetting(f[5], "scale (ppm)", -1000, 1000, s.params.scale, s.error);
  ReadSetting(f[6], "distance wait (ms)", 0, kLongestWait, distanceWait, s.error);
  ReadSetting(f[7], "turn time (ms)", 0, kLongestWait, turnTime, s.error);
  s.params.mode = static_cast<std::uint8_t>(std::clamp(static_cast<int>(mode), 0, 2));
  s.distanceWait = std::max(static_cast<std::int32_t>(distanceWait), 500);
  s.turnTime = std::max(static_cast<std::int32_t>(turnTime), 1000);
  return s;
}

std::string InstrumentSettingsText(const InstrumentParams& p, std::int32_t distanceWait,
                                   std::int32_t turnTime) {
  return p.maker + "," + p.model + "," + p.serialNo + "," + std::to_string(p.mode) + "," +
         FormatNum(0, 0, p.additive) + "," + FormatNum(0, 0, p.scale) + "," + std::to_string(distanceWait) +
         "," + std::to_string(turnTime);
}

StringList LeicaModels() {
  StringList all = kTps1000Models;
  all.insert(all.end(), kTps1200Models.begin(), kTps1200Models.end());
  return all;
}

StringList SokkiaModels() {
  return {"SET2C", "SET1X"};
}

StringList MakerNames() {
  return {"Leica", "Sokkia"};
}

std::unique_ptr<TTheodoliteServer> CreateDriver(const std::string& model, std::int32_t timeoutSec) {
  const std::string m = Trim(model);
  if (Contains(kTps1000Models, m)) {
    return std::make_unique<TLeicaTPS1000>(m, true, timeoutSec);
  }
  if (Contains(kTps1200Models, m)) {
    return std::make_unique<TLeicaTPS1200>(m, true, timeoutSec);
  }
  if (Contains(SokkiaModels(), m)) {
    return std::make_unique<TsokkiaSet>(m, false, timeoutSec);
  }
  return nullptr;
}

std::unique_ptr<TTheodoliteServer> UnconnectedInstrument(const InstrumentSettings& settings) {
  auto instr = std::make_unique<TTheodoliteServer>(settings.params.maker, false, 3);
  instr->model = settings.params.model;
  instr->serialNo = settings.params.serialNo;
  instr->measureMode = settings.params.mode;
  instr->SetPrismConstants(settings.params.additive, settings.params.scale);
  instr->distanceWait = settings.distanceWait;
  instr->turnTime = settings.turnTime;
  instr->halfTurnTime = settings.turnTime / 2;
  return instr;
}

std::string ConnectInstrument(std::unique_ptr<TTheodoliteServer>& instr, const InstrumentParams& params,
                              const CommParams& comm, const ConnectOptions& options) {
  if (instr) {
    if (instr->connected) {
      instr->Disconnect();
    }
    instr.reset();
  }
  const std::string model = Trim(params.model);
  std::unique_ptr<TTheodoliteServer> driver = CreateDriver(model, comm.timeoutSec);
  if (!driver) {
    if (options.prompts != nullptr) {
      options.prompts->ShowMessage("不支持该仪器类型！\r" + model);
    }
    return "连接仪器失败!";
  }
  driver->SetOperator(options.prompts);
  driver->SetClock(options.clock);
  driver->measureMode = dynamic_cast<TsokkiaSet*>(driver.get()) != nullptr ? 1 : params.mode;
  driver->maker = params.maker;
  driver->model = model;
  driver->serialNo = params.serialNo;
  driver->SetPrismConstants(params.additive, params.scale);
  std::string err = driver->OpenPortWith(options.opener, comm);
  driver->connected = err.empty();
  if (driver->connected) {
    driver->Initialise();
    driver->ReadInstrumentInfo(false);
  }
  driver->SetTimeouts(65535, 0, 0, 10, 1000);
  instr = std::move(driver);
  return err;
}

}  // namespace qzv
