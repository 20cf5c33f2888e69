// The measuring tool's numbers: leg lengths along great circles and the readout beside the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GreatCircle.h"
#include "interaction/Measuring.h"
#include "tests/base/LocaleGuard.h"

using Lines = std::vector<std::string>;

TEST(Measuring, LegLengthIsTheGreatCircleDistance) {
  const struct {
    const char* what;
    double lon1, lat1, lon2, lat2, km;
  } cases[] = {
      {"Berlin - Paris", 13.405, 52.52, 2.3522, 48.8566, 877.71},
      {"Paris - Berlin", 2.3522, 48.8566, 13.405, 52.52, 877.71},
      {"a quarter of the equator", 0, 0, 90, 0, 10010.36},
      {"across the date line", 179, 0, -179, 0, 222.45},
      {"across the date line, north", 170, 60, -170, 60, 1108.02},
      {"the same point", 10, 20, 10, 20, 0},
      {"pole to pole", 0, 90, 0, -90, 20020.73},
      {"antipodes on the equator", -90, 0, 90, 0, 20020.73},
      {"along a meridian", 7, 10, 7, 11, 111.23},
      {"from the west edge", -180, 45, -170, 45, 785.99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double km = MeasureLegKm(c.lon1, c.lat1, c.lon2, c.lat2);
    // Within a metre: the leg's forms and the acos near its ends cost a few decimals.
    EXPECT_NEAR(km, GreatCircleDistance(c.lon1, c.lat1, c.lon2, c.lat2), 1e-3);
    EXPECT_NEAR(km, c.km, 0.01 + c.km * 1e-4);
  }
  // Berlin - Paris in miles: about 545.
  EXPECT_NEAR(MeasureLegKm(13.405, 52.52, 2.3522, 48.8566) * kKmToMiles, 545.38, 0.01);
}

TEST(Measuring, ReadoutLines) {
  const double quarter = MeasureLegKm(0, 0, 90, 0);
  const struct {
    double total, last, along;
    bool miles, legs, lines;
    Lines want;
  } cases[] = {
      {quarter, quarter, 0, false, true, false, {"Gesamt 10010.36km", "Letzte 10010.36km"}},
      {quarter, quarter, 0, true, true, false, {"Gesamt 6220.15 Meilen", "Letzte 6220.15 Meilen"}},
      {quarter, quarter, 0, false, false, false, {"Gesamt 10010.36km"}},
      {9.5, 0.5, 0, false, true, false, {"Gesamt 9.500km", "Letzte 500.0m"}},
      {9.5, 0.5, 0, true, true, false, {"Gesamt 5.903 Meilen", "Letzte 500.0m"}},
      {12.0, 5.0, 0, false, true, false, {"Gesamt 12.00km", "Letzte 5.000km"}},
      {12.0, 1.0, 0, false, true, false, {"Gesamt 12.00km", "Letzte 1.000km"}},
      {12.0, 1.5, 0, true, true, false, {"Gesamt 7.456 Meilen", "Letzte 1500.0m"}},
      {0, 0, 0, false, true, true, {"Gesamt 0.000km", "Letzte 0.0m", "Loxo. 0.00km"}},
      {100, 10, 111.2262638888889, false, false, true, {"Gesamt 100.00km", "Loxo. 111.23km"}},
      {100, 10, 111.2262638888889, true, true, true,
       {"Gesamt 62.14 Meilen", "Letzte 6.214 Meilen", "Loxo. 69.11 Meilen"}},
  };
  for (const auto& c : cases) {
    Lines got = MeasureReadout(c.total, c.last, c.along, c.miles, c.legs, c.lines);
    EXPECT_EQ(got, c.want) << c.total << " " << c.last << " miles " << c.miles;
  }
}

TEST(Measuring, ReadoutIgnoresAGermanLocale) {
  GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "de_DE.UTF-8 missing";
  EXPECT_EQ(MeasureReadout(9.5, 0.5, 1.25, false, true, true), (Lines{"Gesamt 9.500km", "Letzte 500.0m", "Loxo. 1.25km"}));
}
