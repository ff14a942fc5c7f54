// qzvc compare: the common target points of two stations, each in its own
// local frame, after a fitted plane transformation.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/number_option.h"
#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "network/compare.h"
#include "station/station_sources.h"

namespace qzv::cli {

namespace {

constexpr const char* kUsage =
    "usage: qzvc compare STATIONFILE_THIS STATIONFILE_THAT [--sigma-mm M] [--no-robust]\n"
    "\n"
    "Carries the target points of the second station (in its own frame) onto the\n"
    "common points of the first by a plane transformation (scale held at 1) and\n"
    "prints the remaining differences in mm. --sigma-mm is the expected standard\n"
    "error of a coordinate, 0.001 to 1000 (default 1); gross errors are removed\n"
    "unless --no-robust.\n"
    "Exit 1 when fewer than two points are common.\n";

// The station's target points in its own frame, or an error text.
std::string TargetPoints(const std::string& file, TGSIPoints& points) {
  Parsed<TGSIPoints> found = StationTargetPoints(file, 0);
  points = std::move(found.value);
  return found.error;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  double sigmaMm = 1.0;
  bool robust = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << kUsage;
      return kExitOk;
    }
    if (a == "--sigma-mm") {
      const std::string value = i + 1 < args.size() ? args[++i] : std::string();
      if (const std::string problem = ReadNumberOption(a, value, 0.001, 1000, sigmaMm); !problem.empty()) {
        err << "qzvc compare: " << problem << "\n";
        return kExitUsage;
      }
    } else if (a == "--no-robust") {
      robust = false;
    } else if (!a.empty() && a[0] != '-') {
      files.push_back(a);
    } else {
      err << "qzvc compare: unexpected argument '" << a << "'\n" << kUsage;
      return kExitUsage;
    }
  }
  if (files.size() != 2) {
    err << kUsage;
    return kExitUsage;
  }
  TGSIPoints here, there;
  for (const auto& [file, points] : {std::pair<const std::string&, TGSIPoints&>{files[0], here},
                                     std::pair<const std::string&, TGSIPoints&>{files[1], there}}) {
    const std::string error = TargetPoints(file, points);
    if (!error.empty()) {
      err << "qzvc compare: " << error << "\n";
      return kExitUsage;
    }
  }
  const TcompareResult result = CompareStations(here, there, sigmaMm, robust);
  if (!result.estimated) {
    out << result.message << "\n";
    return kExitFindings;
  }
  for (const std::string& line : result.memo) {
    out << line << "\n";
  }
  // A rotation a hair below a full turn reads as 0.
  const std::string rotation = FormatDms(4, result.rotation);
  out << "dx(m)=" << FormatNum(12, 4, result.dx) << "  dy(m)=" << FormatNum(12, 4, result.dy)
      << "  旋转(dms)=" << (rotation == "360.0000" ? std::string("0.0000") : rotation) << "\n";
  out << PadText("点名", 16, ' ', 3) << PadText("dx", 12, ' ', 4) << PadText("dy", 12, ' ', 4) << "\n";
  for (const TcompareRow& row : result.rows) {
    out << PadText(row.name, 16, ' ', 3) << PadText(FormatNum(12, 1, row.dX * 1000), 12, ' ', 4)
        << PadText(FormatNum(12, 1, row.dY * 1000), 12, ' ', 4) << "\n";
  }
  return kExitOk;
}

}  // namespace

Command CompareCommand() {
  return {"compare", "compare the common points of two stations", Run};
}

}  // namespace qzv::cli
