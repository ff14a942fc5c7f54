#include "foundation/coordlib.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"

namespace qzv {

namespace {

constexpr int kPointFieldCount = 6;
constexpr std::size_t kShownFieldBytes = 24;  // how much of a bad field a message quotes
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string HeaderLine() {
  return std::string(kCoordLibHeader) + FieldSeparator + std::string(kCoordLibVersion);
}

bool HasHeader(const StringList& lines) {
  if (lines.empty()) {
    return false;
  }
  std::string_view first = lines[0];
  if (first.starts_with(kUtf8Bom)) {
    first.remove_prefix(kUtf8Bom.size());  // left by some text editors
  }
  return SplitText(first, kFieldSeparatorText)[0] == kCoordLibHeader;
}

// A whole number (optional sign, decimal digits, blanks around it allowed)
// reduced into 0 … 255; a negative number is taken modulo 256 as well
// (−1 gives 255). Any length of digits is accepted.
std::optional<std::uint8_t> CodeFromText(std::string_view field) {
  const std::string text = Trim(field);
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') {
      return std::nullopt;
    }
    value = (value * 10 + static_cast<unsigned>(ch - '0')) % 256;
  }
  if (negative) {
    value = (256 - value) % 256;
  }
  return static_cast<std::uint8_t>(value);
}

// Keeps a name or note inside its field and its line.
std::string FieldText(std::string_view text) {
  std::string r(text);
  for (char& ch : r) {
    if (ch == FieldSeparator) {
      ch = ';';
    } else if (ch == '\r' || ch == '\n') {
      ch = ' ';
    }
  }
  return r;
}

std::string PointLine(const TGSIPoint& p) {
  const std::string sep(1, FieldSeparator);
  return ToUpperAscii(CutToBytes(FieldText(p.name), kPointNameBytes)) + sep + FormatNum(12, 4, p.x) + sep +
         FormatNum(12, 4, p.y) + sep + FormatNum(12, 5, p.z) + sep + std::to_string(p.code) + sep +
         CutToBytes(FieldText(p.note), kPointNoteBytes);
}

std::string BadCodeMessage(std::string_view fileName, std::size_t lineIndex, std::string_view field) {
  return std::string(fileName) + " 第" + std::to_string(lineIndex + 1) + "行：点代码“" +
         CutToBytes(field, kShownFieldBytes) + "”不是整数，坐标库未读入";
}

// The first of path.bak, path.bak1, path.bak2 … that does not exist.
std::string FreeBackupName(const std::string& path) {
  std::error_code ec;
  std::string candidate = path + ".bak";
  for (int i = 1; std::filesystem::exists(PathFromUtf8(candidate), ec); ++i) {
    candidate = path + ".bak" + std::to_string(i);
  }
  return candidate;
}

bool NonEmptyFile(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(PathFromUtf8(path), ec);
  return !ec && size > 0;
}

}  // namespace

