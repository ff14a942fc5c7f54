#include "observation/task_grid.h"

#include <algorithm>

#include "foundation/number.h"
#include "foundation/text.h"
#include "observation/station_name.h"
#include "station/reading_ranges.h"

namespace qzv {

namespace {

// The code as the header counts it: "100" when empty, filled with "0" to
// three characters when shorter than two.
std::string FilledCode(std::string_view code) {
  std::string filled = Trim(code);
  if (filled.empty()) {
    return "100";
  }
  if (filled.size() < 2) {
    filled.resize(3, '0');
  }
  return filled;
}

int DigitValue(const std::string& code, std::size_t i) {
  if (i >= code.size() || code[i] < '0' || code[i] > '9') {
    return 0;
  }
  return code[i] - '0';
}

bool Contains(const StringList& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

ObservationCode ParseObservationCode(std::string_view code) {
  const std::string filled = FilledCode(code);
  return {DigitValue(filled, 0), DigitValue(filled, 1), DigitValue(filled, 2)};
}

std::string EditorCode(bool direction, bool zenithAndDistance, int readings) {
  std::string code;
  code += direction ? '1' : '0';
  code += zenithAndDistance ? '1' : '0';
  code += zenithAndDistance ? std::to_string(std::clamp(readings, 0, 9)) : std::string("0");
  return code;
}

StringList BuildSetFromGrid(const TaskGrid& rows, const std::string& stationName, StringList& pointNames) {
  if (pointNames.empty() || pointNames.front() != stationName) {
    pointNames.insert(pointNames.begin(), stationName);
  }
  int directions = 0;
  int zeniths = 0;
  int distances = 0;
  StringList set;
  for (const TaskRow& row : rows) {
    const ObservationCode code = ParseObservationCode(row.code);
    directions += code.directions > 0 ? 1 : 0;
    zeniths += code.zeniths > 0 ? 1 : 0;
    distances += code.distanceReadings > 0 ? 1 : 0;
    set.push_back(row.name + "," + row.code + "," + row.prismHeight + "," + row.prismName);
    if (!Contains(pointNames, row.name)) {
      pointNames.push_back(row.name);
    }
  }
  if (directions < 2) {
    directions = 0;
  }
  set.insert(set.begin(),
             std::to_string(directions) + "," + std::to_string(zeniths) + "," + std::to_string(distances));
  return set;
}

std::string TaskRowError(const TaskRow& row) {
  // The worker takes the name trimmed.
  const std::string nameError = PointNameError(Trim(row.name));
  if (!nameError.empty()) {
    return "点名“" + CutToBytes(row.name, 40) + "”不能使用：" + nameError;
  }
  const std::string code = Trim(row.code);
  const auto digitIn = [&](std::size_t i, char max) { return code[i] >= '0' && code[i] <= max; };
  const bool codeFits = code.size() <= 3 && (code.size() < 1 || digitIn(0, '1')) &&
                        (code.size() < 2 || digitIn(1, '1')) && (code.size() < 3 || digitIn(2, '9'));
  if (!codeFits) {
    return "观测内容“" + CutToBytes(code, 40) + "”不对：方向值和天顶距各为0或1，距离读数为0到9次";
  }
  if (!Trim(row.prismHeight).empty()) {
    const std::optional<double> height = ParseFiniteNumber(row.prismHeight);
    if (!height || !kHeightRange.Holds(*height)) {
      return "棱镜高“" + CutToBytes(row.prismHeight, 40) + "”不是" + FormatNum(0, 0, kHeightRange.min) +
             "到" + FormatNum(0, 0, kHeightRange.max) + "米之间的数";
    }
  }
  if (!IsValidUtf8(row.prismName) || row.prismName.size() > kMaxPrismNameBytes ||
      std::any_of(row.prismName.begin(), row.prismName.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127 || c == ',';
      })) {
    return "棱镜号“" + CutToBytes(row.prismName, 40) + "”不能使用";
  }
  return {};
}

TaskGrid TaskGridOfSet(const StringList& set) {
  TaskGrid rows;
  for (std::size_t i = 1; i < set.size(); ++i) {
    const StringList f = SplitText(set[i], ",", 4);
    rows.push_back({f[0], f[1], f[2], f[3]});
  }
  return rows;
}

StringList ValidateTaskNames(TaskGrid& rows, const std::string& stationName) {
  StringList messages;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string rowNumber = std::to_string(r + 1);
    std::string& name = rows[r].name;
    if (name.empty()) {
      name = "T_" + rowNumber;
      messages.push_back(rowNumber + "行点名为空，自动填写为" + "\r" + name);
    }
    const auto takenEarlier = [&](const std::string& candidate) {
      return std::any_of(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(r),
                         [&](const TaskRow& earlier) { return earlier.name == candidate; });
    };
    while (takenEarlier(name)) {
      name += "-1";
      messages.push_back(rowNumber + "行点名有重复，自动填写为" + "\r" + name);
    }
    if (name == stationName) {
      messages.push_back(rowNumber + "行点名与测站名重复，请修改!");
    }
  }
  return messages;
}

std::string NextName(std::string_view name, int step) {
  return IncrementName(name, step);
}

}  // namespace qzv
