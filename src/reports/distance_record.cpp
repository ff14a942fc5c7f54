#include "foundation/text.h"
#include "record_common.h"
#include "reports/report_texts.h"
#include "station/results.h"

namespace qzv {

namespace rt = report_texts;
using namespace record;

namespace {

constexpr int kReadingFields = 6;  // readings of one row; more are never dropped

void AppendSet(StringList& lines, const TReportStation& station, std::size_t setIndex) {
  const Tgeneral1Set& set = station.data[setIndex];
  bool setRowWritten = false;
  for (const TgeneralSurvey& t : set.points) {
    if (t.distCount == 0) {
      continue;
    }
    if (!setRowWritten) {
      lines.push_back(Row({rt::kSetNoLabel, std::to_string(setIndex + 1), "", rt::kInstTemperature,
                           Fixed(1, set.temperature) + std::string(rt::kCelsius), rt::kInstPressure,
                           Fixed(1, set.pressure) + std::string(rt::kHpa)}));
      setRowWritten = true;
    }
    lines.push_back(Row({PointName(station.names, t.pntIndex),
                         Marked(t.distFlag, ReadingFields(DistanceReadings(t), kReadingFields))}));
    const DistanceTexts d = MeanDistanceTexts(set, t);
    lines.push_back(
        Row({"", Marked(t.distFlag, d.mean), Fixed(1, t.temperature) + std::string(rt::kCelsius),
             Fixed(1, t.pressure) + std::string(rt::kHpa), Fixed(1, t.prismConst) + std::string(rt::kMm),
             rt::kSlopeLabel, Marked(t.distFlag, d.corrected)}));
  }
  AppendSetEnd(lines);
}

}  // namespace

StringList DistanceRecordLines(const TReportStation& station) {
  StringList lines = HeaderBlock(station, rt::kDistanceTitle, true);
  for (std::size_t i = 0; i < station.data.size(); ++i) {
    AppendSet(lines, station, i);
  }
  AppendPointMeans(lines, station, rt::kDistanceMeans, rt::kSlope,
                   ComputeStationMeans(station.data).distances, false);
  return lines;
}

}  // namespace qzv
