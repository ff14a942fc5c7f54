// Arbitrary bytes from the line: the reply reader of the exchange (bytes
// arriving in pieces, with or without a terminator), both reply parsers,
// the measuring operations (no reading from implausible, non-finite or
// foreign replies), and the settings texts and files.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "foundation/text.h"
#include "instrument/connect.h"
#include "instrument/geocom.h"
#include "instrument/instrument_form.h"
#include "instrument/instrument_library.h"
#include "instrument/leica_tps.h"
#include "instrument/sokkia_codec.h"
#include "instrument/sokkia_set.h"

namespace {

// Time moves only when the reader waits.
class StepClock : public qzv::Clock {
 public:
  std::int64_t NowMs() override { return now; }
  void SleepMs(std::int64_t ms) override { now += ms > 0 ? ms : 0; }
  std::int64_t now = 0;
};

// Hands out the fuzz bytes in pieces, one piece per wait.
class PiecePort : public qzv::BytePort {
 public:
  PiecePort(StepClock& clock, std::deque<std::string> pieces) : clock_(clock), pieces_(std::move(pieces)) {}
  bool Write(std::string_view) override {
    // Nothing arrives before the request: the first piece is released by
    // the first wait.
    return true;
  }
  std::size_t Available() override { return ready_.size(); }
  std::string Read(std::size_t n) override {
    std::string out = ready_.substr(0, n);
    ready_.erase(0, out.size());
    return out;
  }
  void Purge() override { ready_.clear(); }
  bool WaitReadable(std::int64_t timeoutMs) override {
    if (pieces_.empty()) {
      clock_.now += std::max<std::int64_t>(timeoutMs, 0);
      return false;
    }
    ready_ += pieces_.front();
    pieces_.pop_front();
    clock_.now += 1;
    return true;
  }
  bool Close() override { return true; }

 private:
  StepClock& clock_;
  std::deque<std::string> pieces_;
  std::string ready_;
};

std::deque<std::string> Pieces(const std::string& bytes) {
  std::deque<std::string> pieces;
  if (bytes.empty()) {
    return pieces;
  }
  // The first byte chooses the piece size.
  const std::size_t size = 1 + static_cast<unsigned char>(bytes[0]) % 64;
  for (std::size_t at = 1; at < bytes.size(); at += size) {
    pieces.push_back(bytes.substr(at, size));
  }
  return pieces;
}

// A reading taken is a plausible one: finite angles within a turn and a
// distance within reach, whatever the bytes were.
void CheckAngles(const qzv::TTheodoliteServer& driver) {
  const double hz = driver.LastHz();
  const double v = driver.LastV();
  const double d = driver.LastSlopeDistance(false);
  if (!std::isfinite(hz) || !std::isfinite(v) || hz < 0 || hz > 360 || v < 0 || v > 360 ||
      !std::isfinite(d) || d < 0 || d > qzv::kMaxReadingDistance) {
    __builtin_trap();
  }
}

template <typename Driver>
void Exchange(const std::string& bytes) {
  StepClock clock;
  Driver driver("fuzz", true, 1);
  driver.SetClock(&clock);
  driver.AttachPort(std::make_unique<PiecePort>(clock, Pieces(bytes)));
  driver.command = "%R1Q,2108:1000,1";
  driver.Execute(500, qzv::kWaitGiveUp, qzv::kCaptionReceive);
  driver.LastHz();
  driver.LastV();
  driver.LastSlopeDistanceText(true);
  // The measuring operations read what is left of the bytes.
  if (driver.MeasureAngles()) {
    CheckAngles(driver);
  }
  const double d = driver.GetSlopeDistance();
  if (!std::isfinite(d) || (d > 0 && d > 2 * qzv::kMaxReadingDistance)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  qzv::ParseGeoComReply(bytes);
  qzv::ParseSokkiaReply(bytes);
  qzv::GeoComReplyComplete(bytes, "\r\n");
  // The settings texts and files the instrument layer reads.
  qzv::ParseCommSettings(bytes);
  qzv::ParseInstrumentSettings(bytes);
  const qzv::StringList lines = qzv::SplitText(bytes, "\n");
  qzv::PrismCorrections(qzv::PrismLibrary(qzv::ParseInstParams(lines)), "=");
  qzv::FindInstrumentLine(lines, "Leica", "24450");
  qzv::ListInstrumentNumbers(lines, "Leica", "TS30");
  qzv::WithInstrumentEntry(lines, bytes);
  // The instrument form reads both files and writes them back.
  const qzv::InstrumentFormValues form = qzv::InstrumentFormFromFiles(lines, lines);
  qzv::InstParamLines(qzv::FormInstParams(form));
  qzv::LibraryAfterClose(lines, form, true);
  qzv::FormCommError(form);
  Exchange<qzv::TLeicaTPS1200>(bytes);
  Exchange<qzv::TsokkiaSet>(bytes);
  return 0;
}
