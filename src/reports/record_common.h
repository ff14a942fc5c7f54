#pragma once
// Pieces shared by the four record tables.

#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/types.h"
#include "reports/record_tables.h"

namespace qzv::record {

// "#" + text when flag is not 0, else text.
std::string Marked(std::uint8_t flag, std::string_view text);
// The name of point pntIndex, or its number when the list has no such item.
std::string PointName(const StringList& names, std::int32_t pntIndex);
std::string StationName(const TReportStation& station);
// d.ms text with the given decimals.
std::string Dms(int decimals, double dms);
// Fixed notation with the given decimals.
std::string Fixed(int decimals, double value);
// "(n)"; empty for an empty count.
std::string Count(std::string_view n);
// The text as a block cell may hold it (a trailing "]", also one followed by
// blanks, becomes "］").
std::string BlockText(std::string_view text);
std::string Row(std::initializer_list<std::string_view> fields);

// Element i of the target's values; 0 when the record is short.
double Value(const TgeneralSurvey& target, int i);
double FaceLeftDirection(const TgeneralSurvey& target);
double FaceRightDirection(const TgeneralSurvey& target);
double FaceLeftZenith(const TgeneralSurvey& target);
double FaceRightZenith(const TgeneralSurvey& target);
// The distance readings of face left, then face right (zero readings kept).
onearray DistanceReadings(const TgeneralSurvey& target);
// The readings written as fields: at least minFields, more when there are
// more readings, so that none is dropped.
std::string ReadingFields(const onearray& readings, int minFields);

// The mean of the positive readings and its corrected distance; empty texts
// when no reading was taken.
struct DistanceTexts {
  std::string mean;
  std::string corrected;
};
DistanceTexts MeanDistanceTexts(const Tgeneral1Set& set, const TgeneralSurvey& target);

// The header block of a table. distanceLayout: the slope distance and total
// station layout (recorder over two columns, instrument constants).
StringList HeaderBlock(const TReportStation& station, std::string_view title, bool distanceLayout);
// The empty bordered row that closes every set.
void AppendSetEnd(StringList& lines);
void Append(StringList& lines, const StringList& more);
// The mean block of the zenith and slope distance tables: caption, then one
// row per point with its mean (d.ms with 6 decimals when dms, else metres
// with 4) and the number of sets.
void AppendPointMeans(StringList& lines, const TReportStation& station, std::string_view caption,
                      std::string_view valueTitle, const TIntFloat2s& means, bool dms);

}  // namespace qzv::record
