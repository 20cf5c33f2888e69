// Saving the main globe object's state as a scene file and applying scene files: a scene saved and
// applied again gives the same view, base map, layers, document, legend, signs, texts and drawings (the
// state, the file saved once more, and the drawings' pixels on the off-screen context); the apply order's
// actions by layer kind; what a file that is no scene, or holds values out of range, changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "content/VTOSzene.h"
#include "globe/LineLayers.h"
#include "globe/Program.h"
#include "platform/messagebox.h"
#include "tests/content/ContentGlobe.h"
#include "tests/graphics/gl_helpers.h"

namespace {

const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};

// A stroke of the kind through the points (longitude, latitude), appended to the pen drawing.
template <class T>
T* Stroke(CGL_DrawLine& d, const std::vector<std::pair<double, double>>& points, const float* colour, int index,
          float width) {
  T* s = new T;
  s->Init(colour, 25, 25);
  s->mColorIndex = index;
  s->mWidth = width;
  d.AppendVertexList(s);
  for (const auto& p : points) s->AddVertex(p.first + 90, p.second - 90, 0, 1);
  return s;
}

SSignPos* Sign(int cell, double lat, double lon, float scale, float rotation) {
  SSignPos* s = new SSignPos;
  s->mCell = cell;
  s->mLatitude = lat;
  s->mLongitude = lon;
  s->mScale = scale;
  s->mRotation = rotation;
  return s;
}

std::string Fields(const SStdLine& r) {
  char text[200];
  std::snprintf(text, sizeof text, "mode %d index %d width %g colour %g %g %g %g s %g %g %g %g scale %g", r.mDrawMode,
                r.mColorIndex, r.mWidth, r.mColor[0], r.mColor[1], r.mColor[2], r.mColor[3], r.mS1, r.mT1, r.mS2,
                r.mT2, r.mScale);
  std::string out = text;
  for (const CVector3<double>* p : r.mVertices3D) {
    std::snprintf(text, sizeof text, " (%.9g %.9g %.9g)", p->x, p->y, p->z);
    out += text;
  }
  for (const CVector2<double>* p : r.mVertices2D) {
    std::snprintf(text, sizeof text, " (%.9g %.9g)", p->x, p->y);
    out += text;
  }
  return out;
}

// The strokes of a drawing as their scene records show them.
std::vector<std::string> Strokes(CGL_DrawLine& d) {
  std::vector<SStdLine*> records;
  d.SaveStdVector(records);
  std::vector<std::string> out;
  for (const SStdLine* r : records) out.push_back(Fields(*r));
  CGL_DrawLine::FreeStdVector(records);
  return out;
}

std::vector<std::string> Signs(const CSignPosList& list) {
  std::vector<std::string> out;
  for (const SSignPos* s = list.mFirst; s; s = s->mNextElem) {
    char text[120];
    std::snprintf(text, sizeof text, "%d %.9g %.9g %.9g %.9g", s->mCell, s->mLatitude, s->mLongitude, s->mScale,
                  s->mRotation);
    out.push_back(text);
  }
  return out;
}

std::vector<std::string> Legend(const CUserLegendList& list) {
  std::vector<std::string> out;
  for (const CUserLegendInfo* r = list.mFirst; r; r = r->mNextElem)
    out.push_back(std::to_string(r->mColorIndex) + " " + r->mText);
  return out;
}

std::vector<std::string> Texts(const CGL_StringList& list) {
  std::vector<std::string> out;
  for (const CGL_TextString* t = list.mFirst; t; t = t->mNextElem) {
    char text[120];
    std::snprintf(text, sizeof text, " %.9g %.9g %.9g %.9g", t->mLongitude, t->mLatitude, t->mSize, t->mRotation);
    out.push_back(t->GetText() + text);
  }
  return out;
}

