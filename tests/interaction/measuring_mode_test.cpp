// The measuring mode: legs as great circles with their lengths in km and miles, the readout, the
// legs drawn on llvmpipe, the position under the pointer read through the position ramp, and
// entering and leaving the mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "globe/GlobalContext.h"
#include "graphics/GLHeaders.h"
#include "graphics/GreatCircle.h"
#include "graphics/Host.h"
#include "interaction/Measuring.h"
#include "interaction/MessKreis.h"
#include "tests/interaction/ToolGlobe.h"
#include "tests/support/OffscreenContext.h"

namespace {

using standins::CallsOf;

constexpr double kBerlinLon = 13.4050, kBerlinLat = 52.5200;
constexpr double kParisLon = 2.3522, kParisLat = 48.8566;

// A leg between two globe points, set as the measuring tools set it (the drawing's coordinates).
void SetLeg(CMessKreis& leg, double lon1, double lat1, double lon2, double lat2) {
  leg.SetStart(lon1 + 90, lat1 - 90);
  leg.SetEnd(lon2 + 90, lat2 - 90);
}

class Measuring : public ToolsTest {
 protected:
  // The texts the readout drew, top to bottom.
  std::vector<std::string> Readout() {
    std::vector<std::string> out;
    for (const testui::SCall& c : Ui().CallsOf(EZ3DcomDrawText)) out.push_back(c.text);
    return out;
  }
  // Two clicks, at the first point and then at the second, with the pointer resting there: the
  // first leg ends at the second point, the second leg follows the pointer from there.
  void Clicks(double lon1, double lat1, double lon2, double lat2) {
    mGlobe->mMessKreisList.NewCircle()->SetStart(lon1 + 90, lat1 - 90);
    mGlobe->mMessKreisList.mLast->SetEnd(lon2 + 90, lat2 - 90);
    mGlobe->mMessKreisList.NewCircle()->SetStart(lon2 + 90, lat2 - 90);
    for (CMessKreis* leg = mGlobe->mMessKreisList.mFirst; leg; leg = leg->mNextElem) leg->Measure();
  }
};

TEST_F(Measuring, BerlinToParisIsTheGreatCircleDistance) {
  CMessKreis leg;
  SetLeg(leg, kBerlinLon, kBerlinLat, kParisLon, kParisLat);
  leg.Measure();
  EXPECT_NEAR(leg.mDistanceKm, GreatCircleDistance(kBerlinLon, kBerlinLat, kParisLon, kParisLat), 1e-6);
  EXPECT_NEAR(leg.mDistanceKm, 878, 1.0);
  EXPECT_NEAR(leg.mDistanceKm * kKmToMiles, 545.5, 1.0);
  SetLeg(leg, kParisLon, kParisLat, kBerlinLon, kBerlinLat);
  leg.Measure();
  EXPECT_NEAR(leg.mDistanceKm, 878, 1.0) << "both ways";
  SetLeg(leg, -179.5, 10, 179.5, 10);
  leg.Measure();
  EXPECT_NEAR(leg.mDistanceKm, GreatCircleDistance(-179.5, 10, 179.5, 10), 1e-5) << "across the date line";
  EXPECT_LT(leg.mDistanceKm, 120);
}

TEST_F(Measuring, TheReadoutCountsTheFinishedLegsInKmOrMiles) {
  Clicks(0, 0, 90, 0);
  EXPECT_NEAR(mGlobe->mMessKreisList.TotalDistance(), 10010.36, 0.01);
  EXPECT_NEAR(mGlobe->mMessKreisList.LastDistance(), 10010.36, 0.01);
  mGlobe->mStiftMode = 2;
  mGlobe->mToolMarker = true;
  mGlobe->SetOption(OPTION_MESSEN_ORTHO, true);
  mGlobe->DrawMeasureText();
  EXPECT_EQ(Readout(), (std::vector<std::string>{"Gesamt 10010.36km", "Letzte 10010.36km"}));
  const auto at = Ui().CallsOf(EZ3DcomDrawText);
  EXPECT_EQ(at[0].name, "verdana12");
  EXPECT_EQ(at[1].y, at[0].y - 12);

  Ui().ClearCalls();
  mGlobe->mMessEinheit = 1;
  mGlobe->SetOption(OPTION_MESSEN_LOXO, true);
  mGlobe->DrawMeasureText();
  EXPECT_EQ(Readout(), (std::vector<std::string>{"Gesamt 6220.15 Meilen", "Letzte 6220.15 Meilen", "Loxo. 0.00 Meilen"}));
  EXPECT_EQ(Ui().CallsOf(EZ3DcomDrawText)[2].y, Ui().CallsOf(EZ3DcomDrawText)[0].y - 24);

  Ui().ClearCalls();
  mGlobe->mMessEinheit = 0;
  mGlobe->SetOption(OPTION_MESSEN_LOXO, false);
  mGlobe->SetOption(OPTION_MESSEN_ORTHO, false);
  mGlobe->DrawMeasureText();
  EXPECT_EQ(Readout(), std::vector<std::string>{"Gesamt 10010.36km"});
  Ui().ClearCalls();
  mGlobe->mToolMarker = false;
  mGlobe->DrawMeasureText();
  EXPECT_TRUE(Readout().empty()) << "without the marker no readout";
}

TEST_F(Measuring, OnlyTheLegBeforeTheNewestIsTheLastOne) {
  EXPECT_EQ(mGlobe->mMessKreisList.LastDistance(), 0.0);
  EXPECT_EQ(mGlobe->mMessKreisList.TotalDistance(), 0.0);
  CMessKreis* first = mGlobe->mMessKreisList.NewCircle();
  SetLeg(*first, 0, 0, 1, 0);
  first->Measure();
  EXPECT_EQ(mGlobe->mMessKreisList.LastDistance(), 0.0) << "one leg: it follows the pointer";
  EXPECT_EQ(mGlobe->mMessKreisList.TotalDistance(), 0.0);
  CMessKreis* second = mGlobe->mMessKreisList.NewCircle();
  SetLeg(*second, 1, 0, 1, 2);
  second->Measure();
  CMessKreis* third = mGlobe->mMessKreisList.NewCircle();
  SetLeg(*third, 1, 2, 40, 2);
  third->Measure();
  EXPECT_NEAR(mGlobe->mMessKreisList.TotalDistance(), first->mDistanceKm + second->mDistanceKm, 1e-9);
  EXPECT_NEAR(mGlobe->mMessKreisList.LastDistance(), second->mDistanceKm, 1e-9);
}

// A leg on the equator between longitudes 80 and 100, which face the camera at longitude 90.
class LegPixels : public Measuring {
 protected:
  testsupport::CPixels Frame(bool legFlag, bool circleFlag) {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, static_cast<double>(kWidth) / kHeight, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 60, 0, 0, 0, 0, 1, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SetBackClipPlane();  // as the frame sets it before the legs: what lies behind the globe is cut
    mLeg.Draw(legFlag, circleFlag);
    glDisable(GL_CLIP_PLANE0);
    testsupport::CPixels p;
    p.Grab(kWidth, kHeight);
    return p;
  }
  // Pixels of the colour in the window row band [y0, y1).
  static int Count(const testsupport::CPixels& p, uint32_t rgb, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (testsupport::Rgb(p.AtGL(x, y)) == rgb) ++n;
    return n;
  }
  CMessKreis mLeg;
};

TEST_F(LegPixels, TheMeasuredArcIsGreenAndTheRestOfTheGreatCircleRed) {
  SetLeg(mLeg, 80, 0, 100, 0);
  testsupport::CPixels p = Frame(true, true);
  EXPECT_NEAR(mLeg.mDistanceKm, 20 * 3.14159265358979 / 180 * EARTH_RADIUS_KM, 0.01);
  // The equator crosses the window's middle row: green between the two points, red beyond them.
  EXPECT_GT(Count(p, 0x00FF00u, 560, 720, 396, 405), 100);
  EXPECT_EQ(Count(p, 0xFF0000u, 600, 680, 396, 405), 0);
  EXPECT_GT(Count(p, 0xFF0000u, 760, 1000, 396, 405), 50);
  EXPECT_EQ(Count(p, 0x00FF00u, 0, kWidth, 0, 380), 0) << "nothing off the equator";
  // The label point is the circle's point at the arc's end angle: the start of the leg.
  EXPECT_NEAR(mLeg.mLabelPoint.x, 25.0, 1e-9);

  p = Frame(false, true);
  EXPECT_EQ(Count(p, 0x00FF00u, 0, kWidth, 0, kHeight), 0);
  EXPECT_GT(Count(p, 0xFF0000u, 600, 680, 396, 405), 50) << "without the leg flag the whole circle";
  p = Frame(false, false);
  EXPECT_EQ(Count(p, 0xFF0000u, 0, kWidth, 0, kHeight), 0) << "the newest leg is only measured";
  gContext.gZoomDistanceKm = 10;
  p = Frame(true, true);
  EXPECT_EQ(Count(p, 0xFF0000u, 0, kWidth, 0, kHeight) + Count(p, 0x00FF00u, 0, kWidth, 0, kHeight), 0)
      << "at 10 km and below no arc";
  EXPECT_GT(mLeg.mDistanceKm, 2000);
}

TEST_F(LegPixels, ALegAcrossTheViewFollowsItsGreatCircle) {
  // From longitude 90 on the equator north-eastwards to (100, 10): the green pixels rise to the right
  // of the window's centre (longitude grows towards +x, latitude upwards here).
  SetLeg(mLeg, 90, 0, 100, 10);
  const testsupport::CPixels p = Frame(true, false);
  EXPECT_GT(Count(p, 0x00FF00u, 640, 760, 401, 520), 50);
  EXPECT_EQ(Count(p, 0x00FF00u, 0, 636, 0, kHeight), 0);
  EXPECT_EQ(Count(p, 0x00FF00u, 0, kWidth, 0, 396), 0);
}

// The position ramp: the bare earth draws the tile under the pointer with a texture whose texel in
// row i and column j is (i, j, 255); here one level-0 tile fills 512 x 512 pixels at the top left,
// two pixels per texel.
class PositionRamp : public Measuring {
 protected:
  static constexpr int kQuad = 512;
  void SetUp() override {
    Measuring::SetUp();
    mGlobe->mErde[0] = new CGL_EllipsoidPatched;
    mGlobe->mErde[0]->SetTileGrid(10, 5);
    mGlobe->mLevel = 0;
    mGlobe->mVisibleSegmentsSet = {CSegment(5, 1, 0)};  // west 0, north 54, 36 degrees square
    std::vector<unsigned char> ramp(256 * 256 * 3);
    for (int i = 0; i < 256; ++i)
      for (int j = 0; j < 256; ++j) {
        unsigned char* t = &ramp[(i * 256 + j) * 3];
        t[0] = static_cast<unsigned char>(i);
        t[1] = static_cast<unsigned char>(j);
        t[2] = 255;
      }
    const STextureParams nearest{GL_NEAREST, GL_NEAREST, false, false};
    ASSERT_TRUE(mRamp.CreateFromRGB(ramp.data(), 256, 256, &nearest));
    SGraphicsHost host;
    host.clientRect = [] { return plat::RECT{0, 0, kWidth, kHeight}; };
    // The colour pass: candidate 0 (colour 1000) over the tile's quad, the background elsewhere.
    host.drawColourPickPass = [](COpenGL&) {
      Ortho();
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glColor3ub(1000 & 0xFF, 1000 >> 8, 0);
      glRecti(0, kHeight - kQuad, kQuad, kHeight);
    };
    SetGraphicsHost(host);
    standins::gDrawEarthOnly = [this] {
      Ortho();
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, mRamp.mId);
      glColor3f(1, 1, 1);
      glBegin(GL_QUADS);  // texture row 0 (the tile's north edge) at the top
      glTexCoord2f(0, 0);
      glVertex2i(0, kHeight);
      glTexCoord2f(1, 0);
      glVertex2i(kQuad, kHeight);
      glTexCoord2f(1, 1);
      glVertex2i(kQuad, kHeight - kQuad);
      glTexCoord2f(0, 1);
      glVertex2i(0, kHeight - kQuad);
      glEnd();
      glDisable(GL_TEXTURE_2D);
      if (mHole) {  // one pixel that is no ramp pixel
        glColor3f(0, 0, 0);
        glBegin(GL_POINTS);
        glVertex2f(mHoleX + 0.5f, kHeight - mHoleY - 0.5f);
        glEnd();
      }
    };
  }
  void TearDown() override {
    mRamp.DeleteTexture();
    SetGraphicsHost(SGraphicsHost());
    Measuring::TearDown();
  }
  static void Ortho() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
  }
  // The window pixel (y from the top) of the texel that holds the globe point.
  static void PixelOf(double lon, double lat, int* x, int* y) {
    *x = static_cast<int>(lon / 36 * 256) * 2 + 1;
    *y = static_cast<int>((54 - lat) / 36 * 256) * 2 + 1;
  }
  CGL_Texture mRamp;
  bool mHole = false;
  int mHoleX = 0, mHoleY = 0;
};

