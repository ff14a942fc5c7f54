#pragma once
// The total-station interface: the request/reply exchange over the serial
// link, the reply value list every reading is taken from, the operations
// every driver implements, and the manual-entry fallbacks.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/types.h"
#include "instrument/clock.h"
#include "instrument/operator_prompts.h"
#include "instrument/series_comm.h"

namespace qzv {

// Wait modes of Execute and ReadReply.
inline constexpr std::uint8_t kWaitAsk = 0;     // ask the operator when the time-out passes
inline constexpr std::uint8_t kWaitKeep = 1;    // keep waiting without asking
inline constexpr std::uint8_t kWaitGiveUp = 2;  // give up without asking

// Return code of an exchange that brought no parsable reply.
inline constexpr std::uint16_t kNoReply = 65535;

inline constexpr const char* kCaptionReceive = "接收数据";

// What an instrument can read: angles in [0, 2π] rad, slope distances from
// 0 to 50 km (beyond any EDM), coordinates and heights within ±10,000 km.
// A reply with a reading outside these, or not a plain decimal number, is no
// reply.
inline constexpr double kMaxReadingDistance = 50000;    // m
inline constexpr double kMaxReadingCoordinate = 1.0e7;  // m

// The text of every "waited too long" question.
std::string WaitQuestionText(std::int32_t seconds);

class TTheodoliteServer : public Tseries_Comm {
 public:
  // name goes to maker; timeoutSec: reply time-out in seconds.
  TTheodoliteServer(std::string name, bool canMeasure, std::int32_t timeoutSec);
  ~TTheodoliteServer() override = default;

  // The operator who answers questions and prompts; not owned. Without one
  // every question is answered No and every prompt cancelled.
  void SetOperator(OperatorPrompts* prompts);
  OperatorPrompts& Operator() const;
  // The clock for pauses and deadlines; not owned. Reply waits block on the
  // port, so a clock that does not run by itself needs a port whose waits
  // move it.
  void SetClock(Clock* clock);
  Clock& TimeSource() const;

  // --- the exchange ---
  void SetFraming(std::string_view terminator, std::string_view prefix, std::string_view suffix);
  bool SendRequest(std::string_view text, bool addSuffix, bool addPrefix);
  bool SendCommand();
  // One exchange of command: returns returnCode, or -1 when nothing was
  // sent or no reply was to be read. Input left over from an earlier
  // exchange is discarded first; a reply given up on before its terminator
  // counts as none. delayMs (<= 0: 500) is the time the instrument is given
  // when no reply is read; a reply ends the wait as soon as it is complete.
  std::int32_t Execute(std::int32_t delayMs, std::uint8_t waitMode, const std::string& caption);
  std::string ReadReply(std::uint8_t waitMode, const std::string& caption);

  // --- the driver operations; here they do nothing and report failure ---
  virtual void ParseReply();
  virtual bool MeasureAngles() { return false; }
  virtual bool MeasureDistance(std::uint8_t mode);
  virtual bool Measure(bool withAngles, bool withDistance, const std::string& distMode);
  virtual bool MeasureCoordinates() { return false; }
  virtual double GetSlopeDistance() { return 0; }
  virtual bool IsFaceLeft() { return false; }
  virtual void SetFace(bool faceLeft);
  virtual bool GetATR() { return false; }
  virtual void SetATR(bool on);
  virtual bool SwitchPower(bool on);
  virtual bool TurnTo(int sense, double hz, double v);
  virtual bool FineAim(double hzRange, double vRange);
  virtual bool SearchTarget() { return false; }
  virtual bool ChangeFace() { return false; }
  virtual std::string ReturnCodeText(std::int32_t code);
  virtual bool SetOrientation(double hz);
  virtual coor_3 GetStation(const coor_3& current);
  virtual bool SetStation(const coor_3& p, double hi);
  virtual double GetReflectorHeight() { return 0; }
  virtual bool SetReflectorHeight(double h);
  virtual bool SetInstrumentHeight(double hi);
  virtual double GetInstrumentHeight() { return 0; }
  virtual void SetTargetPoint(const std::string& name, const coor_3& p);
  // x: temperature °C, y: pressure hPa; current is returned when unread.
  virtual coor_2 GetAtmosphere(const coor_2& current);
  virtual void SetAtmosphere(double temperature, double pressure);
  virtual bool ReadInstrumentInfo(bool flag);
  // Brings a freshly connected instrument into the state the driver
  // expects; runs right after the port has been opened.
  virtual void Initialise() {}

