#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "field_io.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "station/station_file.h"
#include "station_reader.h"

namespace qzv {

namespace {

// The piece number of a file name ending in ".B" and digits ("STN.B12"
// gives 12), or −1.
int PieceNumber(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || dot + 2 >= fileName.size()) {
    return -1;
  }
  if (fileName[dot + 1] != 'B' && fileName[dot + 1] != 'b') {
    return -1;
  }
  const std::string digits = fileName.substr(dot + 2);
  if (digits.size() > 6 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  return std::stoi(digits);
}

// Line 0 of a piece is the station name, whatever it begins with.
std::size_t FirstSetMarker(const StringList& lines) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (BeginsWith(LineText(lines[i]), '=')) {
      return i;
    }
  }
  return lines.size();
}

}  // namespace

Parsed<StringList> RebuildStationFromPieces(const StringList& headerLines,
                                            const std::vector<BackupPiece>& pieces) {
  if (pieces.empty()) {
    return {};
  }
  // Where each assembled line came from, for messages.
  std::vector<std::pair<std::string, std::size_t>> origin;
  StringList lines;
  const auto add = [&](const std::string& line, const std::string& source, std::size_t index) {
    lines.emplace_back(LineText(line));
    origin.emplace_back(source, index);
  };

  const BackupPiece& last = pieces.back();
  std::string station = last.lines.empty() ? std::string() : std::string(FileLine(last.lines, 0));
  if (BeginsWith(station, '*')) {
    station.erase(0, 1);
  }
  add("*" + station, last.name, 0);
  for (std::size_t i = 0; i < 3; ++i) {
    add(i < headerLines.size() ? headerLines[i] : std::string(), std::string(kBackupHeaderFile), i);
  }
  const std::size_t listEnd = FirstSetMarker(last.lines);
  for (std::size_t i = 1; i < listEnd; ++i) {
    add(last.lines[i], last.name, i);
  }
  for (const BackupPiece& piece : pieces) {
    for (std::size_t i = FirstSetMarker(piece.lines); i < piece.lines.size(); ++i) {
      add(piece.lines[i], piece.name, i);
    }
  }

  // Raw readings, as the station file written while observing holds them:
  // every reduction applies the corrections itself.
  auto read = ReadStationLines(lines, false);
  if (auto* fault = std::get_if<StationReadFault>(&read)) {
    const auto& [source, index] = origin[std::min(fault->line, origin.size() - 1)];
    return {{}, FaultText(source, {index, fault->message})};
  }
  const StationContent& content = std::get<StationContent>(read);
  return {StationToLines(content.names, ReadHeaderAtTop(lines), content.data), {}};
}

Parsed<StringList> RebuildStationFromBackup(const std::string& dir) {
  std::vector<std::pair<int, std::string>> numbered;
  for (const std::string& name : ListFiles(dir, "*", false)) {
    const int k = PieceNumber(name);
    if (k >= 0) {
      numbered.emplace_back(k, name);
    }
  }
  const std::string headerFile = JoinPath(dir, kBackupHeaderFile);
  std::error_code ec;
  if (numbered.empty() || !std::filesystem::is_regular_file(PathFromUtf8(headerFile), ec)) {
    return {};
  }
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<BackupPiece> pieces;
  for (const auto& [k, name] : numbered) {
    const std::string path = JoinPath(dir, name);
    if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec)) {
      // Named like a piece but a folder (or a device): no set can be in it.
      return {{}, path + ": not a backup piece file (a folder or other non-file)"};
    }
    pieces.push_back({path, LoadListIfExists(path)});
  }
  return RebuildStationFromPieces(LoadListIfExists(headerFile), pieces);
}

}  // namespace qzv
