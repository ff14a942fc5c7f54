// qzvc instrument: connects a total station, runs one operation and prints
// the reply values, like the test page of the instrument form.

#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/connect.h"
#include "sim/simulator.h"
#ifdef _WIN32
#include "instrument/win_port.h"
#endif

namespace qzv::cli {

namespace {

constexpr const char* kUsage =
    "usage: qzvc instrument --port DEVICE [--comm \"PORT,BAUD,BITS,PARITY,STOP,TIMEOUT\"]\n"
    "                       [--inst \"MAKER,MODEL,NUMBER,MODE,ADD,SCALE,WAIT,TURN\"] OPERATION\n"
    "\n"
    "operations:\n"
    "  info            instrument number (and model) as the instrument reports them\n"
    "  angles          direction and zenith angle (d.ms)\n"
    "  distance        slope distance (m), raw and with the prism constants\n"
    "  face            face left or face right\n"
    "  atr on|off      switches automatic target recognition\n"
    "  turn HZ V       turns the telescope to HZ, V (d.ms; measuring mode 2)\n"
    "  aim             fine aiming at the prism in view, then angles\n"
    "  send REQUEST    sends one request as typed, e.g. send \"%R1Q,5003:\"\n"
    "\n"
    "--port    the serial device, e.g. /dev/ttyUSB0 or the path tssim prints;\n"
    "          \"sim\" runs a simulated TS30 inside qzvc (\"sim:MODEL\" for another model)\n"
    "--comm    communication settings (default COM2,115200,8,0,1,5; --port replaces the port)\n"
    "--inst    instrument settings (default Leica,TCA2003,24450,2,0,0,3000,1000)\n"
    "Questions of the instrument layer are asked on the terminal (y/n/r/h);\n"
    "without a terminal they are answered No.\n";

// Questions on the terminal; without one every question is answered No.
class ConsoleOperator : public OperatorPrompts {
 public:
  explicit ConsoleOperator(std::ostream& err) : err_(err), interactive_(isatty(STDIN_FILENO) != 0) {}

  bool AskYesNo(const std::string& caption, const std::string& text) override {
    return Ask(caption, text, "y/n") == PromptAnswer::Yes;
  }
  PromptAnswer AskYesNoRetry(const std::string& caption, const std::string& text) override {
    return Ask(caption, text, "y/n/r");
  }
  PromptAnswer AskYesNoRetryHelp(const std::string& caption, const std::string& text) override {
    return Ask(caption, text, "y/n/r/h");
  }
  std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                       const std::string&) override {
    err_ << "[" << caption << "] " << prompt << ": ";
    std::string line;
    if (!interactive_ || !std::getline(std::cin, line)) {
      err_ << "(cancelled)\n";
      return std::nullopt;
    }
    return line;
  }
  void ShowMessage(const std::string& text) override { err_ << OneLine(text) << "\n"; }

 private:
  static std::string OneLine(std::string text) {
    for (char& c : text) {
      if (c == '\r') {
        c = ' ';
      }
    }
    return text;
  }
  PromptAnswer Ask(const std::string& caption, const std::string& text, const char* keys) {
    err_ << "[" << caption << "] " << OneLine(text) << " (" << keys << ") ";
    std::string line;
    if (!interactive_ || !std::getline(std::cin, line)) {
      err_ << "n\n";
      return PromptAnswer::No;
    }
    const std::string a = ToUpperAscii(Trim(line));
    if (a.starts_with("Y")) {
      return PromptAnswer::Yes;
    }
    if (a.starts_with("R")) {
      return PromptAnswer::Retry;
    }
    return a.starts_with("H") ? PromptAnswer::Help : PromptAnswer::No;
  }

