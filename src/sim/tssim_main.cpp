// tssim: a simulated total station on a pseudo-terminal. Prints the device
// to connect to as its first line and serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "instrument/strict_number.h"
#include "sim/pty_host.h"
#include "sim/simulator.h"

namespace {

std::atomic<bool> gStop{false};

void OnSignal(int) {
  gStop = true;
}

const char* const kUsage =
    "usage: tssim [--scene FILE] [--model MODEL] [--time-scale X] [--baud N]\n"
    "             [--fault KIND[,key=value...]]... [--log FILE]\n"
    "Simulates a total station on a pseudo-terminal; the first output line is\n"
    "the device to connect to. Faults: noreply, split, late, garbage, flood,\n"
    "rc, vanish, stray (keys rpc, count, pieces, delay, bytes, code, target, after, to).\n";

bool ReadNumber(const std::string& text, double& v) {
  return qzv::ReadWholeNumber(text, v) && v >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qzv::sim;
  SimOptions options;
  std::string logPath;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    double number = 0;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (!hasValue) {
      std::cerr << "tssim: " << a << " needs a value\n" << kUsage;
      return 2;
    }
    const std::string& value = args[++i];
    if (a == "--scene") {
      SceneResult scene = LoadScene(value);
      if (!scene.error.empty()) {
        std::cerr << "tssim: " << scene.error << "\n";
        return 2;
      }
      options.scene = scene.scene;
    } else if (a == "--model") {
      options.model = value;
    } else if (a == "--time-scale" && ReadNumber(value, number)) {
      options.timeScale = number;
    } else if (a == "--baud" && ReadNumber(value, number) && number >= 1) {
      options.baud = static_cast<int>(number);
    } else if (a == "--fault") {
      FaultResult f = ParseFault(value);
      if (!f.error.empty()) {
        std::cerr << "tssim: " << f.error << "\n";
        return 2;
      }
      options.faults.push_back(f.fault);
    } else if (a == "--log") {
      logPath = value;
    } else {
      std::cerr << "tssim: bad option " << a << " " << value << "\n" << kUsage;
      return 2;
    }
  }
  std::ofstream log;
  if (!logPath.empty()) {
    log.open(logPath, std::ios::app);
    if (!log) {
      std::cerr << "tssim: cannot write " << logPath << "\n";
      return 2;
    }
    options.log = &log;
  }
  std::string err;
  std::unique_ptr<Simulator> sim = Simulator::Create(options, err);
  if (!sim) {
    std::cerr << "tssim: " << err << "\n";
    return 2;
  }
  PtyHost pty;
  err = pty.Open();
  if (!err.empty()) {
    std::cerr << "tssim: " << err << "\n";
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::cout << pty.DevicePath() << std::endl;
  std::unique_ptr<qzv::BytePort> port = pty.TakeHostPort();
  sim->Serve(*port, gStop);
  return 0;
}
