#include "observation/preview_tree.h"

#include <ctime>

#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/station_file.h"
#include "station/station_time.h"

namespace qzv {

std::string PreviewCaption(bool preview, std::string_view fileName) {
  std::string caption = "预览测站";
  if (preview) {
    caption += fileName;
  }
  return caption;
}

PreviewNode PreviewTargetNode(std::string_view resultsLine) {
  const StringList f = SplitText(resultsLine, kFieldSeparatorText, 10);
  PreviewNode node{f[0] + ":", {}};
  if (!f[1].empty()) {
    node.children.push_back("L:" + f[1] + "(" + f[2] + ")");
    node.text += "L" + f[2] + " ";
  }
  if (!f[7].empty() && !f[8].empty()) {
    node.children.push_back("D:" + f[7] + "(" + f[9] + ")");
    node.children.push_back("H:" + f[8] + "(" + f[9] + ")");
    node.text += "DH" + f[9] + " ";
  }
  if (!f[3].empty()) {
    node.children.push_back("Z:" + f[3] + "(" + f[4] + ")");
    node.text += "Z" + f[4] + " ";
  }
  if (!f[5].empty()) {
    node.children.push_back("S:" + f[5] + "(" + f[6] + ")");
    node.text += "S" + f[6];
  }
  return node;
}

std::string PreviewTimeText(double startDays) {
  // "yyyy-MM-dd HH:mm:ss" taken apart into the stamp fields.
  const std::string text = FormatStationDateTime(startDays);
  std::tm when{};
  when.tm_year = StrToIntX(text.substr(0, text.size() - 15)) - 1900;
  when.tm_mon = StrToIntX(text.substr(text.size() - 14, 2)) - 1;
  when.tm_mday = StrToIntX(text.substr(text.size() - 11, 2));
  when.tm_hour = StrToIntX(text.substr(text.size() - 8, 2));
  when.tm_min = StrToIntX(text.substr(text.size() - 5, 2));
  return "时间:" + DateStamp(true, when) + " " + TimeStamp(when);
}

PreviewTree BuildPreviewTree(const std::string& stationPath) {
  PreviewTree tree;
  const StringList lines = LoadListIfExists(stationPath);
  if (lines.empty()) {
    return tree;
  }
  const Parsed<double> start = ReadStationStart(lines);
  tree.push_back({PreviewTimeText(start.ok() ? start.value : 0.0), {}});
  const StringList results = ReadStationResults(stationPath);
  for (std::size_t i = 1; i < results.size(); ++i) {
    if (!Trim(results[i]).empty()) {
      tree.push_back(PreviewTargetNode(results[i]));
    }
  }
  return tree;
}

namespace {

// The value of a child: up to ten characters after its two-letter prefix.
double ChildValue(const std::string& child) {
  return StrToFloatX(SubText(child, 3, 10), true);
}

// The count suffix kept on a rewritten child: five characters from "(" on.
std::string CountSuffix(const std::string& child) {
  const std::size_t open = child.find('(');
  return open == std::string::npos ? std::string() : child.substr(open, 5);
}

bool HasPrefix(const std::string& child, std::string_view prefix) {
  return child.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

PreviewTree ZeroDirections(const PreviewTree& tree, int node) {
  if (node < 0 || node >= static_cast<int>(tree.size())) {
    return tree;
  }
  bool haveDirection = false;
  bool haveHeight = false;
  double direction = 0;  // rad
  double height = 0;     // m
  for (const std::string& child : tree[static_cast<std::size_t>(node)].children) {
    if (HasPrefix(child, "L:")) {
      haveDirection = true;
      direction = DmsToRad(ChildValue(child));
    } else if (HasPrefix(child, "H:")) {
      haveHeight = true;
      height = ChildValue(child);
    }
  }
  PreviewTree out = tree;
  if (!haveDirection && !haveHeight) {
    return out;
  }
  for (PreviewNode& target : out) {
    for (std::string& child : target.children) {
      if (haveDirection && HasPrefix(child, "L:")) {
        const double reduced = NormalizeAngle(DmsToRad(ChildValue(child)) - direction);
        child = "L:" + RadToDmsText(5, reduced) + CountSuffix(child);
      } else if (haveHeight && HasPrefix(child, "H:")) {
        child = "H:" + FormatNum(1, 4, ChildValue(child) - height) + CountSuffix(child);
      }
    }
  }
  return out;
}

}  // namespace qzv
