// The main globe object's documents against the fake content server with generated documents: the
// list the edition and the theme and state buttons let through, activation with its flight, files,
// patch, legend and transparency box, the file cache after a restart and offline, a second
// activation, closing, a web link's "load", and what bad lists and replies get.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "content/DocumentActivation.h"
#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "tests/content/GlobeDocuments.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/OffscreenContext.h"

namespace {

using globedocs::GlobeDocuments;
using globedocs::SDocumentFile;
using globedocs::SRgb;

const SRgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255}, kYellow{255, 255, 0};

const char* const kFile = "100031_012_3a_karte";

// The map of page 12, map 3: a box 80 to 100 E, 10 S to 10 N, in four colours, with its legend.
SDocumentFile Karte() {
  SDocumentFile f;
  f.file = kFile;
  f.north = 10;
  f.south = -10;
  f.east = 100;
  f.west = 80;
  f.picture = "100031_012_3a_karte.jpg";
  f.jpeg = globedocs::QuadrantJpeg(64, 64, kRed, kBlue, kGreen, kWhite);
  return f;
}

class Documents : public GlobeDocuments {
 protected:
  // The file list of the user's atlas: the four-colour map (with a legend picture of the default
  // name) and a second map with a mask, elsewhere.
  void ServeAtlas() {
    globedocs::ServeDocumentFile(mServer, Karte());
    SDocumentFile second;
    second.file = "100031_040_1_alpen";
    second.north = 30;
    second.south = 10;
    second.east = 60;
    second.west = 40;
    second.picture = "100031_040_1_alpen.jpg";
    second.jpeg = globedocs::QuadrantJpeg(64, 64, kYellow, kYellow, kYellow, kYellow);
    second.mask = "100031_040_1_maske.tga";
    second.tga = globedocs::LeftHalfMask(64, 64);
    globedocs::ServeDocumentFile(mServer, second);
    mServer.SetFile("Leg-100031/100031_12_3a_leg.jpg", globedocs::QuadrantJpeg(1500, 800, kRed, kRed, kBlue, kBlue));
    ServeFileList(100031, globedocs::FileListRecord("Deutschland physisch", "12-3", {kFile}, "80\t-10\t100\t10",
                                                    "LEGASPECT\t15\t8\r\nSTATUS\tSHOWTOWNS\r\n") +
                              globedocs::FileListRecord("Alpen", "40-1", {"100031_040_1_alpen"}, "40\t10\t60\t30",
                                                        "LEGENDE\t-\r\n"));
  }

  // Scans, then activates the list box's row.
  void Activate(int row) {
    if (mGlobe->mDocumentLists.mDocuments.empty()) mGlobe->ScanDocumentFolder();
    ASSERT_TRUE(mGlobe->ActivateDokulistRow(row));
  }

  // The document patches drawn on the globe's orthographic view over black, as the frame draws them.
  void DrawPatches() {
    UseGlobeOrtho();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    DrawDocumentPatchList(mGlobe->mDocumentPatches, mGlobe->mLevel, mGlobe->mDocumentOpacity);
    glFinish();
  }

  // The view centre and the altitude.
  void ExpectViewAt(double lon, double lat, double altitude) {
    float l = 0, b = 0;
    CenterLonLat(static_cast<float>(mGlobe->mRotX), static_cast<float>(mGlobe->mRotY), &l, &b);
    EXPECT_NEAR(l, lon, 1e-3);
    EXPECT_NEAR(b, lat, 1e-3);
    EXPECT_NEAR(gContext.gZoomDistanceKm, altitude, 0.05);
  }
};

// The window pixel of a longitude and latitude on the orthographic view (GL rows, origin bottom left).
void PixelOf(double lon, double lat, int* x, int* y) {
  const double l = lon * M_PI / 180, b = lat * M_PI / 180;
  *x = static_cast<int>((-25 * std::cos(b) * std::cos(l) + 30) * 10);
  *y = static_cast<int>((25 * std::sin(b) + 30) * 10);
}

unsigned PixelAt(double lon, double lat) {
  int x, y;
  PixelOf(lon, lat, &x, &y);
  return ReadPixelRGB(x, y);
}

