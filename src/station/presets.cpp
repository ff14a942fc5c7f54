#include "station/presets.h"

#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/settings_folder.h"
#include "foundation/text.h"

namespace qzv {

const std::array<std::string_view, kPresetFieldCount> kPresetFieldNames = [] {
  std::array<std::string_view, kPresetFieldCount> names{};
  for (int i = 0; i < kLimitFieldCount; ++i) {
    names[static_cast<std::size_t>(i)] = kLimitFieldNames[static_cast<std::size_t>(i)];
  }
  names[kLimitFieldCount] = "maxFaceDistDiff";
  names[kLimitFieldCount + 1] = "steepSightDeg";
  return names;
}();

std::uint8_t PresetField(const PresetLimits& values, int index) {
  if (index == kLimitFieldCount) {
    return values.extra.maxFaceDistDiff;
  }
  if (index == kLimitFieldCount + 1) {
    return values.extra.steepSightDeg;
  }
  return LimitField(values.limits, index);
}

void SetPresetField(PresetLimits& values, int index, std::uint8_t value) {
  if (index == kLimitFieldCount) {
    values.extra.maxFaceDistDiff = value;
  } else if (index == kLimitFieldCount + 1) {
    values.extra.steepSightDeg = value;
  } else {
    SetLimitField(values.limits, index, value);
  }
}

std::optional<int> PresetFieldIndex(std::string_view name) {
  for (int i = 0; i < kPresetFieldCount; ++i) {
    if (kPresetFieldNames[static_cast<std::size_t>(i)] == name) {
      return i;
    }
  }
  return std::nullopt;
}

const LimitClause* TolerancePreset::ClauseOf(int field) const {
  for (const LimitClause& c : clauses) {
    if (c.field == field) {
      return &c;
    }
  }
  return nullptr;
}

namespace {

// ---- the standards' tables ----
// The clause texts name the table a value is read from. Values marked
// unconfirmed could not be checked against the standard's own text; the
// window shows them as such until someone has.

constexpr bool kConfirmed = true;
constexpr bool kUnconfirmed = false;

// GB 50026-2007 工程测量规范
constexpr const char* kGb = "GB 50026-2007 工程测量规范";
constexpr const char* kGbDirections = "GB 50026-2007 表3.3.8";  // 水平角方向观测法的技术要求
constexpr const char* kGbSteep = "GB 50026-2007 表3.3.8 注2";  // 垂直角超过±3°时2C按相邻测回比较
constexpr const char* kGbClosing = "GB 50026-2007 3.3.8条第2款";  // 方向不多于3个时可不归零
constexpr const char* kGbTraverseSets = "GB 50026-2007 表3.3.1";  // 导线测量的主要技术要求（测回数）
constexpr const char* kGbEdm = "GB 50026-2007 3.3节 测距的主要技术要求表";  // table number unconfirmed
constexpr const char* kGbEdmReadings = "GB 50026-2007 3.3节 测距的主要技术要求表 注1";  // 一测回读数2~4次
constexpr const char* kGbTrigHeight = "GB 50026-2007 表4.3.3";  // 电磁波测距三角高程观测的主要技术要求

// TB 10601-2009 高速铁路工程测量规范
constexpr const char* kTb = "TB 10601-2009 高速铁路工程测量规范";
constexpr const char* kTbDirections =
    "TB 10601-2009 CPⅢ平面网水平方向观测技术要求表";                               // table number unconfirmed
constexpr const char* kTbDistances = "TB 10601-2009 CPⅢ平面网距离观测技术要求表";  // table number unconfirmed

struct Entry {
  const char* field;
  int value;
  const char* clause;  // nullptr: a setting of the program, not of the standard
  bool confirmed;
};

TolerancePreset Make(const char* id, const char* name, const char* standard, int grade,
                     const std::vector<Entry>& entries) {
  TolerancePreset p;
  p.id = id;
  p.name = name;
  p.standard = standard;
  p.builtIn = true;
  // The fields a standard leaves open keep the grade row's values.
  p.values.limits = ApplyGradeDefaults(TsurveyLimits{}, grade);
  for (const Entry& e : entries) {
    const int field = *PresetFieldIndex(e.field);
    SetPresetField(p.values, field, static_cast<std::uint8_t>(e.value));
    if (e.clause != nullptr) {
      p.clauses.push_back({field, e.clause, e.confirmed});
    }
  }
  return p;
}

// A GB 50026 direction row (2C limit 0: the table sets none, and the 2C
// checks are off) with the traverse's set count, closing on the initial
// direction and the steep-sight rule.
std::vector<Entry> GbDirections(int sets, int twoC, int closing, int direction) {
  const bool has2C = twoC > 0;
  return {
      {"dirSets", sets, kGbTraverseSets, kUnconfirmed},
      {"check2CInSet", has2C ? 1 : 0, kGbDirections, kUnconfirmed},
      {"max2CInSet", has2C ? twoC : 255, has2C ? kGbDirections : nullptr, kUnconfirmed},
      // No limit across sets in the standard: the program's check across
      // sets takes the limit within a set.
      {"max2CBetweenSets", has2C ? twoC : 255, nullptr, kUnconfirmed},
      {"maxClosing", closing, kGbDirections, kUnconfirmed},
      {"maxDirBetweenSets", direction, kGbDirections, kUnconfirmed},
      {"closeAbove", 3, kGbClosing, kConfirmed},
      {"checkClosing", 1, kGbClosing, kConfirmed},
      {"steepSightDeg", 3, kGbSteep, kConfirmed},
  };
}

// A CPⅢ plane network: 2C compared between sets only; distances with every
// set, each face read once.
std::vector<Entry> Cp3(int sets) {
  return {
      {"dirSets", sets, kTbDirections, kUnconfirmed},
      {"check2CInSet", 0, kTbDirections, kUnconfirmed},
      {"max2CInSet", 9, nullptr, kUnconfirmed},
      {"max2CBetweenSets", 9, kTbDirections, kUnconfirmed},
      {"maxClosing", 6, kTbDirections, kUnconfirmed},
      {"maxDirBetweenSets", 6, kTbDirections, kUnconfirmed},
      {"distSets", sets, kTbDistances, kUnconfirmed},
      {"distReadings", 1, nullptr, kUnconfirmed},
      {"maxDistBetweenSets", 1, kTbDistances, kUnconfirmed},
      {"maxFaceDistDiff", 1, kTbDistances, kUnconfirmed},
  };
}

std::vector<TolerancePreset> MakeBuiltIns() {
  // A 四等 traverse with a 2″ instrument and a 5 mm distance meter, heights
  // by trigonometric heighting.
  std::vector<Entry> edm = GbDirections(6, 13, 8, 9);
  edm.insert(edm.end(), {{"zenSets", 3, kGbTrigHeight, kUnconfirmed},
                         {"maxIndexInSet", 7, kGbTrigHeight, kUnconfirmed},
                         {"maxVertBetweenSets", 7, kGbTrigHeight, kUnconfirmed},
                         {"distSets", 2, kGbEdm, kUnconfirmed},
                         {"distReadings", 2, kGbEdmReadings, kUnconfirmed},
                         {"maxReadingSpread", 5, kGbEdm, kUnconfirmed},
                         {"maxDistBetweenSets", 7, kGbEdm, kUnconfirmed}});
  return {
      Make("gb50026-4-1", "GB 50026 四等及以上 1″级仪器", kGb, 1, GbDirections(4, 9, 6, 6)),
      Make("gb50026-4-2", "GB 50026 四等及以上 2″级仪器", kGb, 2, GbDirections(6, 13, 8, 9)),
      Make("gb50026-1-2", "GB 50026 一级及以下 2″级仪器", kGb, 2, GbDirections(2, 18, 12, 12)),
      Make("gb50026-1-6", "GB 50026 一级及以下 6″级仪器", kGb, 2, GbDirections(4, 0, 18, 24)),
      Make("gb50026-4-edm", "GB 50026 四等 测距与三角高程", kGb, 2, edm),
      Make("tb10601-cp3-0.5", "TB 10601 CPⅢ 0.5″级仪器", kTb, 0, Cp3(2)),
      Make("tb10601-cp3-1", "TB 10601 CPⅢ 1″级仪器", kTb, 1, Cp3(3)),
  };
}

// ---- the user file ----

std::string Located(const std::string& source, std::size_t line, const std::string& what) {
  return source + ":" + std::to_string(line) + ": " + what;
}

bool WholeByte(const std::string& text, std::uint8_t& value) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const int v = std::stoi(text);
  if (v > 255) {
    return false;
  }
  value = static_cast<std::uint8_t>(v);
  return true;
}

}  // namespace