class TerraxScenes : public ContentGlobe {
 protected:
  void SetUp() override {
    ContentGlobe::SetUp();
    testsupport::UseTestContext(600, 600);
    testui::SRecordingUi& ui = testui::Ui();
    ui.placed = {"TranspSlider", "Szenenlist", "MessageKnot"};
    for (int i = 0; i < kUserLegendRows; ++i) ui.placed.insert(CTestGlobe::GetUserLegendFieldName(i));
    for (SLineLayer& layer : gLineLayers) {
      mSavedVisible.push_back(layer.visible);
      layer.visible = 0;
    }
  }
  void TearDown() override {
    for (int layer = 0; layer < kLineLayerCount; ++layer) gLineLayers[layer].visible = mSavedVisible[layer];
    ContentGlobe::TearDown();
  }

  // A globe with something of every kind a scene keeps.
  void SetUpEverything() {
    CTestGlobe& g = mGlobe;
    // The document first: its activation flies the view to its region.
    ServeDocuments();
    CDocumentInfo query;
    query.mKey = MakeDocumentKey(12, 3, 0);
    query.mAtlasCode = 100031;
    ASSERT_TRUE(g.ActivateDocumentByKey(query));
    g.SetDocumentOpacity(0.6f);
    g.mCenterLon = 13.405f;
    g.mCenterLat = 52.52f;
    gContext.gZoomDistanceKm = 250.0f;
    g.mRotZ = 30.0;
    g.mTilt = 20.0;
    g.mMapType = 1;
    g.SetOption(36, true);
    for (int option : {OPTION_POLITICAL_BORDERS, OPTION_RAILS, OPTION_LEG_STAATSNAMEN, OPTION_TOWNS_3MIO,
                       OPTION_CAPITALS2, OPTION_TEXT_TOWNS})
      g.SetOption(option, true);
    InsertSignPos(g.mSignList, Sign(5, 48.1, 11.6, 1.5f, 0.25f));
    InsertSignPos(g.mSignList, Sign(140, -33.9, 151.2, 0.5f, 0.0f));
    InsertUserLegendInfo(g.mUserLegendList, new CUserLegendInfo(2, ""));
    InsertUserLegendInfo(g.mUserLegendList, new CUserLegendInfo(9, ""));
    // The rows' texts stand in their fields; saving takes them from there.
    testui::Ui().texts["UsrLegTxt01"] = "Fl\xFCsse & <Seen>";
    testui::Ui().texts["UsrLegTxt02"] = "Wald \"alt\"";
    g.mUserTexts.AddUserText("Berlin & <Mitte>", nullptr, 13.4, 52.5, 0.001, 15, false);
    g.mUserTexts.AddUserText("Rhein", nullptr, 7.6, 50.4, 0.002, 0, false);
    g.mDrawLine.mMode = 2;
    Stroke<CVertexList>(g.mDrawLine, {{80, 10}, {90, 20}, {100, 10}}, kRed, 2, 4);
    Stroke<CVertexLine>(g.mDrawLine, {{70, -20}, {110, -20}}, kGreen, 9, 3);
    Stroke<CVertexPolyline>(g.mDrawLine, {{85, 30}, {95, 35}, {105, 30}}, kRed, 2, 2);
    g.mDrawLine.mWidth = 6;
  }

  // What the drawings look like on the off-screen context.
  testsupport::CPixels DrawnStrokes() {
    UseGlobeOrtho();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mGlobe.DrawDrawLines();
    glFinish();
    testsupport::CPixels p;
    p.Grab(600, 600);
    return p;
  }

