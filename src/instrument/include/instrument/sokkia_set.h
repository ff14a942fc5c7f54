#pragma once
// Sokkia SET2C and SET1X: not motorised; the driver reads angles and
// distances and sets circle, station, heights, atmosphere and a stake-out
// point.

#include <string>

#include "instrument/theodolite_server.h"

namespace qzv {

class TsokkiaSet : public TTheodoliteServer {
 public:
  TsokkiaSet(std::string name, bool canMeasure, std::int32_t timeoutSec);

  void ParseReply() override;
  bool MeasureAngles() override;
  bool MeasureDistance(std::uint8_t mode) override;
  bool Measure(bool withAngles, bool withDistance, const std::string& distMode) override;
  bool MeasureCoordinates() override;
  bool IsFaceLeft() override;
  bool SetOrientation(double hz) override;
  coor_3 GetStation(const coor_3& current) override;
  bool SetStation(const coor_3& p, double hi) override;
  double GetReflectorHeight() override;
  bool SetReflectorHeight(double h) override;
  bool SetInstrumentHeight(double hi) override;
  double GetInstrumentHeight() override;
  void SetTargetPoint(const std::string& name, const coor_3& p) override;
  coor_2 GetAtmosphere(const coor_2& current) override;
  void SetAtmosphere(double temperature, double pressure) override;
  bool ReadInstrumentInfo(bool flag) override;

  // Code of the current request before sending, code word of the reply
  // after parsing.
  std::string replyCode;

 private:
  // A request that reads values.
  void Read(const std::string& request);
  // A request that only sets values (no reply).
  void Send(const std::string& request);
  // Reads the height and atmosphere record; true with its four fields.
  bool ReadHeightsAndAtmosphere();
  // Writes the height and atmosphere record from four fields.
  void WriteHeightsAndAtmosphere(const std::string& hi, const std::string& hr, const std::string& t,
                                 const std::string& p, const std::string& tail);
};

}  // namespace qzv
