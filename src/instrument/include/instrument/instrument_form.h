#pragma once
// The values of the instrument parameters form ("仪器参数") as the texts
// its controls hold: read from instParam.txt and INSTLIB.TXT, built back
// into both files, checked before a connection, and the prism rows the
// form edits. The window only shows and takes them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"
#include "instrument/connect.h"
#include "instrument/instrument_library.h"
#include "instrument/series_comm.h"

namespace qzv {

using PrismRows = std::vector<StringList>;  // number, longitudinal, transverse, vertical

struct InstrumentFormValues {
  // "仪器"
  std::string maker = "Leica";      // ComboBox7
  std::string model;                // ComboBox6
  std::string serialNo;             // ComboBox8
  int modeIndex = 2;                // RadioGroup2: 手动输入, 自动获取, 自动测量
  std::string additive = "0";       // Edit13, mm
  std::string scale = "0";          // Edit12, ppm
  std::int32_t distanceWait = 500;  // found by the "测距" test, ms
  std::int32_t turnTime = 1000;     // found by the "倒镜" test, ms
  // "通信"
  std::string port = "COM1";   // ComboBox5
  std::string baud = "19200";  // ComboBox1
  std::string dataBits = "8";  // ComboBox2
  int parityIndex = 0;         // ComboBox3: 无, 奇校验ODD, 偶校验EVEN
  std::string stopBits = "1";  // ComboBox4
  std::string timeout = "5";   // Edit10, s
  // "棱镜库"
  PrismRows prisms = {{"1", "", "", ""}, {"=", "", "", ""}};
};

// The form's values from the lines of instParam.txt (empty: none, the
// defaults stay) and the lines of INSTLIB.TXT: the line settings, then the
// instrument with its library entry (looked up by the maker and number of
// the file), then the prism rows.
InstrumentFormValues InstrumentFormFromFiles(const StringList& instParamLines, const StringList& library);
// A library line's mode, constants, timings and line settings (fields 4-14).
void ApplyLibraryLine(InstrumentFormValues& values, std::string_view line);

// "port,baud,bits,parity index,stop,time-out".
std::string FormCommText(const InstrumentFormValues& values);
// "maker,model,number,mode index,additive,scale,distance wait,turn time".
std::string FormInstText(const InstrumentFormValues& values);
// instParam.txt as the form writes it when it closes.
InstParamFile FormInstParams(const InstrumentFormValues& values);
// INSTLIB.TXT after the form closed: the entry of a connected instrument
// with a number replaces its line or is appended; otherwise unchanged.
StringList LibraryAfterClose(const StringList& library, const InstrumentFormValues& values, bool connected);

// Why the line settings cannot be used for a connection (port, baud rate,
// data bits, time-out), naming the field; empty when they can.
std::string FormCommError(const InstrumentFormValues& values);

// The timings a successful test gives: 105 % of a distance measurement,
// 500 to 5000 ms; twice a face change, 1000 to 20000 ms.
std::int32_t DistanceWaitFromTest(double elapsedMs);
std::int32_t TurnTimeFromTest(double faceChangeMs);

// The non-blank lines of the batch box, trimmed, in order.
StringList BatchCommands(const StringList& lines);

// "+": a row named IncrementName(name, +1) with the corrections of the last
// row; returns its index.
int AddPrismRow(PrismRows& rows, std::string_view name);
// "-": removes row index when at least two rows exist; false otherwise.
bool RemovePrismRow(PrismRows& rows, int index);
// "↑"/"↓": exchanges row index with its neighbour (delta -1 or +1);
// returns the row's new index (unchanged at either end).
int MovePrismRow(PrismRows& rows, int index, int delta);

}  // namespace qzv
