// qzvc observe: observes one whole station from the command line, through
// the real driver, against a serial port or the simulator inside qzvc.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_registry.h"
#include "cli/number_option.h"
#include "cli/preset_options.h"
#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/connect.h"
#include "instrument/instrument_library.h"
#include "observation/host.h"
#include "observation/learning_grid.h"
#include "observation/meas_state.h"
#include "observation/modes.h"
#include "observation/point_learning.h"
#include "observation/station_name.h"
#include "observation/task_file.h"
#include "observation/worker.h"
#include "sim/sim_operator.h"
#include "sim/simulator.h"
#include "station/checks.h"
#include "station/limits.h"
#include "station/results.h"
#include "station/station_file.h"

namespace qzv::cli {
namespace {

constexpr const char* kUsage =
    "usage: qzvc observe --project DIR --task FILE.tsk\n"
    "                    (--sim SCENE [--sim-model MODEL] [--time-scale X]\n"
    "                     | --port DEVICE [--comm TEXT] [--inst TEXT])\n"
    "                    [--grade 0.5|1|2 | --preset NAME] [--limit NAME=VALUE]...\n"
    "                    [--mode auto|pull]\n"
    "                    [--station NAME] [--accept-out-of-tolerance yes|no] [--check auto|manual]\n"
    "                    [--learn-from-scene] [--pause-direction S] [--pause-set S]\n"
    "                    [--prism-spacing M] [--instrument-height M] [--temperature C]\n"
    "                    [--pressure HPA] [--weather TEXT] [--observer NAME] [--recorder NAME]\n"
    "                    [--inst-params FILE]\n"
    "Observes one station set by set: learns the targets, observes every set of the task,\n"
    "checks the station after the last set and observes the supplementary sets, saves the\n"
    "station under SURVEY with its backups under SVYBAK and updates COORDLIB.TXT.\n"
    "--sim SCENE        a simulated instrument inside qzvc; SCENE is a scene file or \"demo\"\n"
    "--time-scale X     simulated instrument time × X, 0 to 1000 (0: instant, 1: real time;\n"
    "                   default 0)\n"
    "--port DEVICE      a serial device (--comm and --inst as for qzvc instrument)\n"
    "--grade            instrument grade and its tolerances (default 2)\n"
    "--preset NAME      a standard's tolerances (qzvc presets lists them); the task is\n"
    "                   observed in as many sets as the preset asks for\n"
    "--limit NAME=VALUE one tolerance or count, e.g. maxClosing=6, distReadings=2 or\n"
    "                   maxFaceDistDiff=1\n"
    "--mode             auto: the instrument aims itself (default); pull: the operator aims\n"
    "                   (with --sim the simulated operator aims)\n"
    "                   Learning: the first target not learned is measured where the telescope\n"
    "                   points (with --port and no terminal, aim at it before starting); the\n"
    "                   others come from COORDLIB.TXT; with a terminal, Enter after each aim\n"
    "--accept-out-of-tolerance  yes: accept values out of tolerance and skip targets whose\n"
    "                   readings fail five times; no (default): measure again, end the\n"
    "                   measurement at such a target\n"
    "--check            auto (default): supplementary sets are made and observed; manual: none\n"
    "--learn-from-scene learned positions from the simulator's scene (a first station)\n"
    "--pause-direction S, --pause-set S  seconds to wait after each direction (0 to 600)\n"
    "                   and after each set (0 to 3600); default 0\n"
    "--prism-spacing M  distance between neighbouring prisms, 0.01 to 100 m; sets the aiming\n"
    "                   window (default 2)\n"
    "--instrument-height M  height of the instrument above the station mark, 0 to 5 m\n"
    "                   (default: the scene's with --sim, else 1.5)\n"
    "--temperature C    air temperature, -40 to 60 °C; distances are corrected from the\n"
    "                   instrument's setting to it (default 12.0)\n"
    "--pressure HPA     air pressure, 500 to 1100 hPa (default 1013.0)\n"
    "--weather TEXT     weather for the station header, e.g. 晴, 阴, 雨 (default 晴)\n"
    "--observer NAME, --recorder NAME  names for the station header and the record tables\n"
    "--inst-params FILE the instrument parameter file with the prism library (a task line's\n"
    "                   prism number picks its constant); default: instParam.txt in the\n"
    "                   settings folder ($QZV_CONFIG_DIR, else the per-user configuration\n"
    "                   folder) when it exists, else no prism constants\n"
    "Numbers must be plain decimal numbers within the ranges above; anything else exits 2.\n"
    "Progress lines are written as they happen.\n";

// Rounds of supplementary sets observed without an operator to decide.
constexpr int kSupplementaryRounds = 3;

struct Options {
  std::string project, task, scene, simModel, port, comm, inst, station;
  LimitOptions limits;
  double timeScale = 0;
  bool pull = false;
  bool accept = false;
  bool manualCheck = false;
  bool learnFromScene = false;
  double pauseDirection = 0;
  double pauseSet = 0;
  double prismSpacing = 2;                 // m
  std::optional<double> instrumentHeight;  // m
  std::optional<double> temperature;       // °C
  std::optional<double> pressure;          // hPa
  std::optional<std::string> weather, observer, recorder;
  std::string instParams;
};

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
  return text;
}

bool IsStage(const std::string& text) {
  for (const char* stage : {kStagePrepare, kStageTask, kStageLearning, kStageFaceLeft, kStageClosing,
                            kStageFaceRight, kStageBackup, kStageClosingRight, kStage2C, kStageTolerance,
                            kStageNextSet, kStageSave, kStageFinish}) {
    if (text == stage) {
      return true;
    }
  }
  return false;
}

// The operator of the command line: answers from the options, prints what
// the window would show.
class ConsoleHost : public DirectHost {
 public:
  ConsoleHost(std::ostream& out, bool accept) : out_(out), accept_(accept) {}