// 0xBBGGRR within a few steps of JPEG rounding.
::testing::AssertionResult Near(unsigned pixel, SRgb c, int tolerance = 8) {
  const int r = pixel & 0xFF, g = (pixel >> 8) & 0xFF, b = (pixel >> 16) & 0xFF;
  if (std::abs(r - c.r) <= tolerance && std::abs(g - c.g) <= tolerance && std::abs(b - c.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << r << "," << g << "," << b << " is not " << int(c.r) << ","
                                       << int(c.g) << "," << int(c.b);
}

TEST_F(Documents, TheEditionDecidesWhichRegionalDocumentsAreListed) {
  const std::string list =
      globedocs::FileListRecord("Welt", "1", {"100031_001_1_welt"}, "-180\t-90\t180\t90") +
      globedocs::FileListRecord("Bayern Relief", "2", {"100751_002_1_bayern"}, "9\t47\t14\t50") +
      globedocs::FileListRecord("Hessen Relief", "3", {"100756_003_1_hessen"}, "8\t49\t10\t52") +
      globedocs::FileListRecord("Hessen Karte 2", "5", {"100756_005_1_hessen"}, "8\t49\t10\t52");
  testsupport::ScopedHome home;
  const std::string savedSettings = gContext.mSettPath;
  gContext.mSettPath = home.Path();
  struct Case {
    const char* value;
    int32_t atlasCode;
    std::vector<std::string> listed;
  } cases[] = {
      {"Bundesland_HE", 100033, {"Welt", "Hessen Relief", "Hessen Karte 2"}},
      {"Bundesland_BY", 100037, {"Welt", "Bayern Relief"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ServeFileList(c.atlasCode, list);
    const std::string store = home / (std::string(c.value) + ".reg");
    ASSERT_TRUE(testsupport::WriteFile(store, std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane GmbH\\Velmora "
                                                          "Minoka-Terrax]\n\"") +
                                                  c.value + "\"=dword:00000001\n"));
    testsupport::ScopedEnv registry("TERRAX_REGISTRY_FILE", store);
    Restart();
    mGlobe->SetUserAtlasCode();
    mGlobe->SetTerraxFlags();
    mServer.ClearLog();
    mGlobe->ScanDocumentFolder();
    // The edition's own file list was fetched, and its state's regional documents are the ones listed.
    EXPECT_EQ(globedocs::Targets(mServer, "/cgi-bin/segloader8t?file="),
              (std::vector<std::string>{"/cgi-bin/segloader8t?file=kmz-" + std::to_string(c.atlasCode) + "/filelist-" +
                                        std::to_string(c.atlasCode) + ".txt"}));
    EXPECT_EQ(mGlobe->mDocumentLists.mDocuments.size(), 4u);
    EXPECT_EQ(ListOf("Dokulist"), c.listed);
    EXPECT_EQ(testui::Ui().buttons["SortPageBt"], 1);
    EXPECT_EQ(testui::Ui().buttons["SortAlphaBt"], 0);
    // The link file names every document, the regional ones with their state.
    const std::string links = testsupport::ReadFile(mGlobe->mDokulistPath);
    EXPECT_NE(links.find("load?100751-8_2_2_1_0\">Bayern Relief (BY)</td>"), std::string::npos);
    EXPECT_NE(links.find("load?100756-8_2_3_1_0\">Hessen Relief (HE)</td>"), std::string::npos);
  }

  // The federal-state buttons choose another state's documents; the theme buttons (no page sets)
  // keep what the state lets through; the sort buttons order the rows.
  ASSERT_TRUE(mGlobe->ChooseDocumentFilter("BlHessenBt"));
  EXPECT_EQ(mGlobe->mSaveAtlasCode, 100756);
  EXPECT_EQ(ListOf("Dokulist"), (std::vector<std::string>{"Welt", "Hessen Relief", "Hessen Karte 2"}));
  ASSERT_TRUE(mGlobe->ChooseDocumentFilter("BlTh\xFCrBt"));
  EXPECT_EQ(mGlobe->mSaveAtlasCode, 100762);
  EXPECT_EQ(ListOf("Dokulist"), (std::vector<std::string>{"Welt"}));
  ASSERT_TRUE(mGlobe->ChooseDocumentFilter("BlBaw\xFC" "Bt"));
  EXPECT_EQ(mGlobe->mSaveAtlasCode, 100752);
  ASSERT_TRUE(mGlobe->ChooseDocumentFilter("BlBayernBt"));
  ASSERT_TRUE(mGlobe->ChooseDocumentFilter("ThEuropaBt"));
  EXPECT_EQ(mGlobe->mDocumentLists.mThemeIndex, 2);
  EXPECT_EQ(ListOf("Dokulist"), (std::vector<std::string>{"Welt", "Bayern Relief"}));
  ASSERT_TRUE(mGlobe->ChooseDocumentFilter("ThAlleBt"));
  EXPECT_EQ(mGlobe->mDocumentLists.mThemeIndex, 0);
  mGlobe->SortDocuments(DOCSORT_BY_NAME);
  EXPECT_EQ(ListOf("Dokulist"), (std::vector<std::string>{"Bayern Relief", "Welt"}));
  ASSERT_TRUE(mGlobe->ChooseDocumentFilter("BlHessenBt"));  // the order stays
  EXPECT_EQ(ListOf("Dokulist"), (std::vector<std::string>{"Hessen Karte 2", "Hessen Relief", "Welt"}));
  // The rows map back to the documents.
  EXPECT_EQ(mGlobe->mDocumentLists.mDocuments[static_cast<size_t>(mGlobe->mDocumentLists.mDokulistRows[0])].mName,
            "Hessen Karte 2");
  EXPECT_FALSE(mGlobe->ChooseDocumentFilter("BlBayern"));
  EXPECT_FALSE(mGlobe->ChooseDocumentFilter("blbayernbt"));
  gContext.mSettPath = savedSettings;
}

TEST_F(Documents, ActivationFliesFetchesLaysThePatchAndShowsLegendAndBox) {
  ServeAtlas();
  mGlobe->mMapType = 1;
  mGlobe->mZoomMin = 0;
  mGlobe->mShadedMode = true;
  mGlobe->ScanDocumentFolder();
  ASSERT_EQ(ListOf("Dokulist"), (std::vector<std::string>{"Deutschland physisch", "Alpen"}));
  testui::Ui().ClearCalls();
  neighbours::Reset();
  mServer.ClearLog();
  mGlobe->mReady = mGlobe->mDrawable = true;  // frames are drawn
  mGlobe->mRenderMode = 0;
  ASSERT_TRUE(mGlobe->ActivateDokulistRow(0));

  // Flown to the region's centre, down to 20 degrees x 150 km.
  ExpectViewAt(90, 0, 3000);
  // The flight's frames, the view action's at its end and the file's (the interface's backdraw is
  // drawn once per frame).
  EXPECT_EQ(testui::Ui().CallsOf(EZ3DcomDrawBackdraw).size(), 100u + 1 + 1);
  // The worker was stopped (each download stops it before its request); the files came once each.
  EXPECT_GT(mGlobe->mTextureThread.Stops(), 0);
  EXPECT_EQ(globedocs::Targets(mServer, "/"),
            (std::vector<std::string>{
                "/cgi-bin/segloader8t?file=kmz-100031/100031_012_3a_karte/100031_012_3a_karte.txt",
                "/cgi-bin/segloader8t?file=kmz-100031/100031_012_3a_karte/100031_012_3a_karte.jpg",
                "/cgi-bin/segloader8t?file=Leg-100031/100031_12_3a_leg.jpg"}));

  // One patch over its box; the active document is a copy with its file count.
  ASSERT_EQ(mGlobe->mDocumentPatches.size(), 1u);
  const CGL_DocumentPatch& patch = *mGlobe->mDocumentPatches[0];
  EXPECT_TRUE(patch.mLoaded);
  EXPECT_NEAR(patch.mLatLonBox.mNorth, 10 * M_PI / 180, 1e-9);
  EXPECT_NEAR(patch.mLatLonBox.mWest, 80 * M_PI / 180, 1e-9);
  EXPECT_EQ(patch.mFolder, nullptr);
  EXPECT_EQ(mGlobe->mActiveDocument.mName, "Deutschland physisch");
  EXPECT_EQ(mGlobe->mActiveDocument.mFileCount, 1);
  EXPECT_EQ(mGlobe->mDocumentActive, 1);
  EXPECT_TRUE(mGlobe->mDocumentShowTowns);

  // The legend: 1500 x 800 on a 1024 x 512 texture, its aspect against the document's 15:8.
  ASSERT_NE(mGlobe->mLegendPatch, nullptr);
  EXPECT_EQ(mGlobe->mLegendPatch->mWidth, 1024);
  EXPECT_EQ(mGlobe->mLegendPatch->mHeight, 512);
  EXPECT_FLOAT_EQ(mGlobe->mLegendTexScaleX, 1500.0f / 1024);
  EXPECT_FLOAT_EQ(mGlobe->mLegendTexScaleY, 1.5625f);
  EXPECT_NEAR(mGlobe->mLegendAspectFactor, 1.0f, 1e-6);
  EXPECT_EQ(mGlobe->mLegendMode, 1);  // the first showing starts with the legend off

  // The progress box, the box's title, the transparency box and the legend knots.
  EXPECT_EQ(StringOf("MessageText1"), "Dateien werden geladen");
  EXPECT_EQ(StringOf("MessageText2"), std::string("Datei 1 von 1 - ") + kFile);
  EXPECT_EQ(StringOf("TranspTitleStr"), "Deutschland physisch");
  EXPECT_EQ(globedocs::Switches(), (std::vector<std::string>{"+MessageKnot", "-MessageKnot", "+TranspSliderKnot",
                                                             "-LegendeKnot", "+Legende2Knot"}));
  const std::vector<testui::SCall> moved = testui::Ui().CallsOf(EZ3DcomSetChildPos);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].name, "TranspSliderDlg");
  EXPECT_EQ(moved[0].x, 360);  // 400 held within 640 - 280
  EXPECT_EQ(moved[0].y, 100);
  EXPECT_EQ(mGlobe->mZoomMin, 0);  // 3000 km lowers nothing
  EXPECT_FALSE(mGlobe->mShadedMode);
  EXPECT_FALSE(mGlobe->mFlyToDocument);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Documents, ThePatchLiesOnItsBoxAndTheOpacityBlendsIt) {
  ServeAtlas();
  Activate(0);
  DrawPatches();
  // North is up and east to the right: the picture's quadrants over the box's.
  EXPECT_TRUE(Near(PixelAt(85, 5), kRed));
  EXPECT_TRUE(Near(PixelAt(95, 5), kBlue));
  EXPECT_TRUE(Near(PixelAt(85, -5), kGreen));
  EXPECT_TRUE(Near(PixelAt(95, -5), kWhite));
  // Outside the box nothing is drawn.
  EXPECT_EQ(PixelAt(90, 14), 0u);
  EXPECT_EQ(PixelAt(90, -14), 0u);
  EXPECT_EQ(PixelAt(76, 0), 0u);
  EXPECT_EQ(PixelAt(104, 0), 0u);

  // The transparency slider at 0.75: opacity 0.25, a quarter of the picture over the globe.
  mGlobe->SetDocumentOpacity(1 - 0.75f);
  EXPECT_FLOAT_EQ(mGlobe->mDocumentOpacity, 0.25f);
  DrawPatches();
  EXPECT_TRUE(Near(PixelAt(85, 5), SRgb{64, 0, 0}, 4));
  EXPECT_TRUE(Near(PixelAt(95, -5), SRgb{64, 64, 64}, 4));
  mGlobe->SetDocumentOpacity(0);
  DrawPatches();
  EXPECT_EQ(PixelAt(85, 5), 0u);
  // Out of range and no number: held within 0 to 1, or ignored.
  mGlobe->SetDocumentOpacity(7);
  EXPECT_FLOAT_EQ(mGlobe->mDocumentOpacity, 1);
  mGlobe->SetDocumentOpacity(std::nanf(""));
  EXPECT_FLOAT_EQ(mGlobe->mDocumentOpacity, 1);
  mGlobe->SetDocumentOpacity(-1);
  EXPECT_FLOAT_EQ(mGlobe->mDocumentOpacity, 0);
}

TEST_F(Documents, ASecondActivationReplacesTheFirst) {
  ServeAtlas();
  Activate(0);
  ASSERT_EQ(mGlobe->mDocumentPatches.size(), 1u);
  const GLuint first = mGlobe->mDocumentPatches[0]->mId;
  const GLuint legend = mGlobe->mLegendPatch->mId;
  ASSERT_TRUE(glIsTexture(first));
  ASSERT_TRUE(mGlobe->ActivateDokulistRow(1));
  // Only the second document's patch; the first one's texture and legend are gone ("LEGENDE -").
  ASSERT_EQ(mGlobe->mDocumentPatches.size(), 1u);
  EXPECT_NEAR(mGlobe->mDocumentPatches[0]->mLatLonBox.mNorth, 30 * M_PI / 180, 1e-9);
  EXPECT_FALSE(glIsTexture(first));
  EXPECT_FALSE(glIsTexture(legend));
  EXPECT_EQ(mGlobe->mLegendPatch, nullptr);
  EXPECT_EQ(mGlobe->mActiveDocument.mName, "Alpen");
  EXPECT_FALSE(mGlobe->mDocumentShowTowns);
  EXPECT_EQ(StringOf("TranspTitleStr"), "Alpen");
  ExpectViewAt(50, 20, 20 * 150);
  DrawPatches();
  EXPECT_EQ(PixelAt(85, 5), 0u);  // the first box is empty now
  // The mask: the left half of the second map shows, the right half is clear.
  EXPECT_TRUE(Near(PixelAt(45, 20), kYellow));
  EXPECT_EQ(PixelAt(55, 20), 0u);
}

TEST_F(Documents, FilesComeOnceThenFromTheCacheAlsoAfterARestartAndOffline) {
  ServeAtlas();
  Activate(0);
  mServer.ClearLog();
  // Again: nothing of the document is fetched.
  ASSERT_TRUE(mGlobe->ActivateDokulistRow(0));
  EXPECT_TRUE(mServer.Requests().empty());
  ASSERT_EQ(mGlobe->mDocumentPatches.size(), 1u);
  ASSERT_NE(mGlobe->mLegendPatch, nullptr);

  // A new start: the file list is fetched anew, the document's files come from the cache.
  Restart();
  mGlobe->ScanDocumentFolder();
  EXPECT_EQ(globedocs::Targets(mServer, "/"),
            (std::vector<std::string>{"/cgi-bin/segloader8t?file=kmz-100031/filelist-100031.txt"}));
  mServer.ClearLog();
  ASSERT_TRUE(mGlobe->ActivateDokulistRow(0));
  EXPECT_TRUE(mServer.Requests().empty());
  ASSERT_EQ(mGlobe->mDocumentPatches.size(), 1u);
  ASSERT_NE(mGlobe->mLegendPatch, nullptr);

  // Offline: the server is gone; the list of the last run and the cached files show the document.
  mServer.Stop();
  Restart();
  mGlobe->ScanDocumentFolder();
  ASSERT_EQ(mGlobe->mDocumentLists.mDocuments.size(), 2u);
  ASSERT_TRUE(mGlobe->ActivateDokulistRow(0));
  ASSERT_EQ(mGlobe->mDocumentPatches.size(), 1u);
  EXPECT_TRUE(mGlobe->mDocumentPatches[0]->mLoaded);
  ASSERT_NE(mGlobe->mLegendPatch, nullptr);
  DrawPatches();
  EXPECT_TRUE(Near(PixelAt(85, 5), kRed));
  // The file list could not be fetched, which the download tells.
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"Datei kmz-100031/filelist-100031.txt kann nicht empfangen werden (NULL)"});
}

