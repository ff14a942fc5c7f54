// GeoCOM replies read from byte texts.
#include <gtest/gtest.h>

#include "instrument/geocom.h"

namespace qzv {
namespace {

struct ParseCase {
  const char* name;
  const char* reply;
  bool empty;
  std::uint16_t rc;
  StringList values;
};

TEST(GeoComReply, ParseTable) {
  const ParseCase cases[] = {
      {"angles and distance",
       "%R1P,0,0:0,1.234567890,1.570796327,25.4321",
       false,
       0,
       {"1.234567890", "1.570796327", "25.4321"}},
      {"warning keeps its values", "%R1P,0,0:1284,1.2,1.5,0", false, 1284, {"1.2", "1.5", "0"}},
      {"transaction id", "%R1P,0,17:0,24450", false, 0, {"24450"}},
      {"noise line in front", "%N1,0,0:5,17\r\n%R1P,0,0:0,1", false, 0, {"1"}},
      {"bytes in front", "xx@#%R1P,0,0:0,2", false, 0, {"2"}},
      {"noise line behind", "%R1P,0,0:0,0\r\n%N1,0,0:5,17", false, 0, {"0"}},
      {"noise lines on both sides", "%N1,0,0:5\r\n%R1P,0,0:0,1.5,2.5\n%N1,0,0:6", false, 0, {"1.5", "2.5"}},
      {"return code only", "%R1P,0,0:0", false, 0, {}},
      {"empty fields count", "%R1P,0,0:0,,1,", false, 0, {"", "1", ""}},
      {"text after colon not a number", "%R1P,0,0:abc,1", false, 65535, {"1"}},
      {"truncated before the colon", "%R1P,0,0", false, 65535, {}},
      {"no header is no reply", "12,3", false, 65535, {}},
      {"junk with a colon is no reply", "@#:0,1.2,1.5,25.0", false, 65535, {}},
      {"transaction id not a number", "%R1P,0,x:0,1", false, 65535, {}},
      {"header without transaction id", "%R1P,0:0,1", false, 65535, {}},
      {"dot counts as a digit", "%R1P,0,0:.5,1", false, 0, {"1"}},
      {"oversized code", "%R1P,0,0:99999999,1", false, 65535, {"1"}},
      {"empty reply", "", true, 65535, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const GeoComReply r = ParseGeoComReply(c.reply);
    EXPECT_EQ(r.empty, c.empty);
    EXPECT_EQ(r.returnCode, c.rc);
    EXPECT_EQ(r.values, c.values);
  }
}

TEST(GeoComReply, TransactionIdOfReplyAndRequest) {
  EXPECT_EQ(ParseGeoComReply("%R1P,0,17:0,24450").transactionId, 17);
  EXPECT_EQ(ParseGeoComReply("%R1P,0,0:0").transactionId, 0);
  EXPECT_EQ(ParseGeoComReply("12,3").transactionId, -1);
  EXPECT_EQ(GeoComTransactionId("%R1Q,2108:1000,1"), 0);
  EXPECT_EQ(GeoComTransactionId("%R1Q,2108,5:1000,1"), 5);
  EXPECT_EQ(GeoComTransactionId("\n%R1Q,5003:"), 0);
  EXPECT_EQ(GeoComTransactionId("Ee"), -1);
}

TEST(GeoComReply, CompleteWithAWholeLineThatIsNoNotification) {
  const struct {
    const char* acc;
    bool complete;
  } cases[] = {
      {"%R1P,0,0:0\r\n", true},
      {"%R1P,0,0:0", false},
      {"%R1P,0,0:0\r", false},
      {"%N1,0,0:5\r\n", false},
      {"%N1,0,0:5\r\n%R1P,0,0:0\r\n", true},
      {"@W427\r\n", true},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.acc);
    EXPECT_EQ(GeoComReplyComplete(c.acc, "\r\n"), c.complete);
  }
}

TEST(GeoComRequest, TextsOfRequests) {
  EXPECT_EQ(GeoComRequest(2026), "%R1Q,2026:");
  EXPECT_EQ(GeoComRequest(2008, {"3", "1"}), "%R1Q,2008:3,1");
  EXPECT_EQ(GeoComAngle(1.5707963267948966), "1.570796327");
  EXPECT_EQ(GeoComLength(-12.34567), "-12.3457");
}

}  // namespace
}  // namespace qzv
