#include "instrument/theodolite_server.h"

#include <algorithm>
#include <cmath>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/strict_number.h"

namespace qzv {

namespace {

// A runaway line without a terminator is cut to its tail past this size.
constexpr std::size_t kMaxReplyBytes = 8192;
constexpr std::size_t kKeptReplyBytes = 4096;

AbsentOperator& NoOperator() {
  static AbsentOperator absent;
  return absent;
}

}  // namespace

std::string WaitQuestionText(std::int32_t seconds) {
  return "已经超过" + std::to_string(seconds) + "秒,\r继续等待吗?";
}

std::string FormatAngleValue(double rad) {
  return FormatNum(12, 10, rad);
}

TTheodoliteServer::TTheodoliteServer(std::string name, bool canMeasureArg, std::int32_t timeoutSecArg)
    : canMeasure(canMeasureArg),
      maker(std::move(name)),
      measureMode(canMeasureArg ? 1 : 0),
      timeoutSec(timeoutSecArg) {
  SetFraming("\r\n", "\n", "\r\n");
}

void TTheodoliteServer::SetOperator(OperatorPrompts* prompts) {
  prompts_ = prompts;
}

OperatorPrompts& TTheodoliteServer::Operator() const {
  return prompts_ != nullptr ? *prompts_ : static_cast<OperatorPrompts&>(NoOperator());
}

void TTheodoliteServer::SetClock(Clock* clock) {
  clock_ = clock;
}

Clock& TTheodoliteServer::TimeSource() const {
  return clock_ != nullptr ? *clock_ : DefaultClock();
}

void TTheodoliteServer::SetFraming(std::string_view terminator, std::string_view prefix,
                                   std::string_view suffix) {
  replyTerminator = terminator;
  requestPrefix = prefix;
  requestSuffix = suffix;
}

bool TTheodoliteServer::SendRequest(std::string_view text, bool addSuffix, bool addPrefix) {
  std::string t(text);
  if (addSuffix && !t.ends_with(requestSuffix)) {
    t += requestSuffix;
  }
  if (addPrefix && !t.starts_with(requestPrefix)) {
    t.insert(0, requestPrefix);
  }
  return WriteText(t);
}

bool TTheodoliteServer::SendCommand() {
  return SendRequest(command, true, true);
}

std::int32_t TTheodoliteServer::Execute(std::int32_t delayMs, std::uint8_t waitMode,
                                        const std::string& caption) {
  replyRead = false;
  if (command.empty()) {
    return -1;
  }
  // Whatever is waiting now (a reply given up on, a sign-on line) belongs
  // to no request of ours.
  DiscardInput();
  if (!SendCommand()) {
    return -1;
  }
  if (!readReply) {
    TimeSource().SleepMs(delayMs <= 0 ? 500 : delayMs);
    return -1;
  }
  reply = ReadReply(waitMode, caption);
  if (!replyComplete) {
    // Bytes of a reply given up on before its terminator are no reply: the
    // last value may be cut short.
    reply.clear();
  }
  replyRead = !reply.empty();
  ParseReply();
  return returnCode;
}

bool TTheodoliteServer::ReplyComplete(const std::string& acc) const {
  return !replyTerminator.empty() && acc.ends_with(replyTerminator);
}

std::string TTheodoliteServer::ReadReply(std::uint8_t waitMode, const std::string& caption) {
  Clock& clock = TimeSource();
  // A zero time-out still waits a little per round, so no loop spins.
  const std::int64_t period = std::max<std::int64_t>(static_cast<std::int64_t>(timeoutSec) * 1000, 100);
  std::string acc;
  std::int64_t deadline = clock.NowMs() + period;
  for (;;) {
    acc += ReadText();
    if (acc.size() > kMaxReplyBytes) {
      acc.erase(0, acc.size() - kKeptReplyBytes);
    }
    replyComplete = ReplyComplete(acc);
    if (replyComplete) {
      break;
    }
    const std::int64_t now = clock.NowMs();
    if (now < deadline) {
      WaitForInput(deadline - now);
      continue;
    }
    if (waitMode == kWaitKeep) {
      deadline = now + period;
      continue;
    }
    if (waitMode == kWaitGiveUp) {
      waitCancelled = true;
      break;
    }
    if (Operator().AskYesNo(caption, WaitQuestionText(timeoutSec))) {
      deadline = clock.NowMs() + period;
      continue;
    }
    waitCancelled = true;
    break;
  }
  return Trim(acc);
}

std::int32_t TTheodoliteServer::Request(const std::string& request, std::uint8_t waitMode,
                                        const std::string& caption) {
  command = request;
  return Execute(500, waitMode, caption);
}

bool TTheodoliteServer::RequireValues(std::size_t count) {
  if (returnCode == 0 && replyValues.size() < count) {
    returnCode = kNoReply;
  }
  return returnCode == 0;
}

bool TTheodoliteServer::RequireNumbers(std::size_t first, std::size_t count, double lo, double hi) {
  for (std::size_t i = first; i < first + count && i < replyValues.size(); ++i) {
    double v = 0;
    if (!ReadWholeNumber(replyValues[i], v) || v < lo || v > hi) {
      returnCode = kNoReply;
      replyValues.clear();
      replyRead = false;
      return false;
    }
  }
  return true;
}

bool TTheodoliteServer::RequireAngles(std::size_t first, std::size_t count) {
  // Readings are rounded to 1e-9 rad or so: 2π itself may come back.
  return RequireNumbers(first, count, 0, kTwoPi + 1e-9);
}

double TTheodoliteServer::ItemFloat(std::size_t i) const {
  return i < replyValues.size() ? StrToFloatX(replyValues[i]) : 0.0;
}

std::string TTheodoliteServer::Item(std::size_t i) const {
  return i < replyValues.size() ? replyValues[i] : std::string();
}

void TTheodoliteServer::SetItem(std::size_t i, const std::string& value) {
  if (replyValues.size() <= i) {
    replyValues.resize(i + 1);
  }
  replyValues[i] = value;
}

// --- default operations: a plain interface object has no protocol ---

void TTheodoliteServer::ParseReply() {
  returnCode = kNoReply;
}
bool TTheodoliteServer::MeasureDistance(std::uint8_t) {
  return false;
}

bool TTheodoliteServer::Measure(bool withAngles, bool withDistance, const std::string& distMode) {
  bool okD = true;
  bool okA = true;
  std::string s;
  if (withDistance) {
    okD = MeasureDistance(static_cast<std::uint8_t>(StrToIntX(distMode)));
    if (okD) {
      s = Item(2);
    }
  }
  if (withAngles) {
    okA = MeasureAngles();
  }
  SetItem(2, s);
  return okD && okA;
}

void TTheodoliteServer::SetFace(bool) {}
void TTheodoliteServer::SetATR(bool) {}
bool TTheodoliteServer::SwitchPower(bool) {
  return false;
}
bool TTheodoliteServer::TurnTo(int, double, double) {
  return false;
}
bool TTheodoliteServer::FineAim(double, double) {
  return false;
}

std::string TTheodoliteServer::ReturnCodeText(std::int32_t code) {
  return code == 0 ? "process successful" : "process failed!";
}

bool TTheodoliteServer::SetOrientation(double) {
  return false;
}
coor_3 TTheodoliteServer::GetStation(const coor_3& current) {
  return current;
}
bool TTheodoliteServer::SetStation(const coor_3&, double) {
  return false;
}
bool TTheodoliteServer::SetReflectorHeight(double) {
  return false;
}
bool TTheodoliteServer::SetInstrumentHeight(double) {
  return false;
}
void TTheodoliteServer::SetTargetPoint(const std::string&, const coor_3&) {}
coor_2 TTheodoliteServer::GetAtmosphere(const coor_2& current) {
  return current;
}
void TTheodoliteServer::SetAtmosphere(double, double) {}
bool TTheodoliteServer::ReadInstrumentInfo(bool) {
  return false;
}

// --- readings ---

bool TTheodoliteServer::MeasureAnglesOrAsk() {
  if (measureMode == 0) {
    const bool direction = AskDirection();
    const bool zenith = AskZenith(0);
    return direction && zenith;
  }
  return MeasureAngles();
}

bool TTheodoliteServer::MeasureDistanceOrAsk() {
  return measureMode == 0 ? AskSlopeDistance() : MeasureDistance(1);
}

double TTheodoliteServer::LastHz() const {
  return replyValues.empty() ? 0.0 : RadToDms(ItemFloat(0));
}

double TTheodoliteServer::LastV() const {
  return replyValues.size() < 2 ? 0.0 : RadToDms(ItemFloat(1));
}

double TTheodoliteServer::LastSlopeDistance(bool corrected) const {
  if (replyValues.size() < 3) {
    return 0;
  }
  const double d = ItemFloat(2);
  return corrected ? d + additiveConstant / 1000.0 + d * scaleConstant / 1e6 : d;
}

std::string TTheodoliteServer::LastSlopeDistanceText(bool corrected) const {
  return replyValues.size() < 3 ? std::string() : FormatNum(12, 4, LastSlopeDistance(corrected));
}

// --- manual entry ---

bool TTheodoliteServer::AskAngle(const std::string& prompt, std::uint8_t check, double& rad) {
  for (;;) {
    const auto text = Operator().InputText("手工测量", prompt, "");
    if (!text) {
      rad = 0;
      return false;
    }
    const std::string t = Trim(*text);
    if (!IsDmsText(t)) {
      continue;
    }
    const double v = StrToFloatX(t);
    if ((check == 1 && !ZenithInRange(false, v)) || (check == 2 && !ZenithInRange(true, v))) {
      continue;
    }
    rad = DmsTextToRad(t);
    return true;
  }
}

bool TTheodoliteServer::AskDirection() {
  double rad = 0;
  const bool ok = AskAngle("请输入方向值(d.ms)", 0, rad);
  replyValues.clear();
  replyValues.push_back(FormatAngleValue(rad));
  return ok;
}

bool TTheodoliteServer::AskZenith(std::uint8_t check) {
  double rad = 0;
  const bool ok = AskAngle("请输入天顶距(d.ms)", check, rad);
  SetItem(1, FormatAngleValue(rad));
  return ok;
}

bool TTheodoliteServer::AskSlopeDistance() {
  for (;;) {
    const auto text = Operator().InputText("手工测量", "请输入斜距(m)", "");
    if (!text) {
      SetItem(2, "0");
      return false;
    }
    const std::string t = Trim(*text);
    double d = 0;
    if (ReadWholeNumber(t, d) && d >= 0) {
      SetItem(2, t);
      return true;
    }
  }
}

void TTheodoliteServer::SetPrismConstants(double additive, double scale) {
  additiveConstant = additive;
  scaleConstant = scale;
}

bool TTheodoliteServer::Disconnect() {
  const bool ok = ClosePort();
  if (ok) {
    connected = false;
  }
  return ok;
}

double AtmosphericRecorrection(double k, float t1, float p1, double d, float t0, float p0) {
  if (t1 == t0 && p1 == p0) {
    return d;
  }
  const double ppm = (p1 / (1 + t1 / 273.16) - p0 / (1 + t0 / 273.16)) * (k / 10000) * 760 / 1013.25;
  return d + ppm * d * 1e-6;
}

}  // namespace qzv
