// qzvc station: station results, checks, supplementary sets, network text
// and rebuilding from backup, for batch processing without the window.

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/json_text.h"
#include "cli/preset_options.h"
#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/checks.h"
#include "station/limits.h"
#include "station/network_shapes.h"
#include "station/reobs.h"
#include "station/results.h"
#include "station/station_file.h"
#include "station/station_sources.h"

namespace qzv::cli {

namespace {

using nlohmann::json;

constexpr const char* kUsage =
    "usage: qzvc station results FILE... [--json]\n"
    "       qzvc station check FILE [--grade 0.5|1|2 | --preset NAME] [--limit NAME=VALUE]...\n"
    "                          [--inclusive] [--json]\n"
    "       qzvc station reobs FILE [--grade 0.5|1|2 | --preset NAME] [--limit NAME=VALUE]...\n"
    "                          [--inclusive] [--json]\n"
    "       qzvc station network FILE...\n"
    "       qzvc station rebuild BACKUPDIR [-o FILE]\n"
    "\n"
    "results  recomputes each station from its raw readings and prints its results section\n"
    "check    checks 2C, directions, index errors, zenith distances and distances across sets\n"
    "         with the grade's or the preset's tolerances; exit 1 when a value fails\n"
    "reobs    prints the supplementary sets of a check as a task file\n"
    "network  the network text built from the stations' results sections\n"
    "rebuild  rebuilds a station file from the backup pieces of one run folder; an existing\n"
    "         FILE is never replaced: the next free name (FILE1, FILE2 ...) is used and printed\n"
    "\n"
    "--grade       instrument grade (default 2)\n"
    "--preset      a standard's tolerances by id or name (qzvc presets lists them)\n"
    "--limit       overrides one tolerance, e.g. --limit maxDistBetweenSets=5 or\n"
    "              --limit maxFaceDistDiff=1\n"
    "--inclusive   also takes values flagged 210 and 254\n"
    "--json        the same content as JSON\n";

// The options shared by the subcommands.
struct Options {
  std::vector<std::string> files;
  TsurveyLimits limits = ApplyGradeDefaults({}, 2);
  ExtraLimits extra;
  std::string presetName;  // empty: the grade row
  bool inclusive = false;
  bool json = false;
  std::string output;
};

struct UsageError {
  std::string message;
};

std::optional<UsageError> ParseOptions(const std::vector<std::string>& args, Options& o) {
  LimitOptions limits;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--json") {
      o.json = true;
    } else if (a == "--inclusive") {
      o.inclusive = true;
    } else if (a == "--grade" || a == "--preset" || a == "--limit" || a == "-o") {
      if (!hasValue) {
        return UsageError{a + " needs a value"};
      }
      const std::string& v = args[++i];
      if (a == "--grade") {
        limits.grade = v;
      } else if (a == "--preset") {
        limits.preset = v;
      } else if (a == "-o") {
        o.output = v;
      } else {
        limits.limits.push_back(v);
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError{"unknown option '" + a + "'"};
    } else {
      o.files.push_back(a);
    }
  }
  // Overrides win over the grade or preset whatever their order on the line.
  const ChosenLimits chosen = ChooseLimits(limits);
  if (!chosen.error.empty()) {
    return UsageError{chosen.error};
  }
  o.limits = chosen.values.limits;
  o.extra = chosen.values.extra;
  o.presetName = chosen.presetName;
  return std::nullopt;
}

int Usage(std::ostream& err, const std::string& message) {
  err << "qzvc station: " << message << "\n(qzvc station --help lists the subcommands and options)\n";
  return kExitUsage;
}

std::optional<StationContent> Load(const std::string& file, std::ostream& err) {
  auto read = LoadStationFile(file, false);
  if (!read.ok()) {
    err << "qzvc station: " << read.error << "\n";
    return std::nullopt;
  }
  if (read.value.names.empty()) {
    err << "qzvc station: " << file << ": no station in the file (no line begins with \"*\")\n";
    return std::nullopt;
  }
  return std::move(read.value);
}

void PrintLines(std::ostream& out, const StringList& lines) {
  for (const std::string& line : lines) {
    out << line << "\n";
  }
}

// ------------------------------------------------------------------ results

json MeanJson(const StringList& f, int value, int count) {
  if (f[count].empty()) {
    return nullptr;
  }
  return {{"mean", StrToFloatX(f[value])}, {"count", StrToIntX(f[count])}};
}

json ResultsJson(const std::string& file, const StringList& section) {
  json targets = json::array();
  for (std::size_t i = 1; i < section.size(); ++i) {
    const StringList f = SplitText(section[i], kFieldSeparatorText, 10);
    json reduced = nullptr;
    if (!f[9].empty()) {
      reduced = {
          {"horizDist", StrToFloatX(f[7])}, {"heightDiff", StrToFloatX(f[8])}, {"count", StrToIntX(f[9])}};
    }
    targets.push_back({{"name", f[0]},
                       {"direction", MeanJson(f, 1, 2)},
                       {"zenith", MeanJson(f, 3, 4)},
                       {"slopeDist", MeanJson(f, 5, 6)},
                       {"reduced", reduced}});
  }
  return {{"file", file}, {"station", section.empty() ? "" : section[0].substr(1)}, {"targets", targets}};
}

int Results(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.files.empty()) {
    return Usage(err, "results needs at least one station file");
  }
  json all = json::array();
  for (const std::string& file : o.files) {
    const auto station = Load(file, err);
    if (!station) {
      return kExitUsage;
    }
    const StringList section = StationResultsLines(station->names, station->data);
    if (o.json) {
      all.push_back(ResultsJson(file, section));
    } else {
      PrintLines(out, section);
    }
  }
  if (o.json) {
    out << JsonText(all) << "\n";
  }
  return kExitOk;
}

