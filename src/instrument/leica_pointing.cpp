// TLeicaTPS1000: turning, fine aiming, searching and changing face.
#include <cmath>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "instrument/geocom.h"
#include "instrument/leica_tps.h"

namespace qzv {

namespace {

const char* const kCaptionTurn = "旋转仪器";

std::string Positioning(double hz, double v) {
  return GeoComRequest(9027, {GeoComAngle(hz), GeoComAngle(v), "1,0,0"});
}

}  // namespace

bool TLeicaTPS1000::TurnTo(int sense, double hz, double v) {
  if (measureMode != 2) {
    return false;
  }
  double fraction = 0;
  if (sense != 0) {
    Request("%R1Q,2107:1");
    // Values left from an earlier reply are no reading of the pointing.
    const double cur = HasValues(1) ? ItemFloat(0) : 0.0;
    const double diff = NormalizeAngle(hz - cur);
    fraction = diff / kTwoPi;
    // The instrument always takes the shorter way; a longer way in the
    // wanted sense is made of two halves.
    bool viaMiddle = false;
    double mid = 0;
    if (sense == 1 && diff > kPi) {
      mid = NormalizeAngle(cur + diff / 2);
      viaMiddle = true;
    } else if (sense == -1 && diff < kPi) {
      mid = NormalizeAngle(cur - kPi + diff / 2);
      viaMiddle = true;
    }
    if (viaMiddle) {
      Request(Positioning(mid, v), kWaitKeep, kCaptionTurn);
    }
  }
  command = Positioning(hz, v);
  Execute(500 + static_cast<std::int32_t>(std::lround(turnTime * fraction)), kWaitKeep, kCaptionTurn);
  return returnCode == 0;
}

bool TLeicaTPS1000::FineAim(double hzRange, double vRange) {
  Request("%R1Q,2021:");
  // A mode that could not be read is left alone: it could not be restored.
  const std::string saved = RequireValues(1) ? Item(0) : std::string();
  const std::string wanted = PrismEdmMode();
  const bool switchMode = !saved.empty() && saved != wanted;
  if (switchMode) {
    Request(GeoComRequest(2020, {wanted}));
  }
  Request("%R1Q,2107:1");
  const double startHz = HasValues(2) ? ItemFloat(0) : 0.0;
  const double startV = HasValues(2) ? ItemFloat(1) : 0.0;
  double hzR = hzRange;
  double vR = vRange;
  Clock& clock = TimeSource();
  const std::int64_t wait = static_cast<std::int64_t>(timeoutSec + 5) * 1000;
  std::int64_t deadline = clock.NowMs() + wait;
  bool adjust = true;
  bool aimed = false;
  for (;;) {
    if (adjust) {
      command = GeoComRequest(9037, {FormatNum(12, 6, hzR), FormatNum(12, 6, vR), "0"});
      Execute(1000, kWaitAsk, kCaptionReceive);
      aimed = returnCode == 0;
      adjust = false;
    }
    Request("%R1Q,2107:1");
    if (returnCode == 0) {
      break;
    }
    if (clock.NowMs() <= deadline) {
      continue;
    }
    const PromptAnswer answer = Operator().AskYesNoRetryHelp("精确照准", WaitQuestionText(timeoutSec + 5));
    if (answer == PromptAnswer::Yes) {
      deadline = clock.NowMs() + wait;
    } else if (answer == PromptAnswer::No) {
      break;
    } else if (answer == PromptAnswer::Retry) {
      TurnTo(1, startHz, startV);
      hzR += hzRange;
      vR += vRange;
      deadline = clock.NowMs() + wait;
      adjust = true;
    } else {
      aimed = FineAim(hzRange, vRange);
      break;
    }
  }
  if (switchMode) {
    Request(GeoComRequest(2020, {saved}));
  }
  return aimed;
}

bool TLeicaTPS1000::SearchTarget() {
  MeasureAngles();
  const double startHz = HasValues(2) ? ItemFloat(0) : 0.0;
  const double startV = HasValues(2) ? ItemFloat(1) : 0.0;
  double hzA = 0.1;
  double vA = 0.1;
  for (;;) {
    command = GeoComRequest(9029, {GeoComLength(hzA), GeoComLength(vA), "0"});
    if (Execute(500, kWaitAsk, "搜索目标") != -1) {
      return returnCode == 0;
    }
    // The request could not be sent.
    PromptAnswer answer;
    do {
      answer = Operator().AskYesNoRetryHelp("搜索目标", WaitQuestionText(timeoutSec));
    } while (answer == PromptAnswer::Yes || answer == PromptAnswer::Help);
    if (answer == PromptAnswer::No) {
      return false;
    }
    TurnTo(1, startHz, startV);
    hzA += 0.1;
    vA += 0.1;
  }
}

bool TLeicaTPS1000::ChangeFace() {
  Request("%R1Q,9028:0,0,0", kWaitKeep);
  return returnCode == 0;
}

void TLeicaTPS1000::SetFace(bool faceLeft) {
  const bool left = IsFaceLeft();
  // Turn only on a face that was actually read.
  if (returnCode == 0 && left != faceLeft) {
    ChangeFace();
  }
}

}  // namespace qzv