  // The globe emptied of everything a scene sets, the base map and the view elsewhere.
  void ChangeEverything() {
    CTestGlobe& g = mGlobe;
    g.mCenterLon = -70;
    g.mCenterLat = -10;
    gContext.gZoomDistanceKm = 9000;
    g.mRotZ = 0;
    g.mTilt = 0;
    g.mMapType = 0;
    g.SetOption(36, false);
    g.SetOption(35, true);
    for (const SSceneLayer& layer : kSceneLayers) g.SetOption(layer.mOption, false);
    g.SetOption(OPTION_AIRPORTS, true);
    g.CloseDocument();
    g.SetDocumentOpacity(1);
    g.mSignList.RemoveAll();
    g.mUserLegendList.RemoveAll();
    g.mUserTexts.RemoveAll();
    g.mDrawLine.RemoveAll();
    testui::Ui().texts.clear();
  }

  std::string SceneFile(int n) const { return mDrawings + "/" + SceneFileName(n); }

  std::vector<int32_t> mSavedVisible;
};

TEST_F(TerraxScenes, ASceneSavedAndAppliedAgainGivesTheSameGlobe) {
  SetUpEverything();
  if (HasFatalFailure()) return;
  const int32_t key = mGlobe.mActiveDocument.mKey;
  EXPECT_EQ(key >> 8, MakeDocumentKey(12, 3, 0) >> 8);
  const std::vector<std::string> strokes = Strokes(mGlobe.mDrawLine);
  const std::vector<std::string> signs = Signs(mGlobe.mSignList);
  const std::vector<std::string> texts = Texts(mGlobe.mUserTexts);
  const testsupport::CPixels before = DrawnStrokes();

  mGlobe.SzeneSpeichern("Meine Karte");
  ASSERT_TRUE(testsupport::PathExists(SceneFile(0)));
  EXPECT_EQ(Legend(mGlobe.mUserLegendList),
            (std::vector<std::string>{"2 Fl\xFCsse & <Seen>", "9 Wald \"alt\""}));
  ChangeEverything();
  neighbours::gCalls.clear();
  testui::Ui().ClearCalls();
  mGlobe.mViewChanged = false;
  gStreamingRequested = false;
  CGL_TessObject* stale = new CGL_TessObject;  // a filled shape that is no part of the scene
  mGlobe.mTessObjects.push_back(stale);
  const size_t shapes = mGlobe.mTessObjects.size() - 1;
  testui::Ui().placed.insert("UsrLegend");

  mGlobe.StopTextureThread();  // as the list's row does before it loads
  mGlobe.LoadSzeneFile(mGlobe.mSzenenListe.mUserSzeneList.at(0).mPath.c_str());

  // The view, the base map and the layers.
  EXPECT_FLOAT_EQ(mGlobe.mCenterLon, 13.405f);
  EXPECT_FLOAT_EQ(mGlobe.mCenterLat, 52.52f);
  EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, 250.0f);
  EXPECT_DOUBLE_EQ(mGlobe.mRotZ, 30.0);
  EXPECT_DOUBLE_EQ(mGlobe.mTilt, 20.0);
  EXPECT_EQ(mGlobe.mMapType, 1);
  EXPECT_TRUE(mGlobe.IsOption(36));
  EXPECT_FALSE(mGlobe.IsOption(35));
  for (const SSceneLayer& layer : kSceneLayers) {
    const bool on = layer.mOption == OPTION_POLITICAL_BORDERS || layer.mOption == OPTION_RAILS ||
                    layer.mOption == OPTION_LEG_STAATSNAMEN || layer.mOption == OPTION_TOWNS_3MIO ||
                    layer.mOption == OPTION_CAPITALS2 || layer.mOption == OPTION_TEXT_TOWNS;
    EXPECT_EQ(mGlobe.IsOption(layer.mOption), on) << layer.mName;
  }
  for (int layer = 0; layer < kLineLayerCount; ++layer)
    EXPECT_EQ(gLineLayers[layer].visible, layer == 0 || layer == 11 ? 1 : 0) << layer;
  // The document with its opacity; the slider shows the transparency.
  EXPECT_EQ(mGlobe.mDocumentActive, 1);
  EXPECT_EQ(mGlobe.mActiveDocument.mKey, key);
  EXPECT_EQ(mGlobe.mActiveDocument.mAtlasCode, 100031);
  EXPECT_EQ(mGlobe.mActiveDocument.mName, "Deutschland physisch");
  EXPECT_EQ(mGlobe.mDocumentPatches.size(), 1u);
  EXPECT_FLOAT_EQ(mGlobe.mDocumentOpacity, 0.6f);
  const std::vector<testui::SCall> slider = testui::Ui().CallsOf(EZ3DcomSetSliderValue);
  ASSERT_EQ(slider.size(), 1u);
  EXPECT_EQ(slider[0].name, "TranspSlider");
  EXPECT_NEAR(slider[0].x, 0.4f, 1e-6);
  // The legend, its interface, the signs, the texts and the drawings.
  EXPECT_EQ(Legend(mGlobe.mUserLegendList), (std::vector<std::string>{"2 Fl\xFCsse & <Seen>", "9 Wald \"alt\""}));
  EXPECT_EQ(testui::Ui().texts["UsrLegTxt01"], "Fl\xFCsse & <Seen>");
  EXPECT_EQ(testui::Ui().texts["UsrLegTxt02"], "Wald \"alt\"");
  EXPECT_EQ(Signs(mGlobe.mSignList), signs);
  EXPECT_EQ(Texts(mGlobe.mUserTexts), texts);
  EXPECT_EQ(Strokes(mGlobe.mDrawLine), strokes);
  EXPECT_FLOAT_EQ(mGlobe.mDrawLine.mWidth, 6.0f);  // the pen keeps its width
  const testsupport::CPixels after = DrawnStrokes();
  int red = 0, different = 0;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 600; ++x) {
      red += testsupport::Rgb(before.At(x, y)) == 0xFF0000;
      different += before.At(x, y) != after.At(x, y);
    }
  }
  EXPECT_GT(red, 100);
  EXPECT_EQ(different, 0);

  // The steps of applying in their order, by what each leaves: the old filled shapes went before
  // the scene's came; the legend's rows were all hidden, then the scene's shown, then the box fitted.
  EXPECT_EQ(mGlobe.mMapType, 1);
  EXPECT_EQ(std::count(mGlobe.mTessObjects.begin(), mGlobe.mTessObjects.end(), stale), 0);
  EXPECT_EQ(mGlobe.mTessObjects.size(), shapes);
  // The user legend's rows: all hidden, then the scene's two shown, the box fitted to them.
  std::vector<std::string> rows;
  for (const testui::SCall& c : testui::Ui().calls)
    if ((c.code == EZ3DcomActivate || c.code == EZ3DcomDeactivate) && c.name.compare(0, 9, "UsrLegBox") == 0)
      rows.push_back((c.code == EZ3DcomActivate ? "on " : "off ") + c.name);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(rows.end() - 2, rows.end()),
            (std::vector<std::string>{"on UsrLegBox01", "on UsrLegBox02"}));
  EXPECT_EQ(rows.front(), "off UsrLegBox01");
  ASSERT_EQ(testui::Ui().boxEdges["UsrLegend"].size(), 4u);
  EXPECT_FLOAT_EQ(testui::Ui().boxEdges["UsrLegend"][3], 30 * 2 + 50);
  // The view was set anew.
  EXPECT_TRUE(mGlobe.mViewChanged);
  EXPECT_TRUE(gStreamingRequested);
  // The user legend's button (206) shows the user legend.
  EXPECT_TRUE(mGlobe.mUserLegendShown);

  // Saved once more, the scene is the same file.
  mGlobe.SzeneSpeichern("Meine Karte");
  EXPECT_EQ(testsupport::ReadFile(SceneFile(1)), testsupport::ReadFile(SceneFile(0)));
}

