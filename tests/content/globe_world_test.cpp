// The globe's documents and place search against the fake content server serving the small demo
// world: its documents open on the globe with their patches over their regions and their legends,
// and its towns are found and flown to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Terrax.h"
#include "tests/content/GlobeDocuments.h"
#include "tests/tools/SmallWorld.h"
#include "tools/world/Render.h"

namespace {

class WorldDocuments : public globedocs::GlobeDocuments {
 protected:
  void SetUp() override {
    GlobeDocuments::SetUp();
    std::string error;
    const std::string folder = CachedSmallWorld(&error);
    world::ReleaseRenderCaches();  // the fonts of a world made here
    ASSERT_FALSE(folder.empty()) << error;
    ASSERT_TRUE(mServer.SetWorld(folder, &error)) << error;
  }
};

double Degrees(double radians) { return radians * 180 / M_PI; }

TEST_F(WorldDocuments, TheDemoWorldsDocumentsOpenOnTheGlobe) {
  // The default edition, Nordrhein-Westfalen.
  mGlobe->mEditionAtlasCode = 100032;
  mGlobe->mSaveAtlasCode = 100755;
  mGlobe->ScanDocumentFolder();
  const size_t listed = mGlobe->mDocumentLists.mDokulistRows.size();
  ASSERT_GE(listed, 3u);
  for (size_t row = 0; row < listed; ++row) {
    ASSERT_TRUE(mGlobe->ActivateDokulistRow(static_cast<int>(row)));
    const CDocumentInfo& d = mGlobe->mActiveDocument;
    SCOPED_TRACE(d.mName);
    ASSERT_GE(d.mFileCount, 1);
    ASSERT_EQ(mGlobe->mDocumentPatches.size(), static_cast<size_t>(d.mFileCount));
    EXPECT_NE(mGlobe->mLegendPatch, nullptr);
    const SLatLonBox& box = mGlobe->mDocumentPatches[0]->mLatLonBox;
    EXPECT_NEAR(Degrees(box.mNorth), std::max(d.mLat1, d.mLat2), 1e-6);
    EXPECT_NEAR(Degrees(box.mSouth), std::min(d.mLat1, d.mLat2), 1e-6);
    EXPECT_NEAR(Degrees(box.mEast), std::max(d.mLon1, d.mLon2), 1e-6);
    EXPECT_NEAR(Degrees(box.mWest), std::min(d.mLon1, d.mLon2), 1e-6);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WorldDocuments, TheDemoWorldsTownsAreFoundAndFlownTo) {
  mGlobe->PlaceSearch("berlin");
  ASSERT_FALSE(ListOf("Suchlist").empty());
  EXPECT_EQ(ListOf("Suchlist")[0].rfind("Berlin (Deutschland) ", 0), 0u) << ListOf("Suchlist")[0];
  ASSERT_TRUE(mGlobe->SelectSearchResult(0));
  float lon = 0, lat = 0;
  CenterLonLat(static_cast<float>(mGlobe->mRotX), static_cast<float>(mGlobe->mRotY), &lon, &lat);
  EXPECT_NEAR(lon, 13.4, 0.2);
  EXPECT_NEAR(lat, 52.5, 0.2);
  EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, 100);
}

}  // namespace
