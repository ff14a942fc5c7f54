#pragma once
// Fixed captions of the record tables.

#include <string_view>

namespace qzv::report_texts {

inline constexpr std::string_view kDirectionTitle = "方向观测记录表";
inline constexpr std::string_view kZenithTitle = "天顶距观测记录表";
inline constexpr std::string_view kDistanceTitle = "斜距观测记录表";
inline constexpr std::string_view kTotalStationTitle = "全站仪观测记录表";

// Short names of the tables, as the report output's check boxes call them;
// they name the worksheets.
inline constexpr std::string_view kDirectionShort = "方向值";
inline constexpr std::string_view kZenithShort = "天顶距";
inline constexpr std::string_view kDistanceShort = "斜距";
inline constexpr std::string_view kTotalStationShort = "全记录";

inline constexpr std::string_view kDate = "日期:";
inline constexpr std::string_view kWeather = "天气:";
inline constexpr std::string_view kStartTime = "开始时间:";
inline constexpr std::string_view kEndTime = "结束时间:";
inline constexpr std::string_view kStationName = "测站名:";
inline constexpr std::string_view kObserver = "观测:";
inline constexpr std::string_view kRecorder = "记录:";
inline constexpr std::string_view kInstrument = "仪器:";
inline constexpr std::string_view kSerialNo = "编号:";
inline constexpr std::string_view kAngleUnit = "角度单位:d.ms";
inline constexpr std::string_view kDistanceConstants = "测距常数:";

inline constexpr std::string_view kSetNo = "测回号";
inline constexpr std::string_view kSetNoLabel = "测回号:";
inline constexpr std::string_view kPointName = "方向点名";
inline constexpr std::string_view kInstHeight = "仪器高度:";
inline constexpr std::string_view kInstTemperature = "仪器温度:";
inline constexpr std::string_view kInstPressure = "仪器气压:";
inline constexpr std::string_view kInstWeather = "仪器温压:";
inline constexpr std::string_view kSlopeLabel = "斜距:";
inline constexpr std::string_view kPrismHeight = "镜高:";
inline constexpr std::string_view kPrismConst = "镜常数:";
inline constexpr std::string_view kDirectionRow = "方向值";
inline constexpr std::string_view kZenithRow = "天顶距";
inline constexpr std::string_view kDistanceRow = "斜距";
inline constexpr std::string_view kTwoCLabel = "2C:";
inline constexpr std::string_view kIndexLabel = "i:";

inline constexpr std::string_view kDirectionColumns =
    "测回号,方向点名,正镜方向值,倒镜方向值,2C值(\"),正倒镜均值,归零方向值";
inline constexpr std::string_view kZenithColumns =
    "方向点名,正镜天顶距,倒镜天顶距,指标差(\"),正倒镜均值,棱镜高(m),";

inline constexpr std::string_view kStationLabel = "测站：";
inline constexpr std::string_view kDirectionMeans = "测站方向平差值";
inline constexpr std::string_view kZenithMeans = "测站天顶距平差值";
inline constexpr std::string_view kDistanceMeans = "测站斜距平差值";
inline constexpr std::string_view kStationMeans = "测站平差值";
inline constexpr std::string_view kDirectionDms = "方向值(dms)";
inline constexpr std::string_view kDirection = "方向值";
inline constexpr std::string_view kZenith = "天顶距";
inline constexpr std::string_view kSlope = "斜距";
inline constexpr std::string_view kSetCount = "测回数";
inline constexpr std::string_view kHorizDist = "平距";
inline constexpr std::string_view kHeightDiff = "高差";

inline constexpr std::string_view kCelsius = "℃";
inline constexpr std::string_view kHpa = "hpa";
inline constexpr std::string_view kMm = "mm";
inline constexpr std::string_view kPpm = "ppm";
inline constexpr std::string_view kSeconds = "\"";
inline constexpr std::string_view kMark = "#";
inline constexpr std::string_view kZeroDirection = "0.00000";

}  // namespace qzv::report_texts