  // With a simulator, the simulated operator aims by hand.
  void SetSimulator(sim::SimInstrument* instrument) {
    if (instrument != nullptr) {
      aimer_ = std::make_unique<sim::SimulatedOperator>(*instrument);
    }
  }

  bool AskYesNo(const std::string& caption, const std::string& text) override {
    // The start question and the acceptance questions; a silent instrument
    // is given up at once.
    const bool answer = text.find("继续等待吗?") == std::string::npos &&
                        (text.find("测回开始吗?") != std::string::npos || accept_);
    out_ << "? [" << caption << "] " << OneLine(text) << " -> " << (answer ? "Yes" : "No") << std::endl;
    return answer;
  }
  PromptAnswer AskYesNoRetry(const std::string& caption, const std::string& text) override {
    out_ << "? [" << caption << "] " << OneLine(text) << " -> No" << std::endl;
    return PromptAnswer::No;
  }
  PromptAnswer AskYesNoRetryHelp(const std::string& caption, const std::string& text) override {
    return AskYesNoRetry(caption, text);
  }
  std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                       const std::string&) override {
    out_ << "? [" << caption << "] " << prompt << " -> (cancelled)" << std::endl;
    return std::nullopt;
  }
  void ShowMessage(const std::string& text) override {
    out_ << "! " << OneLine(text) << std::endl;
    if (text == kSupplementaryMessage) {
      supplementary_ = true;
    }
  }
  bool AskRetryIgnore(const std::string& caption, const std::string& text) override {
    out_ << "? [" << caption << "] " << OneLine(text) << " -> " << (accept_ ? "Ignore" : "Retry")
         << std::endl;
    return !accept_;
  }
  void AskAim(const std::string& text) override {
    out_ << "> " << OneLine(text) << std::endl;
    if (const std::optional<AimRequest> request = ParseAimPrompt(text)) {
      AimAt(request->target, request->faceLeft);
    }
  }
  RejectedAnswer AskRejected(const std::string& text) override {
    out_ << "? " << OneLine(text) << " -> " << (accept_ ? "skip" : "end") << std::endl;
    return accept_ ? RejectedAnswer::skip : RejectedAnswer::end;
  }
  CheckFormResult OpenCheckForm(const CheckFormRequest& request) override {
    out_ << "  (check form: " << request.stationLines.size() << " station lines; no sets added)" << std::endl;
    return {};
  }
  void StatusShown(const std::string& text) override {
    if (IsStage(text)) {
      out_ << "  [" << text << "]" << std::endl;
    }
  }
  void ProgressShown(const ProgressText& p) override {
    out_ << "set " << p.sets << " " << p.face << " " << p.target << std::endl;
  }