TEST_F(Documents, TheLegendPictureIsLaidOutBesideTheGlobe) {
  ServeAtlas();
  Activate(0);
  ASSERT_NE(mGlobe->mLegendPatch, nullptr);
  testsupport::UseTestContext(640, 480);
  auto draw = [&](int mode) {
    mGlobe->mLegendMode = mode;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    mGlobe->LayoutLegend(mGlobe->mLegendOffsetX, mGlobe->mLegendOffsetY);
    glFinish();
  };
  // Off: nothing.
  draw(1);
  EXPECT_EQ(ReadPixelRGB(100, 100), 0u);
  // Fitted: aspect 1.875 goes into half of 640 x 416, 320 x 171 at the lower left, its top red.
  draw(2);
  EXPECT_FALSE(mGlobe->mLegendPortrait);
  EXPECT_TRUE(Near(ReadPixelRGB(160, 150), kRed));
  EXPECT_TRUE(Near(ReadPixelRGB(160, 20), kBlue));
  EXPECT_TRUE(Near(ReadPixelRGB(5, 5), kBlue));
  EXPECT_EQ(ReadPixelRGB(330, 100), 0u);
  EXPECT_EQ(ReadPixelRGB(160, 176), 0u);
  // Large: a fitted scale below 0.5 draws it at half size, 750 x 400, and the wheel scrolls it.
  draw(3);
  EXPECT_TRUE(Near(ReadPixelRGB(630, 390), kRed));
  EXPECT_EQ(ReadPixelRGB(100, 405), 0u);
  EXPECT_TRUE(mGlobe->DragLegend(600, 300));
  EXPECT_FALSE(mGlobe->DragLegend(600, 410));
  EXPECT_TRUE(mGlobe->ScrollLegend(-200));
  EXPECT_EQ(mGlobe->mLegendOffsetX, -110);
  draw(3);
  EXPECT_TRUE(Near(ReadPixelRGB(635, 100), kBlue));
  EXPECT_TRUE(mGlobe->ScrollLegend(0x10000 + 300));  // only the low 16 bits count
  EXPECT_EQ(mGlobe->mLegendOffsetX, 0);
  mGlobe->mLegendMode = 2;
  EXPECT_FALSE(mGlobe->DragLegend(100, 100));
}

