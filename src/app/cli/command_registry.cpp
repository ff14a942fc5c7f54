#include "cli/command_registry.h"

namespace qzv::cli {

const std::vector<Command>& Commands() {
  // Add a module's command here once its cli/<module>_command.cpp exists.
  static const std::vector<Command> commands = {
      InstrumentCommand(), ReportCommand(),  StationCommand(), NetworkCommand(),
      CompareCommand(),    ObserveCommand(), PresetsCommand(),
  };
  return commands;
}

namespace {

void PrintHelp(std::ostream& out) {
  out << "usage: qzvc [--help | --version] COMMAND [ARGS…]\n\n"
         "Command-line companion of qzv, the multi-set observation program.\n\n"
         "commands:\n";
  if (Commands().empty()) {
    out << "  (none yet)\n";
  }
  for (const Command& c : Commands()) {
    out << "  " << c.name << std::string(c.name.size() < 12 ? 12 - c.name.size() : 1, ' ') << c.summary
        << "\n";
  }
  out << "\nqzvc COMMAND --help shows the options of one command.\n";
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::string& version) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(out);
    return args.empty() ? kExitUsage : kExitOk;
  }
  if (args[0] == "--version") {
    out << "qzvc " << version << "\n";
    return kExitOk;
  }
  for (const Command& c : Commands()) {
    if (c.name == args[0]) {
      return c.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    }
  }
  err << "qzvc: unknown command '" << args[0] << "' (qzvc --help lists the commands)\n";
  return kExitUsage;
}

}  // namespace qzv::cli
