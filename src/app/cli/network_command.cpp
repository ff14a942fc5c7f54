// qzvc network: adjustment, loop and traverse closures and forward/back
// differences of a plane network text.

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/json_text.h"
#include "cli/number_option.h"
#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "network/closure_limits.h"
#include "network/net_results.h"
#include "network/plane_net.h"

namespace qzv::cli {

namespace {

constexpr const char* kUsage =
    "usage: qzvc network adjust NETFILE [--robust FUNCTION] [--critical K] [--match-weights] [--json]\n"
    "       qzvc network closure NETFILE P0,P1,... [--grade GRADE]\n"
    "       qzvc network diff NETFILE [--heights] [--k K]\n"
    "\n"
    "adjust   least-squares adjustment of the plane network; prints the report\n"
    "         (JSON with --json). --robust 1..4 down-weights gross errors with that\n"
    "         function, --critical K is the critical standardised residual (0.01 to\n"
    "         100, default 1.5),\n"
    "         --match-weights iterates the distance/direction weight ratio.\n"
    "         Questions of the adjustment are answered No. Exit 1 when it fails\n"
    "         or its coordinates do not converge.\n"
    "closure  closures of a loop (A,B,C,...,A,B) or a traverse (back-sight known point,\n"
    "         start, ..., end, fore-sight known point) against 2*sqrt(N-2)*m of a grade:\n"
    "         二等 1.0\", 精密 1.3\", 三等 1.8\" (default), 四等 2.5\", 一级 5.0\".\n"
    "         Exit 1 when the angular closure is not below the limit.\n"
    "diff     forward/back differences of distances, or of height differences with\n"
    "         --heights against K*sqrt(D/1000) mm (K 0 to 1000, default 40). Exit 1 when\n"
    "         one fails.\n";

struct Source {
  StringList lines;
  std::string error;
};

// The lines of the network file named on the command line; an error when
// none was named or it cannot be read.
Source ReadNetworkFile(const std::string& path) {
  if (path.empty()) {
    return {{}, std::string(kUsage)};
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec)) {
    return {{}, "qzvc network: cannot read '" + path + "'\n"};
  }
  return {LoadListIfExists(path), {}};
}

nlohmann::json ToJson(const TnetworkResult& r) {
  nlohmann::json j;
  j["status"] = r.status;
  j["n"] = r.n;
  j["t"] = r.t;
  j["s"] = r.s;
  j["r"] = r.r;
  j["iterations"] = r.iterations;
  j["sigma0"] = r.sigma0;
  j["sigma0Post"] = r.sigma0Post;
  j["sigmaLow"] = std::isfinite(r.sigmaLow) ? nlohmann::json(r.sigmaLow) : nlohmann::json();
  j["sigmaHigh"] = std::isfinite(r.sigmaHigh) ? nlohmann::json(r.sigmaHigh) : nlohmann::json();
  j["accepted"] = r.accepted;
  j["unit"] = r.unitLabel;
  j["distWeightRatio"] = r.distWeightRatio;
  j["report"] = r.report;
  j["points"] = nlohmann::json::array();
  for (const TpointResult& p : r.points) {
    j["points"].push_back({{"name", p.name},
                           {"known", p.known},
                           {"x", p.x},
                           {"y", p.y},
                           {"mx_mm", p.mx},
                           {"my_mm", p.my},
                           {"mp_mm", p.mp},
                           {"ellipseA_mm", p.ellipseA},
                           {"ellipseB_mm", p.ellipseB},
                           {"ellipseBearing_dms", RadToDms(p.ellipseBearing)}});
  }
  j["observations"] = nlohmann::json::array();
  for (const TobservationResult& o : r.observations) {
    j["observations"].push_back({{"kind", o.kind},
                                 {"line", o.line},
                                 {"value", o.value},
                                 {"residual", o.residual},
                                 {"standardised", o.standardised},
                                 {"flagged", o.flagged}});
  }
  return j;
}

int Adjust(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file;
  int function = 0;
  double critical = 1.5;
  bool match = false;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--robust" || a == "--critical") {
      const std::string value = i + 1 < args.size() ? args[++i] : std::string();
      // A critical value is a multiple of the standard error: beyond 100
      // nothing is ever flagged.
      const std::string problem = a == "--robust" ? ReadWholeNumberOption(a, value, 1, 4, function)
                                                  : ReadNumberOption(a, value, 0.01, 100, critical);
      if (!problem.empty()) {
        err << "qzvc network adjust: " << problem << "\n";
        return kExitUsage;
      }
    } else if (a == "--match-weights") {
      match = true;
    } else if (a == "--json") {
      json = true;
    } else if (!a.empty() && a[0] != '-' && file.empty()) {
      file = a;
    } else {
      err << "qzvc network adjust: unexpected argument '" << a << "'\n" << kUsage;
      return kExitUsage;
    }
  }
  const Source source = ReadNetworkFile(file);
  if (!source.error.empty()) {
    err << source.error;
    return kExitUsage;
  }
  TplaneNetAdjust net(source.lines);
  net.robust = function > 0;
  net.weightFunction = static_cast<std::uint8_t>(function);
  net.critical = critical;
  net.matchWeights = match;
  net.Adjust();
  const TnetworkResult result = CollectResults(net);
  if (json) {
    out << JsonText(ToJson(result)) << "\n";
  } else {
    for (const std::string& line : FormatNetworkReport(result)) {
      out << line << "\n";
    }
  }
  // A result whose coordinates did not converge is no success.
  return net.status == 1 && net.coordinatesConverged ? kExitOk : kExitFindings;
}

