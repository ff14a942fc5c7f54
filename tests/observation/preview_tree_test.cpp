#include "observation/preview_tree.h"

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "recording_fixtures.h"
#include "station/station_file.h"

namespace qzv {
namespace {

using namespace recording_test;

TEST(PreviewTree, TargetNodes) {
  struct Case {
    const char* line;
    const char* text;
    StringList children;
  };
  const Case cases[] = {
      {"A,45.123456,4,88.123456,4,100.1234,8,100.0000,3.4567,8",
       "A:L4 DH8 Z4 S8",
       {"L:45.123456(4)", "D:100.0000(8)", "H:3.4567(8)", "Z:88.123456(4)", "S:100.1234(8)"}},
      {"B,45.123456,4,,,,", "B:L4 ", {"L:45.123456(4)"}},
      {"C,,,91.000000,2,50.0000,4", "C:Z2 S4", {"Z:91.000000(2)", "S:50.0000(4)"}},
      {"D,,,,,,", "D:", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const PreviewNode node = PreviewTargetNode(c.line);
    EXPECT_EQ(node.text, c.text);
    EXPECT_EQ(node.children, c.children);
  }
}

TEST(PreviewTree, TimeAndCaption) {
  EXPECT_EQ(PreviewTimeText(StationDateTime(2026, 12, 13, 9, 5, 0)), "时间:20261213 0905");
  EXPECT_EQ(PreviewCaption(true, "A.1"), "预览测站A.1");
  EXPECT_EQ(PreviewCaption(false, "A.1"), "预览测站");
}

TEST(PreviewTree, BuiltFromAStationFile) {
  TempFolder tmp;
  const StationRecord station = TestStation(4, "K1");
  const std::string path = (tmp.path() / "K1").string();
  ASSERT_TRUE(WriteLinesAtomic(path, StationToLines(station.names, station.header, station.data)).empty());
  const PreviewTree tree = BuildPreviewTree(path);
  ASSERT_EQ(tree.size(), 7u);
  EXPECT_EQ(tree[0].text, "时间:20261213 0900");
  EXPECT_TRUE(tree[0].children.empty());
  for (std::size_t i = 1; i < tree.size(); ++i) {
    SCOPED_TRACE(tree[i].text);
    EXPECT_EQ(tree[i].text.rfind(kNames[i] + ":L", 0), 0u);
    ASSERT_EQ(tree[i].children.size(), 5u);
    EXPECT_EQ(tree[i].children[0].substr(0, 2), "L:");
  }
  EXPECT_TRUE(BuildPreviewTree((tmp.path() / "missing").string()).empty());
}

PreviewTree SampleTree() {
  return {{"时间:20261213 0905", {}},
          {"A:L4 DH4 ", {"L:10.000000(4)", "D:100.0000(4)", "H:1.2500(4)"}},
          {"B:L4 DH4 ", {"L:45.300000(4)", "D:80.0000(4)", "H:-0.5000(4)"}},
          {"C:L12 ", {"L:350.000000(12)"}},
          {"D:Z4 ", {"Z:91.000000(4)"}}};
}

TEST(PreviewTree, ZeroDirectionsRewritesRelativeToTheSelectedTarget) {
  struct Case {
    const char* label;
    int node;
    PreviewTree expected;
  };
  const PreviewTree sample = SampleTree();
  const Case cases[] = {
      {"target with direction and height",
       1,
       {{"时间:20261213 0905", {}},
        {"A:L4 DH4 ", {"L:0.00000(4)", "D:100.0000(4)", "H:0.0000(4)"}},
        {"B:L4 DH4 ", {"L:35.30000(4)", "D:80.0000(4)", "H:-1.7500(4)"}},
        {"C:L12 ", {"L:340.00000(12)"}},
        {"D:Z4 ", {"Z:91.000000(4)"}}}},
      {"target with a direction only",
       3,
       {{"时间:20261213 0905", {}},
        {"A:L4 DH4 ", {"L:20.00000(4)", "D:100.0000(4)", "H:1.2500(4)"}},
        {"B:L4 DH4 ", {"L:55.30000(4)", "D:80.0000(4)", "H:-0.5000(4)"}},
        {"C:L12 ", {"L:0.00000(12)"}},
        {"D:Z4 ", {"Z:91.000000(4)"}}}},
      {"target without references", 4, sample},
      {"time node", 0, sample},
      {"outside the tree", 9, sample},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PreviewTree out = ZeroDirections(sample, c.node);
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].text, c.expected[i].text);
      EXPECT_EQ(out[i].children, c.expected[i].children);
    }
  }
}

}  // namespace
}  // namespace qzv
