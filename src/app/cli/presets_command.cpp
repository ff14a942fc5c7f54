// qzvc presets: the tolerance presets by standard, each value with the
// clause it comes from, and the user's own presets.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/json_text.h"
#include "cli/preset_options.h"
#include "station/presets.h"

namespace qzv::cli {

namespace {

using nlohmann::json;

constexpr const char* kUsage =
    "usage: qzvc presets [--json]\n"
    "Lists the tolerance presets: the built-in ones by standard, then the user's own from\n"
    "TOLPRESETS.TXT in the settings folder. Each value shows the clause of the standard it\n"
    "comes from; \"unconfirmed\" marks a value not yet checked against the standard's text,\n"
    "\"program setting\" one the standard leaves open. --preset ID takes a preset in\n"
    "qzvc observe and qzvc station check.\n";

json PresetJson(const TolerancePreset& p) {
  json values = json::array();
  for (int i = 0; i < kPresetFieldCount; ++i) {
    const LimitClause* c = p.ClauseOf(i);
    values.push_back({{"field", std::string(kPresetFieldNames[static_cast<std::size_t>(i)])},
                      {"value", PresetField(p.values, i)},
                      {"clause", c != nullptr ? json(c->clause) : json(nullptr)},
                      {"confirmed", c != nullptr && c->confirmed}});
  }
  return {{"id", p.id},
          {"name", p.name},
          {"standard", p.standard},
          {"builtIn", p.builtIn},
          {"requiredSets", p.RequiredSets()},
          {"values", values}};
}

void PrintPreset(std::ostream& out, const TolerancePreset& p) {
  out << p.id;
  if (p.name != p.id) {
    out << "  " << p.name;
  }
  out << "  (" << (p.builtIn ? p.standard : std::string("user preset")) << "), " << p.RequiredSets()
      << " set(s)\n";
  char line[160];
  for (int i = 0; i < kPresetFieldCount; ++i) {
    const LimitClause* c = p.ClauseOf(i);
    std::string source = p.builtIn ? "program setting" : "";
    if (c != nullptr) {
      source = c->clause + (c->confirmed ? "" : " (unconfirmed)");
    }
    std::snprintf(line, sizeof line, "  %-19s %4d  ",
                  std::string(kPresetFieldNames[static_cast<std::size_t>(i)]).c_str(),
                  PresetField(p.values, i));
    out << line << source << "\n";
  }
}

int RunPresets(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool asJson = false;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return kExitOk;
    }
    if (a != "--json") {
      err << "qzvc presets: unknown argument '" << a << "'\n" << kUsage;
      return kExitUsage;
    }
    asJson = true;
  }
  std::string userError;
  const std::vector<TolerancePreset> presets = KnownPresets(userError);
  if (asJson) {
    json all = json::array();
    for (const TolerancePreset& p : presets) {
      all.push_back(PresetJson(p));
    }
    out << JsonText(all) << "\n";
  } else {
    for (std::size_t i = 0; i < presets.size(); ++i) {
      if (i > 0) {
        out << "\n";
      }
      PrintPreset(out, presets[i]);
    }
  }
  // The built-in presets are listed all the same; the user's file is named.
  if (!userError.empty()) {
    err << "qzvc presets: " << userError << "\n";
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace

Command PresetsCommand() {
  return {"presets", "tolerance presets by standard, each value with its clause", RunPresets};
}

}  // namespace qzv::cli
