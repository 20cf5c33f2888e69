// The numbers and names of a document's activation: the flight to its region, the server paths and
// cache keys of its files, the default legend name, the transparency box's title, and the legend
// picture's texture, layout and scrolling.
#include "content/DocumentActivation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/DocumentInfo.h"

namespace {

CDocumentInfo Region(double lon1, double lat1, double lon2, double lat2) {
  CDocumentInfo d;
  d.mLon1 = lon1;
  d.mLat1 = lat1;
  d.mLon2 = lon2;
  d.mLat2 = lat2;
  return d;
}

TEST(DocumentFlight, TargetAltitudeAndSteps) {
  struct Case {
    const char* what;
    CDocumentInfo document;
    double lon, lat, altitude;  // where the view is
    double targetLon, targetLat, h;
    int climbSteps;
    double climb, descent;
  } cases[] = {
      // 2 degrees of latitude give 300 km; cos 49 x 2 degrees of longitude only 197.
      {"a small region", Region(10, 50, 12, 48), 11, 49, 300, 11, 49, 300, 0, 0, 0},
      {"one point", Region(7, 51, 7, 51), 7, 51, 1000, 7, 51, 0.2, 0, 0, (1000 - 0.2) / 100},
      {"90 degrees of latitude", Region(0, -45, 10, 45), 5, 0, 12800, 5, 0, 12800, 0, 0, 0},
      // From 20 E 0 N at 500 km: the peak is 200 x |49 - 0| = 9800, held at 8000.
      {"a long way climbs first", Region(10, 50, 12, 48), 20, 0, 500, 11, 49, 300, 50, (8000 - 500) / 50.0,
       (8000 - 300) / 50.0},
      // From the same place at 9000 km the peak lies below: 100 descending steps.
      {"a long way from high up", Region(10, 50, 12, 48), 20, 0, 9000, 11, 49, 300, 0, 0, (9000 - 300) / 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SDocumentFlight f = PlanDocumentFlight(c.document, c.lon, c.lat, c.altitude);
    EXPECT_DOUBLE_EQ(f.mTargetLon, c.targetLon);
    EXPECT_DOUBLE_EQ(f.mTargetLat, c.targetLat);
    EXPECT_NEAR(f.mAltitude, c.h, 1e-9);
    EXPECT_DOUBLE_EQ(f.mLonStep, (c.targetLon - c.lon) / 100);
    EXPECT_DOUBLE_EQ(f.mLatStep, (c.targetLat - c.lat) / 100);
    EXPECT_EQ(f.mClimbSteps, c.climbSteps);
    EXPECT_NEAR(f.mClimb, c.climb, 1e-9);
    EXPECT_NEAR(f.mDescent, c.descent, 1e-9);
    // The flight ends at the region's altitude.
    const double end = c.altitude + f.mClimbSteps * f.mClimb - (100 - f.mClimbSteps) * f.mDescent;
    EXPECT_NEAR(end, f.mAltitude, 1e-6);
  }
}

TEST(DocumentFlight, SmallRegionsLowerTheZoomMinimum) {
  struct Case {
    int mapType;
    double h;
    int zoomMin, expected;
  } cases[] = {
      {0, 30.7, 40, 30}, {0, 40, 40, 40},  {6, 12, 40, 12}, {1, 14.9, 0, 14},
      {1, 15, 0, 0},     {1, 30, 40, 40},  {2, 5, 40, 40},  {0, 0.2, 40, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DocumentZoomMin(c.mapType, c.h, c.zoomMin), c.expected) << c.mapType << " " << c.h;
}

TEST(DocumentNames, ServerPathsAndCacheKeys) {
  EXPECT_EQ(DescriptorServerPath("100031_012_3a_karte"), "kmz-100031/100031_012_3a_karte/100031_012_3a_karte.txt");
  // Regional documents lie in the regional atlas's folder.
  EXPECT_EQ(DescriptorServerPath("100756_003_1_hessen"), "kmz-100750/100756_003_1_hessen/100756_003_1_hessen.txt");
  EXPECT_EQ(PictureServerPath("100031_012_3a_karte", "100031_012_3a_karte.jpg"),
            "kmz-100031/100031_012_3a_karte/100031_012_3a_karte.jpg");
  EXPECT_EQ(PictureServerPath("100756_003_1_hessen", "100031_shared.jpg"),
            "kmz-100031/100756_003_1_hessen/100031_shared.jpg");
  // A picture whose name begins with no number lies in its document's atlas.
  EXPECT_EQ(PictureServerPath("100031_012_3a_karte", "karte.jpg"), "kmz-100031/100031_012_3a_karte/karte.jpg");
  EXPECT_EQ(LegendServerPath("100751_002_1_bayern", "100751_2_1_leg.jpg"), "Leg-100750/100751_2_1_leg.jpg");
  // Names from the file list and the descriptors stay one value of the request.
  EXPECT_EQ(PictureServerPath("100031_a&b", "x?y#z w%.jpg"), "kmz-100031/100031_a%26b/x%3Fy%23z%20w%25.jpg");
  EXPECT_EQ(LegendServerPath("100031_a", "l=g\xFC.jpg"), "Leg-100031/l%3Dg%FC.jpg");

  const std::string folder = "/home/u/Karten";
  EXPECT_EQ(DocumentFolderKey(folder, "100031_k"), "/home/u/Karten\\100031_k");
  EXPECT_EQ(DescriptorKey(folder, "100031_k"), "/home/u/Karten\\100031_k\\100031_k.txt");
  EXPECT_EQ(PictureKey(folder, "100031_k", "b.jpg"), "/home/u/Karten\\100031_k\\b.jpg");
  EXPECT_EQ(LegendKey(folder, "l.jpg"), "/home/u/Karten\\Legende\\l.jpg");
}

TEST(DocumentNames, DefaultLegendName) {
  struct Case {
    const char* file;
    const char* legend;  // null: none
  } cases[] = {
      {"100031_012_3a_karte", "100031_12_3a_leg.jpg"},
      {"100031_karte", "100031_karte_leg.jpg"},
      {"100031_012_", "100031_12_leg.jpg"},
      {"100031_012_3-b", "100031_12_3-b_leg.jpg"},
      {"100755_005_1_nrw", "100755_05_1_leg.jpg"},
      {"100031_012_Karte", "100031_12_leg.jpg"},
      {"100031_007_03_x", "100031_07_3_leg.jpg"},
      {"karte", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::string legend = "unchanged";
    EXPECT_EQ(DefaultLegendName(c.file, &legend), c.legend != nullptr) << c.file;
    if (c.legend) {
      EXPECT_EQ(legend, c.legend) << c.file;
    }
  }
}

TEST(DocumentNames, TranspTitle) {
  CDocumentInfo d;
  d.mName = std::string(37, 'a');
  EXPECT_EQ(TranspTitle(d), d.mName);
  d.mName = std::string(38, 'b');
  EXPECT_EQ(TranspTitle(d), std::string(38, 'b') + "...");
  d.mName = std::string(30, 'c') + std::string(20, 'd');
  EXPECT_EQ(TranspTitle(d), std::string(30, 'c') + std::string(8, 'd') + "...");
  d.mName.clear();
  EXPECT_EQ(TranspTitle(d), "");
}

TEST(LegendPicture, TextureSizes) {
  struct Case {
    int w, h, tw, th;
  } cases[] = {
      {1500, 800, 1024, 512}, {2048, 64, 2048, 64}, {5000, 3000, 2048, 2048}, {63, 40, 64, 64},
      {1, 1, 64, 64},         {128, 127, 128, 64},  {600, 1000, 512, 512},
  };
  for (const Case& c : cases) {
    const SLegendTexture t = LegendTextureSize(c.w, c.h);
    EXPECT_EQ(t.mWidth, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(t.mHeight, c.th) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(t.mScaleX, static_cast<float>(c.w) / c.tw);
    EXPECT_FLOAT_EQ(t.mScaleY, static_cast<float>(c.h) / c.th);
  }
  const SLegendTexture t = LegendTextureSize(1500, 800);
  EXPECT_FLOAT_EQ(t.mScaleX, 1500.0f / 1024);
  EXPECT_FLOAT_EQ(t.mScaleY, 1.5625f);
}

// A legend of picture w x h in a client area of 640 x 416 (480 less the interface bar).
SLegendFrame Frame(int mode, int w, int h, float aspectFactor = 1) {
  const SLegendTexture t = LegendTextureSize(w, h);
  SLegendFrame f;
  f.mMode = mode;
  f.mRectWidth = static_cast<float>(t.mWidth);
  f.mRectHeight = static_cast<float>(t.mHeight);
  f.mTexScaleX = t.mScaleX;
  f.mTexScaleY = t.mScaleY;
  f.mPictureAspect = static_cast<float>(w) / h;
  f.mAspectFactor = aspectFactor;
  f.mClientWidth = 640;
  f.mClientHeight = 416;
  return f;
}

TEST(LegendPicture, Layout) {
  struct Case {
    const char* what;
    SLegendFrame frame;
    bool portrait;
    float x, y, drawnWidth, drawnHeight;
  } cases[] = {
      // Aspect 1.875: fitted into half the area, 320 wide, in the picture's own proportions.
      {"landscape fitted", Frame(2, 1500, 800), false, 0, 0, 320, 320 * 800 / 1500.0f},
      // Aspect 0.4 is not above 0.4: the whole height, flush right.
      {"portrait fitted", Frame(2, 400, 1000), true, 640 - 416 * 0.4f, 0, 416 * 0.4f, 416},
      // The document's aspect 4:1 against the picture's 2:1 halves the height.
      {"document aspect", Frame(2, 1200, 600, 2.0f / 4.0f), false, 0, 0, 320, 80},
      // Large: natural size when the fitted scale is 0.5 or more, else half size.
      {"large natural", Frame(3, 300, 200), false, 0, 0, 300, 200},
      {"large halved", Frame(3, 1500, 800), false, 0, 0, 750, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SLegendPlacement p = PlaceLegend(c.frame);
    EXPECT_EQ(p.mPortrait, c.portrait);
    EXPECT_NEAR(p.mX, c.x, 0.01);
    EXPECT_NEAR(p.mY, c.y, 0.01);
    EXPECT_NEAR(c.frame.mRectWidth * p.mZoomX, c.drawnWidth, 0.01);
    EXPECT_NEAR(c.frame.mRectHeight * p.mZoomY, c.drawnHeight, 0.01);
  }
  // The 1500 x 800 legend of the fitted mode: zoom 320 / 1024 across.
  const SLegendPlacement p = PlaceLegend(Frame(2, 1500, 800));
  EXPECT_FLOAT_EQ(p.mZoomX, 320.0f / 1024);
  // Offsets move the large legend: landscape along x, portrait along y from the top.
  SLegendFrame shifted = Frame(3, 1500, 800);
  shifted.mOffsetX = -100;
  shifted.mOffsetY = -7;
  EXPECT_FLOAT_EQ(PlaceLegend(shifted).mX, -100);
  EXPECT_FLOAT_EQ(PlaceLegend(shifted).mY, -7);
  SLegendFrame tall = Frame(3, 300, 2000);
  tall.mOffsetY = -50;
  const SLegendPlacement t = PlaceLegend(tall);
  EXPECT_TRUE(t.mPortrait);
  EXPECT_NEAR(t.mY, 416 - 2000 * 0.5f + 50, 0.01);  // half size: 0.5 x 1.953 x 1024
}

TEST(LegendPicture, ScrollingStopsAtTheEdges) {
  // Landscape, 750 drawn across 640: offsets from 0 down to -110.
  const SLegendFrame wide = Frame(3, 1500, 800);
  const SLegendPlacement pw = PlaceLegend(wide);
  int32_t x = 0, y = 0;
  ScrollLegendOffsets(pw, wide, -60, &x, &y);
  EXPECT_EQ(x, -60);
  ScrollLegendOffsets(pw, wide, -60, &x, &y);
  EXPECT_EQ(x, -110);
  ScrollLegendOffsets(pw, wide, 500, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Portrait, 1000 drawn in 416: never positive, at least -584.
  const SLegendFrame tall = Frame(3, 300, 2000);
  const SLegendPlacement pt = PlaceLegend(tall);
  x = y = 0;
  ScrollLegendOffsets(pt, tall, 120, &x, &y);
  EXPECT_EQ(y, 0);
  for (int i = 0; i < 20; ++i) ScrollLegendOffsets(pt, tall, -120, &x, &y);
  EXPECT_EQ(y, -584);
  EXPECT_EQ(x, 0);
  // A landscape legend narrower than the window (300 of 640) goes flush right at the first scroll:
  // its far edge is the bound, and the bound lies above 0.
  const SLegendFrame small = Frame(3, 300, 200);
  const SLegendPlacement ps = PlaceLegend(small);
  x = y = 0;
  ScrollLegendOffsets(ps, small, -10, &x, &y);
  EXPECT_EQ(x, 340);
  // A portrait one shorter than the window stays at 0.
  const SLegendFrame low = Frame(3, 100, 200);
  const SLegendPlacement pl = PlaceLegend(low);
  x = y = 0;
  ScrollLegendOffsets(pl, low, -10, &x, &y);
  EXPECT_EQ(y, 0);
}

TEST(DocumentGeometry, RotatePoint2D) {
  double p[2] = {2, 1};
  const double centre[2] = {1, 1};
  RotatePoint2D(p, centre, std::sin(M_PI / 2), std::cos(M_PI / 2));
  EXPECT_NEAR(p[0], 1, 1e-12);
  EXPECT_NEAR(p[1], 2, 1e-12);
  EXPECT_EQ(DocumentDetailClass(0), 1);
  EXPECT_EQ(DocumentDetailClass(3), 1);
  EXPECT_EQ(DocumentDetailClass(4), 2);
  EXPECT_EQ(DocumentDetailClass(5), 3);
  EXPECT_EQ(DocumentDetailClass(14), 3);
}

}  // namespace
