#pragma once
// Plane surveying geometry. x north, y east (m); azimuths in radians in
// [0, 2π), clockwise from +x. A polar result is (distance, azimuth).

#include "foundation/points.h"
#include "foundation/types.h"

namespace qzv {

double NaNValue();
bool IsNanValue(double v);  // true for NaN only, not for infinities
bool IsNumber(double v);

coor_2 PolarOf(double dx, double dy);
double Azimuth(double dx, double dy);
coor_2 Inverse(const coor_2& p1, const coor_2& p2);
coor_2 InverseXY(double x1, double y1, double x2, double y2);
coor_2 PointInverse(const TGSIPoint& a, const TGSIPoint& b);
coor_2 PolarPoint(const coor_2& p, double azimuth, double distance);
coor_3 TraverseStep(const coor_3& s, double turn, double distance);
coor_3 OffsetPoint(const coor_3& s, double along, double offset);
// x is NaN when the circles do not cut.
coor_2 DistanceIntersection(const coor_2& p1, const coor_2& p2, bool rightSide, double d1, double d2);
// (0, 0) for parallel lines.
coor_2 LineIntersection(const coor_3& l1, const coor_3& l2);
coor_2 Resection(const coor_2& a, const coor_2& b, const coor_2& c, double angleAB, double angleBC);
// (horizontal distance, height difference) from slope distance S (m), zenith
// distance (d.ms) and instrument height minus prism height (m). The height
// difference includes the earth's curvature, EarthCurvature(hd).
coor_2 SlopeReduce(double slope, double zenithDms, double heightOffset);
// How far the level surface falls below the horizon at horizontal distance
// hd (m): hd²/2R.
double EarthCurvature(double hd);
// Standard error (mm) of distance D (m) from a (mm) and b (ppm).
double AccuracyOf(int mode, double a, double b, double distance);

}  // namespace qzv
