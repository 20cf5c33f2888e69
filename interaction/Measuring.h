// The numbers of the measuring tool: the length of a measuring leg and the readout beside the
// pointer.
#pragma once
#include <string>
#include <vector>

constexpr double kKmToMiles = 0.621371192237333928;

// A point of a measuring leg in the leg's forms: of the drawing's longitude λ (longitude + 90) the
// form λ - 270, plus 360 when it falls below -180; of the drawing's latitude φ (latitude - 90) the
// form 90 - φ.
struct SLegPoint {
  double mLon = 0.0;
  double mLat = 0.0;
};
SLegPoint LegPointOfDrawing(double drawingLon, double drawingLat);
// The central angle in radians between two leg points (GreatCircleCourse) and, when course is not
// null, the initial course in radians.
double LegCentralAngle(const SLegPoint& from, const SLegPoint& to, double* course);

// The length in km of a leg from (lon1, lat1) to (lon2, lat2), globe points in degrees, as the leg
// measures it: the points as the measuring drawing holds them (longitude + 90, latitude - 90), kept
// by the leg in its forms (longitude - 270, plus 360 below -180; and 90 - latitude), the central
// angle between those (GreatCircleCourse) times the Earth's radius; never below 0. This is the
// great-circle distance of the two globe points.
double MeasureLegKm(double lon1, double lat1, double lon2, double lat2);

// The lines of the readout, top to bottom, from the total of the finished legs, the last finished
// leg and the length along the straight map lines, all in km: "Gesamt ..." always, "Letzte ..."
// with the option for legs (72), "Loxo. ..." with the option for lines (71). In miles the three
// values are converted and carry " Meilen"; a last leg below 1 (in the shown unit) is shown in
// metres of its km value.
std::vector<std::string> MeasureReadout(double totalKm, double lastKm, double alongLinesKm, bool miles,
                                        bool showLastLeg, bool showAlongLines);