  // True once: the worker waits for the confirmation of supplementary sets.
  bool TakeSupplementary() { return supplementary_.exchange(false); }

  // The operator points the telescope at a target by hand: the simulated
  // operator turns the simulated telescope, a real one presses Enter.
  // Someone turns the telescope: the simulated operator, or a person at the
  // terminal who presses Enter.
  bool CanAim() const { return aimer_ != nullptr || isatty(STDIN_FILENO) != 0; }

  void AimAt(const std::string& name, bool faceLeft) {
    if (aimer_) {
      aimer_->Aim(name, faceLeft);
    } else if (isatty(STDIN_FILENO) != 0) {
      std::string line;
      std::getline(std::cin, line);
    }
  }

 private:
  std::ostream& out_;
  bool accept_;
  std::unique_ptr<sim::SimulatedOperator> aimer_;
  std::atomic<bool> supplementary_{false};
};

// Learning from the coordinate library needs one target measured by
// aiming ("照准测量"): the operator aims at the first target that is not
// learned, the library fills in what it can, and targets it cannot place
// (hand-aimed ones among them) are aimed at and measured in turn.
void LearnTargets(MeasurementDocument& doc, TTheodoliteServer& instrument, ConsoleHost& host,
                  std::ostream& out) {
  // The aimed target is read in both faces: its height, which places the
  // others, is then free of the index error.
  const LearnSetup setup{doc.recording.projectDir, doc.recording.stationName,
                         StrToFloatX(doc.station.instrumentHeight), 0, true};
  ImportDirectionPoints(doc.learnGrid, doc.task, 0, setup);
  bool measured = false;
  for (int row = 1; row < doc.learnGrid.RowCount(); ++row) {
    if (RowLearned(doc.learnGrid, row)) {
      continue;
    }
    const std::string name = doc.learnGrid.Cell(learn::kName, row);
    if (measured && !host.CanAim()) {
      // Nobody turns the telescope: measuring would learn this target at
      // the last one's position.
      out << "! " << name << ": not learned (not placed from COORDLIB.TXT, nobody to aim at it)" << std::endl;
      continue;
    }
    measured = true;
    out << "> 照准 " << name << " 点后按 OK ! (照准测量)" << std::endl;
    host.AimAt(name, true);
    doc.learnGrid.tag = row;
    const std::string message =
        MeasureLearnedTarget(doc.learnGrid, instrument, setup, true, doc.mirrorTransform);
    if (!message.empty()) {
      out << "! " << OneLine(message) << std::endl;
    }
  }
}