TEST_F(Documents, LegendsThatCannotBeShown) {
  ServeAtlas();
  // A legend picture far smaller than its layout needs; one that is no picture; one the server does
  // not have. All three documents share the map's files.
  mServer.SetFile("Leg-100031/100031_12_3a_leg.jpg", globedocs::QuadrantJpeg(20, 10, kRed, kRed, kRed, kRed));
  mServer.SetFile("Leg-100031/100031_kaputt.jpg", "GIF89a, no JPEG");
  ServeFileList(100031, globedocs::FileListRecord("Klein", "12-3", {kFile}, "80\t-10\t100\t10") +
                            globedocs::FileListRecord("Kaputt", "12-4", {kFile}, "80\t-10\t100\t10",
                                                      "LEGENDE\t100031_kaputt.jpg\r\n") +
                            globedocs::FileListRecord("Fehlt", "12-5", {kFile}, "80\t-10\t100\t10",
                                                      "LEGENDE\t100031_fehlt.jpg\r\n"));
  Activate(0);
  // The small one gets a texture of 64 x 64 and is drawn stretched over its place.
  ASSERT_NE(mGlobe->mLegendPatch, nullptr);
  EXPECT_EQ(mGlobe->mLegendPatch->mWidth, 64);
  EXPECT_EQ(mGlobe->mLegendPatch->mHeight, 64);
  EXPECT_FLOAT_EQ(mGlobe->mLegendTexScaleX, 20.0f / 64);
  testsupport::UseTestContext(640, 480);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 640, 0, 480, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // A square texture counts as portrait: flush right, from the top of the area below the bar.
  struct Shown {
    int mode, x, y, outsideX;
  } shown[] = {{2, 400, 300, 100}, {3, 630, 410, 600}};  // 416 x 208 from (224, 208); 20 x 10 at (620, 406)
  for (const Shown& c : shown) {
    mGlobe->mLegendMode = c.mode;
    glClear(GL_COLOR_BUFFER_BIT);
    mGlobe->LayoutLegend(0, 0);
    glFinish();
    EXPECT_TRUE(mGlobe->mLegendPortrait);
    EXPECT_TRUE(Near(ReadPixelRGB(c.x, c.y), kRed)) << c.mode;
    EXPECT_EQ(ReadPixelRGB(c.outsideX, c.y), 0u) << c.mode;
  }
  // No picture, and none to be had: the legend shown before goes, and none takes its place.
  for (int row : {1, 0, 2}) {
    ASSERT_TRUE(mGlobe->ActivateDokulistRow(row));
    EXPECT_EQ(mGlobe->mLegendPatch != nullptr, row == 0) << row;
    EXPECT_EQ(mGlobe->mDocumentPatches.size(), 1u);
  }
}

