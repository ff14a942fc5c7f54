#pragma once
// The subcommands of qzvc. Each module that offers a command line registers
// one entry here; qzvc itself only dispatches and prints the list.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qzv::cli {

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;  // ran, but something failed a check or did not converge
inline constexpr int kExitUsage = 2;     // bad arguments or unreadable input

struct Command {
  std::string name;     // "station", "network", …
  std::string summary;  // one line for the help text
  // args excludes the program and the command name.
  std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)> run;
};

const std::vector<Command>& Commands();

// The subcommands, one per module (cli/<module>_command.cpp).
Command InstrumentCommand();  // qzvc instrument …
Command StationCommand();     // qzvc station …
Command NetworkCommand();     // qzvc network …
Command CompareCommand();     // qzvc compare …
Command ReportCommand();      // qzvc report …
Command ObserveCommand();     // qzvc observe …
Command PresetsCommand();     // qzvc presets …

// Runs qzvc with the given arguments (without the program name).
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::string& version);

}  // namespace qzv::cli