TEST_F(TerraxScenes, TheLayersOfASceneAreTheOnlyOnesOnAndEachRowDoesItsAction) {
  const std::string file = mDrawings + "/ebenen.xml";
  ASSERT_TRUE(testsupport::WriteFile(file, "<vto-szene><document><layer>borders1</layer><layer>town3m</layer>"
                                           "<layer>graticule</layer><layer>unbekannt</layer></document></vto-szene>"));
  for (const SSceneLayer& layer : kSceneLayers) mGlobe.SetOption(layer.mOption, true);
  for (int l = 0; l < kLineLayerCount; ++l) SetLineLayerVisible(l, true);
  ServeDocuments();
  CDocumentInfo shown;
  shown.mKey = MakeDocumentKey(12, 3, 0);
  shown.mAtlasCode = 100031;
  ASSERT_TRUE(mGlobe.ActivateDocumentByKey(shown));
  mGlobe.InitButtonMapLegend();
  neighbours::gCalls.clear();
  testui::Ui().ClearCalls();
  const float altitude = gContext.gZoomDistanceKm;
  mGlobe.mViewChanged = false;
  for (int byte = 1; byte <= 8; ++byte) mGlobe.mTownDrawState[byte] = 1;
  gStreamingRequested = false;
  mGlobe.mLevel = -1;
  mGlobe.LoadSzeneFile(file.c_str());
  for (const SSceneLayer& layer : kSceneLayers)
    EXPECT_EQ(mGlobe.IsOption(layer.mOption), layer.mOption == OPTION_POLITICAL_BORDERS ||
                                                  layer.mOption == OPTION_TOWNS_3MIO)
        << layer.mName;
  // The line layers of the table off but the first; the layers of no table row untouched.
  for (int l = 0; l < kLineLayerCount; ++l)
    EXPECT_EQ(gLineLayers[l].visible, l == 0 || l == 2 || l == 8 || l == 9 || l == 10 ? 1 : 0) << l;
  // Each name category off (its labels with it); each town class and the airports off, then the
  // 3-million towns (the first class) on; byte 7 belongs to no display option.
  for (int id : {44, 45, 46, 48, 49, 50, 52, 53}) EXPECT_FALSE(mGlobe.IsOption(id)) << id;
  for (const CGL_TextString* label = mGlobe.mPlaceNames.mFirst; label; label = label->GetNextElem())
    EXPECT_FALSE(label->mFlags & LABEL_ENABLED) << label->mKind;
  const std::vector<int> townState(mGlobe.mTownDrawState + 1, mGlobe.mTownDrawState + 9);
  EXPECT_EQ(townState, (std::vector<int>{1, 0, 0, 0, 0, 0, 1, 0}));
  // The buttons follow the bits; the switched layers' tiles are fetched anew.
  std::map<std::string, int32_t> pressed;
  for (const testui::SCall& c : testui::Ui().CallsOf(EZ3DcomSetButtonState)) pressed[c.name] = c.flags & 1;
  EXPECT_EQ(pressed["Leg3MillionBt"], 1);
  EXPECT_EQ(pressed["Leg1bis3MillBt"], 0);
  EXPECT_TRUE(gStreamingRequested);
  EXPECT_TRUE(mGlobe.mLineSegmentList.mSegmentList.empty());
  // Without a document in the scene the shown one is closed.
  EXPECT_EQ(mGlobe.mDocumentActive, 0);
  EXPECT_TRUE(mGlobe.mDocumentPatches.empty());
  // A file without a view goes to 0, 0 and keeps the altitude.
  EXPECT_DOUBLE_EQ(mGlobe.mRotY, -90.0);
  EXPECT_DOUBLE_EQ(mGlobe.mRotX, 0.0);
  EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, altitude);
  EXPECT_TRUE(mGlobe.mViewChanged) << "the view is set anew";
  // The level is the one of the altitude.
  const int level = mGlobe.mLevel;
  EXPECT_NE(level, -1);
  mGlobe.mLevel = -1;
  EXPECT_EQ(mGlobe.GetLevelParams(), level);
}