// Reads the options; an error text, or empty.
std::string ParseOptions(const std::vector<std::string>& args, Options& o, bool& help) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--help" || a == "-h") {
      help = true;
      return {};
    }
    if (a == "--learn-from-scene") {
      o.learnFromScene = true;
      continue;
    }
    if (!hasValue) {
      return "unknown or incomplete option " + a;
    }
    const std::string& v = args[++i];
    if (a == "--project") {
      o.project = v;
    } else if (a == "--task") {
      o.task = v;
    } else if (a == "--sim") {
      o.scene = v;
    } else if (a == "--sim-model") {
      o.simModel = v;
    } else if (a == "--time-scale" || a == "--pause-direction" || a == "--pause-set" ||
               a == "--prism-spacing") {
      struct Range {
        double lo, hi;
        double* target;
      };
      // As the station settings of the window allow; a scale beyond 1,000
      // would only make a run wait for days.
      const Range r = a == "--time-scale"        ? Range{0, 1000, &o.timeScale}
                      : a == "--pause-direction" ? Range{0, 600, &o.pauseDirection}
                      : a == "--pause-set"       ? Range{0, 3600, &o.pauseSet}
                                                 : Range{0.01, 100, &o.prismSpacing};
      const std::string problem = ReadNumberOption(a, v, r.lo, r.hi, *r.target);
      if (!problem.empty()) {
        return problem;
      }
    } else if (a == "--port") {
      o.port = v;
    } else if (a == "--comm") {
      o.comm = v;
      if (const std::string problem = ParseCommSettings(v).error; !problem.empty()) {
        return problem;
      }
    } else if (a == "--inst") {
      o.inst = v;
      if (const std::string problem = ParseInstrumentSettings(v).error; !problem.empty()) {
        return problem;
      }
    } else if (a == "--grade") {
      o.limits.grade = v;
    } else if (a == "--preset") {
      o.limits.preset = v;
    } else if (a == "--limit") {
      o.limits.limits.push_back(v);
    } else if (a == "--mode" && (v == "auto" || v == "pull")) {
      o.pull = v == "pull";
    } else if (a == "--station") {
      o.station = v;
    } else if (a == "--accept-out-of-tolerance" && (v == "yes" || v == "no")) {
      o.accept = v == "yes";
    } else if (a == "--check" && (v == "auto" || v == "manual")) {
      o.manualCheck = v == "manual";
    } else if (a == "--instrument-height" || a == "--temperature" || a == "--pressure") {
      struct Range {
        double lo, hi;
        std::optional<double>* target;
      };
      const Range r = a == "--instrument-height" ? Range{0, 5, &o.instrumentHeight}
                      : a == "--temperature"     ? Range{-40, 60, &o.temperature}
                                                 : Range{500, 1100, &o.pressure};
      double value = 0;
      const std::string problem = ReadNumberOption(a, v, r.lo, r.hi, value);
      if (!problem.empty()) {
        return problem;
      }
      *r.target = value;
    } else if (a == "--weather") {
      o.weather = v;
    } else if (a == "--observer") {
      o.observer = v;
    } else if (a == "--recorder") {
      o.recorder = v;
    } else if (a == "--inst-params") {
      o.instParams = v;
    } else {
      return "unknown option or value: " + a + " " + v;
    }
  }
  if (o.project.empty() || o.task.empty()) {
    return "--project and --task are required";
  }
  if (o.scene.empty() == o.port.empty()) {
    return "give either --sim SCENE or --port DEVICE";
  }
  if (o.learnFromScene && o.scene.empty()) {
    return "--learn-from-scene needs --sim";
  }
  return {};
}

