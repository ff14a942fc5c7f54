#pragma once
// Leica motorised total stations over GeoCOM ASCII: TPS1000 (TCA2003,
// TCRA1102) and TPS1200 (TCA1201, TS15, TS30, TS50).

#include <string>

#include "instrument/theodolite_server.h"

namespace qzv {

// GeoCOM return codes the driver tells apart.
inline constexpr std::uint16_t kGeoComAccuracyWarning = 1284;  // values usable
inline constexpr std::uint16_t kGeoComAngleOnly = 1285;        // angles without a distance

class TLeicaTPS1000 : public TTheodoliteServer {
 public:
  TLeicaTPS1000(std::string name, bool canMeasure, std::int32_t timeoutSec);

  void ParseReply() override;
  bool MeasureAngles() override;
  bool MeasureDistance(std::uint8_t mode) override;
  bool MeasureCoordinates() override;
  double GetSlopeDistance() override;
  bool IsFaceLeft() override;
  void SetFace(bool faceLeft) override;
  bool GetATR() override;
  void SetATR(bool on) override;
  bool SwitchPower(bool on) override;
  bool TurnTo(int sense, double hz, double v) override;
  bool FineAim(double hzRange, double vRange) override;
  bool SearchTarget() override;
  bool ChangeFace() override;
  bool SetOrientation(double hz) override;
  coor_3 GetStation(const coor_3& current) override;
  bool SetStation(const coor_3& p, double hi) override;
  double GetReflectorHeight() override;
  bool SetReflectorHeight(double h) override;
  bool SetInstrumentHeight(double hi) override;
  double GetInstrumentHeight() override;
  coor_2 GetAtmosphere(const coor_2& current) override;
  void SetAtmosphere(double temperature, double pressure) override;
  bool ReadInstrumentInfo(bool flag) override;
  void Initialise() override;

 protected:
  bool ReplyComplete(const std::string& acc) const override;
  // True when the last reply carries a direction and a zenith angle.
  bool AnglesRead();
  // Differences of the TPS1200 family.
  virtual int AtrGetRpc() const { return 9019; }
  virtual int AtrSetRpc() const { return 9018; }
  // EDM mode for measuring prisms during fine aiming.
  virtual std::string PrismEdmMode() const { return "1"; }
};

class TLeicaTPS1200 : public TLeicaTPS1000 {
 public:
  using TLeicaTPS1000::TLeicaTPS1000;
  bool MeasureAngles() override;
  void Initialise() override;

 protected:
  int AtrGetRpc() const override { return 18006; }
  int AtrSetRpc() const override { return 18005; }
  std::string PrismEdmMode() const override { return "2"; }
};

}  // namespace qzv
