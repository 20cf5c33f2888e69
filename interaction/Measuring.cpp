#include "interaction/Measuring.h"

#include "base/CNumbers.h"
#include "graphics/GreatCircle.h"

namespace {

// A point of the measuring drawing in the leg's forms.
void LegForm(double lon, double lat, double* formLon, double* formLat) {
  const double drawingLon = lon + 90.0;
  const double drawingLat = lat - 90.0;
  *formLon = drawingLon - 270.0;
  if (*formLon < -180.0) *formLon += 360.0;
  *formLat = 90.0 - drawingLat;
}

// "%.<decimals>lf" of the value, locale-free.
std::string Fixed(double value, int decimals) { return cnum::FormatFixed(value, decimals); }

}  // namespace

double MeasureLegKm(double lon1, double lat1, double lon2, double lat2) {
  double l1, p1, l2, p2;
  LegForm(lon1, lat1, &l1, &p1);
  LegForm(lon2, lat2, &l2, &p2);
  double deltaLon = 0, course = 0;
  const double km = GreatCircleCourse(l1, p1, l2, p2, deltaLon, course) * EARTH_RADIUS_KM;
  return km < 0 ? 0 : km;
}

std::vector<std::string> MeasureReadout(double totalKm, double lastKm, double alongLinesKm, bool miles,
                                        bool showLastLeg, bool showAlongLines) {
  const double factor = miles ? kKmToMiles : 1.0;
  const std::string unit = miles ? " Meilen" : "km";
  const double total = totalKm * factor;
  const double last = lastKm * factor;
  std::vector<std::string> lines;
  lines.push_back("Gesamt " + Fixed(total, total >= 10 ? 2 : 3) + unit);
  if (showLastLeg) {
    if (last >= 10) lines.push_back("Letzte " + Fixed(last, 2) + unit);
    else if (last >= 1) lines.push_back("Letzte " + Fixed(last, 3) + unit);
    else lines.push_back("Letzte " + Fixed(lastKm * 1000.0, 1) + "m");
  }
  if (showAlongLines) lines.push_back("Loxo. " + Fixed(alongLinesKm * factor, 2) + unit);
  return lines;
}
