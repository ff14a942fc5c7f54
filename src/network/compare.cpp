#include "network/compare.h"

#include "foundation/number.h"
#include "foundation/text.h"

namespace qzv {

TcompareResult CompareStations(const TGSIPoints& thisPoints, const TGSIPoints& thatPoints, double sigmaMm,
                               bool removeGross) {
  TcompareResult result;
  if (!(sigmaMm > 0)) {
    result.message = "预计中误差必须大于0";
    return result;
  }
  for (const TGSIPoint& p : thisPoints) {
    for (const TGSIPoint& q : thatPoints) {
      if (p.name == q.name) {
        result.rows.push_back({p.name, {p.x, p.y}, {q.x, q.y}, 0.0, 0.0});
        break;
      }
    }
  }
  if (result.rows.size() < 2) {
    result.message = "公共点少于2个，无法比较";
    return result;
  }
  // sigma in metres with enough decimals to keep sub-millimetre values.
  result.inputText.push_back(FormatNum(12, 6, sigmaMm / 1000.0) + (removeGross ? ",0,2,2" : ",0,0,2"));
  for (const TcompareRow& row : result.rows) {
    result.inputText.push_back(row.name + "," + FormatNum(12, 4, row.thisPoint.x) + "," +
                               FormatNum(12, 4, row.thisPoint.y) + "," + FormatNum(12, 4, row.thatPoint.x) +
                               "," + FormatNum(12, 4, row.thatPoint.y));
  }
  T2DCnvtParam estimate;
  estimate.lines = result.inputText;
  estimate.LoadData();
  estimate.lines.clear();  // loaded once; Run must not read them again
  estimate.Run();
  if (estimate.status < 0) {
    result.message = "变换参数无法求解";
    return result;
  }
  const T2DRCdCnvtor converter = estimate.MakeConverter();
  for (TcompareRow& row : result.rows) {
    const coor_2 moved = converter.Transform(row.thatPoint);
    row.dX = moved.x - row.thisPoint.x;
    row.dY = moved.y - row.thisPoint.y;
  }
  result.estimated = true;
  result.sigma = estimate.resultSigma;
  result.scalePpm = estimate.resultScalePpm;
  result.rotation = estimate.resultRotation;
  result.dx = estimate.resultDx;
  result.dy = estimate.resultDy;
  result.memo.push_back("中误差:" + FormatNum(12, 2, estimate.resultSigma * 1000.0));
  result.flaggedTexts = estimate.FlaggedObservationTexts(true);
  if (!result.flaggedTexts.empty()) {
    result.memo.push_back("有粗差:");
    result.memo.insert(result.memo.end(), result.flaggedTexts.begin(), result.flaggedTexts.end());
  }
  return result;
}

}  // namespace qzv