// -------------------------------------------------------------------- check

bool InSeconds(CheckQuantity q) {
  return q != CheckQuantity::distance && q != CheckQuantity::faceDistance;
}

std::string Signed(double v, int decimals) {
  return (v >= 0 ? "+" : "") + FormatNum(12, decimals, v);
}

std::string ValueText(const CheckFinding& f) {
  switch (f.quantity) {
    case CheckQuantity::twoC:
    case CheckQuantity::steepTwoC:
    case CheckQuantity::indexError:
      return FormatNum(12, 2, f.value) + "\"";
    case CheckQuantity::faceDistance:
      return Signed(f.value, 2) + "mm";
    case CheckQuantity::direction:
    case CheckQuantity::zenith:
      return FormatDms(5, f.value);
    case CheckQuantity::distance:
      return FormatNum(12, 4, f.value) + "m";
  }
  return {};
}

std::string PointName(const StringList& names, std::int32_t p) {
  return p >= 0 && p < static_cast<int>(names.size()) ? names[p] : "#" + std::to_string(p);
}

json LimitsJson(const TsurveyLimits& limits, const ExtraLimits& extra) {
  json j = json::object();
  const PresetLimits values{limits, extra};
  for (int i = 0; i < kPresetFieldCount; ++i) {
    j[std::string(kPresetFieldNames[static_cast<std::size_t>(i)])] = PresetField(values, i);
  }
  return j;
}

// "grade 2" or "preset NAME".
std::string LimitsCaption(const Options& o) {
  if (!o.presetName.empty()) {
    return "preset " + o.presetName;
  }
  return "grade " + std::string(kGradeNames[o.limits.gradeIndex < 3 ? o.limits.gradeIndex : 2]);
}

json FindingJson(const StationContent& s, const CheckFinding& f) {
  const char* unit = InSeconds(f.quantity) ? "s" : "mm";
  return {{"set", f.setIndex + 1},
          {"point", PointName(s.names, f.pntIndex)},
          {"quantity", CheckQuantityName(f.quantity)},
          {"value", f.value},
          {"valueText", ValueText(f)},
          {"fromMedian", f.deviation},
          {"limit", f.limit},
          {"unit", unit}};
}

void PrintFindings(std::ostream& out, const std::string& file, const StationContent& s, const StationCheck& c,
                   const Options& o) {
  if (c.passed()) {
    out << file << ": all values within tolerance (" << LimitsCaption(o) << ")\n";
    return;
  }
  out << file << ": " << c.findings.size() << " value(s) out of tolerance (" << LimitsCaption(o) << ")\n";
  char line[256];
  std::snprintf(line, sizeof line, "%-4s %-16s %-12s %-14s %-12s %s\n", "set", "point", "quantity", "value",
                "from median", "limit");
  out << line;
  for (const CheckFinding& f : c.findings) {
    const char* unit = InSeconds(f.quantity) ? "\"" : "mm";
    std::snprintf(line, sizeof line, "%-4d %-16s %-12s %-14s %-12s %s\n", f.setIndex + 1,
                  PointName(s.names, f.pntIndex).c_str(), CheckQuantityName(f.quantity), ValueText(f).c_str(),
                  (Signed(f.deviation, 1) + unit).c_str(), (FormatNum(0, 0, f.limit) + unit).c_str());
    out << line;
  }
}

std::optional<std::pair<StationContent, StationCheck>> LoadAndCheck(const Options& o, const char* what,
                                                                    std::ostream& err) {
  if (o.files.size() != 1) {
    Usage(err, std::string(what) + " needs exactly one station file");
    return std::nullopt;
  }
  auto station = Load(o.files[0], err);
  if (!station) {
    return std::nullopt;
  }
  StationCheck check = CheckStation(station->data, o.limits, o.inclusive, o.extra);
  return std::make_pair(std::move(*station), std::move(check));
}