  std::ostream& err_;
  bool interactive_;
};

struct Options {
  std::string port;
  std::string comm = std::string(kDefaultCommSettings);
  std::string inst = std::string(kDefaultInstrumentSettings);
  std::vector<std::string> operation;
};

std::string Dms(double dms) {
  return FormatDms(6, dms);
}

void PrintAngles(const TTheodoliteServer& d, std::ostream& out) {
  out << "Hz " << Dms(d.LastHz()) << "\n";
  out << "V  " << Dms(d.LastV()) << "\n";
}

void PrintReply(const TTheodoliteServer& d, std::ostream& out) {
  out << "reply: " << d.reply << "\n";
  out << "return code: " << d.returnCode << "\n";
  for (std::size_t i = 0; i < d.replyValues.size(); ++i) {
    out << "value " << i << ": " << d.replyValues[i] << "\n";
  }
}

// Runs the operation; true on success.
bool Run(TTheodoliteServer& d, const std::vector<std::string>& op, std::ostream& out) {
  const std::string& name = op[0];
  if (name == "info") {
    const bool ok = d.ReadInstrumentInfo(false);
    out << "maker: " << d.maker << "\nmodel: " << d.model << "\ninstrument number: " << d.serialNo << "\n";
    return ok;
  }
  if (name == "angles") {
    const bool ok = d.MeasureAnglesOrAsk();
    PrintAngles(d, out);
    return ok;
  }
  if (name == "distance") {
    const bool ok = d.MeasureDistanceOrAsk();
    out << "slope distance: " << d.LastSlopeDistanceText(false) << "\n";
    out << "corrected:      " << d.LastSlopeDistanceText(true) << "\n";
    return ok;
  }
  if (name == "face") {
    const bool left = d.IsFaceLeft();
    out << (d.returnCode == 0 ? (left ? "face left\n" : "face right\n") : "face unknown\n");
    return d.returnCode == 0;
  }
  if (name == "atr") {
    d.SetATR(op[1] == "on");
    const bool on = d.GetATR();
    out << "ATR " << (on ? "on" : "off") << "\n";
    return on == (op[1] == "on");
  }
  if (name == "turn") {
    d.measureMode = 2;
    const bool ok = d.TurnTo(0, DmsTextToRad(Trim(op[1])), DmsTextToRad(Trim(op[2])));
    d.MeasureAngles();
    PrintAngles(d, out);
    return ok;
  }
  if (name == "aim") {
    const bool ok = d.FineAim(0.08, 0.08);
    d.MeasureAnglesOrAsk();
    PrintAngles(d, out);
    return ok;
  }
  // send
  d.command = op[1];
  d.Execute(500, kWaitAsk, kCaptionReceive);
  PrintReply(d, out);
  return d.returnCode == 0;
}

// Checks the operation words; empty text when they are complete.
std::string CheckOperation(const std::vector<std::string>& op) {
  if (op.empty()) {
    return "no operation given";
  }
  const std::string& name = op[0];
  const std::size_t wanted = name == "atr" || name == "send" ? 2 : name == "turn" ? 3 : 1;
  const bool known = name == "info" || name == "angles" || name == "distance" || name == "face" ||
                     name == "atr" || name == "turn" || name == "aim" || name == "send";
  if (!known) {
    return "unknown operation \"" + name + "\"";
  }
  if (op.size() != wanted) {
    return name + " takes " + std::to_string(wanted - 1) + " argument(s)";
  }
  if (name == "atr" && op[1] != "on" && op[1] != "off") {
    return "atr takes on or off";
  }
  if (name == "turn" && (!IsDmsText(Trim(op[1])) || !IsDmsText(Trim(op[2])))) {
    return "turn needs two angles in d.ms, not \"" + op[1] + "\" \"" + op[2] + "\"";
  }
  return {};
}

int RunInstrument(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return kExitOk;
    }
    if ((a == "--port" || a == "--comm" || a == "--inst") && i + 1 < args.size()) {
      (a == "--port" ? o.port : a == "--comm" ? o.comm : o.inst) = args[++i];
    } else if (a.starts_with("--")) {
      err << "qzvc instrument: unknown or incomplete option " << a << "\n" << kUsage;
      return kExitUsage;
    } else {
      o.operation.push_back(a);
    }
  }
  const std::string problem = CheckOperation(o.operation);
  if (!problem.empty()) {
    err << "qzvc instrument: " << problem << "\n" << kUsage;
    return kExitUsage;
  }
  CommSettingsResult comm = ParseCommSettings(o.comm);
  if (!comm.error.empty()) {
    err << "qzvc instrument: " << comm.error << "\n";
    return kExitUsage;
  }
  if (!o.port.empty()) {
    comm.params.port = o.port;
  }
  const InstrumentSettings inst = ParseInstrumentSettings(o.inst);
  if (!inst.error.empty()) {
    err << "qzvc instrument: " << inst.error << "\n";
    return kExitUsage;
  }
  InstrumentParams params = inst.params;

  std::unique_ptr<sim::InProcessSimulator> simulated;
  PortOpener opener;
  if (comm.params.port == "sim" || comm.params.port.starts_with("sim:")) {
    sim::SimOptions simOptions;
    simOptions.model = comm.params.port.size() > 4 ? comm.params.port.substr(4) : "TS30";
    simOptions.timeScale = 0;
    std::string simErr;
    auto simulator = sim::Simulator::Create(simOptions, simErr);
    if (!simulator) {
      err << "qzvc instrument: " << simErr << "\n";
      return kExitUsage;
    }
    params.model = simOptions.model;
    simulated = std::make_unique<sim::InProcessSimulator>(std::move(simulator));
    opener = simulated->Opener();
  }

  ConsoleOperator console(err);
  std::unique_ptr<TTheodoliteServer> instr;
  const std::string connectErr = ConnectInstrument(instr, params, comm.params, {&console, nullptr, opener});
  if (!connectErr.empty()) {
    err << "qzvc instrument: " << connectErr << "\n";
#ifdef _WIN32
    // Why Windows refused the port: missing, or held by another program.
    if (!LastSerialOpenReason().empty()) {
      err << "qzvc instrument: " << LastSerialOpenReason() << "\n";
    }
#endif
    return kExitFindings;
  }
  const bool ok = Run(*instr, o.operation, out);
  if (!ok) {
    err << "qzvc instrument: " << o.operation[0] << " failed: ";
    if (instr->returnCode == kNoReply) {
      err << "no usable reply from the instrument\n";
    } else if (instr->returnCode == 0) {
      // The instrument reported success but gave nothing to use (e.g. no
      // distance before the operator gave up waiting).
      err << "the instrument gave no usable reading\n";
    } else {
      err << "return code " << instr->returnCode << " (" << instr->ReturnCodeText(instr->returnCode) << ")\n";
    }
  }
  instr->Disconnect();
  return ok ? kExitOk : kExitFindings;
}

}  // namespace

Command InstrumentCommand() {
  return {"instrument", "connect a total station and run one operation (angles, distance, turn, …)",
          RunInstrument};
}

}  // namespace qzv::cli
