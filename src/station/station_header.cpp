#include <string>

#include "field_io.h"
#include "foundation/text.h"
#include "station/station_file.h"

namespace qzv {

namespace {

std::string Short(const std::string& text) {
  return CutToBytes(text, kShortTextBytes);
}

// Fills the header fields from the three lines after the "*" line at star.
StationHeader ReadHeaderLines(const StringList& lines, std::size_t star, bool weatherWhole,
                              StationHeader header) {
  const StringList f2 = SplitText(LineText(lines[star + 1]), kFieldSeparatorText, 8);
  const StringList f3 = SplitText(LineText(lines[star + 2]), kFieldSeparatorText, 2);
  header.surveyKind = Short(f2[0]);
  header.maker = Short(f2[1]);
  header.model = Short(f2[2]);
  header.serialNo = Short(f2[3]);
  header.atmConstant = Short(f2[4]);
  header.atmPressureFactor = Short(f2[5]);
  header.additiveConstant = Short(f2[6]);
  header.scaleConstant = Short(f2[7]);
  header.observer = Short(f3[0]);
  header.recorder = Short(f3[1]);
  const std::string_view weatherLine = LineText(lines[star + 3]);
  header.weather =
      Short(weatherWhole ? std::string(weatherLine) : SplitText(weatherLine, kFieldSeparatorText, 2)[0]);
  return header;
}

}  // namespace

StringList HeaderToLines(const StationHeader& h) {
  const auto f = [](const std::string& text) { return FieldText(text); };
  return {f(h.surveyKind) + "," + f(h.maker) + "," + f(h.model) + "," + f(h.serialNo) + "," +
              f(h.atmConstant) + "," + f(h.atmPressureFactor) + "," + f(h.additiveConstant) + "," +
              f(h.scaleConstant),
          f(h.observer) + "," + f(h.recorder), f(h.weather)};
}

StationHeader ReadStationHeader(const StringList& lines, StationHeader header) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = FileLine(lines, i);
    if (!BeginsWith(line, '*')) {
      continue;
    }
    header.stationName = Short(std::string(line.substr(1)));
    if (i + 3 < lines.size()) {
      header = ReadHeaderLines(lines, i, true, header);
    }
    return header;
  }
  return header;
}

StationHeader ReadHeaderAtTop(const StringList& lines, StationHeader header) {
  if (lines.size() <= 3) {
    return header;
  }
  const std::string_view first = FileLine(lines, 0);
  header.stationName = Short(std::string(first.substr(first.empty() ? 0 : 1)));
  return ReadHeaderLines(lines, 0, false, header);
}

StringList PointListLines(const StringList& names) {
  StringList out;
  std::string line;
  for (std::size_t i = 1; i < names.size(); ++i) {
    const std::string entry = std::to_string(i) + ":" + FieldText(names[i], true);
    if (i > 1 && i % 5 == 1) {
      out.push_back(line);
      line = entry;
    } else {
      line += line.empty() ? entry : ",\t" + entry;
    }
  }
  out.push_back(line);
  return out;
}

}  // namespace qzv