namespace {

// Whether field reads as exactly the value that writing it with the given
// decimals would give back: only then may the line be rewritten.
bool NumberSurvives(std::string_view field, int decimals) {
  const std::optional<double> value = ParseFiniteNumber(field);
  // The reader's own conversion must agree too ("1e3" is 1 to it).
  if (!value || StrToFloatX(field) != *value) {
    return false;
  }
  // Written back, the reader must find the same value (a huge number's
  // text may be too long for it).
  const std::string text = FormatNum(12, decimals, *value);
  const std::optional<double> written = ParseFiniteNumber(text);
  return written && *written == *value && StrToFloatX(text) == *value;
}

bool CodeSurvives(std::string_view field, std::uint8_t code) {
  const std::optional<double> value = ParseFiniteNumber(field);
  return value && *value == static_cast<double>(code);
}

// The library in lines; with rewrite, also the lines an update writes for
// each sub-net: a point line as written by this program when that keeps its
// values, else the line as it stands, so that nothing in it is lost.
CoordinateLibrary ParseLines(const StringList& lines, std::string_view fileName,
                             std::vector<StringList>* rewrite) {
  CoordinateLibrary lib;
  if (!HasHeader(lines)) {
    return lib;
  }
  TSubNetCoords subNets(1);
  std::vector<StringList> out(1);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (Trim(line).empty()) {
      continue;
    }
    const StringList fields = SplitText(line, kFieldSeparatorText, kPointFieldCount);
    if (fields[0].empty()) {
      continue;
    }
    if (line.find(FieldSeparator) == std::string::npos) {
      subNets.push_back({ToUpperAscii(line), {}});
      out.push_back(SubNetLines(line, {}));
      continue;
    }
    const std::optional<std::uint8_t> code = CodeFromText(fields[4]);
    if (!code) {
      lib.error = BadCodeMessage(fileName, i, fields[4]);
      return lib;
    }
    TGSIPoint p;
    p.name = ToUpperAscii(CutToBytes(fields[0], kPointNameBytes));
    p.x = StrToFloatX(fields[1]);
    p.y = StrToFloatX(fields[2]);
    p.z = StrToFloatX(fields[3]);
    p.code = *code;
    p.note = CutToBytes(fields[5], kPointNoteBytes);
    const bool survives = NumberSurvives(fields[1], 4) && NumberSurvives(fields[2], 4) &&
                          NumberSurvives(fields[3], 5) && CodeSurvives(fields[4], *code);
    out.back().push_back(survives ? PointLine(p) : line);
    subNets.back().points.push_back(std::move(p));
  }
  lib.subNets = std::move(subNets);
  if (rewrite != nullptr) {
    *rewrite = std::move(out);
  }
  return lib;
}

}  // namespace

CoordinateLibrary ParseCoordinateLibrary(const StringList& lines, std::string_view fileName) {
  return ParseLines(lines, fileName, nullptr);
}

CoordinateLibrary ReadCoordinateLibrary(const std::string& path) {
  return ParseCoordinateLibrary(LoadListIfExists(path), path);
}

StringList SubNetLines(std::string_view name, const TGSIPoints& points) {
  StringList lines;
  lines.reserve(points.size() + 1);
  if (!name.empty()) {
    lines.push_back(ToUpperAscii(FieldText(name)));
  }
  for (const TGSIPoint& p : points) {
    lines.push_back(PointLine(p));
  }
  return lines;
}

StringList UpdatedLibraryLines(const StringList& oldLines, std::string_view fileName,
                               std::string_view stationName, const TGSIPoints& stationPoints,
                               std::string& error) {
  error.clear();
  std::vector<StringList> lib;  // the lines of each old sub-net, entry 0 the free points
  if (HasHeader(oldLines)) {
    const CoordinateLibrary read = ParseLines(oldLines, fileName, &lib);
    if (!read.ok()) {
      error = read.error;
      return {};
    }
  }
  StringList lines{HeaderLine()};
  auto append = [&lines](const StringList& more) { lines.insert(lines.end(), more.begin(), more.end()); };
  if (!lib.empty()) {
    append(lib[0]);
  }
  append(SubNetLines(stationName, stationPoints));
  for (std::size_t i = 1; i < lib.size(); ++i) {
    append(lib[i]);
  }
  return lines;
}

CoordLibUpdate UpdateCoordinateLibrary(const std::string& projectDir, std::string_view stationName,
                                       const TGSIPoints& stationPoints) {
  CoordLibUpdate result;
  if (Trim(stationName).empty()) {
    // Without a name line the station's points would join the free points.
    result.error = "测站名为空，坐标库未更新";
    return result;
  }
  const std::string path = JoinPath(projectDir, kCoordLibFileName);
  const StringList oldLines = LoadListIfExists(path);

  if (!HasHeader(oldLines) && NonEmptyFile(path)) {
    // Not a library this program wrote: keep it aside instead of losing it.
    const std::string backup = FreeBackupName(path);
    std::error_code ec;
    std::filesystem::copy_file(PathFromUtf8(path), PathFromUtf8(backup), ec);
    if (ec) {
      result.error = "无法备份 " + path + " 到 " + backup + "：" + ec.message();
      return result;
    }
    result.backupPath = backup;
  }
  std::string readError;
  const StringList lines = UpdatedLibraryLines(oldLines, path, stationName, stationPoints, readError);
  if (!readError.empty()) {
    result.error = readError;
    return result;
  }

  const std::string writeError = WriteLinesAtomic(path, lines);
  if (!writeError.empty()) {
    result.error = writeError;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace qzv
