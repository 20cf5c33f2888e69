/*
 * Turns the end points of a leg into a great-circle length and formats the readout. MeasureLegKm
 * shifts globe degrees into the drawing's angles, LegPointOfDrawing converts them to the leg's
 * forms, and LegCentralAngle supplies the angle that is multiplied by the Earth's radius.
 */
#include "interaction/Measuring.h"

#include "base/CNumbers.h"
#include "graphics/GreatCircle.h"

namespace {

// "%.<decimals>lf" of the value, locale-free.
std::string Fixed(double value, int decimals) { return cnum::FormatFixed(value, decimals); }

}  // namespace

// Longitude 10, latitude 50 is held by the drawing as 100, -40 and becomes -170, 130. Counted over
// the pole that is the same place on the globe, so distances are unchanged.
SLegPoint LegPointOfDrawing(double drawingLon, double drawingLat) {
  SLegPoint p;
  p.mLon = drawingLon - 270.0;
  if (p.mLon < -180.0) p.mLon += 360.0;
  p.mLat = 90.0 - drawingLat;
  return p;
}

double LegCentralAngle(const SLegPoint& from, const SLegPoint& to, double* course) {
  double deltaLon = 0, kappa = 0;
  const double theta = GreatCircleCourse(from.mLon, from.mLat, to.mLon, to.mLat, deltaLon, kappa);
  if (course) *course = kappa;
  return theta;
}

double MeasureLegKm(double lon1, double lat1, double lon2, double lat2) {
  const double km = LegCentralAngle(LegPointOfDrawing(lon1 + 90.0, lat1 - 90.0),
                                    LegPointOfDrawing(lon2 + 90.0, lat2 - 90.0), nullptr) *
                    EARTH_RADIUS_KM;
  return km < 0 ? 0 : km;
}

std::vector<std::string> MeasureReadout(double totalKm, double lastKm, double alongLinesKm, bool miles,
                                        bool showLastLeg, bool showAlongLines) {
  const double factor = miles ? kKmToMiles : 1.0;
  const std::string unit = miles ? " Meilen" : "km";
  const double total = totalKm * factor;
  const double last = lastKm * factor;
  std::vector<std::string> lines;
  // Small totals get a third decimal: 9.5 km reads "9.500km", 12.5 km "12.50km".
  lines.push_back("Gesamt " + Fixed(total, total >= 10 ? 2 : 3) + unit);
  if (showLastLeg) {
    // In miles, a leg of 0.8 km is about 0.497, below 1, and so reads "800.0m".
    if (last >= 10) lines.push_back("Letzte " + Fixed(last, 2) + unit);
    else if (last >= 1) lines.push_back("Letzte " + Fixed(last, 3) + unit);
    else lines.push_back("Letzte " + Fixed(lastKm * 1000.0, 1) + "m");
  }
  if (showAlongLines) lines.push_back("Loxo. " + Fixed(alongLinesKm * factor, 2) + unit);
  return lines;
}