int Check(const Options& o, std::ostream& out, std::ostream& err) {
  const auto checked = LoadAndCheck(o, "check", err);
  if (!checked) {
    return kExitUsage;
  }
  const auto& [station, check] = *checked;
  if (o.json) {
    json findings = json::array();
    for (const CheckFinding& f : check.findings) {
      findings.push_back(FindingJson(station, f));
    }
    const json preset = o.presetName.empty() ? json(nullptr) : json(o.presetName);
    out << JsonText(json{{"file", o.files[0]},
                         {"station", station.names[0]},
                         {"inclusive", o.inclusive},
                         {"preset", preset},
                         {"limits", LimitsJson(o.limits, o.extra)},
                         {"passed", check.passed()},
                         {"findings", findings}})
        << "\n";
  } else {
    PrintFindings(out, o.files[0], station, check, o);
  }
  return check.passed() ? kExitOk : kExitFindings;
}

// -------------------------------------------------------------------- reobs

int Reobs(const Options& o, std::ostream& out, std::ostream& err) {
  const auto checked = LoadAndCheck(o, "reobs", err);
  if (!checked) {
    return kExitUsage;
  }
  const auto& [station, check] = *checked;
  const TarrList tasks = StationReobsTasks(station.names, station.data, check);
  if (o.json) {
    json sets = json::array();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      json targets = json::array();
      for (std::size_t k = 1; k < tasks[i].size(); ++k) {
        const StringList f = SplitText(tasks[i][k], kFieldSeparatorText, 4);
        targets.push_back(
            {{"name", f[0]}, {"code", f[1]}, {"prismHeight", StrToFloatX(f[2])}, {"prism", f[3]}});
      }
      sets.push_back({{"set", i + 1}, {"header", tasks[i].empty() ? "" : tasks[i][0]}, {"targets", targets}});
    }
    out << JsonText(json{{"file", o.files[0]}, {"station", station.names[0]}, {"sets", sets}}) << "\n";
    return kExitOk;
  }
  // The task file: the station name, then each set's number and lines.
  out << station.names[0] << "\n";
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    out << i + 1 << "\n";
    PrintLines(out, tasks[i]);
  }
  return kExitOk;
}

// ------------------------------------------------------------------ network

int Network(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.files.empty()) {
    return Usage(err, "network needs at least one station file");
  }
  // Only the results sections are used, but each file must be a station
  // file that reads: an empty or junk file gives no network text.
  for (const std::string& file : o.files) {
    if (!Load(file, err)) {
      return kExitUsage;
    }
  }
  const Parsed<StringList> network = NetworkTextFromFiles(o.files);
  if (!network.ok()) {
    err << "qzvc station: " << network.error << "\n";
    return kExitUsage;
  }
  PrintLines(out, network.value);
  return kExitOk;
}

// ------------------------------------------------------------------ rebuild

int Rebuild(const Options& o, std::ostream& out, std::ostream& err) {
  if (o.files.size() != 1) {
    return Usage(err, "rebuild needs exactly one backup folder");
  }
  const auto rebuilt = RebuildStationFromBackup(o.files[0]);
  if (!rebuilt.ok()) {
    err << "qzvc station: " << rebuilt.error << "\n";
    return kExitUsage;
  }
  if (rebuilt.value.empty()) {
    err << "qzvc station: " << o.files[0] << ": nothing to rebuild (no pieces NAME.B1, NAME.B2 … or no "
        << kBackupHeaderFile << ")\n";
    return kExitUsage;
  }
  if (o.output.empty()) {
    PrintLines(out, rebuilt.value);
    return kExitOk;
  }
  // Never over an existing file (the station it was rebuilt from, say).
  const NewFileResult written =
      WriteLinesNew(rebuilt.value, [&](int n) { return NumberedFileName(o.output, n); });
  if (!written.ok()) {
    err << "qzvc station: " << written.error << "\n";
    return kExitFindings;
  }
  out << "rebuilt " << written.path;
  if (written.path != o.output) {
    out << " (" << o.output << " exists and was kept)";
  }
  out << "\n";
  return kExitOk;
}

int RunStation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? err : out) << kUsage;
    return args.empty() ? kExitUsage : kExitOk;
  }
  Options o;
  if (const auto e = ParseOptions(std::vector<std::string>(args.begin() + 1, args.end()), o)) {
    return Usage(err, e->message);
  }
  const std::string& sub = args[0];
  if ((sub == "network" || sub == "rebuild") && o.json) {
    return Usage(err, "--json is offered by results, check and reobs");
  }
  if (sub == "results") {
    return Results(o, out, err);
  }
  if (sub == "check") {
    return Check(o, out, err);
  }
  if (sub == "reobs") {
    return Reobs(o, out, err);
  }
  if (sub == "network") {
    return Network(o, out, err);
  }
  if (sub == "rebuild") {
    return Rebuild(o, out, err);
  }
  return Usage(err, "unknown subcommand '" + sub + "'");
}

}  // namespace

Command StationCommand() {
  return {"station",
          "station results, tolerance checks, supplementary sets, network text, rebuild from backup",
          RunStation};
}

}  // namespace qzv::cli
