#pragma once
// Faults the simulator produces on request, to test how the program copes
// with a real line: lost, split, late or garbled replies, floods, fixed
// return codes and prisms that disappear.

#include <string>
#include <string_view>

namespace qzv::sim {

struct Fault {
  enum class Kind { NoReply, Split, Late, Garbage, Flood, ReturnCode, Vanish, Stray };
  Kind kind = Kind::NoReply;
  // GeoCOM procedure number or Sokkia code word ("Ee", "x11" for the
  // distance request); empty: every request.
  std::string request;
  int count = 0;  // times it applies; 0: every time
  int pieces = 3;
  int delayMs = 1000;  // real milliseconds, not scaled
  int bytes = 16;
  int code = 0;
  std::string target;
  std::string to;  // stray: the prism fine adjusting locks on instead
  int after = 1;
  int used = 0;
};

struct FaultResult {
  Fault fault;
  std::string error;
};

// "kind[,key=value…]": kinds noreply, split, late, garbage, flood, rc,
// vanish, stray; keys rpc, count, pieces, delay, bytes, code, target, after,
// to.
FaultResult ParseFault(std::string_view text);

}  // namespace qzv::sim