int RunObserve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  bool help = false;
  std::string problem = ParseOptions(args, o, help);
  if (help) {
    out << kUsage;
    return kExitOk;
  }
  MeasurementDocument doc;
  ChosenLimits chosen;
  if (problem.empty()) {
    chosen = ChooseLimits(o.limits);
    problem = chosen.error;
    doc.limits = chosen.values.limits;
    doc.extraLimits = chosen.values.extra;
  }
  if (!problem.empty()) {
    err << "qzvc observe: " << problem << "\n" << kUsage;
    return kExitUsage;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(PathFromUtf8(o.project), ec)) {
    const bool exists = std::filesystem::exists(PathFromUtf8(o.project), ec);
    err << "qzvc observe: project directory \"" << o.project << "\" "
        << (exists ? "is not a directory" : "does not exist") << "\n";
    return kExitUsage;
  }
  TaskFile task;
  std::string taskError;
  if (!LoadTaskFile(o.task, task, taskError) || task.sets.empty()) {
    if (!taskError.empty()) {
      err << "qzvc observe: task file " << taskError << "\n";
    } else {
      err << "qzvc observe: task file \"" << o.task << "\" is missing or holds no set\n";
    }
    return kExitUsage;
  }
  const std::string station = Trim(o.station.empty() ? task.stationName : o.station);
  const std::string nameError = StationNameError(station);
  if (!nameError.empty()) {
    err << "qzvc observe: station name \"" << station << "\": " << nameError << "\n";
    return kExitUsage;
  }

  doc.recording.projectDir = o.project;
  doc.recording.programDir = o.project;
  UseTaskFile(std::move(task), doc.task, doc.recording.stationName, doc.pointNames);
  // --station names the station instead of the task file.
  doc.recording.stationName = station;
  doc.recording.stationNameEdit = station;
  doc.pointNames = {station};
  if (!o.limits.preset.empty() && doc.task.SetCount(doc.limits.dirSets)) {
    out << "task: " << doc.task.Count() << " set(s), as the preset asks\n";
  }
  doc.checkMode = o.manualCheck ? CheckMode::manual : CheckMode::automatic;
  doc.station.pauseAfterDirection = o.pauseDirection;
  doc.station.pauseAfterSet = o.pauseSet;
  doc.station.beepAfterSet = false;
  doc.station.prismSpacing = o.prismSpacing;
  if (o.temperature) {
    doc.station.temperature = FormatNum(12, 1, *o.temperature);
  }
  if (o.pressure) {
    doc.station.pressure = FormatNum(12, 1, *o.pressure);
  }
  if (o.weather) {
    doc.station.weather = *o.weather;
  }
  if (o.observer) {
    doc.station.observer = *o.observer;
  }
  if (o.recorder) {
    doc.station.recorder = *o.recorder;
  }
  // The prism library: a task line's prism number picks its constant.
  const std::string instParams = !o.instParams.empty() ? o.instParams : DefaultInstParamsPath();
  std::error_code exists;
  if (!o.instParams.empty() && !std::filesystem::is_regular_file(PathFromUtf8(o.instParams), exists)) {
    err << "qzvc observe: instrument parameter file \"" << o.instParams << "\" does not exist\n";
    return kExitUsage;
  }
  if (std::filesystem::is_regular_file(PathFromUtf8(instParams), exists)) {
    const coor_3ps prisms = PrismLibrary(LoadInstParams(instParams));
    doc.prismNames = prisms.names;
    doc.prismValues = prisms.values;
    out << "prism library: " << instParams << " (" << prisms.names.size() << " prism(s))" << std::endl;
  }

  ConsoleHost host(out, o.accept);
  InstrumentSettings inst = ParseInstrumentSettings(o.inst.empty() ? kDefaultInstrumentSettings : o.inst);
  CommSettingsResult comm = ParseCommSettings(o.comm.empty() ? kDefaultCommSettings : o.comm);
  if (!comm.error.empty() || !inst.error.empty()) {
    err << "qzvc observe: " << (comm.error.empty() ? inst.error : comm.error) << "\n";
    return kExitUsage;
  }
  std::unique_ptr<sim::InProcessSimulator> simulated;
  PortOpener opener;
  sim::Scene scene;
  if (!o.scene.empty()) {
    if (o.scene == "demo") {
      scene = sim::DemoScene();
    } else {
      const sim::SceneResult loaded = sim::LoadScene(o.scene);
      if (!loaded.error.empty()) {
        err << "qzvc observe: " << loaded.error << "\n";
        return kExitUsage;
      }
      scene = loaded.scene;
    }
    sim::SimOptions simOptions;
    simOptions.scene = scene;
    simOptions.model = o.simModel;
    simOptions.timeScale = o.timeScale;
    std::string simErr;
    auto simulator = sim::Simulator::Create(simOptions, simErr);
    if (!simulator) {
      err << "qzvc observe: " << simErr << "\n";
      return kExitUsage;
    }
    inst.params.maker = "Leica";
    inst.params.model = o.simModel.empty() ? scene.model : o.simModel;
    simulated = std::make_unique<sim::InProcessSimulator>(std::move(simulator));
    opener = simulated->Opener();
  } else {
    comm.params.port = o.port;
  }
  inst.params.mode = o.pull ? kModeFetch : kModeAutomatic;

  std::unique_ptr<TTheodoliteServer> instrument;
  const std::string connectErr =
      ConnectInstrument(instrument, inst.params, comm.params, {&host, nullptr, opener});
  if (!connectErr.empty()) {
    err << "qzvc observe: " << connectErr << "\n";
    return kExitFindings;
  }
  SelectMeasureMode(*instrument, o.pull ? kModeFetch : kModeAutomatic);
  doc.station.instrumentHeight = FormatNum(12, 3,
                                           o.instrumentHeight ? *o.instrumentHeight
                                           : simulated        ? scene.instrumentHeight
                                                              : 1.5);
  if (simulated) {
    host.SetSimulator(&simulated->simulator().instrument());
    if (o.learnFromScene) {
      for (const sim::TargetReading& t :
           sim::SimulatedOperator(simulated->simulator().instrument()).Targets()) {
        SetLearnedPosition(doc.learnGrid, t.name, t.hz, t.v, t.slope);
      }
    }
  }
  if (!o.pull && !o.learnFromScene) {
    LearnTargets(doc, *instrument, host, out);
  }

  const auto wallStart = std::chrono::steady_clock::now();
  std::unique_ptr<TmeasWorker> worker = StartMeasurement(doc, *instrument, host);
  if (!worker) {
    err << "qzvc observe: the measurement did not start\n";
    return kExitFindings;
  }
  bool endedEarly = false;
  int supplementaryRounds = 0;
  while (!worker->Finished()) {
    if (worker->WaitHeld(std::chrono::minutes(10))) {
      if (host.TakeSupplementary() && ++supplementaryRounds <= kSupplementaryRounds) {
        worker->Continue();
      } else if (supplementaryRounds > kSupplementaryRounds) {
        // A fault that every supplementary set repeats (a face-dependent
        // distance error of the instrument, say) would be observed again
        // for ever: the operator at the window presses "结束" here.
        out << "! supplementary sets still failing after " << kSupplementaryRounds
            << " rounds: the measurement ends\n";
        endedEarly = true;
        worker->End();
        break;
      } else {
        // Held for anything else (targets not learned): nobody can help.
        endedEarly = true;
        worker->End();
      }
    }
  }
  // Ending saves the station first.
  while (!worker->WaitFinished(std::chrono::minutes(1))) {
  }
  const double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
  instrument->Disconnect();

  out << "\nstation " << station << ": " << doc.data.size() << " set(s) observed\n";
  // The results as the station file holds them (its readings are rounded as
  // written), so that what is printed is what is stored.
  const StringList stored =
      doc.recording.stationSaved ? ReadStationResults(doc.recording.stationFile) : StringList();
  for (const std::string& line : !stored.empty() ? stored : StationResultsLines(doc.pointNames, doc.data)) {
    out << line << "\n";
  }
  int complete = 0;
  for (const Tgeneral1Set& set : doc.data) {
    complete += set.setFlag == kFlagDiscarded ? 0 : 1;
  }
  const StationCheck check = CheckStation(doc.data, doc.limits, false, doc.extraLimits);
  out << "check: "
      << (complete == 0    ? std::string("no set to check")
          : check.passed() ? std::string("passed")
                           : std::to_string(check.findings.size()) + " value(s) out of tolerance")
      << "\n";
  if (simulated) {
    out << "instrument time " << FormatNum(12, 1, simulated->simulator().InstrumentTimeMs() / 1000)
        << " s, wall time " << FormatNum(12, 1, wallMs / 1000) << " s\n";
  }
  if (!doc.recording.stationSaved) {
    err << "qzvc observe: the station could not be saved\n";
    return kExitFindings;
  }
  out << "station file: " << doc.recording.stationFile << "\n";
  const bool allSets = complete >= doc.task.Count();
  if (!allSets) {
    out << "observed " << complete << " of " << doc.task.Count() << " set(s)\n";
  }
  return check.passed() && allSets && !endedEarly ? kExitOk : kExitFindings;
}

}  // namespace

Command ObserveCommand() {
  return {"observe", "observe one whole station set by set (simulator or serial port)", RunObserve};
}

}  // namespace qzv::cli
