// Fault settings of the simulator.
#include <gtest/gtest.h>

#include "sim/faults.h"

namespace qzv::sim {
namespace {

TEST(Faults, ParseTable) {
  const struct {
    const char* text;
    Fault::Kind kind;
    const char* request;
    int count, pieces, delay, bytes, code;
  } cases[] = {
      {"noreply,rpc=2108,count=1", Fault::Kind::NoReply, "2108", 1, 3, 1000, 16, 0},
      {"split,pieces=4", Fault::Kind::Split, "", 0, 4, 1000, 16, 0},
      {"late,delay=1500,rpc=5003", Fault::Kind::Late, "5003", 0, 3, 1500, 16, 0},
      {"garbage,bytes=7", Fault::Kind::Garbage, "", 0, 3, 1000, 7, 0},
      {"flood", Fault::Kind::Flood, "", 0, 3, 1000, 2049, 0},
      {"rc,rpc=2108,code=1284", Fault::Kind::ReturnCode, "2108", 0, 3, 1000, 16, 1284},
      {"noreply,rpc=Ee", Fault::Kind::NoReply, "Ee", 0, 3, 1000, 16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const FaultResult r = ParseFault(c.text);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.fault.kind, c.kind);
    EXPECT_EQ(r.fault.request, c.request);
    EXPECT_EQ(r.fault.count, c.count);
    EXPECT_EQ(r.fault.pieces, c.pieces);
    EXPECT_EQ(r.fault.delayMs, c.delay);
    EXPECT_EQ(r.fault.bytes, c.bytes);
    EXPECT_EQ(r.fault.code, c.code);
  }
  const FaultResult v = ParseFault("vanish,target=T2,after=3");
  EXPECT_EQ(v.fault.target, "T2");
  EXPECT_EQ(v.fault.after, 3);
  const FaultResult s = ParseFault("stray,target=T2,to=T4,count=2");
  EXPECT_EQ(s.error, "");
  EXPECT_EQ(s.fault.kind, Fault::Kind::Stray);
  EXPECT_EQ(s.fault.to, "T4");
  EXPECT_EQ(s.fault.count, 2);
}

TEST(Faults, BadSettingsAreNamed) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"explode", "fault \"explode\": unknown kind \"explode\""},
      {"split,pieces=0", "fault \"split,pieces=0\": bad setting \"pieces=0\""},
      {"rc,code=70000", "fault \"rc,code=70000\": bad setting \"code=70000\""},
      {"late,delay=-1", "fault \"late,delay=-1\": bad setting \"delay=-1\""},
      {"noreply,colour=red", "fault \"noreply,colour=red\": bad setting \"colour=red\""},
      {"vanish", "fault \"vanish\": vanish needs target=NAME"},
      {"stray,target=T2", "fault \"stray,target=T2\": stray needs target=NAME and to=NAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseFault(c.text).error, c.error);
  }
}

}  // namespace
}  // namespace qzv::sim
