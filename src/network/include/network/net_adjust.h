#pragma once
// A text-driven network model on top of the least-squares engine: input
// lines, point names (unknown points first, then known points) and the
// abstract steps of a network adjustment.
#include <string_view>
#include <unordered_map>

#include "network/adjust_cal.h"

namespace qzv {

class TNetAdjust : public TadjustCal {
 public:
  TNetAdjust();
  explicit TNetAdjust(const StringList& source);

  StringList netLines;
  StringList names;  // unknown points sorted, then known points sorted
  int pointCount = 0;
  int knownCount = 0;
  bool firstFormation = false;

  // A derived class calls its own SetDefaults from its constructor (a base
  // constructor cannot reach the override).
  virtual void SetDefaults() = 0;
  virtual void PrepareNames() = 0;
  virtual void ParseObservations() = 0;
  virtual int ApproximateCoordinates() = 0;
  virtual void FormEquations() = 0;
  virtual void Adjust() = 0;

  // Position of the upper-cased name in names, −1 when absent.
  int IndexOfPoint(std::string_view name) const;
  // Orders names as unknown points then knownNames found in names; returns
  // the number of unknown points.
  int SplitKnownUnknown(const StringList& knownNames);

 protected:
  // Call after every change of names.
  void RebuildNameIndex();

 private:
  std::unordered_map<std::string, int> nameIndex_;
};

}  // namespace qzv