TEST_F(PositionRamp, ThePointUnderThePointerComesFromTheTilesRampTexel) {
  int x = 0, y = 0;
  PixelOf(kBerlinLon, kBerlinLat, &x, &y);
  double lon = 0, lat = 0;
  ASSERT_TRUE(mGlobe->GetPositionUnderPointer(x, y, &lon, &lat));
  EXPECT_DOUBLE_EQ(lon, 95 * 36.0 / 256);
  EXPECT_DOUBLE_EQ(lat, 54 - 10 * 36.0 / 256);
  EXPECT_NEAR(lon, kBerlinLon, 36.0 / 256);
  EXPECT_NEAR(lat, kBerlinLat, 36.0 / 256);
  EXPECT_EQ(static_cast<const CSegment&>(mGlobe->mPositionTile), CSegment(5, 1, 0)) << "the ramp goes to the tile under the pointer";
  EXPECT_FALSE(mGlobe->GetPositionUnderPointer(kQuad + 40, 100, &lon, &lat)) << "over the background";
  EXPECT_EQ(standins::gFrames[0], 1) << "a pointer beside the globe draws a frame";
}

TEST_F(PositionRamp, APixelThatIsNoRampPixelIsReadFromItsNeighbours) {
  int x = 0, y = 0;
  PixelOf(kParisLon, kParisLat, &x, &y);
  mHole = true;
  mHoleX = x;
  mHoleY = y;
  double lon = 0, lat = 0;
  ASSERT_TRUE(mGlobe->GetPositionUnderPointer(x, y, &lon, &lat));
  EXPECT_DOUBLE_EQ(lon, (x - 1) / 2 * 36.0 / 256) << "the pixel to the left";
  unsigned char rgb[3] = {9, 9, 9};
  EXPECT_FALSE(IsRampPixelNear(kQuad + 100, 300, rgb));
  EXPECT_EQ(rgb[0], 9) << "untouched when no pixel is";
}

