#pragma once
// The preview of one station file as a tree: a time node, then one node per
// target of the results section with children "L:", "D:", "H:", "Z:", "S:".
// "方向置零" rewrites the L: and H: children relative to a chosen target.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"

namespace qzv {

struct PreviewNode {
  std::string text;
  std::vector<std::string> children;
};
using PreviewTree = std::vector<PreviewNode>;

// The caption of the preview box: "预览测站", or with preview on
// "预览测站" + the selected file name.
std::string PreviewCaption(bool preview, std::string_view fileName);

// The node of one results line ("name,dir,n,zen,n,slope,n,hd,dh,n").
PreviewNode PreviewTargetNode(std::string_view resultsLine);
// "时间:" + YYYYMMDD + " " + HHMM of a station date-time (days since
// 1899-12-30).
std::string PreviewTimeText(double startDays);
// The whole tree of a station file: the time node, then one node per
// non-blank results line. A missing file gives an empty tree; a file whose
// start time does not read shows time 0.
PreviewTree BuildPreviewTree(const std::string& stationPath);

// "方向置零" with target node `node` selected (a selected child stands for
// its target node). The target's "L:" value becomes the direction reference and its
// "H:" value the height reference; every L: child is rewritten as its
// direction minus the reference (d.ms, 5 decimals) and every H: child as
// its height minus the reference (4 decimals), keeping the "(n)" suffix.
// Without any reference the tree comes back unchanged.
PreviewTree ZeroDirections(const PreviewTree& tree, int node);

}  // namespace qzv
