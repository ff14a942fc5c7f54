#include "foundation/text.h"
#include "record_common.h"
#include "reports/report_texts.h"
#include "station/directions.h"
#include "station/zeniths.h"

namespace qzv {

namespace rt = report_texts;
using namespace record;

namespace {

constexpr int kReadingFields = 4;  // readings of one row; more are never dropped

std::string WithUnit(int decimals, double value, std::string_view unit) {
  return Fixed(decimals, value) + std::string(unit);
}

void AppendTarget(StringList& lines, const TReportStation& station, const Tgeneral1Set& set,
                  const TgeneralSurvey& t, bool& haveReference, double& reference) {
  const std::string name = PointName(station.names, t.pntIndex);
  const std::string prismHeight = Fixed(4, t.PrismHeight());
  if (t.distCount > 0) {
    lines.push_back(Row({name, t.zenCount > 0 ? rt::kPrismHeight : "", t.zenCount > 0 ? prismHeight : "",
                         rt::kPrismConst, WithUnit(1, t.prismConst, rt::kMm),
                         WithUnit(1, t.temperature, rt::kCelsius), WithUnit(1, t.pressure, rt::kHpa)}));
  } else {
    lines.push_back(
        Row({name, t.zenCount > 0 ? rt::kPrismHeight : "", t.zenCount > 0 ? prismHeight : "", "", "", ""}));
  }
  if (t.dirCount > 0) {
    const double left = FaceLeftDirection(t);
    const double right = FaceRightDirection(t);
    const double mean = MeanDirection(left, right);
    std::string reduced;
    if (!haveReference) {
      // The first target with a direction is the set's reference.
      haveReference = true;
      reference = mean;
      reduced = rt::kZeroDirection;
    } else {
      reduced = Marked(t.dirFlag, Dms(6, DirectionDifference(mean, reference)));
    }
    lines.push_back(
        Row({rt::kDirectionRow, Marked(t.dirFlag, Dms(5, left)), Dms(5, right), rt::kTwoCLabel,
             WithUnit(1, TwoC(left, right), rt::kSeconds), Marked(t.dirFlag, Dms(6, mean)), reduced}));
  }
  if (t.zenCount > 0) {
    const double left = FaceLeftZenith(t);
    const double right = FaceRightZenith(t);
    lines.push_back(Row({rt::kZenithRow, Marked(t.zenFlag, Dms(5, left)), Dms(5, right), rt::kIndexLabel,
                         WithUnit(1, IndexError(left, right), rt::kSeconds),
                         Marked(t.zenFlag, Dms(6, MeanZenith(left, right)))}));
  }
  if (t.distCount > 0) {
    const DistanceTexts d = MeanDistanceTexts(set, t);
    lines.push_back(
        Row({rt::kDistanceRow, Marked(t.distFlag, ReadingFields(DistanceReadings(t), kReadingFields)),
             Marked(t.distFlag, d.mean), Marked(t.distFlag, d.corrected)}));
  }
}

void AppendSet(StringList& lines, const TReportStation& station, std::size_t setIndex) {
  const Tgeneral1Set& set = station.data[setIndex];
  lines.push_back(Row({rt::kSetNoLabel, std::to_string(setIndex + 1), rt::kInstHeight,
                       Fixed(4, set.instHeight), rt::kInstWeather, WithUnit(1, set.temperature, rt::kCelsius),
                       WithUnit(1, set.pressure, rt::kHpa)}));
  bool haveReference = false;
  double reference = 0;
  for (const TgeneralSurvey& t : set.points) {
    AppendTarget(lines, station, set, t, haveReference, reference);
  }
  AppendSetEnd(lines);
}

// The two mean blocks, from the results lines of the station file
// (name,direction,n,zenith,n,distance,n,horizontal distance,height difference,n).
void AppendMeans(StringList& lines, const TReportStation& station) {
  const std::string station_cell = std::string(rt::kStationLabel) + BlockText(StationName(station));
  lines.push_back("[2,7");
  lines.push_back(Row({"1,1,1,2", rt::kStationMeans}));
  lines.push_back(Row({"1,3,1,2", station_cell}));
  lines.push_back(Row({"2,1,1,1", rt::kPointName}));
  lines.push_back(Row({"2,2,1,1", rt::kDirection}));
  lines.push_back(Row({"2,3,1,1", rt::kSetCount}));
  lines.push_back(Row({"2,4,1,1", rt::kZenith}));
  lines.push_back(Row({"2,5,1,1", rt::kSetCount}));
  lines.push_back(Row({"2,6,1,1", rt::kSlope}));
  lines.push_back(Row({"2,7,1,1", std::string(rt::kSetCount) + "]"}));
  for (const std::string& line : station.results) {
    const StringList f = SplitText(line, kFieldSeparatorText, 10);
    lines.push_back(Row({f[0], f[1], Count(f[2]), f[3], Count(f[4]), f[5], Count(f[6])}));
  }
  lines.push_back("[2,7");
  lines.push_back(Row({"1,1,1,7", station_cell}));
  lines.push_back(Row({"2,1,1,1", rt::kPointName}));
  lines.push_back(Row({"2,2,1,1", rt::kDirection}));
  lines.push_back(Row({"2,3,1,1", rt::kSetCount}));
  lines.push_back(Row({"2,4,1,1", rt::kHorizDist}));
  lines.push_back(Row({"2,5,1,1", rt::kHeightDiff}));
  lines.push_back(Row({"2,6,1,1", std::string(rt::kSetCount) + "]"}));
  for (const std::string& line : station.results) {
    const StringList f = SplitText(line, kFieldSeparatorText, 10);
    lines.push_back(Row({f[0], f[1], Count(f[2]), f[7], f[8], Count(f[9]), ""}));
  }
}

}  // namespace

StringList TotalStationRecordLines(const TReportStation& station) {
  StringList lines = HeaderBlock(station, rt::kTotalStationTitle, true);
  for (std::size_t i = 0; i < station.data.size(); ++i) {
    AppendSet(lines, station, i);
  }
  AppendMeans(lines, station);
  return lines;
}

}  // namespace qzv