TEST_F(TerraxScenes, TheBaseMapOfTheSceneComesBack) {
  struct Case {
    const char* texture;
    int mapType;  // -1: the map stays
    bool physical, satellite, political;
  } cases[] = {
      {"sat", 1, false, true, false},
      {"phy", 0, true, false, false},
      {"pol", 6, false, false, true},
      {"?", -1, false, false, true},
      {"", -1, false, false, true},
  };
  for (const Case& c : cases) {
    neighbours::Reset();
    mGlobe.mMapType = 6;
    mGlobe.SetOption(35, false);
    mGlobe.SetOption(36, false);
    mGlobe.SetOption(41, true);
    const std::string file = mDrawings + "/karte.xml";
    ASSERT_TRUE(testsupport::WriteFile(file, std::string("<document><texture>") + c.texture + "</texture></document>"));
    mGlobe.LoadSzeneFile(file.c_str());
    EXPECT_EQ(mGlobe.mMapType, c.mapType >= 0 ? c.mapType : 6) << c.texture;
    EXPECT_EQ(mGlobe.IsOption(35), c.physical) << c.texture;
    EXPECT_EQ(mGlobe.IsOption(36), c.satellite) << c.texture;
    EXPECT_EQ(mGlobe.IsOption(41), c.political) << c.texture;
  }
  // Saved with the political map, the scene says so.
  mGlobe.mMapType = 6;
  mGlobe.SzeneSpeichern("Politisch");
  EXPECT_NE(testsupport::ReadFile(SceneFile(0)).find("\t<texture>pol</texture>\r\n"), std::string::npos);
}