TEST_F(PositionRamp, TwoPointsReadOffTheGlobeMeasureTheirGreatCircle) {
  int bx = 0, by = 0, px = 0, py = 0;
  PixelOf(kBerlinLon, kBerlinLat, &bx, &by);
  PixelOf(kParisLon, kParisLat, &px, &py);
  double blon = 0, blat = 0, plon = 0, plat = 0;
  mGlobe->mMouseX = bx;
  mGlobe->mMouseY = by;
  ASSERT_TRUE(mGlobe->UpdateMeasuringPoint());
  blon = mGlobe->mMeasureLon;
  blat = mGlobe->mMeasureLat;
  mGlobe->mMouseX = px;
  mGlobe->mMouseY = py;
  ASSERT_TRUE(mGlobe->UpdateMeasuringPoint());
  plon = mGlobe->mMeasureLon;
  plat = mGlobe->mMeasureLat;
  Clicks(blon, blat, plon, plat);
  const double km = mGlobe->mMessKreisList.TotalDistance();
  EXPECT_NEAR(km, GreatCircleDistance(blon, blat, plon, plat), 1e-3);
  EXPECT_NEAR(km, 878, 15) << "within a ramp texel of Berlin and Paris";
  mGlobe->mStiftMode = 2;
  mGlobe->mToolMarker = true;
  mGlobe->DrawMeasureText();
  mGlobe->mMessEinheit = 1;
  mGlobe->DrawMeasureText();
  const std::vector<std::string> texts = Readout();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], MeasureReadout(km, km, 0, false, false, false)[0]);
  EXPECT_EQ(texts[1], MeasureReadout(km, km, 0, true, false, false)[0]);
  EXPECT_EQ(texts[0].substr(0, 8), "Gesamt 8");
}