TEST_F(Documents, BadFilesOfADocument) {
  ServeAtlas();
  // Two FILE records: the second one's picture is not on the server, a third has a box that is no
  // number; each adds no patch, the first still does.
  SDocumentFile missing = Karte();
  missing.file = "100031_012_3b_fehlt";
  missing.picture = "100031_012_3b_fehlt.jpg";
  globedocs::ServeDocumentFile(mServer, missing);
  mServer.AddFault({"/cgi-bin/segloader8t?file=kmz-100031/100031_012_3b_fehlt/100031_012_3b_fehlt.jpg",
                    fakeserver::FaultKind::NotFound, 0, -1});
  mServer.SetFile("kmz-100031/100031_012_3c_box/100031_012_3c_box.txt",
                  "north\tN50\r\nsouth\t40\r\neast\t10\r\nwest\t0\r\nfile\t100031_012_3c_box.jpg\r\n");
  ServeFileList(100031, globedocs::FileListRecord("Drei Dateien", "12-3",
                                                  {kFile, "100031_012_3b_fehlt", "100031_012_3c_box", "100031_a&b#c"},
                                                  "80\t-10\t100\t10"));
  Activate(0);
  EXPECT_EQ(mGlobe->mActiveDocument.mFileCount, 4);
  ASSERT_EQ(mGlobe->mDocumentPatches.size(), 1u);
  EXPECT_EQ(StringOf("MessageText2"), "Datei 4 von 4 - 100031_a&b#c");
  // The odd name reached the server as one value.
  EXPECT_EQ(globedocs::Targets(mServer, "/cgi-bin/segloader8t?file=kmz-100031/100031_a%26b%23c/").size(), 1u);
  EXPECT_NE(mGlobe->mLegendPatch, nullptr);
}