const std::vector<TolerancePreset>& BuiltInPresets() {
  static const std::vector<TolerancePreset> presets = MakeBuiltIns();
  return presets;
}

std::vector<TolerancePreset> AllPresets(const std::vector<TolerancePreset>& user) {
  std::vector<TolerancePreset> all = BuiltInPresets();
  all.insert(all.end(), user.begin(), user.end());
  return all;
}

const TolerancePreset* FindPreset(const std::vector<TolerancePreset>& presets, std::string_view idOrName) {
  for (const TolerancePreset& p : presets) {
    if (p.id == idOrName || p.name == idOrName) {
      return &p;
    }
  }
  return nullptr;
}

const TolerancePreset* MatchingPreset(const std::vector<TolerancePreset>& presets,
                                      const PresetLimits& values) {
  for (const TolerancePreset& p : presets) {
    if (p.values == values) {
      return &p;
    }
  }
  return nullptr;
}

std::string PresetNameOf(const std::vector<TolerancePreset>& presets, const PresetLimits& values) {
  const TolerancePreset* p = MatchingPreset(presets, values);
  return p != nullptr ? p->name : std::string(kCustomPresetName);
}

std::string UserPresetsPath() {
  return JoinPath(SettingsFolder(), kUserPresetsFile);
}

std::string UserPresetNameProblem(std::string_view name) {
  const std::string trimmed = Trim(std::string(name));
  if (trimmed.empty()) {
    return "a preset needs a name";
  }
  if (trimmed != name) {
    return "the name \"" + std::string(name) + "\" begins or ends with blanks";
  }
  if (name.find_first_of("[]\r\n") != std::string_view::npos) {
    return "the name \"" + std::string(name) + "\" holds \"[\", \"]\" or a line break";
  }
  if (FindPreset(BuiltInPresets(), name) != nullptr) {
    return "\"" + std::string(name) + "\" is the name of a built-in preset";
  }
  return {};
}

