#include "instrument/instrument_library.h"

#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/settings_folder.h"
#include "foundation/text.h"

namespace qzv {

namespace {

constexpr int kLibraryFields = 14;

bool IsBlank(std::string_view line) {
  return Trim(line).empty();
}

StringList Fields(std::string_view line, int count) {
  return SplitText(line, ",", count);
}

}  // namespace

InstParamFile ParseInstParams(const StringList& lines) {
  InstParamFile f;
  std::string* const fixed[] = {&f.version, &f.title, &f.commText, &f.instText};
  for (std::size_t i = 0; i < 4 && i < lines.size(); ++i) {
    *fixed[i] = lines[i];
  }
  if (lines.size() > 4) {
    f.prisms.clear();
    for (std::size_t i = 4; i < lines.size(); ++i) {
      if (IsBlank(lines[i])) {
        continue;
      }
      StringList row = Fields(lines[i], 4);
      row.resize(4);
      f.prisms.push_back(row);
    }
  }
  return f;
}

StringList InstParamLines(const InstParamFile& file) {
  StringList lines = {file.version, file.title, file.commText, file.instText};
  for (const StringList& row : file.prisms) {
    StringList cells = row;
    cells.resize(4);
    lines.push_back(JoinList(cells, ","));
  }
  return lines;
}

std::string DefaultInstParamsPath() {
  return JoinPath(SettingsFolder(), kInstParamFileName);
}

InstParamFile LoadInstParams(const std::string& path) {
  return ParseInstParams(LoadListIfExists(path));
}

std::string SaveInstParams(const std::string& path, const InstParamFile& file) {
  return WriteLinesAtomic(path, InstParamLines(file));
}

coor_3ps PrismLibrary(const InstParamFile& file) {
  coor_3ps lib;
  for (const StringList& row : file.prisms) {
    StringList cells = row;
    cells.resize(4);
    lib.names.push_back(Trim(cells[0]));
    lib.values.push_back({StrToFloatX(cells[1]), StrToFloatX(cells[2]), StrToFloatX(cells[3])});
  }
  return lib;
}

coor_3 PrismCorrections(const coor_3ps& library, std::string_view name) {
  for (std::size_t i = 0; i < library.names.size() && i < library.values.size(); ++i) {
    if (library.names[i] == name) {
      return library.values[i];
    }
  }
  return {};
}

std::string FindInstrumentLine(const StringList& library, std::string_view maker, std::string_view serialNo) {
  for (const std::string& line : library) {
    if (IsBlank(line)) {
      continue;
    }
    const StringList f = Fields(line, kLibraryFields);
    if (Trim(f[0]) == Trim(maker) && Trim(f[2]) == Trim(serialNo)) {
      return line;
    }
  }
  return {};
}

StringList ListInstrumentNumbers(const StringList& library, std::string_view maker, std::string_view model) {
  StringList numbers;
  for (const std::string& line : library) {
    if (IsBlank(line)) {
      continue;
    }
    const StringList f = Fields(line, kLibraryFields);
    if (Trim(f[0]) == Trim(maker) && Trim(f[1]) == Trim(model)) {
      numbers.push_back(Trim(f[2]));
    }
  }
  return numbers;
}

StringList WithInstrumentEntry(const StringList& library, const std::string& entry) {
  const StringList key = Fields(entry, kLibraryFields);
  StringList out = library;
  for (std::string& line : out) {
    if (IsBlank(line)) {
      continue;
    }
    const StringList f = Fields(line, kLibraryFields);
    if (Trim(f[0]) == Trim(key[0]) && Trim(f[1]) == Trim(key[1]) && Trim(f[2]) == Trim(key[2])) {
      line = entry;
      return out;
    }
  }
  out.push_back(entry);
  return out;
}

}  // namespace qzv