TEST_F(Documents, ARecordThatCannotBeReadAgain) {
  ServeAtlas();
  mGlobe->ScanDocumentFolder();
  // The local file list is gone (or is another one) when the document is chosen.
  const std::string list = DocumentFolder() + "/filelist-100031.txt";
  ASSERT_EQ(mGlobe->MakeFileListPath(), DocumentFolder() + "\\filelist-100031.txt");
  ASSERT_EQ(std::remove(list.c_str()), 0);
  testui::Ui().ClearCalls();
  EXPECT_TRUE(mGlobe->ActivateDokulistRow(0));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Docfile nicht gefunden:" + mGlobe->MakeFileListPath()}));
  EXPECT_TRUE(mGlobe->mDocumentPatches.empty());
  // The transparency box shows as after a success.
  EXPECT_EQ(globedocs::Switches(), (std::vector<std::string>{"+MessageKnot", "-MessageKnot", "+TranspSliderKnot",
                                                             "-LegendeKnot", "+Legende2Knot"}));
  ASSERT_TRUE(testsupport::WriteFile(list, std::string("VERSION\t1\r\nNAME\tx\r\n")));
  EXPECT_TRUE(mGlobe->ActivateDokulistRow(1));
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_TRUE(mGlobe->mDocumentPatches.empty());
}

