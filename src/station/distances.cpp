#include "station/distances.h"

#include <cmath>

#include "dms_math.h"
#include "foundation/angle.h"
#include "foundation/geometry.h"
#include "spread.h"
#include "station/directions.h"
#include "target_groups.h"

namespace qzv {

namespace {

constexpr double kKelvinOffset = 273.16;
constexpr double kPressureScale = 760.0 / 1013.25;

// Mean of one face's distance readings (only positive ones with
// positiveOnly); −1 when there is none.
double FaceMean(const TgeneralSurvey& t, int face, bool positiveOnly) {
  const int start = face * t.ValueCount() + t.dirCount + t.zenCount;
  double sum = 0;
  int used = 0;
  for (int k = 0; k < t.distCount; ++k) {
    const double d = t.values[start + k];
    if (!positiveOnly || d > 0) {
      sum += d;
      ++used;
    }
  }
  return used > 0 ? sum / used : -1;
}

TobsValue DistanceValue(const Tgeneral1Set& set, const TgeneralSurvey& t, bool correct, bool exclude) {
  TobsValue v;
  v.left = FaceMean(t, 0, exclude);
  v.right = FaceMean(t, 1, exclude);
  if (v.left > 0 && v.right > 0) {
    v.mean = (v.left + v.right) / 2;
  } else if (v.left > 0) {
    v.mean = v.left;
  } else if (v.right > 0) {
    v.mean = v.right;
  }
  if (correct) {
    // Only values that exist are corrected; −1 stays "cannot be formed".
    for (double* d : {&v.left, &v.right, &v.mean}) {
      if (*d > 0) {
        *d = CorrectedDistance(t.prismConst, set.scaleConstant, set.additiveConstant, t.pressure,
                               t.temperature, set.pressure, set.temperature, set.atmPressureFactor, *d);
      }
    }
  }
  return v;
}

}  // namespace

double AtmosphericRecorrection(double p0, double t0, double d, double p1, double t1, double factor) {
  if (p0 == p1 && t0 == t1) {
    return d;
  }
  const double k =
      (p1 / (1 + t1 / kKelvinOffset) - p0 / (1 + t0 / kKelvinOffset)) * factor / 10000 * kPressureScale;
  return d + k * d * 1e-6;
}

double CorrectedDistance(double prismConst, double scaleConst, double additiveConst, double p0, double t0,
                         double p1, double t1, double factor, double raw) {
  const double m = AtmosphericRecorrection(p0, t0, raw, p1, t1, factor);
  return prismConst / 1000 + m + additiveConst / 1000 + m * scaleConst / 1e6;
}

TobsValue ObservationValue(int setIndex, int position, int kind, bool correct, bool exclude,
                           const TstnSurveydata& data) {
  TobsValue v;
  if (setIndex < 0 || setIndex >= static_cast<int>(data.size())) {
    return v;
  }
  const Tgeneral1Set& set = data[setIndex];
  if (position < 0 || position >= static_cast<int>(set.points.size()) ||
      (exclude && set.setFlag == kFlagDiscarded)) {
    return v;
  }
  const TgeneralSurvey& t = set.points[position];
  const int n = t.ValueCount();
  if (static_cast<int>(t.values.size()) != 2 * n + 1) {
    return v;
  }
  switch (kind) {
    case kKindDirection:
      if ((!exclude || t.dirFlag != kFlagDiscarded) && t.dirCount >= 1) {
        v = {t.values[0], t.values[n], MeanDirection(t.values[0], t.values[n])};
        if (correct && t.prismOffset != 0) {
          const double s = ObservationValue(setIndex, position, kKindDistance, true, exclude, data).mean;
          const double z = ObservationValue(setIndex, position, kKindZenith, false, exclude, data).mean;
          const double across = s * std::sin(DmsToRad(z));
          if (s > 0 && z > 0 && across != 0) {
            const double e = t.prismOffset / 1000 / across;
            v = {AddAngleToDms(v.left, e), AddAngleToDms(v.right, e), AddAngleToDms(v.mean, e)};
          }
        }
      }
      break;
    case kKindZenith:
      if ((!exclude || t.zenFlag != kFlagDiscarded) && t.zenCount > 0) {
        v.left = t.values[t.dirCount];
        v.right = t.values[n + t.dirCount];
        v.mean = MeanZenith(v.left, v.right);
      }
      break;
    case kKindDistance:
      if ((!exclude || t.distFlag != kFlagDiscarded) && t.distCount > 0) {
        v = DistanceValue(set, t, correct, exclude);
      }
      break;
    default:
      break;
  }
  return v;
}

coor_2 HorizDistHeightDiff(double slope, double zenithDms, double heightOffset) {
  return SlopeReduce(slope, zenithDms, heightOffset);
}

TZsvydatas StationDistances(bool inclusive, const TstnSurveydata& data) {
  TZsvydatas out;
  for (const TtargetGroup& targetGroup : RecordsByTarget(inclusive, data)) {
    const std::int32_t p = targetGroup.pntIndex;
    TZsvy1pnt group;
    ForEachRecordOf(targetGroup, data, [&](int s, int pos, const TgeneralSurvey& t) {
      if (t.distCount == 0 || !FlagSelected(t.distFlag, inclusive)) {
        return;
      }
      const TobsValue d = ObservationValue(s, pos, kKindDistance, true, true, data);
      if (d.mean <= 0) {
        return;
      }
      group.push_back({p, s, pos, d.left, d.right, d.mean, data[s].instHeight, t.PrismHeight()});
    });
    out.push_back(std::move(group));
  }
  return out;
}

Tzdsvydatas StationZD(bool inclusive, const TstnSurveydata& data) {
  Tzdsvydatas out;
  for (const TtargetGroup& targetGroup : RecordsByTarget(inclusive, data)) {
    const std::int32_t p = targetGroup.pntIndex;
    Tzdvalues group;
    ForEachRecordOf(targetGroup, data, [&](int s, int pos, const TgeneralSurvey& t) {
      if (t.distCount == 0 || t.zenCount == 0 || !FlagSelected(t.distFlag, inclusive) ||
          !FlagSelected(t.zenFlag, inclusive)) {
        return;
      }
      const double slope = ObservationValue(s, pos, kKindDistance, true, true, data).mean;
      const double zenith = ObservationValue(s, pos, kKindZenith, false, true, data).mean;
      if (slope <= 0 || zenith < 0) {
        return;
      }
      TZDvalue v;
      v.pntIndex = p;
      v.setIndex = s;
      v.position = pos;
      v.instHeight = data[s].instHeight;
      v.prismHeight = static_cast<float>(t.PrismHeight());
      v.zenith = zenith;
      v.slopeDist = slope;
      const coor_2 r =
          HorizDistHeightDiff(slope, zenith, v.instHeight - v.prismHeight + t.prismOffsetV / 1000);
      v.horizDist = r.x;
      v.heightDiff = r.y;
      group.push_back(v);
    });
    out.push_back(std::move(group));
  }
  return out;
}

TsvydataLocations CheckDistances(double toleranceMm, const TZsvydatas& distances) {
  return FailingLocations(toleranceMm / 1000, DistanceGroups(distances));
}

TIntFloat2s StationMeanDistances(const TZsvydatas& distances) {
  return GroupTable(distances, [](const TZsvy1pnt& g) {
    return std::pair(GroupMean(g, [](const TZsvyvalue& v) { return v.mean; }),
                     g[0].instHeight - g[0].prismHeight);
  });
}

TIntFloat2s StationMeanZD(const Tzdsvydatas& zd) {
  return GroupTable(zd, [](const Tzdvalues& g) {
    return std::pair(GroupMean(g, [](const TZDvalue& v) { return v.horizDist; }),
                     GroupMean(g, [](const TZDvalue& v) { return v.heightDiff; }));
  });
}

}  // namespace qzv
