#include "network/net_plot.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qzv {

namespace {

// "FROM-TO" split where both parts are point names (names may hold "-").
bool SplitLine(const std::string& line, const std::unordered_map<std::string, int>& index, int& from,
               int& to) {
  for (std::size_t dash = line.find('-'); dash != std::string::npos; dash = line.find('-', dash + 1)) {
    const auto a = index.find(line.substr(0, dash));
    const auto b = index.find(line.substr(dash + 1));
    if (a != index.end() && b != index.end()) {
      from = a->second;
      to = b->second;
      return true;
    }
  }
  return false;
}

}  // namespace

TnetworkPlot PlotOfResult(const TnetworkResult& result) {
  TnetworkPlot plot;
  std::unordered_map<std::string, int> index;
  bool first = true;
  for (const TpointResult& p : result.points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      continue;
    }
    index.emplace(p.name, static_cast<int>(plot.points.size()));
    plot.points.push_back({p.name, p.known, p.x, p.y, p.ellipseA, p.ellipseB, p.ellipseBearing});
    plot.largestEllipse = std::max(plot.largestEllipse, p.ellipseA);
    plot.minX = first ? p.x : std::min(plot.minX, p.x);
    plot.maxX = first ? p.x : std::max(plot.maxX, p.x);
    plot.minY = first ? p.y : std::min(plot.minY, p.y);
    plot.maxY = first ? p.y : std::max(plot.maxY, p.y);
    first = false;
  }
  std::unordered_map<std::uint64_t, std::size_t> lineIndex;
  for (const TobservationResult& o : result.observations) {
    int from = 0, to = 0;
    if ((o.kind != 1 && o.kind != 2) || !SplitLine(o.line, index, from, to) || from == to) {
      continue;
    }
    if (from > to) {
      std::swap(from, to);
    }
    const std::uint64_t key = (static_cast<std::uint64_t>(from) << 32) | static_cast<std::uint32_t>(to);
    const auto [at, added] = lineIndex.emplace(key, plot.lines.size());
    if (added) {
      plot.lines.push_back({from, to, o.flagged});
    } else {
      plot.lines[at->second].flagged = plot.lines[at->second].flagged || o.flagged;
    }
  }
  return plot;
}

double EllipseMagnification(const TnetworkPlot& plot, double fraction) {
  const double extent = std::max(plot.maxX - plot.minX, plot.maxY - plot.minY);  // m
  if (plot.largestEllipse <= 0 || extent <= 0 || fraction <= 0) {
    return 1;
  }
  const double wanted = fraction * extent / (plot.largestEllipse / 1000.0);
  const double decade = std::pow(10.0, std::floor(std::log10(wanted)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * decade <= wanted) {
      return step * decade;
    }
  }
  return decade;
}

}  // namespace qzv
