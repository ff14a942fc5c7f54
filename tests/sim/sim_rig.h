#pragma once
// A driver connected to an in-process simulator at time scale 0.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../instrument/scripted_port.h"
#include "instrument/connect.h"
#include "sim/simulator.h"

namespace qzv::sim::testing {

// Real time, but pauses are skipped: the instrument's pause after a
// request without reply costs the test nothing.
class SkipPauseClock : public Clock {
 public:
  std::int64_t NowMs() override { return real_.NowMs() + skipped_; }
  void SleepMs(std::int64_t ms) override { skipped_ += ms > 0 ? ms : 0; }

 private:
  SystemClock real_;
  std::int64_t skipped_ = 0;
};

struct SimRig {
  explicit SimRig(const std::string& model, std::vector<Fault> faults = {}, std::uint8_t timeoutSec = 2,
                  std::ostream* log = nullptr) {
    SimOptions options;
    options.model = model;
    options.timeScale = 0;
    options.faults = std::move(faults);
    options.log = log;
    std::string err;
    auto simulator = Simulator::Create(options, err);
    EXPECT_EQ(err, "");
    sim = std::make_unique<InProcessSimulator>(std::move(simulator));
    InstrumentParams params{"Leica", model, "", 0, 0, 2};
    CommParams comm;
    comm.port = "in-process";
    comm.timeoutSec = timeoutSec;
    connectError = ConnectInstrument(instr, params, comm, {&op, &clock, sim->Opener()});
  }
  ~SimRig() {
    if (instr) {
      instr->Disconnect();
    }
  }
  SimInstrument& state() { return sim->simulator().instrument(); }
  const Prism& prism(const std::string& name) { return *state().FindPrism(name); }

  qzv::testing::ScriptedOperator op;
  SkipPauseClock clock;
  std::unique_ptr<InProcessSimulator> sim;
  std::unique_ptr<TTheodoliteServer> instr;
  std::string connectError;
};

}  // namespace qzv::sim::testing
