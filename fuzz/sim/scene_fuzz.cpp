// Arbitrary scene files, fault settings and request lines for the
// simulator.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/faults.h"
#include "sim/scene.h"
#include "sim/simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qzv::sim::ParseFault(text);
  // The text's lines as requests to the demo instruments.
  for (const char* model : {"TS30", "TCA2003", "SET2C"}) {
    qzv::sim::SimOptions options;
    options.model = model;
    options.timeScale = 0;
    std::string err;
    auto sim = qzv::sim::Simulator::Create(options, err);
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      sim->Handle(std::string_view(text).substr(start, end - start));
      start = end + 1;
    }
  }
  const qzv::sim::SceneResult scene = qzv::sim::ParseScene(text, "fuzz");
  if (!scene.error.empty()) {
    return 0;
  }
  for (const char* model : {"TS30", "TCA2003", "SET2C"}) {
    qzv::sim::SimOptions options;
    options.scene = scene.scene;
    options.model = model;
    options.timeScale = 0;
    std::string err;
    auto sim = qzv::sim::Simulator::Create(options, err);
    for (const char* request : {"%R1Q,2107:1", "%R1Q,9037:0.05,0.05,0", "%R1Q,2008:1,1", "%R1Q,2108:3000,1",
                                "%R1Q,9028:0,0,0", "Ee", "\x11", "Ea"}) {
      sim->Handle(request);
    }
  }
  return 0;
}
