#include "observation/main_settings.h"

#include <charconv>

#include "foundation/number.h"
#include "foundation/text.h"

namespace qzv {

namespace {

std::string Flag(bool on) {
  return on ? "1" : "0";
}

std::string Num(int value) {
  return std::to_string(value);
}

// A whole number 0–255 (blanks around it allowed).
std::optional<int> ByteValue(const std::string& field) {
  const std::string text = Trim(field);
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > 255)
    return std::nullopt;
  return value;
}

class LineReader {
 public:
  LineReader(const StringList& lines, StringList& problems) : lines_(lines), problems_(problems) {}

  // Fields of line number (from 1); an absent line gives no fields.
  StringList Fields(int line, int count) const {
    if (line > static_cast<int>(lines_.size()))
      return {};
    (void)count;  // missing fields keep their defaults
    return SplitText(lines_[line - 1], kFieldSeparatorText);
  }

  void Byte(const StringList& fields, int line, int index, std::uint8_t& target) const {
    if (index >= static_cast<int>(fields.size()))
      return;
    const std::optional<int> value = ByteValue(fields[index]);
    if (value) {
      target = static_cast<std::uint8_t>(*value);
    } else {
      problems_.push_back(kSettingsFileName + std::string(" 第") + Num(line) + "行第" + Num(index + 1) +
                          "项“" + fields[index] + "”不是0到255的整数，保留默认值");
    }
  }

 private:
  const StringList& lines_;
  StringList& problems_;
};

void Text(const StringList& fields, int index, std::string& target) {
  if (index < static_cast<int>(fields.size()))
    target = fields[index];
}

void Bool(const StringList& fields, int index, bool& target) {
  if (index < static_cast<int>(fields.size()))
    target = Trim(fields[index]) == "1";
}

}  // namespace

StringList SvyParamsLines(const MainSettings& s) {
  const TsurveyLimits& l = s.limits;
  StringList lines;
  lines.push_back("0," + Num(l.gradeIndex));
  lines.push_back(Num(l.dirSets) + "," + Num(l.check2CInSet) + "," + Num(l.max2CInSet) + "," +
                  Num(l.max2CBetweenSets) + "," + Num(l.maxClosing) + "," + Num(l.maxDirBetweenSets) + "," +
                  Num(l.checkClosing) + "," + Num(l.closeAbove));
  lines.push_back(Num(l.zenSets) + "," + Num(l.maxIndexInSet) + "," + Num(l.maxVertBetweenSets));
  lines.push_back(Num(l.distSets) + "," + Num(l.distReadings) + "," + Num(l.maxReadingSpread) + "," +
                  Num(l.maxDistBetweenSets));
  lines.push_back(s.stationName + "," + s.observer + "," + s.recorder + "," + Num(s.weatherIndex) + "," +
                  s.temperature + "," + s.pressure + "," + s.instrumentHeight + "," + s.prismSpacing + "," +
                  Flag(s.autoLearn));
  lines.push_back(s.projectDir);
  lines.push_back(Flag(s.otherStations) + "," + Flag(s.excludeFlagged) + "," + Flag(s.automaticCheck));
  lines.push_back(Flag(s.editorDirection) + "," + Flag(s.editorZenithDistance) + "," +
                  Flag(s.editorZenithDistance) + "," + s.editorReadings + "," + s.editorPrismHeight + "," +
                  s.editorPrismName);
  lines.push_back(s.pauseAfterDirection + "," + s.pauseAfterSet + "," + Flag(s.beepAfterSet) + "," +
                  Num(s.extra.maxFaceDistDiff) + "," + Num(s.extra.steepSightDeg));
  return lines;
}