TEST_F(TerraxScenes, AFileThatIsNoSceneIsToldAndChangesNothing) {
  SetUpEverything();
  const std::vector<std::string> strokes = Strokes(mGlobe.mDrawLine);
  const std::string bad = mDrawings + "/kaputt.xml";
  ASSERT_TRUE(testsupport::WriteFile(bad, "<vto-szene><name>ohne Dokument</name></vto-szene>"));
  for (const std::string& path : {bad, mDrawings + "/fehlt.xml", std::string()}) {
    plat::MessageBoxRecorder boxes;
    neighbours::Reset();
    mGlobe.LoadSzeneFile(path.c_str());
    ASSERT_EQ(boxes.Boxes().size(), 1u) << path;
    EXPECT_EQ(boxes.Boxes()[0].text, "ParseXmlContent Error");
    EXPECT_TRUE(neighbours::gCalls.empty()) << path;
    EXPECT_EQ(mGlobe.mSignList.Count(), 2);
    EXPECT_EQ(mGlobe.mUserLegendList.Count(), 2);
    EXPECT_EQ(Strokes(mGlobe.mDrawLine), strokes);
    EXPECT_EQ(mGlobe.mMapType, 1);
    EXPECT_FLOAT_EQ(mGlobe.mCenterLon, 13.405f);
  }
  // A chosen row of the publisher's list has no file: the same error.
  plat::MessageBoxRecorder boxes;
  mGlobe.LoadSzeneFile("");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(TerraxScenes, ValuesOutOfRangeAreKeptInRange) {
  ServeDocuments();
  const std::string file = mDrawings + "/weit.xml";
  ASSERT_TRUE(testsupport::WriteFile(
      file, "<document><latitude>200</latitude><longitude>190</longitude><altitude>1e9</altitude>"
            "<rotation>-90</rotation><docpage>3</docpage><docatlas>7</docatlas><doctransp>5</doctransp></document>"));
  mGlobe.LoadSzeneFile(file.c_str());
  // Longitude 190 is -170; the latitude stops at the pole, the altitude at 12800 km.
  EXPECT_DOUBLE_EQ(mGlobe.mRotY, 80.0);
  EXPECT_DOUBLE_EQ(mGlobe.mRotX, -90.0);
  EXPECT_FLOAT_EQ(mGlobe.mCenterLon, -170.0f);
  EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, 12800.0f);
  EXPECT_DOUBLE_EQ(mGlobe.mRotZ, 270.0);
  EXPECT_FLOAT_EQ(mGlobe.mDocumentOpacity, 1.0f);
  // The document of the scene is not in the list: none is shown, the rest applies.
  EXPECT_EQ(mGlobe.mDocumentActive, 0);
  ASSERT_TRUE(testsupport::WriteFile(file, "<document><doctransp>-2</doctransp><docpage>3</docpage></document>"));
  mGlobe.LoadSzeneFile(file.c_str());
  EXPECT_FLOAT_EQ(mGlobe.mDocumentOpacity, 0.0f);
}