UserPresets ParseUserPresets(const StringList& lines, const std::string& source) {
  UserPresets out;
  std::vector<bool> seen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t lineNo = i + 1;
    std::string line = lines[i];
    if (i == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
      line.erase(0, 3);
    }
    line = Trim(line);
    if (line.empty() || line[0] == '#') {
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']') {
        out.error = Located(source, lineNo, "a preset line must be \"[name]\", not \"" + line + "\"");
        break;
      }
      const std::string name = line.substr(1, line.size() - 2);
      if (const std::string problem = UserPresetNameProblem(name); !problem.empty()) {
        out.error = Located(source, lineNo, problem);
        break;
      }
      if (FindPreset(out.presets, name) != nullptr) {
        out.error = Located(source, lineNo, "the preset \"" + name + "\" is given twice");
        break;
      }
      TolerancePreset p;
      p.id = name;
      p.name = name;
      out.presets.push_back(std::move(p));
      seen.assign(kPresetFieldCount, false);
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      out.error = Located(source, lineNo, "expected \"[name]\" or \"field=value\", not \"" + line + "\"");
      break;
    }
    if (out.presets.empty()) {
      out.error = Located(source, lineNo, "a value before the first \"[name]\" line");
      break;
    }
    const std::string field = Trim(line.substr(0, eq));
    const std::string text = Trim(line.substr(eq + 1));
    const auto index = PresetFieldIndex(field);
    if (!index) {
      out.error = Located(source, lineNo, "unknown field \"" + field + "\"");
      break;
    }
    if (seen[static_cast<std::size_t>(*index)]) {
      out.error = Located(source, lineNo, "the field \"" + field + "\" is given twice");
      break;
    }
    std::uint8_t value = 0;
    if (!WholeByte(text, value)) {
      out.error = Located(source, lineNo, field + ": \"" + text + "\" is not a whole number from 0 to 255");
      break;
    }
    seen[static_cast<std::size_t>(*index)] = true;
    SetPresetField(out.presets.back().values, *index, value);
  }
  if (!out.ok()) {
    out.presets.clear();
  }
  return out;
}

UserPresets ReadUserPresets(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(PathFromUtf8(path), ec)) {
    return {};
  }
  if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec)) {
    return {{}, path + ": not a file"};
  }
  return ParseUserPresets(LoadListIfExists(path), path);
}

StringList UserPresetsLines(const std::vector<TolerancePreset>& presets) {
  StringList lines{"# qzv tolerance presets: [name], then field=value (0-255)"};
  for (const TolerancePreset& p : presets) {
    lines.push_back("[" + p.name + "]");
    for (int i = 0; i < kPresetFieldCount; ++i) {
      lines.push_back(std::string(kPresetFieldNames[static_cast<std::size_t>(i)]) + "=" +
                      std::to_string(PresetField(p.values, i)));
    }
  }
  return lines;
}

std::string WriteUserPresets(const std::string& path, const std::vector<TolerancePreset>& presets) {
  for (const TolerancePreset& p : presets) {
    if (const std::string problem = UserPresetNameProblem(p.name); !problem.empty()) {
      return problem;
    }
  }
  const StringList lines = UserPresetsLines(presets);
  const std::filesystem::path folder = PathFromUtf8(path).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      return Utf8FromPath(folder) + ": cannot create the folder (" + ec.message() + ")";
    }
  }
  return WriteLinesAtomic(path, lines, "\n");
}

std::string SaveUserPreset(const std::string& path, const std::string& name, const PresetLimits& values) {
  if (const std::string problem = UserPresetNameProblem(name); !problem.empty()) {
    return problem;
  }
  UserPresets read = ReadUserPresets(path);
  if (!read.ok()) {
    // A file that cannot be read is not overwritten: its presets would be lost.
    return read.error;
  }
  TolerancePreset p;
  p.id = name;
  p.name = name;
  p.values = values;
  bool replaced = false;
  for (TolerancePreset& old : read.presets) {
    if (old.name == name) {
      old = p;
      replaced = true;
    }
  }
  if (!replaced) {
    read.presets.push_back(p);
  }
  return WriteUserPresets(path, read.presets);
}

std::string RemoveUserPreset(const std::string& path, const std::string& name) {
  UserPresets read = ReadUserPresets(path);
  if (!read.ok()) {
    return read.error;
  }
  const auto before = read.presets.size();
  std::erase_if(read.presets, [&](const TolerancePreset& p) { return p.name == name; });
  return read.presets.size() == before ? std::string() : WriteUserPresets(path, read.presets);
}

}  // namespace qzv