TEST_F(Documents, ARowOutsideTheList) {
  ServeAtlas();
  mGlobe->ScanDocumentFolder();
  ASSERT_TRUE(mGlobe->ActivateDokulistRow(0));
  for (int row : {-1, 2, 1000}) EXPECT_FALSE(mGlobe->ActivateDokulistRow(row)) << row;
  EXPECT_EQ(Boxes(), std::vector<std::string>(3, "Index-Fehler beim Aktivieren einer Velmora Karte"));
  // The document shown before is closed: no patch, no legend.
  EXPECT_EQ(mGlobe->mDocumentActive, 0);
  EXPECT_TRUE(mGlobe->mDocumentPatches.empty());
  EXPECT_EQ(mGlobe->mLegendPatch, nullptr);
}

TEST_F(Documents, ClosingRemovesTheDocument) {
  ServeAtlas();
  Activate(0);
  const GLuint texture = mGlobe->mDocumentPatches[0]->mId;
  testui::Ui().ClearCalls();
  neighbours::Reset();
  testui::Ui().selected["Dokulist"] = 0;
  mGlobe->CloseDocument();
  EXPECT_TRUE(mGlobe->mDocumentPatches.empty());
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_EQ(mGlobe->mLegendPatch, nullptr);
  EXPECT_EQ(mGlobe->mDocumentActive, 0);
  EXPECT_EQ(testui::Ui().selected["Dokulist"], -1);
  EXPECT_EQ(globedocs::Switches(),
            (std::vector<std::string>{"-TranspSliderKnot", "+LegendeKnot", "-Legende2Knot"}));
  // The release of "SmFallAusBt" waits 15 ticks in the deferred interface events.
  ASSERT_EQ(mGlobe->mEvents.Events().size(), 1u);
  ASSERT_NE(mGlobe->mEvents.Events()[0].mButtonRelease, nullptr);
  EXPECT_STREQ(mGlobe->mEvents.Events()[0].mButtonRelease->mName, "SmFallAusBt");
  EXPECT_EQ(mGlobe->mEvents.Events()[0].mButtonRelease->mTicks, 15);
  EXPECT_EQ(testui::Ui().buttons["AlleAusBt"], 0);
  // The opacity stays for the next document.
  mGlobe->SetDocumentOpacity(0.5f);
  Activate(1);
  EXPECT_FLOAT_EQ(mGlobe->mDocumentOpacity, 0.5f);
}

