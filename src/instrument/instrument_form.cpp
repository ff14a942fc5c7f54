#include "instrument/instrument_form.h"

#include <algorithm>
#include <cmath>

#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/strict_number.h"

namespace qzv {

namespace {

constexpr std::int32_t kMinDistanceWait = 500;
constexpr std::int32_t kMaxDistanceWait = 5000;
constexpr std::int32_t kMinTurnTime = 1000;
constexpr std::int32_t kMaxTurnTime = 20000;

StringList Fields(std::string_view line, int count) {
  return SplitText(line, ",", count);
}

int ParityIndex(std::string_view field) {
  const std::int32_t parity = StrToIntX(field);
  return parity >= 0 && parity <= 2 ? parity : 0;
}

int ModeIndex(std::string_view field) {
  const std::int32_t mode = StrToIntX(field);
  return mode >= 0 && mode <= 2 ? mode : 2;
}

}  // namespace

void ApplyLibraryLine(InstrumentFormValues& v, std::string_view line) {
  const StringList f = Fields(line, 14);
  v.modeIndex = ModeIndex(f[3]);
  v.additive = f[4];
  v.scale = f[5];
  v.distanceWait = StrToIntX(f[6]);
  v.turnTime = StrToIntX(f[7]);
  v.port = f[8];
  v.baud = f[9];
  v.dataBits = f[10];
  v.parityIndex = ParityIndex(f[11]);
  v.stopBits = f[12];
  v.timeout = f[13];
}

InstrumentFormValues InstrumentFormFromFiles(const StringList& lines, const StringList& library) {
  InstrumentFormValues v;
  if (lines.empty()) {
    return v;
  }
  const InstParamFile file = ParseInstParams(lines);
  const StringList comm = Fields(file.commText, 6);
  v.port = comm[0];
  v.baud = comm[1];
  v.dataBits = comm[2];
  v.parityIndex = ParityIndex(comm[3]);
  v.stopBits = comm[4];
  v.timeout = comm[5];
  const StringList inst = Fields(file.instText, 8);
  v.maker = inst[0];
  v.model = inst[1];
  const std::string entry = FindInstrumentLine(library, inst[0], inst[2]);
  if (!entry.empty()) {
    ApplyLibraryLine(v, entry);
  }
  v.serialNo = inst[2];
  v.modeIndex = ModeIndex(inst[3]);
  v.additive = inst[4];
  v.scale = inst[5];
  v.distanceWait = StrToIntX(inst[6]);
  v.turnTime = StrToIntX(inst[7]);
  if (lines.size() > 4) {
    v.prisms = file.prisms;
  }
  return v;
}

std::string FormCommText(const InstrumentFormValues& v) {
  return v.port + "," + v.baud + "," + v.dataBits + "," + std::to_string(v.parityIndex) + "," + v.stopBits +
         "," + v.timeout;
}

std::string FormInstText(const InstrumentFormValues& v) {
  return v.maker + "," + v.model + "," + v.serialNo + "," + std::to_string(v.modeIndex) + "," + v.additive +
         "," + v.scale + "," + std::to_string(v.distanceWait) + "," + std::to_string(v.turnTime);
}

InstParamFile FormInstParams(const InstrumentFormValues& v) {
  InstParamFile file;
  file.commText = FormCommText(v);
  file.instText = FormInstText(v);
  file.prisms = v.prisms;
  return file;
}

StringList LibraryAfterClose(const StringList& library, const InstrumentFormValues& v, bool connected) {
  if (!connected || Trim(v.serialNo).empty()) {
    return library;
  }
  return WithInstrumentEntry(library, FormInstText(v) + "," + FormCommText(v));
}

std::string FormCommError(const InstrumentFormValues& v) {
  const std::string port = Trim(v.port);
  if (port.empty()) {
    return "端口号为空";
  }
  std::int32_t baud = 0;
  if (!ReadWholeInteger(v.baud, baud) || baud <= 0) {
    return "波特率“" + v.baud + "”不是正整数";
  }
  std::int32_t bits = 0;
  if (!ReadWholeInteger(v.dataBits, bits) || (bits != 7 && bits != 8)) {
    return "位长“" + v.dataBits + "”应为7或8";
  }
  std::int32_t timeout = 0;
  if (!ReadWholeInteger(v.timeout, timeout) || timeout < 1 || timeout > 255) {
    return "接收延时“" + v.timeout + "”应为1至255秒的整数";
  }
  return {};
}

std::int32_t DistanceWaitFromTest(double elapsedMs) {
  const double wait = std::round(1.05 * std::max(0.0, elapsedMs));
  return static_cast<std::int32_t>(std::clamp(wait, double(kMinDistanceWait), double(kMaxDistanceWait)));
}

std::int32_t TurnTimeFromTest(double faceChangeMs) {
  const double half = std::round(std::max(0.0, faceChangeMs));
  return static_cast<std::int32_t>(std::clamp(2 * half, double(kMinTurnTime), double(kMaxTurnTime)));
}

StringList BatchCommands(const StringList& lines) {
  StringList commands;
  for (const std::string& line : lines) {
    std::string command = Trim(line);
    if (!command.empty()) {
      commands.push_back(std::move(command));
    }
  }
  return commands;
}

int AddPrismRow(PrismRows& rows, std::string_view name) {
  StringList row = rows.empty() ? StringList{"", "", "", ""} : rows.back();
  row.resize(4);
  row[0] = IncrementName(name, 1);
  rows.push_back(std::move(row));
  return static_cast<int>(rows.size()) - 1;
}

bool RemovePrismRow(PrismRows& rows, int index) {
  if (rows.size() < 2 || index < 0 || index >= static_cast<int>(rows.size())) {
    return false;
  }
  rows.erase(rows.begin() + index);
  return true;
}

int MovePrismRow(PrismRows& rows, int index, int delta) {
  const int target = index + delta;
  const int count = static_cast<int>(rows.size());
  if (index < 0 || index >= count || target < 0 || target >= count) {
    return index;
  }
  std::swap(rows[static_cast<std::size_t>(index)], rows[static_cast<std::size_t>(target)]);
  return target;
}

}  // namespace qzv