SvyParamsRead ParseSvyParams(const StringList& lines) {
  SvyParamsRead read;
  MainSettings& s = read.settings;
  TsurveyLimits& l = s.limits;
  const LineReader in(lines, read.problems);

  StringList f = in.Fields(1, 2);
  in.Byte(f, 1, 1, l.gradeIndex);
  if (l.gradeIndex > 2) {
    read.problems.push_back(std::string(kSettingsFileName) + " 第1行：仪器等级" + Num(l.gradeIndex) +
                            "无效，改为2");
    l.gradeIndex = 2;
  }
  f = in.Fields(2, 8);
  std::uint8_t* line2[] = {&l.dirSets,    &l.check2CInSet,      &l.max2CInSet,   &l.max2CBetweenSets,
                           &l.maxClosing, &l.maxDirBetweenSets, &l.checkClosing, &l.closeAbove};
  for (int i = 0; i < 8; ++i)
    in.Byte(f, 2, i, *line2[i]);
  f = in.Fields(3, 3);
  std::uint8_t* line3[] = {&l.zenSets, &l.maxIndexInSet, &l.maxVertBetweenSets};
  for (int i = 0; i < 3; ++i)
    in.Byte(f, 3, i, *line3[i]);
  f = in.Fields(4, 4);
  std::uint8_t* line4[] = {&l.distSets, &l.distReadings, &l.maxReadingSpread, &l.maxDistBetweenSets};
  for (int i = 0; i < 4; ++i)
    in.Byte(f, 4, i, *line4[i]);

  f = in.Fields(5, 9);
  Text(f, 0, s.stationName);
  Text(f, 1, s.observer);
  Text(f, 2, s.recorder);
  if (f.size() > 3) {
    std::uint8_t weather = static_cast<std::uint8_t>(s.weatherIndex);
    in.Byte(f, 5, 3, weather);
    s.weatherIndex = weather < kWeatherItemCount ? weather : 0;
  }
  Text(f, 4, s.temperature);
  Text(f, 5, s.pressure);
  Text(f, 6, s.instrumentHeight);
  Text(f, 7, s.prismSpacing);
  Bool(f, 8, s.autoLearn);

  if (lines.size() >= 6)
    s.projectDir = Trim(lines[5]);

  f = in.Fields(7, 3);
  Bool(f, 0, s.otherStations);
  Bool(f, 1, s.excludeFlagged);
  Bool(f, 2, s.automaticCheck);

  f = in.Fields(8, 6);
  Bool(f, 0, s.editorDirection);
  Bool(f, 1, s.editorZenithDistance);
  Text(f, 3, s.editorReadings);
  Text(f, 4, s.editorPrismHeight);
  Text(f, 5, s.editorPrismName);

  f = in.Fields(9, 5);
  Text(f, 0, s.pauseAfterDirection);
  Text(f, 1, s.pauseAfterSet);
  Bool(f, 2, s.beepAfterSet);
  in.Byte(f, 9, 3, s.extra.maxFaceDistDiff);
  in.Byte(f, 9, 4, s.extra.steepSightDeg);
  return read;
}

StringList LastProjectLines(const LastProject& last) {
  return {last.kind, Flag(last.restores), last.path};
}

std::optional<LastProject> ParseLastProject(const StringList& lines) {
  if (lines.size() < 3)
    return std::nullopt;
  return LastProject{lines[0], Trim(lines[1]) == "1", Trim(lines[2])};
}

std::string SeparatorFreeError(const std::string& what, const std::string& text) {
  if (text.find(',') != std::string::npos)
    return what + "中不能有逗号“,”";
  if (text.find_first_of("\r\n") != std::string::npos)
    return what + "中不能有换行";
  return {};
}

namespace {

// A plain decimal number (sign, digits, one point), nothing else.
std::optional<double> PlainNumber(const std::string& field) {
  const std::string text = Trim(field);
  double value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+')
    ++begin;
  for (const char* c = begin; c != end; ++c) {
    if ((*c < '0' || *c > '9') && *c != '.' && !(*c == '-' && c == begin))
      return std::nullopt;
  }
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (text.empty() || ec != std::errc() || ptr != end)
    return std::nullopt;
  return value;
}

struct NumberField {
  const char* name;
  const std::string MainSettings::*field;
  double minimum;
  double maximum;
};

// Plausible values of the field: a tripod or a pillar, the air a crew works
// in, the pauses an operator would wait.
const NumberField kNumberFields[] = {
    {"仪高(m)", &MainSettings::instrumentHeight, 0, 10},
    {"温度(℃)", &MainSettings::temperature, -40, 60},
    {"气压(hpa)", &MainSettings::pressure, 500, 1100},
    {"棱镜间距(m)", &MainSettings::prismSpacing, 0.01, 100},
    {"测完每个方向点后(秒)", &MainSettings::pauseAfterDirection, 0, 600},
    {"测完每个测回后(秒)", &MainSettings::pauseAfterSet, 0, 3600},
};

}  // namespace

std::string StationSettingsError(const MainSettings& s) {
  for (const NumberField& f : kNumberFields) {
    const std::optional<double> value = PlainNumber(s.*f.field);
    if (!value || *value < f.minimum || *value > f.maximum) {
      return std::string(f.name) + "应为" + FormatNum(0, 0, f.minimum) + "到" + FormatNum(0, 0, f.maximum) +
             "之间的数，现为“" + s.*f.field + "”";
    }
  }
  const std::pair<const char*, const std::string*> texts[] = {
      {"观测", &s.observer}, {"记录", &s.recorder}, {"测站名", &s.stationName}};
  for (const auto& [name, text] : texts) {
    const std::string error = SeparatorFreeError(name, *text);
    if (!error.empty())
      return error;
  }
  return {};
}

std::string ProjectNameOf(const std::string& projectDir) {
  const char separator = projectDir.find('\\') != std::string::npos ? '\\' : '/';
  const StringList parts = SplitText(projectDir, std::string(1, separator));
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!Trim(*it).empty())
      return *it;
  }
  return {};
}

}  // namespace qzv
