// The readable report of a plane network adjustment.
#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "network/adjust_cal.h"
#include "network/net_results.h"

namespace qzv {

namespace {

std::string StatusText(int status) {
  switch (status) {
    case 1:
      return "平差完成";
    case -1:
      return "平差失败：法方程无解或迭代次数超限";
    case -2:
      return "平差中止：操作员停止了迭代";
    case -3:
      return "平差未进行：起算数据不足或缺少近似坐标";
    default:
      return "尚未平差";
  }
}

// Right-aligned in width display columns (CJK characters count two); a
// longer text is kept whole.
std::string Column(const std::string& text, int width) {
  const int pad = width - DisplayWidth(text);
  return pad > 0 ? std::string(static_cast<std::size_t>(pad), ' ') + text : " " + text;
}

std::string LeftColumn(const std::string& text, int width) {
  const int pad = width - DisplayWidth(text);
  return text + std::string(static_cast<std::size_t>(pad > 0 ? pad : 1), ' ');
}

}  // namespace

StringList FormatNetworkReport(const TnetworkResult& result) {
  StringList out;
  out.push_back("平面控制网平差报告");
  out.push_back("状态: " + StatusText(result.status));
  for (const std::string& line : result.report) {
    out.push_back(line);
  }
  if (result.status <= 0) {
    return out;
  }
  out.push_back("观测数 n=" + std::to_string(result.n) + "  未知数 t=" + std::to_string(result.t) +
                "  条件数 s=" + std::to_string(result.s) + "  多余观测数 r=" + std::to_string(result.r));
  out.push_back("迭代次数: " + std::to_string(result.iterations) +
                "  边角权比: " + FormatNum(12, 4, result.distWeightRatio));
  out.push_back("验前单位权中误差: " + FormatNum(12, 3, result.sigma0) + result.unitLabel +
                "  验后单位权中误差: " + FormatNum(12, 3, result.sigma0Post) + result.unitLabel);
  out.push_back("验后单位权中误差接受区间(95%): [" + FormatNum(12, 3, result.sigmaLow) + ", " +
                FormatNum(12, 3, result.sigmaHigh) + "]  " + (result.accepted ? "通过" : "未通过"));
  out.push_back("");
  out.push_back("坐标平差值 (X北 Y东 m; 中误差与误差椭圆 mm; 长轴方位 dms)");
  out.push_back(Column("点名", 12) + Column("X", 15) + Column("Y", 15) + Column("mx", 8) + Column("my", 8) +
                Column("mp", 8) + Column("E", 8) + Column("F", 8) + Column("方位", 12));
  for (const TpointResult& p : result.points) {
    std::string line =
        Column(p.name, 12) + Column(FormatNum(12, 4, p.x), 15) + Column(FormatNum(12, 4, p.y), 15);
    if (p.known) {
      line += "  已知点";
    } else {
      line += Column(FormatNum(8, 2, p.mx), 8) + Column(FormatNum(8, 2, p.my), 8) +
              Column(FormatNum(8, 2, p.mp), 8) + Column(FormatNum(8, 2, p.ellipseA), 8) +
              Column(FormatNum(8, 2, p.ellipseB), 8) + Column(FormatDms(4, RadToDms(p.ellipseBearing)), 12);
    }
    out.push_back(line);
  }
  out.push_back("");
  out.push_back("观测值改正数 (方向、方位 \"，距离 mm)");
  out.push_back(Column("类型", 8) + "  " + LeftColumn("边", 20) + Column("观测值", 14) +
                Column("改正数", 10) + Column("标准化", 9) + "  粗差");
  for (const TobservationResult& o : result.observations) {
    const bool angle = o.kind != 2;
    out.push_back(Column(DataTypeName(o.kind), 8) + "  " + LeftColumn(o.line, 20) +
                  Column(angle ? FormatNum(14, 6, o.value) : FormatNum(14, 4, o.value), 14) +
                  Column(FormatNum(10, 2, o.residual), 10) + Column(FormatNum(9, 2, o.standardised), 9) +
                  (o.flagged ? "  有粗差" : ""));
  }
  return out;
}

}  // namespace qzv
