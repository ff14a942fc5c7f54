// The request/reply exchange: framing, waiting, the operator's question,
// and input left over from earlier exchanges.
#include <gtest/gtest.h>

#include "driver_fixture.h"
#include "instrument/leica_tps.h"

namespace qzv {
namespace {

using testing::DriverRig;

TEST(Exchange, RequestIsFramedOnceWithLineFeedInFrontAndCrLfBehind) {
  DriverRig<TLeicaTPS1000> rig;
  ASSERT_TRUE(rig.driver.SendRequest("%R1Q,2026:", true, true));
  ASSERT_TRUE(rig.driver.SendRequest("\n%R1Q,2026:\r\n", true, true));
  ASSERT_TRUE(rig.driver.SendRequest("%R1Q,2026:", false, false));
  ASSERT_EQ(rig.port->written.size(), 3u);
  EXPECT_EQ(rig.port->written[0], "\n%R1Q,2026:\r\n");
  EXPECT_EQ(rig.port->written[1], "\n%R1Q,2026:\r\n");
  EXPECT_EQ(rig.port->written[2], "%R1Q,2026:");
}

TEST(Exchange, EmptyCommandWritesNothing) {
  DriverRig<TLeicaTPS1000> rig;
  rig.driver.command.clear();
  EXPECT_EQ(rig.driver.Execute(500, kWaitAsk, kCaptionReceive), -1);
  EXPECT_TRUE(rig.port->written.empty());
}

TEST(Exchange, FailedWriteNeitherPausesNorWaits) {
  DriverRig<TLeicaTPS1000> rig;
  rig.port->failWrites = true;
  const std::int64_t before = rig.clock.now;
  rig.driver.command = "%R1Q,2026:";
  EXPECT_EQ(rig.driver.Execute(500, kWaitAsk, kCaptionReceive), -1);
  EXPECT_EQ(rig.clock.now, before);
  EXPECT_TRUE(rig.op.texts.empty());
}

TEST(Exchange, ReturnsAsSoonAsTheReplyIsComplete) {
  DriverRig<TLeicaTPS1000> rig;
  rig.script.replyDelayMs = 40;
  rig.script.always["%R1Q,2026:"] = "0,1";
  const std::int64_t before = rig.clock.now;
  rig.driver.command = "%R1Q,2026:";
  EXPECT_EQ(rig.driver.Execute(500, kWaitAsk, kCaptionReceive), 0);
  EXPECT_EQ(rig.clock.now - before, 40) << "no fixed pause when a reply is read";
  EXPECT_EQ(rig.driver.replyValues, StringList{"1"});
  EXPECT_TRUE(rig.driver.replyComplete);
}

TEST(Exchange, ReplyInThreePiecesIsAssembled) {
  DriverRig<TLeicaTPS1000> rig;
  rig.port->peer = [](testing::ScriptedPort& p, const std::string&) {
    p.Deliver("%R1P,0,0:0,1.2345", 10);
    p.Deliver("67890,1.570796327,2", 20);
    p.Deliver("5.4321\r\n", 30);
  };
  rig.driver.command = "%R1Q,2108:1000,1";
  EXPECT_EQ(rig.driver.Execute(500, kWaitAsk, kCaptionReceive), 0);
  EXPECT_EQ(rig.driver.reply, "%R1P,0,0:0,1.234567890,1.570796327,25.4321");
  EXPECT_EQ(rig.driver.replyValues, (StringList{"1.234567890", "1.570796327", "25.4321"}));
}

TEST(Exchange, NotificationLineBeforeTheReplyDoesNotEndTheWait) {
  DriverRig<TLeicaTPS1000> rig;
  rig.port->peer = [](testing::ScriptedPort& p, const std::string&) {
    p.Deliver("%N1,0,0:5,17\r\n", 5);
    p.Deliver("%R1P,0,0:0,1\r\n", 50);
  };
  rig.driver.command = "%R1Q,2026:";
  EXPECT_EQ(rig.driver.Execute(500, kWaitAsk, kCaptionReceive), 0);
  EXPECT_EQ(rig.driver.replyValues, StringList{"1"});
}

struct WaitCase {
  const char* name;
  std::uint8_t waitMode;
  std::deque<PromptAnswer> answers;
  std::int64_t replyAfterMs;  // -1: never
  std::int32_t expectedRc;
  std::size_t expectedQuestions;
  bool cancelled;
};

TEST(Exchange, WaitModesAndTheOperatorsAnswers) {
  const WaitCase cases[] = {
      {"ask, no reply, No gives up", kWaitAsk, {PromptAnswer::No}, -1, kNoReply, 1, true},
      {"ask, Yes waits on and the reply comes", kWaitAsk, {PromptAnswer::Yes}, 4500, 0, 1, false},
      {"ask, Yes twice then No",
       kWaitAsk,
       {PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::No},
       -1,
       kNoReply,
       3,
       true},
      {"keep waiting without asking", kWaitKeep, {}, 20000, 0, 0, false},
      {"give up without asking", kWaitGiveUp, {}, -1, kNoReply, 0, true},
      {"reply within the time-out: no question", kWaitAsk, {}, 2900, 0, 0, false},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    DriverRig<TLeicaTPS1000> rig;  // time-out 3 s
    rig.op.answers = c.answers;
    const std::int64_t replyAfter = c.replyAfterMs;
    rig.port->peer = [replyAfter](testing::ScriptedPort& p, const std::string&) {
      if (replyAfter >= 0) {
        p.Reply("%R1P,0,0:0,1", replyAfter);
      }
    };
    const std::int64_t before = rig.clock.now;
    rig.driver.command = "%R1Q,2026:";
    EXPECT_EQ(rig.driver.Execute(500, c.waitMode, "接收数据"), c.expectedRc);
    EXPECT_EQ(rig.op.texts.size(), c.expectedQuestions);
    EXPECT_EQ(rig.driver.waitCancelled, c.cancelled);
    if (c.expectedQuestions > 0) {
      EXPECT_EQ(rig.op.captions[0], "接收数据");
      EXPECT_EQ(rig.op.texts[0], "已经超过3秒,\r继续等待吗?");
    }
    if (c.cancelled) {
      EXPECT_EQ(rig.clock.now - before,
                3000 * static_cast<std::int64_t>(std::max<std::size_t>(c.expectedQuestions, 1)));
    }
  }
}

TEST(Exchange, LateReplyIsDiscardedBeforeTheNextRequest) {
  DriverRig<TLeicaTPS1000> rig;
  // The first reply arrives after the wait was given up.
  rig.script.once["%R1Q,5003:"] = {"-"};
  rig.script.always["%R1Q,2026:"] = "0,1";
  rig.driver.command = "%R1Q,5003:";
  EXPECT_EQ(rig.driver.Execute(500, kWaitGiveUp, kCaptionReceive), kNoReply);
  rig.port->Reply("%R1P,0,0:0,24450");  // the late one
  rig.driver.command = "%R1Q,2026:";
  EXPECT_EQ(rig.driver.Execute(500, kWaitAsk, kCaptionReceive), 0);
  EXPECT_EQ(rig.driver.replyValues, StringList{"1"});
  EXPECT_EQ(rig.port->purged, "%R1P,0,0:0,24450\r\n");
}

TEST(Exchange, RequestWithoutReplyGivesTheInstrumentItsPause) {
  DriverRig<TLeicaTPS1000> rig;
  rig.driver.readReply = false;
  const struct {
    std::int32_t delay;
    std::int64_t slept;
  } cases[] = {{0, 500}, {-3, 500}, {1200, 1200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    rig.clock.slept = 0;
    rig.driver.command = "/Dc 90.000000,,";
    EXPECT_EQ(rig.driver.Execute(c.delay, kWaitAsk, kCaptionReceive), -1);
    EXPECT_EQ(rig.clock.slept, c.slept);
  }
}

TEST(Exchange, ReplyCutOffByGivingUpIsNoReply) {
  const struct {
    const char* name;
    std::uint8_t waitMode;
    std::deque<PromptAnswer> answers;
  } cases[] = {
      {"given up without asking", kWaitGiveUp, {}},
      {"operator answers No", kWaitAsk, {PromptAnswer::No}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DriverRig<TLeicaTPS1000> rig;
    rig.op.answers = c.answers;
    rig.driver.replyValues = {"a", "b", "c"};
    // The last value stops in the middle; the terminator never comes.
    rig.port->peer = [](testing::ScriptedPort& p, const std::string&) {
      p.Deliver("%R1P,0,0:0,1.234567890,1.570796327,25.4", 10);
    };
    rig.driver.command = "%R1Q,2108:1000,1";
    EXPECT_EQ(rig.driver.Execute(500, c.waitMode, kCaptionReceive), kNoReply);
    EXPECT_EQ(rig.driver.replyValues, (StringList{"a", "b", "c"}));
    EXPECT_FALSE(rig.driver.replyRead);
    EXPECT_TRUE(rig.driver.waitCancelled);
  }
}

TEST(Exchange, EmptyReplyLeavesValuesButGivesNoReplyCode) {
  DriverRig<TLeicaTPS1000> rig;
  rig.driver.replyValues = {"a", "b"};
  rig.script.always["%R1Q,2026:"] = "-";
  rig.driver.command = "%R1Q,2026:";
  EXPECT_EQ(rig.driver.Execute(500, kWaitGiveUp, kCaptionReceive), kNoReply);
  EXPECT_EQ(rig.driver.replyValues, (StringList{"a", "b"}));
  EXPECT_FALSE(rig.driver.replyRead);
}

}  // namespace
}  // namespace qzv