TEST_F(TerraxScenes, AUserTextKeepsItsSizeTimes120000) {
  mGlobe.mUserTexts.AddUserText("Alpen", nullptr, 10, 46, 0.001, 0, false);
  mGlobe.SzeneSpeichern("Texte");
  EXPECT_NE(testsupport::ReadFile(SceneFile(0)).find("\t\t<scale>120</scale>\r\n"), std::string::npos);
  mGlobe.mUserTexts.RemoveAll();
  mGlobe.LoadSzeneFile((mDrawings + "\\" + SceneFileName(0)).c_str());
  ASSERT_EQ(mGlobe.mUserTexts.Count(), 1);
  EXPECT_DOUBLE_EQ(mGlobe.mUserTexts.mFirst->mSize, 0.001);
  EXPECT_EQ(mGlobe.mUserTexts.mFirst->GetText(), "Alpen");
}

TEST_F(TerraxScenes, ASceneWithoutDrawingsRemovesDrawingsAndPolygonsAndKeepsThePenWidth) {
  SetUpEverything();
  mGlobe.mTessObjects.push_back(new CGL_TessObject);
  mGlobe.mAktLine = mGlobe.mDrawLine.GetLast();
  const std::string file = mDrawings + "/leer.xml";
  ASSERT_TRUE(testsupport::WriteFile(file, "<document><name>leer</name></document>"));
  mGlobe.LoadSzeneFile(file.c_str());
  EXPECT_EQ(mGlobe.mDrawLine.GetLineCount(), 0);
  EXPECT_TRUE(mGlobe.mTessObjects.empty());
  EXPECT_EQ(mGlobe.mAktLine, nullptr);  // no stroke is current any more
  EXPECT_FLOAT_EQ(mGlobe.mDrawLine.mWidth, 6.0f);
  // Nor signs, legend rows or texts: the file has none of them.
  EXPECT_EQ(mGlobe.mSignList.Count(), 0);
  EXPECT_EQ(mGlobe.mUserLegendList.Count(), 0);
  EXPECT_EQ(mGlobe.mUserTexts.Count(), 0);
  for (const testui::SCall& c : testui::Ui().CallsOf(EZ3DcomActivate))
    EXPECT_NE(c.name.compare(0, 9, "UsrLegBox"), 0) << "no legend row is shown: " << c.name;
}

TEST_F(TerraxScenes, SavingWithoutADocumentWritesNoneAndAFailedSaveIsTold) {
  mGlobe.mDocumentActive = 0;
  mGlobe.SzeneSpeichern("Ohne");
  const std::string text = testsupport::ReadFile(SceneFile(0));
  EXPECT_EQ(text.find("docpage"), std::string::npos);
  EXPECT_NE(text.find("\t<owner>anonym</owner>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t<name>Ohne</name>\r\n"), std::string::npos);
  // A drawings folder that is gone: the user hears of it, and the list is what is there.
  gContext.mZeichnungenPath = mHome / "verschwunden";
  plat::MessageBoxRecorder boxes;
  mGlobe.SzeneSpeichern("Verloren");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Die Zeichnung konnte nicht gespeichert werden.");
  EXPECT_TRUE(mGlobe.mSzenenListe.mUserSzeneList.empty());
}

}  // namespace
