#pragma once
// qzvc observe run in-process: exit code and what it wrote.

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_registry.h"

namespace qzv::cli {

struct ObserveOutcome {
  int code;
  std::string out;
  std::string err;
};

// progress: where the output goes instead of the returned text.
inline ObserveOutcome Observe(std::vector<std::string> args, std::ostream* progress = nullptr) {
  args.insert(args.begin(), "observe");
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunCommandLine(args, progress != nullptr ? *progress : out, err, "test");
  return {code, out.str(), err.str()};
}

}  // namespace qzv::cli
