#include "record_common.h"
#include "reports/report_texts.h"
#include "station/directions.h"
#include "station/results.h"

namespace qzv {

namespace rt = report_texts;
using namespace record;

namespace {

void AppendSet(StringList& lines, const TReportStation& station, std::size_t setIndex) {
  const Tgeneral1Set& set = station.data[setIndex];
  bool firstRow = true;
  double reference = 0;
  for (const TgeneralSurvey& t : set.points) {
    if (t.dirCount == 0) {
      continue;
    }
    const double left = FaceLeftDirection(t);
    const double right = FaceRightDirection(t);
    const double mean = MeanDirection(left, right);
    std::string setNo;
    std::string reduced;
    if (firstRow) {
      // The first direction of the set is its reference.
      setNo = Marked(set.setFlag, std::to_string(setIndex + 1));
      reference = mean;
      reduced = Marked(t.dirFlag, rt::kZeroDirection);
    } else {
      reduced = Marked(t.dirFlag, Dms(6, DirectionDifference(mean, reference)));
    }
    lines.push_back(
        Row({setNo, PointName(station.names, t.pntIndex), Marked(t.dirFlag, Dms(5, left)), Dms(5, right),
             Fixed(1, TwoC(left, right)), Marked(t.dirFlag, Dms(6, mean)), reduced}));
    firstRow = false;
  }
  AppendSetEnd(lines);
}

void AppendMeans(StringList& lines, const TReportStation& station) {
  lines.push_back("[2,7");
  lines.push_back(Row({"1,1,1,2", rt::kDirectionMeans}));
  lines.push_back(Row({"1,3,1,2", std::string(rt::kStationLabel) + BlockText(StationName(station))}));
  lines.push_back(Row({"2,2,1,1", rt::kPointName}));
  lines.push_back(Row({"2,3,1,1", rt::kDirectionDms}));
  lines.push_back(Row({"2,4,1,1", std::string(rt::kSetCount) + "]"}));
  for (const TIntFloat2& e : ComputeStationMeans(station.data).directions) {
    if (e.i1 < 0) {
      continue;
    }
    lines.push_back(
        Row({"", PointName(station.names, e.i1), Dms(6, e.f1), Count(std::to_string(e.i2)), "", "", ""}));
  }
}

}  // namespace

StringList DirectionRecordLines(const TReportStation& station) {
  StringList lines = HeaderBlock(station, rt::kDirectionTitle, false);
  lines.push_back(std::string(rt::kDirectionColumns));
  for (std::size_t i = 0; i < station.data.size(); ++i) {
    AppendSet(lines, station, i);
  }
  AppendMeans(lines, station);
  return lines;
}

}  // namespace qzv
