// TLeicaTPS1000: construction, reply parsing and the measuring operations.
#include "foundation/number.h"
#include "instrument/geocom.h"
#include "instrument/leica_tps.h"

namespace qzv {

TLeicaTPS1000::TLeicaTPS1000(std::string name, bool canMeasureArg, std::int32_t timeoutSecArg)
    : TTheodoliteServer(std::move(name), canMeasureArg, timeoutSecArg) {
  SetFraming("\r\n", "\n", "\r\n");
  turnTime = 1000;
  halfTurnTime = 500;
  distanceWait = 3000;
  atmConstant = 282;
  atmPressureFactor = 3891;
}

void TLeicaTPS1000::ParseReply() {
  GeoComReply parsed = ParseGeoComReply(reply);
  returnCode = parsed.returnCode;
  if (parsed.empty) {
    return;
  }
  // A reply to another request (another transaction id) is no reply to
  // this one, whatever it carries.
  if (parsed.transactionId < 0 || parsed.transactionId != GeoComTransactionId(command)) {
    returnCode = kNoReply;
    replyValues.clear();
    replyRead = false;
    return;
  }
  replyValues = std::move(parsed.values);
}

bool TLeicaTPS1000::ReplyComplete(const std::string& acc) const {
  return GeoComReplyComplete(acc, replyTerminator);
}

void TLeicaTPS1000::Initialise() {
  // Normal fine-adjust mode and the prism EDM mode; the replies only
  // confirm and are read so that they cannot be taken for later ones.
  Request(GeoComRequest(9031, {"0"}), kWaitGiveUp);
  Request(GeoComRequest(2020, {"1"}), kWaitGiveUp);
}

bool TLeicaTPS1000::AnglesRead() {
  RequireValues(2);
  // The distance of the same reply counts too: a reply with an absurd value
  // anywhere is no reading at all.
  return RequireAngles(0, 2) && RequireNumbers(2, 1, 0, kMaxReadingDistance) &&
         (returnCode == 0 || returnCode == kGeoComAngleOnly) && HasValues(2);
}

bool TLeicaTPS1000::MeasureAngles() {
  Request("%R1Q,2008:3,1");
  Request("%R1Q,2003:1");
  Request("%R1Q,2108:1000,1");
  return AnglesRead();
}

double TLeicaTPS1000::GetSlopeDistance() {
  Request("%R1Q,2108:" + std::to_string(distanceWait) + ",1");
  // Only a reading with a distance counts; an angle-only reply carries a
  // zero distance that the prism constants would turn into a positive one.
  if (!RequireAngles(0, 2) || !RequireNumbers(2, 1, 0, kMaxReadingDistance)) {
    return 0;
  }
  const bool usable = returnCode == 0 || returnCode == kGeoComAccuracyWarning;
  if (!usable || !HasValues(3) || ItemFloat(2) <= 0) {
    return 0;
  }
  return LastSlopeDistance(true);
}

bool TLeicaTPS1000::MeasureDistance(std::uint8_t mode) {
  Clock& clock = TimeSource();
  const std::int64_t period = static_cast<std::int64_t>(timeoutSec) * 1000;
  for (;;) {
    if (measureMode > 0) {
      Request("%R1Q,2008:3,1");
      command = "%R1Q,2008:" + std::to_string(mode) + ",1";
      Execute(distanceWait, kWaitAsk, "测距");
    }
    std::int64_t deadline = clock.NowMs() + period;
    bool retry = false;
    while (!retry) {
      // Each poll blocks until the instrument answers; its own wait
      // (distanceWait) paces the loop.
      if (GetSlopeDistance() > 0) {
        return true;
      }
      if (clock.NowMs() <= deadline) {
        continue;
      }
      switch (Operator().AskYesNoRetry("测距", WaitQuestionText(timeoutSec))) {
        case PromptAnswer::Yes:
          deadline = clock.NowMs() + period;
          break;
        case PromptAnswer::Retry:
          Request("%R1Q,2008:3,1");
          retry = true;
          break;
        default:
          waitCancelled = true;
          return false;
      }
    }
  }
}

bool TLeicaTPS1000::MeasureCoordinates() {
  Request("%R1Q,17017:5");
  Request("%R1Q,2082:500,1", kWaitAsk, "测量坐标");
  if (returnCode != 0) {
    Measure(true, true, "1");
    Request("%R1Q,2082:500,1", kWaitAsk, "测量坐标");
  }
  return RequireNumbers(0, 3, -kMaxReadingCoordinate, kMaxReadingCoordinate) && RequireValues(3);
}

bool TLeicaTPS1000::IsFaceLeft() {
  Request("%R1Q,2026:");
  return RequireValues(1) && Item(0) == "0";
}

bool TLeicaTPS1000::GetATR() {
  Request(GeoComRequest(AtrGetRpc()));
  return RequireValues(1) && Item(0) == "1";
}

void TLeicaTPS1000::SetATR(bool on) {
  Request(GeoComRequest(AtrSetRpc(), {on ? "1" : "0"}));
}

bool TLeicaTPS1000::SwitchPower(bool on) {
  Request(on ? "%R1Q,111:1" : "%R1Q,112:0");
  return returnCode == 0;
}

bool TLeicaTPS1200::MeasureAngles() {
  Request("%R1Q,2108:1000,1");
  return AnglesRead();
}

void TLeicaTPS1200::Initialise() {
  // Only the fine-adjust mode: EDM mode 1 is the reflector-tape mode here.
  Request(GeoComRequest(9031, {"0"}), kWaitGiveUp);
}

}  // namespace qzv
