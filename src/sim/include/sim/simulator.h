#pragma once
// A simulated total station behind a byte port: reads request lines,
// answers them as the chosen model would, takes the instrument's time
// (scaled), and produces faults on request.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "instrument/byte_port.h"
#include "instrument/series_comm.h"
#include "sim/faults.h"
#include "sim/responder.h"
#include "sim/scene.h"
#include "sim/sim_instrument.h"

namespace qzv::sim {

struct SimOptions {
  Scene scene = DemoScene();
  std::string model;     // empty: the scene's model
  double timeScale = 1;  // 0: instant
  int baud = 115200;     // for the character time
  std::vector<Fault> faults;
  std::ostream* log = nullptr;  // every request and reply with timestamps
};

class Simulator {
 public:
  // Returns nullptr with err set for an unknown model.
  static std::unique_ptr<Simulator> Create(SimOptions options, std::string& err);

  // Answers one request line (framing removed), with the return-code fault
  // applied; advances the instrument time.
  Response Handle(std::string_view line);
  // Serves port until stop is set or the port is closed.
  void Serve(BytePort& port, const std::atomic<bool>& stop);

  void AddFault(const Fault& fault);
  // Instrument time spent so far (motions, measurements, characters), ms.
  double InstrumentTimeMs() const { return instrumentTimeUs_.load() / 1000.0; }
  std::int64_t RequestCount() const { return requests_.load(); }
  SimInstrument& instrument() { return instrument_; }

 private:
  Simulator(SimOptions options, Profile profile, std::string model);
  Fault* TakeFault(Fault::Kind kind, const std::string& key);
  void Send(BytePort& port, const std::string& key, const Response& r, const std::atomic<bool>& stop);
  void Log(const char* direction, std::string_view text);

  SimOptions options_;
  SimInstrument instrument_;
  std::unique_ptr<Responder> responder_;
  std::mutex faultMutex_;
  std::atomic<std::int64_t> instrumentTimeUs_{0};
  std::atomic<std::int64_t> requests_{0};
  std::int64_t startMs_;
};

// Runs a simulator on its own thread behind an in-process link.
class InProcessSimulator {
 public:
  explicit InProcessSimulator(std::unique_ptr<Simulator> simulator);
  ~InProcessSimulator();
  InProcessSimulator(const InProcessSimulator&) = delete;
  InProcessSimulator& operator=(const InProcessSimulator&) = delete;

  // The program's end of the line (once).
  std::unique_ptr<BytePort> TakeClientPort();
  // An opener for ConnectInstrument that hands out the program's end.
  PortOpener Opener();
  Simulator& simulator() { return *simulator_; }

 private:
  std::unique_ptr<Simulator> simulator_;
  std::unique_ptr<BytePort> client_;
  std::unique_ptr<BytePort> instrument_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace qzv::sim
