// Sokkia replies read from byte texts into the common value layout.
#include <gtest/gtest.h>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "instrument/sokkia_codec.h"

namespace qzv {
namespace {

std::string Rad(double dms) {
  return FormatNum(12, 10, DmsToRad(dms));
}

struct SokkiaCase {
  const char* name;
  std::string reply;
  std::string code;
  std::uint16_t rc;
  StringList firstThree;
};

TEST(SokkiaReply, ParseTable) {
  const SokkiaCase cases[] = {
      {"Ee: direction field 5, zenith field 4, no distance",
       "Ee 0,0,0,0,89.5930,123.4530",
       "Ee",
       0,
       {Rad(123.4530), Rad(89.5930), "0"}},
      {"Ea: distance field 4 as received",
       "Ea 0,0,0,0,123.4560,90.0010,45.0000",
       "Ea",
       0,
       {Rad(45.0), Rad(90.0010), "123.4560"}},
      {"Ed: fields as they are", "Ed 0,0,0,0,100.1,200.2,30.3", "Ed", 0, {"100.1", "200.2", "30.3"}},
      {"distance code",
       std::string("\x11 25.1230,90.0000,10.3000"),
       "\x11",
       25,
       {Rad(10.3), Rad(90.0), "25.1230"}},
      {"angle code keeps item 2",
       std::string("\x10 0,91.0000,12.0000"),
       "\x10",
       0,
       {Rad(12.0), Rad(91.0), "12.0000"}},
      {"De untouched", "De 1.600,1.200,20,1013", "De", 1, {"1.600", "1.200", "20"}},
      {"A untouched", "A SET2C,123456", "A", 0, {"SET2C", "123456"}},
      {"no blank: one-character code", "X12,3", "X", 12, {"12", "3"}},
      {"Ee too short is no reading", "Ee 0,0,0", "Ee", 65535, {"0", "0", "0"}},
  };
  for (const SokkiaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SokkiaReply r = ParseSokkiaReply(c.reply);
    EXPECT_FALSE(r.empty);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.returnCode, c.rc);
    ASSERT_GE(r.values.size(), c.firstThree.size() < 3 ? c.firstThree.size() : 3);
    for (std::size_t i = 0; i < c.firstThree.size(); ++i) {
      EXPECT_EQ(r.values[i], c.firstThree[i]) << "item " << i;
    }
  }
}

TEST(SokkiaReply, ImplausibleReadingsAreNoReading) {
  const char* cases[] = {
      "Ee 0,0,0,0,nan,123.4530",        "Ee 0,0,0,0,89.5930,1e308",       "Ee 0,0,0,0,89.5930,400.0000",
      "Ee 0,0,0,0,89.5930,-1.0000",     "Ea 0,0,0,0,inf,90.0010,45.0000", "Ea 0,0,0,0,-5.0,90.0010,45.0000",
      "Ea 0,0,0,0,1e9,90.0010,45.0000", "Ed 0,0,0,0,nan,200.2,30.3",      "Ee 0,0,0,0,89.7500,123.4530",
  };
  for (const char* reply : cases) {
    SCOPED_TRACE(reply);
    const SokkiaReply r = ParseSokkiaReply(reply);
    EXPECT_EQ(r.returnCode, 65535);
    EXPECT_TRUE(r.values.empty());
  }
}

TEST(SokkiaReply, EmptyReplyIsNoReply) {
  const SokkiaReply r = ParseSokkiaReply("");
  EXPECT_TRUE(r.empty);
  EXPECT_EQ(r.returnCode, 65535);
}

}  // namespace
}  // namespace qzv
