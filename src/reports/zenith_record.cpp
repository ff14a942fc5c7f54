#include "record_common.h"
#include "reports/report_texts.h"
#include "station/results.h"
#include "station/zeniths.h"

namespace qzv {

namespace rt = report_texts;
using namespace record;

namespace {

void AppendSet(StringList& lines, const TReportStation& station, std::size_t setIndex) {
  const Tgeneral1Set& set = station.data[setIndex];
  lines.push_back(Row({Marked(set.setFlag, rt::kSetNoLabel), std::to_string(setIndex + 1), rt::kInstHeight,
                       Fixed(4, set.instHeight)}));
  lines.push_back(std::string(rt::kZenithColumns));
  for (const TgeneralSurvey& t : set.points) {
    if (t.zenCount == 0) {
      continue;
    }
    const double left = FaceLeftZenith(t);
    const double right = FaceRightZenith(t);
    lines.push_back(Row({PointName(station.names, t.pntIndex), Marked(t.zenFlag, Dms(5, left)), Dms(5, right),
                         Fixed(1, IndexError(left, right)),
                         Marked(t.zenFlag, Dms(6, MeanZenith(left, right))), Fixed(4, t.PrismHeight())}));
  }
  AppendSetEnd(lines);
}

}  // namespace

StringList ZenithRecordLines(const TReportStation& station) {
  StringList lines = HeaderBlock(station, rt::kZenithTitle, false);
  for (std::size_t i = 0; i < station.data.size(); ++i) {
    AppendSet(lines, station, i);
  }
  AppendPointMeans(lines, station, rt::kZenithMeans, rt::kZenith, ComputeStationMeans(station.data).zeniths,
                   true);
  return lines;
}

}  // namespace qzv