// The road of a web link's "load": the pipe's own list and the atlas code 100099 while it runs.
TEST_F(Documents, AWebLinkLoadsFromItsOwnList) {
  ServeAtlas();
  SDocumentFile linked = Karte();
  linked.file = "100099_012_3_link";
  linked.picture = "100099_012_3_link.jpg";
  globedocs::ServeDocumentFile(mServer, linked);
  ServeFileList(100099, globedocs::FileListRecord("Verlinkt", "12-3-1", {"100099_012_3_link"}, "80\t-10\t100\t10"));
  auto load = [&](int32_t page, int32_t map, int32_t sub) {
    CDocumentInfo query;
    query.mKey = MakeDocumentKey(page, map, sub);
    query.mAtlasCode = kPipeAtlasCode;
    mGlobe->mDocumentLists.UsePipeDocuments(true);
    const int32_t user = mGlobe->mEditionAtlasCode;
    mGlobe->mEditionAtlasCode = kPipeAtlasCode;
    const bool found = mGlobe->ActivateDocumentByKey(query);
    if (found) mGlobe->ScanDocumentFolder();
    mGlobe->mDocumentLists.UsePipeDocuments(false);
    mGlobe->mEditionAtlasCode = user;
    return found;
  };
  ASSERT_TRUE(load(12, 3, 7));  // the sub-map is not compared
  EXPECT_EQ(mGlobe->mActiveDocument.mName, "Verlinkt");
  EXPECT_EQ(mGlobe->mDocumentActive, 1);
  ASSERT_EQ(mGlobe->mDocumentPatches.size(), 1u);
  // Its own list was fetched twice (built, then scanned again after the activation) and read into
  // the pipe's list; the list box still shows the user's list (empty here).
  EXPECT_EQ(globedocs::Targets(mServer, "/cgi-bin/segloader8t?file=kmz-100099/filelist").size(), 2u);
  EXPECT_EQ(mGlobe->mDocumentLists.mPipeDocuments.size(), 1u);
  EXPECT_TRUE(mGlobe->mDocumentLists.mDocuments.empty());
  EXPECT_TRUE(ListOf("Dokulist").empty());
  // The list's knot is shown; the knots of the legend stay as they are.
  const std::vector<std::string> switches = globedocs::Switches();
  EXPECT_NE(std::find(switches.begin(), switches.end(), "+DokulistKnot"), switches.end());
  EXPECT_EQ(std::find(switches.begin(), switches.end(), "+Legende2Knot"), switches.end());

  // A map the list does not hold: the document shown before is gone, its legend and box with it.
  testui::Ui().ClearCalls();
  EXPECT_FALSE(load(12, 4, 0));
  EXPECT_TRUE(mGlobe->mDocumentPatches.empty());
  EXPECT_EQ(mGlobe->mLegendPatch, nullptr);
  EXPECT_EQ(mGlobe->mDocumentActive, 0);
  EXPECT_EQ(globedocs::Switches().front(), "-TranspSliderKnot");
  // The active document is a copy: the list scanned again left it whole.
  EXPECT_EQ(mGlobe->mActiveDocument.mName, "Verlinkt");
}

TEST_F(Documents, ByKeyFromTheListBoxsList) {
  ServeAtlas();
  CDocumentInfo query;
  query.mKey = MakeDocumentKey(40, 1, 9);
  query.mAtlasCode = 100031;
  // The list is scanned first when it is empty.
  ASSERT_TRUE(mGlobe->ActivateDocumentByKey(query));
  EXPECT_EQ(mGlobe->mActiveDocument.mName, "Alpen");
  EXPECT_EQ(ListOf("Dokulist").size(), 2u);
  query.mAtlasCode = 100032;
  EXPECT_FALSE(mGlobe->ActivateDocumentByKey(query));
  EXPECT_TRUE(mGlobe->mDocumentPatches.empty());
}

// While Ctrl is held the test file list is fetched, read and read again by the activation.
TEST_F(Documents, CtrlChoosesTheTestFileList) {
  ServeAtlas();
  mServer.SetFile("kmz-100031/test-filelist-100031.txt",
                  globedocs::FileListRecord("Probe", "12-3", {kFile}, "80\t-10\t100\t10"));
  mGlobe->mCtrlDown = true;
  EXPECT_EQ(mGlobe->MakeFileListPath(), DocumentFolder() + "\\test-filelist-100031.txt");
  mGlobe->ScanDocumentFolder();
  EXPECT_EQ(globedocs::Targets(mServer, "/"),
            (std::vector<std::string>{"/cgi-bin/segloader8t?file=kmz-100031/test-filelist-100031.txt"}));
  EXPECT_EQ(ListOf("Dokulist"), (std::vector<std::string>{"Probe"}));
  ASSERT_TRUE(mGlobe->ActivateDokulistRow(0));
  EXPECT_EQ(mGlobe->mDocumentPatches.size(), 1u);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
