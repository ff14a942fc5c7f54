#pragma once
// An in-process serial line: two connected byte ports, for running the
// drivers against the simulator inside one program.

#include <memory>

#include "instrument/byte_port.h"

namespace qzv::sim {

struct BytePortPair {
  std::unique_ptr<BytePort> client;      // the program's end
  std::unique_ptr<BytePort> instrument;  // the simulator's end
};

BytePortPair MakeLinkPair();

}  // namespace qzv::sim