int Closure(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  std::string grade = "三等";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--grade" && i + 1 < args.size()) {
      grade = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) {
    err << kUsage;
    return kExitUsage;
  }
  const double m = PlaneGradeSigma(grade);
  if (std::isnan(m)) {
    err << "qzvc network closure: unknown grade '" << grade << "' (二等, 精密, 三等, 四等, 一级)\n";
    return kExitUsage;
  }
  const Source source = ReadNetworkFile(positional[0]);
  if (!source.error.empty()) {
    err << source.error;
    return kExitUsage;
  }
  TplaneNetAdjust net(source.lines);
  net.ParseObservations();
  const StringList rows = SplitText(positional[1], kFieldSeparatorText);
  const oneArrayInt loop = LoopIndices(net, rows);
  for (std::size_t i = 0, k = 0; i < rows.size(); ++i) {
    if (Trim(rows[i]).empty()) {
      continue;
    }
    if (loop[k++] < 0) {
      err << "qzvc network closure: point '" << Trim(rows[i]) << "' is not in the network\n";
      return kExitUsage;
    }
  }
  if (loop.size() < 3) {
    err << "qzvc network closure: a loop or traverse needs at least three points\n";
    return kExitUsage;
  }
  const TloopClosure c = net.LoopClosure(loop);
  if (std::isnan(c.fa) || std::isnan(c.fx)) {
    err << "qzvc network closure: the traverse needs coordinates of its known end points\n";
    return kExitUsage;
  }
  const double fa = c.fa * kSecondsPerRadian;
  const double limit = AngularClosureLimit(static_cast<int>(loop.size()), m);
  const bool within = std::fabs(fa) < limit;
  out << "等级: " << PlaneGradeCaption(grade) << "\n";
  out << "fa(\")=" << FormatNum(12, 2, fa) << "  " << (within ? "<" : ">") << "  限"
      << FormatNum(12, 1, limit) << (within ? "  合限" : "  超限") << "\n";
  out << "fx(mm)=" << FormatNum(12, 1, c.fx * 1000) << "  fy=" << FormatNum(12, 1, c.fy * 1000) << "\n";
  out << "fh(mm)=" << (c.hasHeight ? FormatNum(12, 1, c.fh * 1000) : std::string("无")) << "\n";
  return within ? kExitOk : kExitFindings;
}

int Differences(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file;
  bool heights = false;
  double k = 40;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--heights") {
      heights = true;
    } else if (args[i] == "--k") {
      const std::string value = i + 1 < args.size() ? args[++i] : std::string();
      if (const std::string problem = ReadNumberOption("--k", value, 0, 1000, k); !problem.empty()) {
        err << "qzvc network diff: " << problem << "\n";
        return kExitUsage;
      }
    } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
      file = args[i];
    } else {
      err << kUsage;
      return kExitUsage;
    }
  }
  const Source source = ReadNetworkFile(file);
  if (!source.error.empty()) {
    err << source.error;
    return kExitUsage;
  }
  TplaneNetAdjust net;
  BuildDifferenceNetwork(net, source.lines);
  const std::vector<TdifferenceRow> rows = DifferenceList(net, heights, k);
  out << "序号,合限,起点,终点,往测,返测,差值(mm)," << (heights ? "距离" : "高差") << "\n";
  bool allOk = true;
  int number = 1;
  for (const TdifferenceRow& r : rows) {
    allOk = allOk && r.ok;
    const std::string mark = r.checked ? (r.ok ? "√" : "×") : "";
    out << number++ << "," << mark << "," << r.from << "," << r.to << "," << FormatNum(12, 4, r.forward)
        << "," << FormatNum(12, 4, r.back) << "," << PadText(FormatNum(12, 1, r.difference), 5, ' ', 4) << ","
        << (r.hasOther ? FormatNum(12, 3, r.other) : std::string()) << "\n";
  }
  return allOk ? kExitOk : kExitFindings;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << kUsage;
    return args.empty() ? kExitUsage : kExitOk;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "adjust") {
    return Adjust(rest, out, err);
  }
  if (args[0] == "closure") {
    return Closure(rest, out, err);
  }
  if (args[0] == "diff") {
    return Differences(rest, out, err);
  }
  err << "qzvc network: unknown action '" << args[0] << "'\n" << kUsage;
  return kExitUsage;
}

}  // namespace

Command NetworkCommand() {
  return {"network", "adjust a plane network, loop closures, forward/back differences", Run};
}

}  // namespace qzv::cli