TEST_F(Measuring, EnteringMakesTheMeasuringDrawingCurrentAndLeavingKeepsTheLegs) {
  mGlobe->mMessKreisList.NewCircle();
  mGlobe->InitMessmodus();
  EXPECT_EQ(mGlobe->mStiftMode, 2);
  EXPECT_EQ(mGlobe->mMessKreisList.Count(), 0) << "entering deletes every leg";
  EXPECT_EQ(mGlobe->mAktDrawLine, &mGlobe->mMeasureDrawing);
  EXPECT_EQ(mGlobe->mMeasureDrawing.mKind, DRAWMODE_LINE);
  EXPECT_FLOAT_EQ(mGlobe->mMeasureDrawing.mWidth, 2.0f);
  EXPECT_FLOAT_EQ(mGlobe->mMeasureDrawing.mLineColor[2], 1.0f);
  EXPECT_FLOAT_EQ(mGlobe->mMeasureDrawing.mLineColor[0], 0.0f);
  ASSERT_NE(mGlobe->mMarkers[0], nullptr);
  EXPECT_TRUE(mGlobe->mMarkers[0]->mFlags & OBJ_VISIBLE);
  EXPECT_EQ(CallsOf("ClearPenAndMeasure").size(), 1u);
  EXPECT_EQ(CallsOf("CreatePositionTexture").size(), 1u);
  EXPECT_EQ(CallsOf("SetStiftVertex").size(), 1u) << "the hover puts the leg's end to the pointer";

  mGlobe->SetMeasureMarkers(1);
  EXPECT_FALSE(mGlobe->mMarkers[1]->mFlags & OBJ_VISIBLE);
  mGlobe->mMessKreisList.NewCircle();
  mGlobe->mMessKreisList.mPoints.emplace_back(1, 2);
  mGlobe->LeaveMessmodus();
  EXPECT_EQ(mGlobe->mStiftMode, 0);
  EXPECT_EQ(mGlobe->mMessKreisList.Count(), 1) << "the legs stay";
  EXPECT_TRUE(mGlobe->mMessKreisList.mPoints.empty());
  EXPECT_EQ(mGlobe->mMarkers[0], nullptr);
  EXPECT_EQ(CallsOf("ResetDrawTools").size(), 1u);
  mGlobe->SetMeasureMarkers(0);  // outside the mode: nothing
  mGlobe->LeaveMessmodus();
  EXPECT_EQ(CallsOf("ResetDrawTools").size(), 2u);

  mGlobe->InitMessmodus();
  EXPECT_EQ(mGlobe->mMessKreisList.Count(), 0) << "entering again deletes them";
  mGlobe->mMessKreisList.NewCircle();
  mGlobe->mAktMessKreis = mGlobe->mMessKreisList.mLast;
  mGlobe->ClearMeasure();
  EXPECT_EQ(mGlobe->mMessKreisList.Count(), 0);
  EXPECT_EQ(mGlobe->mAktMessKreis, nullptr);
  EXPECT_EQ(mGlobe->mStiftMode, 2) << "clearing stays in the mode";
  mGlobe->LeaveMessmodus();
  EXPECT_FALSE(mGlobe->MeasureHover());
}

}  // namespace
