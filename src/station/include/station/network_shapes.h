#pragma once
// Station results turned into the shapes the network functions use: station
// blocks of the network text ("L" direction, "S" horizontal distance, "H"
// height difference lines), merged blocks, local points and the
// observations other stations made back to a station.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/points.h"
#include "foundation/types.h"

namespace qzv {

// One results section per station file ("@" line first).
using TstnResults = std::vector<StringList>;
// The results sections of several files of one and the same station.
using TstnShapes = std::vector<StringList>;

struct TstnTgtpoint {
  bool hasDist = false;
  bool hasDir = false;
  bool hasHeight = false;
  double dist = 0;  // m
  double dir = 0;   // rad
  double dh = 0;    // m
};
using TstntgtPoints = std::vector<TstnTgtpoint>;

StringList StationBlock(const StringList& section);
// One block from several files of the same station: directions brought onto
// the most frequent point and averaged with their counts as weights,
// distances and height differences averaged likewise.
StringList MergeStationBlocks(const TstnShapes& shapes);
StringList NetworkFromStations(const TstnResults& results);
// The block of a station, or an empty list.
StringList FindStationBlock(const StringList& network, std::string_view station);
// The station (code 77) then its targets with local coordinates; the first
// target with direction and distance is turned to orientation (rad) unless
// orientation is negative.
TGSIPoints BlockToLocalPoints(const StringList& block, double x, double y, double h, double orientation);
StringList PlaneNetworkText(const StringList& network);
StringList HeightNetworkText(const StringList& network);

struct FoundObservation {
  double horizDist = 0;   // m
  double heightDiff = 0;  // m
  bool found = false;
};
FoundObservation FindObservationOf(std::string_view pointName, const StringList& section);
// (horizontal distance, height difference) observed towards thisStation by
// every station file of targetStation in dir, in listing order.
coor_2s ReverseObservations(std::string_view targetStation, std::string_view thisStation,
                            const std::string& dir);

StringList SubNetToLines(std::string_view name, const TGSIPoints& points);

}  // namespace qzv
