// Distance and course on the sphere of the Earth. Points are longitude and latitude in degrees.
#pragma once

// Radius of the Earth's sphere in km.
constexpr double EARTH_RADIUS_KM = 6372.795491841688;

// Great-circle distance in km.
double GreatCircleDistance(double lon1, double lat1, double lon2, double lat2);

// Fills delta with the shorter of the two longitude differences (0 to 180 degrees); true when that
// shorter way runs westward from lon1 to lon2.
bool LongitudeDelta(double lon1, double lon2, double& delta);

// Fills deltaLon with the longitude difference of LongitudeDelta in radians and course with the
// initial course in radians (0 north, pi/2 east, pi south; negative towards the west); returns the
// central angle in radians.
double GreatCircleCourse(double lon1, double lat1, double lon2, double lat2, double& deltaLon,
                         double& course);
