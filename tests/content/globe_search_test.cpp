// The main globe object's place search against the fake content server: towns with umlauts found,
// listed and flown to; the altitude rule of the flight; texts that must stay one query value; and
// replies that are cut short, missing or of another kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Terrax.h"
#include "tests/content/GlobeDocuments.h"

namespace {

using fakeserver::Town;

Town MakeTown(const std::string& name, const char* country, uint32_t population, float lon, float lat) {
  Town t;
  t.name = name;
  t.country[0] = country[0];
  t.country[1] = country[1];
  t.population = population;
  t.longitude = lon;
  t.latitude = lat;
  return t;
}

class PlaceSearch : public globedocs::GlobeDocuments {
 protected:
  void SetUp() override {
    GlobeDocuments::SetUp();
    mServer.SetFind("M\xFCnchen", {MakeTown("M\xFCnchen", "GM", 1500000, 11.58f, 48.14f)});
    mServer.SetFind("K\xF6ln", {MakeTown("K\xF6ln (Stadtteil)", "SZ", 900, 8.5f, 47.3f),
                                MakeTown("K\xF6ln", "GM", 1080000, 6.96f, 50.94f)});
    mServer.SetFind("K\xF6lln", {MakeTown("K\xF6lln", "GM", 19999, 13.42f, 52.48f)});
  }

  void ExpectViewAt(double lon, double lat, double altitude) {
    float l = 0, b = 0;
    CenterLonLat(static_cast<float>(mGlobe->mRotX), static_cast<float>(mGlobe->mRotY), &l, &b);
    EXPECT_NEAR(l, lon, 1e-4);
    EXPECT_NEAR(b, lat, 1e-4);
    EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, altitude);
  }
};

TEST_F(PlaceSearch, FindsMuenchenAndKoelnAndFliesThere) {
  mGlobe->PlaceSearch("m\xFCnchen");
  // The worker stops before the request; the text goes with its first letter upper-cased.
  EXPECT_EQ(globedocs::Targets(mServer, "/"), (std::vector<std::string>{"/cgi-bin/segloader8t?find=M%FCnchen"}));
  EXPECT_EQ(mGlobe->mTextureThread.Stops(), 1);
  EXPECT_EQ(ListOf("Suchlist"), (std::vector<std::string>{"M\xFCnchen (Deutschland) \xFC" "ber 1 Million Einwohner"}));
  EXPECT_EQ(StringOf("SuchErgAnzStr"), "Anzahl gefundenener Orte:1");
  EXPECT_EQ(globedocs::Switches(), (std::vector<std::string>{"+SuchlistKnot"}));
  ASSERT_TRUE(mGlobe->SelectSearchResult(0));
  ExpectViewAt(11.58, 48.14, 100);

  // German towns first: the large one in row 0; a view below 100 km keeps its altitude.
  mGlobe->PlaceSearch("K\xF6ln");
  EXPECT_EQ(ListOf("Suchlist"), (std::vector<std::string>{"K\xF6ln (Deutschland) \xFC" "ber 1 Million Einwohner",
                                                         "K\xF6ln (Stadtteil) (Schweiz) weniger als 20.000 Einwohner"}));
  EXPECT_EQ(StringOf("SuchErgAnzStr"), "Anzahl gefundenener Orte:2");
  gContext.gZoomDistanceKm = 30;
  ASSERT_TRUE(mGlobe->SelectSearchResult(0));
  ExpectViewAt(6.96, 50.94, 30);
  // A small place takes the view down to 40 km, but not up from 30.
  ASSERT_TRUE(mGlobe->SelectSearchResult(1));
  ExpectViewAt(8.5, 47.3, 30);
  mGlobe->PlaceSearch("k\xF6lln");
  gContext.gZoomDistanceKm = 500;
  ASSERT_TRUE(mGlobe->SelectSearchResult(0));
  ExpectViewAt(13.42, 52.48, 40);
  // Rows outside the result move nothing.
  for (int row : {-1, 1, 99}) EXPECT_FALSE(mGlobe->SelectSearchResult(row)) << row;
  ExpectViewAt(13.42, 52.48, 40);
}

TEST_F(PlaceSearch, ATextThatStructuresAQueryStaysOneValue) {
  const std::string text = "Bad&x=1?y#z \"quoted\" 'a' \x01\x7F%41";
  mServer.SetFind(text, {MakeTown("Treffer", "AU", 25000, 14.3f, 48.3f)});
  mGlobe->PlaceSearch(text.c_str());
  const std::vector<fakeserver::Request> requests = mServer.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/cgi-bin/segloader8t");
  EXPECT_EQ(requests[0].query, "find=Bad%26x%3D1%3Fy%23z%20%22quoted%22%20%27a%27%20%01%7F%2541");
  EXPECT_EQ(ListOf("Suchlist"), (std::vector<std::string>{"Treffer (\xD6sterreich) \xFC" "ber 20.000 Einwohner"}));
}

TEST_F(PlaceSearch, RepliesCutShortMissingOrOfAnotherKind) {
  mServer.SetFind("Ulm", {MakeTown("Ulm", "GM", 120000, 10, 48.4f), MakeTown("Ulmen", "GM", 3000, 7, 50.2f)});
  // Cut inside the second record: the first is listed.
  mServer.AddFault({"/cgi-bin/segloader8t?find=", fakeserver::FaultKind::Truncate, 12 + 32 + 3 + 10, 1});
  mGlobe->PlaceSearch("ulm");
  EXPECT_EQ(ListOf("Suchlist"), (std::vector<std::string>{"Ulm (Deutschland) \xFC" "ber 100.000 Einwohner"}));
  EXPECT_EQ(StringOf("SuchErgAnzStr"), "Anzahl gefundenener Orte:1");
  EXPECT_FALSE(mGlobe->SelectSearchResult(1));
  // No reply, and a reply of another type: the list is empty and the count stays.
  mServer.AddFault({"/cgi-bin/segloader8t?find=", fakeserver::FaultKind::Status, 500, 1});
  mGlobe->PlaceSearch("ulm");
  EXPECT_TRUE(ListOf("Suchlist").empty());
  EXPECT_EQ(StringOf("SuchErgAnzStr"), "Anzahl gefundenener Orte:1");
  EXPECT_FALSE(mGlobe->SelectSearchResult(0));
  mServer.AddFault({"/cgi-bin/segloader8t?find=", fakeserver::FaultKind::WrongType, 1, 1});
  mGlobe->PlaceSearch("ulm");
  EXPECT_TRUE(ListOf("Suchlist").empty());
  // Nothing found: an empty list and the count 0.
  mGlobe->PlaceSearch("Nirgendwo");
  EXPECT_TRUE(ListOf("Suchlist").empty());
  EXPECT_EQ(StringOf("SuchErgAnzStr"), "Anzahl gefundenener Orte:0");
  // A town whose place lies on no globe is listed but moves nothing.
  mServer.SetFind("Irgendwo", {MakeTown("Irgendwo", "XE", 100, 1e30f, 400)});
  mGlobe->PlaceSearch("Irgendwo");
  EXPECT_EQ(ListOf("Suchlist"), (std::vector<std::string>{"Irgendwo (unbekannt (XE)) weniger als 20.000 Einwohner"}));
  const double rotX = mGlobe->mRotX, rotY = mGlobe->mRotY;
  EXPECT_FALSE(mGlobe->SelectSearchResult(0));
  EXPECT_EQ(mGlobe->mRotX, rotX);
  EXPECT_EQ(mGlobe->mRotY, rotY);
}

}  // namespace
