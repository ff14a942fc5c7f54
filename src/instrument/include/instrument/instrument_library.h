#pragma once
// The instrument parameter file (instParam.txt: line settings, instrument
// settings and the prism library) and the instrument library (INSTLIB.TXT:
// the settings of every instrument that has been connected).

#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"

namespace qzv {

inline constexpr std::string_view kInstParamFileName = "instParam.txt";
inline constexpr std::string_view kInstLibFileName = "INSTLIB.TXT";

struct InstParamFile {
  std::string version = "1.3.1";
  std::string title = "仪器通信与棱镜参数:";
  std::string commText = "COM2,115200,8,0,1,5";
  std::string instText = "Leica,TCA2003,24450,2,0,0,3000,1000";
  // One row per prism: number, longitudinal, transverse, vertical
  // correction (mm, texts as typed).
  std::vector<StringList> prisms = {{"1", "", "", ""}, {"=", "", "", ""}};
};

// The file's lines; missing lines keep the defaults (an empty list gives
// the defaults). Prism rows are read when the file has more than 4 lines.
InstParamFile ParseInstParams(const StringList& lines);
StringList InstParamLines(const InstParamFile& file);
// Reads path; the defaults when it does not exist.
InstParamFile LoadInstParams(const std::string& path);
// instParam.txt in the settings folder the window and the command line
// share (SettingsFolder()).
std::string DefaultInstParamsPath();
// Writes through a temporary file; empty text or a message naming the file.
std::string SaveInstParams(const std::string& path, const InstParamFile& file);

// The prism library: names and (longitudinal, transverse, vertical) in mm.
coor_3ps PrismLibrary(const InstParamFile& file);
// The corrections of the first prism with that name; (0, 0, 0) without one.
coor_3 PrismCorrections(const coor_3ps& library, std::string_view name);

// INSTLIB.TXT lines: the 8 instrument settings fields, then the 6
// communication settings fields. Blank lines are skipped.
// The first line whose maker (field 1) and instrument number (field 3)
// equal these, or the empty text.
std::string FindInstrumentLine(const StringList& library, std::string_view maker, std::string_view serialNo);
// Instrument numbers of all lines with this maker and model, in file order.
StringList ListInstrumentNumbers(const StringList& library, std::string_view maker, std::string_view model);
// The library with entry in place of the first line with the same maker,
// model and instrument number, or appended.
StringList WithInstrumentEntry(const StringList& library, const std::string& entry);

}  // namespace qzv