  // --- readings and manual entry ---
  bool MeasureAnglesOrAsk();
  bool MeasureDistanceOrAsk();
  double LastHz() const;  // d.ms
  double LastV() const;   // d.ms
  double LastSlopeDistance(bool corrected) const;
  std::string LastSlopeDistanceText(bool corrected) const;
  bool AskDirection();
  // check 0: any angle; 1: face right (180..360); 2: face left (0..180).
  bool AskZenith(std::uint8_t check);
  bool AskSlopeDistance();
  void SetPrismConstants(double additive, double scale);
  bool Disconnect();

  // State of the exchange and of the instrument (defaults per driver).
  std::uint16_t returnCode = kNoReply;
  bool canMeasure = false;
  bool readReply = true;
  std::string replyTerminator;
  std::string requestSuffix;
  std::string requestPrefix;
  std::string maker;
  std::string model;
  std::string serialNo;
  bool connected = false;
  std::int32_t halfTurnTime = 0;  // ms
  std::int32_t turnTime = 0;      // ms per revolution
  std::int32_t distanceWait = 0;  // ms
  double additiveConstant = 0;    // mm
  double scaleConstant = 0;       // ppm
  double atmConstant = 280;       // ppm
  double atmPressureFactor = 3876;
  std::string command;
  std::string reply;
  StringList replyValues;
  std::uint8_t measureMode = 0;
  std::int32_t timeoutSec = 0;
  // The last exchange brought a non-empty reply (its values are fresh).
  bool replyRead = false;

 protected:
  // True when acc holds a whole reply. The default: acc ends with the
  // terminator.
  virtual bool ReplyComplete(const std::string& acc) const;
  // command := request; Execute with the usual 500 ms, wait mode and caption.
  std::int32_t Request(const std::string& request, std::uint8_t waitMode = kWaitAsk,
                       const std::string& caption = kCaptionReceive);
  // A reply with return code 0 but fewer than count values is a failure:
  // returnCode becomes kNoReply. True when the reply is usable.
  bool RequireValues(std::size_t count);
  // Items first … first + count − 1 that the reply holds must be plain
  // decimal numbers within [lo, hi]; otherwise the reply is no reply
  // (returnCode kNoReply, no values). True when they are.
  bool RequireNumbers(std::size_t first, std::size_t count, double lo, double hi);
  bool RequireAngles(std::size_t first, std::size_t count);
  // The last reply was read and has at least count values (any return code).
  bool HasValues(std::size_t count) const { return replyRead && replyValues.size() >= count; }
  // Item i as a real, 0 when missing.
  double ItemFloat(std::size_t i) const;
  std::string Item(std::size_t i) const;
  // Sets item i (filling the list with empty items).
  void SetItem(std::size_t i, const std::string& value);

 private:
  bool AskAngle(const std::string& prompt, std::uint8_t check, double& rad);
  OperatorPrompts* prompts_ = nullptr;
  Clock* clock_ = nullptr;
};

// Writes an angle (radians) into the reply value list.
std::string FormatAngleValue(double rad);

// Corrects distance D measured with temperature T1, pressure P1 to T0, P0
// (°C, hPa); K: the instrument's pressure factor.
double AtmosphericRecorrection(double k, float t1, float p1, double d, float t0, float p0);

}  // namespace qzv
