#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/StringList.h"
#include "platform/messagebox.h"
#include "tests/graphics/file_writers.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/TempFiles.h"

namespace {

using fixtures::LabelRecord;

// Every glyph is 10 x 20 atlas pixels, so at size 0.1 it is 1 degree wide and 2 degrees high.
class Labels : public ::testing::Test {
 protected:
  void SetUp() override {
    tab = tableaus.AddTail();
    tab->mTabId = 1;
    for (int c = 0; c < 256; ++c) tab->SetRect(c, 0, 0, 10, 20);
    tab->mTexture.mWidth = 100;
    tab->mTexture.mHeight = 100;
    tab->MakeTexCoords();
    list.SetParams(25, 25, 100000, 0);
  }

  std::string Write(const fixtures::Bytes& bytes, const char* name = "labels.dat") {
    const std::string path = dir.File(name);
    EXPECT_TRUE(testsupport::WriteFile(path, bytes.Data()));
    return path;
  }

  CGL_TextString* Label(int index) {
    CGL_TextString* l = list.mFirst;
    for (int i = 0; l && i < index; ++i) l = l->GetNextElem();
    return l;
  }

  testsupport::TempDir dir;
  CTableauList tableaus;
  CTextureTableau* tab = nullptr;
  CGL_StringList list;
};

// The frame's point of a latitude and longitude in degrees on the sphere of radius 25.
CVector3<double> Frame(double lat, double lon) {
  const double p = lat * DEG_TO_RAD, l = lon * DEG_TO_RAD;
  return CVector3<double>(-25 * std::cos(p) * std::cos(l), 25 * std::sin(p), 25 * std::cos(p) * std::sin(l));
}

void ExpectNear(const CVector3<double>& a, const CVector3<double>& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

void ToLonLat(const CVector3<double>& v, double& lon, double& lat) {
  lat = std::asin(v.y / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)) * RAD_TO_DEG;
  lon = std::atan2(v.z, -v.x) * RAD_TO_DEG;
}

TEST_F(Labels, EachRecordVersionWithItsLoadDefaults) {
  struct Case {
    int version;
    uint32_t flags;
    uint16_t dmin, dmax;
    uint32_t kind;
    uint32_t wantKind;
    uint16_t wantDMin;
    double wantSize2;
    bool wantFixed;
  };
  const Case cases[] = {
      {257, 0x0000, 300, 500, 9, 5, 100, 0, false},      // no kind in 257: 5
      {257, 0x2000, 300, 900, 0, 21, 200, 0, false},     // 0x2000 forces kind 21
      {258, 0x0000, 50, 300, 7, 7, 0, 0, false},         // dmin <= 400 becomes 0
      {258, 0x200000, 450, 700, 0, 5, 450, 0, true},     // fixed size
      {259, 0x0000, 500, 900, 22, 22, 500, 0.5, false},  // second size in 259
      {259, 0x10000, 0, 100, 3, 3, 0, 0.5, false},       // with the four extra values
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    LabelRecord r = fixtures::TextRecord("AB", 10, 20);
    r.flags = c.flags;
    r.dmin = c.dmin;
    r.dmax = c.dmax;
    r.kind = c.kind;
    r.size1 = 0.25f;
    r.size2 = 0.5f;
    r.extra[3] = 4.5f;
    r.tab = 1;
    r.glyphs[1].rot = 30;
    CGL_StringList one;
    one.SetParams(25, 25, 100000, 0);
    one.Load(Write(fixtures::LabelFile(c.version, {r})).c_str(), &tableaus, 1.0);
    ASSERT_EQ(one.Count(), 1);
    const CGL_TextString* l = one.mFirst;
    EXPECT_EQ(l->mLabelFlags, c.flags);
    EXPECT_EQ(l->mKind, c.wantKind);
    EXPECT_EQ(l->mDMin, c.wantDMin);
    EXPECT_EQ(l->mDMax, c.dmax);
    EXPECT_DOUBLE_EQ(l->mSize1, 0.25);
    EXPECT_DOUBLE_EQ(l->mSize, 0.25);
    EXPECT_DOUBLE_EQ(l->mSize2, c.wantSize2);
    EXPECT_EQ((l->mFlags & LABEL_FIXED_SIZE) != 0, c.wantFixed);
    EXPECT_EQ(l->mFlags & LABEL_ENABLED, 0u);  // file labels start switched off
    EXPECT_DOUBLE_EQ(l->mExtra[3], c.version == 259 && (c.flags & 0x10000) ? 4.5 : 0.0);
    EXPECT_EQ(l->mId, 12 + 100000);
    EXPECT_EQ(l->mTableau, tab);
    ASSERT_EQ(l->mLength, 2);
    EXPECT_EQ(l->GetText(), "AB");
    EXPECT_DOUBLE_EQ(l->mGlyphs[1].mLongitude, 11);
    EXPECT_DOUBLE_EQ(l->mGlyphs[1].mRotation, 30);
  }
}

TEST_F(Labels, IdsAreFileOffsetsAndFlowLabelsDropTheirCurve) {
  LabelRecord a = fixtures::TextRecord("Nord", 0, 0);
  a.curve = {{0, 0}, {5, 5}};
  a.stretch = 3;
  LabelRecord b = fixtures::TextRecord("X", 1, 1);
  b.flags = 0x800;
  b.curve = {{0, 0}, {5, 5}, {9, 9}};
  b.stretch = 2;
  list.Load(Write(fixtures::LabelFile(258, {a, b})).c_str(), &tableaus, 1.0);
  ASSERT_EQ(list.Count(), 2);
  const int firstSize = 2 + 4 + 2 + 4 + 2 + 2 + 4 + 1 + 1 + 4 + 4 * 13 + 2 * 8;
  EXPECT_EQ(Label(0)->mId, 100012);
  EXPECT_EQ(Label(1)->mId, 100012 + firstSize);
  EXPECT_EQ(Label(0)->mCurveCount, 2);
  EXPECT_EQ(Label(0)->mStretchMode, 3);
  EXPECT_EQ(Label(1)->mCurveCount, 0);
  EXPECT_EQ(Label(1)->mStretchMode, 0);
  EXPECT_EQ(Label(1)->mCurvePoints, nullptr);
}

TEST_F(Labels, WrongVersionShowsTheMessageAndAddsNothing) {
  plat::MessageBoxRecorder recorder;
  list.Load(Write(fixtures::LabelFile(260, {fixtures::TextRecord("A", 0, 0)})).c_str(), &tableaus, 1.0);
  EXPECT_EQ(list.Count(), 0);
  ASSERT_EQ(recorder.Boxes().size(), 1u);
  EXPECT_EQ(recorder.Boxes()[0].text, "Falsche Datei-Version, ist: 260, soll 259");
  EXPECT_EQ(recorder.Boxes()[0].caption, "Velmora Minoka-Terrax");

  list.Load(dir.File("missing.dat").c_str(), &tableaus, 1.0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(recorder.Boxes().size(), 1u);
}

// A count beyond the records, a record cut inside its glyphs, a count of glyphs no file holds.
TEST_F(Labels, CutFilesKeepTheCompleteRecordsOnly) {
  const LabelRecord r = fixtures::TextRecord("Rhein", 7, 50);
  fixtures::Bytes more = fixtures::LabelFile(259, {r, r}, 1000000);
  list.Load(Write(more, "more.dat").c_str(), &tableaus, 1.0);
  EXPECT_EQ(list.Count(), 2);

  fixtures::Bytes cut = fixtures::LabelFile(259, {r, r});
  cut.Data().resize(cut.Size() - 5);
  CGL_StringList second;
  second.SetParams(25, 25, 100000, 0);
  second.Load(Write(cut, "cut.dat").c_str(), &tableaus, 1.0);
  EXPECT_EQ(second.Count(), 1);

  fixtures::Bytes huge;
  huge.Raw("LBL1").I32(258).I32(1).U16(65535).U32(0).U16(1).F32(1).U16(0).U16(100).F32(1).U8(255).U8(0).U32(0);
  CGL_StringList third;
  third.Load(Write(huge, "huge.dat").c_str(), &tableaus, 1.0);
  EXPECT_EQ(third.Count(), 0);
}

TEST_F(Labels, UnknownTabIdLeavesTheLabelWithoutQuads) {
  LabelRecord r = fixtures::TextRecord("A", 10, 20);
  r.tab = 9;
  list.Load(Write(fixtures::LabelFile(258, {r})).c_str(), &tableaus, 1.0);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.mFirst->mTableau, nullptr);
  EXPECT_EQ(list.mFirst->mGlyphs[0].mFlags, 0u);
  EXPECT_EQ(list.mFirst->mGlyphs[0].mC0.x, 0);
}

// A straight user text: the first glyph at its anchor, the second one advance further east, the
// quads hanging below the anchor latitude; read back from the drawn triangles.
TEST_F(Labels, StraightLabelPlacementInFeedback) {
  CGL_TextString* l = list.AddUserText("AB", tab, 10, 20, 0.1, 0, false);
  const double wide = 1 / std::cos(20 * DEG_TO_RAD);  // 1 degree of width at latitude 20
  ASSERT_EQ(l->mLength, 2);
  EXPECT_NEAR(l->mGlyphs[0].mLongitude, 10, 1e-12);
  EXPECT_NEAR(l->mGlyphs[1].mLongitude, 10 + wide, 1e-12);
  EXPECT_NEAR(l->mGlyphs[1].mLatitude, 20, 1e-12);
  EXPECT_NEAR(l->mGlyphs[1].mAdvance, wide, 1e-12);

  UseGlobeOrtho();
  const SCapture c = CaptureFeedback([&] { l->Draw(); });
  ASSERT_EQ(c.polygons.size(), 4u);  // two triangles per glyph
  for (int g = 0; g < 2; ++g) {
    const double lon = 10 + g * wide;
    const CVector3<double> want[4] = {Frame(20, lon + wide / 2), Frame(20, lon - wide / 2), Frame(18, lon + wide / 2),
                                      Frame(18, lon - wide / 2)};
    double got[3];
    for (int k = 0; k < 3; ++k) {
      OrthoToModel(c.polygons[2 * g][k], got);
      ExpectNear(CVector3<double>(got[0], got[1], got[2]), want[k], 2e-3);
    }
    OrthoToModel(c.polygons[2 * g + 1][2], got);
    ExpectNear(CVector3<double>(got[0], got[1], got[2]), want[3], 2e-3);
  }
}

LabelRecord CurveRecord(const std::string& text, std::vector<std::pair<float, float>> curve) {
  LabelRecord r = fixtures::TextRecord(text, 0, 0);
  r.flags = 0x400;
  r.size1 = 0.1f;
  r.curve = std::move(curve);
  return r;
}

// One glyph on the arch (0, 0), (10, 10), (20, 0): its centre fraction 0.5 falls on the apex (10, 5),
// where the tangent is level, so the glyph stands upright on the apex.
TEST_F(Labels, CurvedLabelStandsOnTheApexOfItsArch) {
  list.Load(Write(fixtures::LabelFile(258, {CurveRecord("A", {{0, 0}, {10, 10}, {20, 0}})})).c_str(), &tableaus, 1.0);
  ASSERT_EQ(list.Count(), 1);
  CGL_TextString* l = list.mFirst;
  const STextGlyph& g = l->mGlyphs[0];
  EXPECT_NEAR(g.mRotation, 0, 0.05);
  EXPECT_NEAR(g.mLongitude, 10, 0.02);
  EXPECT_NEAR(g.mLatitude, 7, 0.01);  // the upper edge one glyph height above the apex

  UseGlobeOrtho();
  const SCapture c = CaptureFeedback([&] { l->Draw(); });
  ASSERT_EQ(c.polygons.size(), 2u);
  const double wide = 1 / std::cos(7 * DEG_TO_RAD);
  double got[3];
  OrthoToModel(c.polygons[0][0], got);
  ExpectNear(CVector3<double>(got[0], got[1], got[2]), Frame(7, 10 + wide / 2), 0.02);
  OrthoToModel(c.polygons[1][2], got);
  ExpectNear(CVector3<double>(got[0], got[1], got[2]), Frame(5, 10 - wide / 2), 0.02);
}

// A level curve leaves its glyphs upright whichever way it runs.
TEST_F(Labels, LevelCurvesKeepTheirGlyphsUpright) {
  const std::vector<std::vector<std::pair<float, float>>> curves = {{{20, 5}, {0, 5}},
                                                                    {{0, 37.3f}, {20, 37.3f}},
                                                                    {{20, -12.7f}, {10, -12.7f}, {0, -12.7f}},
                                                                    {{0, 37.3f}, {7, 37.3f}, {13, 37.3f}, {20, 37.3f}}};
  std::vector<LabelRecord> records;
  for (const auto& c : curves) records.push_back(CurveRecord("ABCDE", c));
  list.Load(Write(fixtures::LabelFile(258, records)).c_str(), &tableaus, 1.0);
  ASSERT_EQ(list.Count(), 4);
  for (CGL_TextString* l = list.mFirst; l; l = l->GetNextElem()) {
    for (int i = 0; i < l->mLength; ++i) EXPECT_EQ(l->mGlyphs[i].mRotation, 0) << l->mCurvePoints[0].y << " " << i;
  }
}

// Two glyphs along the diagonal (0, 0)-(20, 20): each stands with its lower edge's middle on the
// curve point of its centre fraction (1/4 and 3/4 of the way) and turned to the curve's slope.
TEST_F(Labels, CurvedLabelFollowsItsSlope) {
  list.Load(Write(fixtures::LabelFile(258, {CurveRecord("AB", {{0, 0}, {20, 20}})})).c_str(), &tableaus, 1.0);
  CGL_TextString* l = list.mFirst;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const STextGlyph& g = l->mGlyphs[i];
    const double along = i == 0 ? 5 : 15;
    const double slope = std::atan(1 / std::cos(along * DEG_TO_RAD)) * RAD_TO_DEG;
    EXPECT_NEAR(g.mRotation, slope, 0.05);
    double lon, lat;
    ToLonLat(CVector3<double>((g.mC2.x + g.mC3.x) / 2, (g.mC2.y + g.mC3.y) / 2, (g.mC2.z + g.mC3.z) / 2), lon, lat);
    EXPECT_NEAR(lon, along, 0.02);
    EXPECT_NEAR(lat, along, 0.02);
    double lon2, lat2, lon3, lat3;
    ToLonLat(g.mC2, lon2, lat2);
    ToLonLat(g.mC3, lon3, lat3);
    EXPECT_NEAR(std::atan2(lat2 - lat3, (lon2 - lon3) * std::cos(along * DEG_TO_RAD)) * RAD_TO_DEG, slope, 0.5);
  }
}

// No sample reaches a fraction above 1 (a negative glyph width), and a curve of 255 points is of a
// degree whose factorials are not finite doubles: both still give finite glyphs.
TEST_F(Labels, CurveExtremesGiveFiniteGlyphs) {
  tab->SetRect('n', 0, 0, -4, 20);
  std::vector<std::pair<float, float>> many;
  for (int i = 0; i < 255; ++i) many.push_back({static_cast<float>(i % 20), static_cast<float>(i % 7)});
  list.Load(Write(fixtures::LabelFile(258, {CurveRecord("An", {{0, 0}, {10, 0}}), CurveRecord("AA", many)})).c_str(),
            &tableaus, 1.0);
  ASSERT_EQ(list.Count(), 2);
  for (CGL_TextString* l = list.mFirst; l; l = l->GetNextElem()) {
    for (int i = 0; i < l->mLength; ++i) {
      const STextGlyph& g = l->mGlyphs[i];
      EXPECT_TRUE(std::isfinite(g.mLongitude) && std::isfinite(g.mLatitude) && std::isfinite(g.mRotation));
      EXPECT_TRUE(std::isfinite(g.mC0.x) && std::isfinite(g.mC3.z));
    }
  }
  EXPECT_NEAR(Label(0)->mGlyphs[1].mLongitude, 10, 0.05);  // the last sample
}

TEST_F(Labels, SlashBreaksTheLine) {
  CGL_TextString* l = list.AddUserText("Nord/see", tab, 0, 10, 0.1, 0, false);
  const STextGlyph* g = l->mGlyphs;
  EXPECT_EQ(g[4].mFlags & GLYPH_VISIBLE, 0u);
  for (int i : {0, 1, 2, 3, 5, 6, 7}) EXPECT_NE(g[i].mFlags & GLYPH_VISIBLE, 0u);
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(g[i].mLatitude, 10, 1e-12);
  EXPECT_NEAR(g[5].mLongitude, 0, 1e-12);
  EXPECT_NEAR(g[5].mLatitude, 8, 1e-12);
  EXPECT_GT(g[6].mLongitude, g[5].mLongitude);
  EXPECT_NEAR(g[7].mLatitude, 8, 1e-9);
  EXPECT_EQ(l->GetSearchText(), "Nordsee");
  EXPECT_EQ(l->GetText(), "Nord/see");
}

TEST_F(Labels, RightAlignedLinesEndAtTheLastGlyph) {
  CGL_TextString* l = list.NewLabel();
  l->InitUserText("ab/cd", tab, 0, 0, 0.1);
  l->mLabelFlags = 0x1800;
  l->CalcVertexParams(true);
  const STextGlyph* g = l->mGlyphs;
  // The second line "cd" lies 2 degrees south; "ab" ends above its end, one line higher.
  EXPECT_NEAR(g[4].mLatitude, -2, 1e-12);
  EXPECT_NEAR(g[3].mLongitude, g[4].mLongitude - 1 / std::cos(2 * DEG_TO_RAD), 1e-12);
  EXPECT_NEAR(g[1].mLongitude, g[4].mLongitude, 1e-12);
  EXPECT_NEAR(g[1].mLatitude, 0, 1e-12);
  EXPECT_NEAR(g[0].mLongitude, g[1].mLongitude - 1, 1e-12);
  EXPECT_EQ(g[2].mFlags & GLYPH_VISIBLE, 0u);
}

TEST(LabelText, SearchTextAndKindNames) {
  const struct {
    const char* text;
    const char* search;
  } cases[] = {
      {" Rio-/Grande 2", "RioGrande "},
      {"Nord/see", "Nordsee"},
      {"  K2\x9E\x9F-x", "K-x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    CGL_TextString l;
    l.InitUserText(c.text, nullptr, 0, 0, 1);
    EXPECT_EQ(l.GetSearchText(), c.search) << c.text;
  }
  const struct {
    uint32_t kind;
    const char* name;
  } kinds[] = {{0, "Keine"}, {3, "Staat"}, {15, "H\xF6henzug"}, {18, "Insel"}, {22, "See"}, {23, ""}, {1000, ""}};
  for (const auto& k : kinds) {
    CGL_TextString l;
    l.mKind = k.kind;
    EXPECT_STREQ(l.GetKindName(), k.name);
  }
}

TEST_F(Labels, KindAliasOnlyForTabTwo) {
  CGL_TextString* l = list.NewLabel();
  l->mKind = 5;
  l->mTableau = tab;
  l->ApplyKindAlias();
  EXPECT_EQ(l->mKind, 5u);
  tab->mTabId = 2;
  l->ApplyKindAlias();
  EXPECT_EQ(l->mKind, 8u);
}

TEST_F(Labels, RotateThereAndBackRestoresTheQuads) {
  CGL_TextString* l = list.AddUserText("Alpen", tab, 12, 46, 0.1, 0, false);
  const STextGlyph before = l->mGlyphs[3];
  l->Rotate(25);
  EXPECT_EQ(l->mRotated, 1);
  EXPECT_GT(std::fabs(l->mGlyphs[3].mC0.y - before.mC0.y), 0.01);
  l->Rotate(-25);
  EXPECT_DOUBLE_EQ(l->mRotation, 0);
  ExpectNear(l->mGlyphs[3].mC0, before.mC0, 1e-9);
  ExpectNear(l->mGlyphs[3].mC3, before.mC3, 1e-9);
  // The anchors come back through the two angle factors, which are not exact inverses.
  EXPECT_NEAR(l->mGlyphs[3].mLongitude, before.mLongitude, 1e-7);
  EXPECT_NEAR(l->mGlyphs[3].mLatitude, before.mLatitude, 1e-7);
  // A positive angle turns counter-clockwise seen from outside: the east end goes north.
  l->Rotate(10);
  EXPECT_GT(l->mGlyphs[4].mLatitude, l->mGlyphs[0].mLatitude);
}

TEST_F(Labels, ReverseTogglesOrderAndTextureTurn) {
  CGL_TextString* l = list.AddUserText("abc", tab, 0, 0, 0.1, 0, false);
  const double lon0 = l->mGlyphs[0].mLongitude;
  l->Reverse();
  EXPECT_EQ(l->GetText(), "cba");
  EXPECT_EQ(l->mReversed, 1);
  EXPECT_NE(l->mGlyphs[1].mFlags & GLYPH_TURNED, 0u);
  EXPECT_DOUBLE_EQ(l->mGlyphs[0].mLongitude, lon0);
  l->Reverse();
  EXPECT_EQ(l->GetText(), "abc");
  EXPECT_EQ(l->mGlyphs[1].mFlags & GLYPH_TURNED, 0u);
}

TEST_F(Labels, SizeForTheView) {
  gLabelFontSize = 2;
  CGL_TextString* l = list.NewLabel();
  l->mSize1 = 10;
  l->mSize2 = 4;
  l->mDMin = 100;
  l->mDMax = 300;
  l->SetSizeForView(200, 0.5);
  EXPECT_DOUBLE_EQ(l->mSize, 10 * 0.5 * 0.02 * 2 * 1.2);
  l->mLabelFlags = 0x200;
  l->SetSizeForView(200, 0.5);
  EXPECT_DOUBLE_EQ(l->mSize, (4 + 6 * 0.5) / 3 * 2 * 1.2);
  l->mFlags |= LABEL_FIXED_SIZE;
  l->SetSizeForView(300, 0.5);
  EXPECT_DOUBLE_EQ(l->mSize, (4 + 6 * 0.5) / 3 * 2 * 1.2);
  gLabelFontSize = 0;
}

TEST_F(Labels, StretchAboutCentroidFirstOrLast) {
  for (int mode : {2, 3, 4, 5}) {
    SCOPED_TRACE(mode);
    LabelRecord r = fixtures::TextRecord("abc", 10, 0);  // longitudes 10, 11, 12
    r.stretch = static_cast<uint8_t>(mode);
    r.ref = 2;
    r.curve = {{0, 0}, {1, 0}};
    CGL_StringList one;
    one.SetParams(25, 25, 100000, 0);
    one.Load(Write(fixtures::LabelFile(258, {r})).c_str(), &tableaus, 4.0);  // stretched by 4 / 2
    const STextGlyph* g = one.mFirst->mGlyphs;
    const double anchor = mode == 2 ? 11 : mode == 3 ? 10 : mode == 4 ? 12 : 0;
    for (int i = 0; i < 3; ++i) {
      const double want = mode == 5 ? 10 + i : anchor + (10 + i - anchor) * 2;
      EXPECT_NEAR(g[i].mLongitude, want, 1e-12);
    }
  }
}

// Visibility against the tiles of level 2 (7.2-degree tiles): a glyph at (10, 20) lies in tile (26, 9).
TEST_F(Labels, CheckVisible) {
  struct Case {
    double distance;
    int level;
    std::set<CSegment> tiles;
    bool visible;
  };
  const std::set<CSegment> shown = {CSegment(26, 9, 2)};
  const Case cases[] = {
      {500, 0, {}, true},   // level 0: no tile test
      {100, 0, {}, false},  // distance equal to dmin: hidden
      {800, 0, {}, true},   // equal to dmax: shown
      {801, 0, {}, false},
      {500, 2, shown, true},  // the first glyph's tile is shown
      {500, 2, {CSegment(1, 1, 2)}, false},
  };
  LabelRecord r = fixtures::TextRecord("AB", 10, 20);
  r.dmin = 0;  // loads as 100 with dmax 800
  r.dmax = 800;
  LabelRecord far = fixtures::TextRecord("AB", 190, 20);
  list.Load(Write(fixtures::LabelFile(258, {r, far})).c_str(), &tableaus, 1.0);
  ASSERT_EQ(list.Count(), 2);
  ASSERT_EQ(Label(0)->mDMin, 100);
  list.SetVisibleByKind(5, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    list.CheckVisible(c.tiles, c.level, c.distance, 1.0);
    ASSERT_EQ(list.mVisible.size(), c.visible ? 1u : 0u);  // the glyph at longitude 190 never shows
    if (c.visible) {
      EXPECT_EQ(list.mVisible[0], Label(0));
    }
  }
  // The view's reading direction reverses a visible label once.
  list.mReversed = 1;
  list.CheckVisible({}, 0, 500, 1.0);
  EXPECT_EQ(Label(0)->GetText(), "BA");
  list.CheckVisible({}, 0, 500, 1.0);
  EXPECT_EQ(Label(0)->GetText(), "BA");
  list.SetVisibleByKind(5, false);
  list.CheckVisible({}, 0, 500, 1.0);
  EXPECT_TRUE(list.mVisible.empty());
}

// In box mode 1 only the glyphs in shown tiles are drawn, in box mode 0 all of them.
TEST_F(Labels, BoxModeDrawsOnlyGlyphsInShownTiles) {
  for (int boxMode : {0, 1}) {
    SCOPED_TRACE(boxMode);
    CGL_StringList texts;
    texts.SetParams(25, 25, 200000, boxMode);
    texts.AddUserText("ABC", tab, 10, 20, 0.5, 0, false);  // five degrees a glyph: three tiles
    texts.CheckVisible({CSegment(26, 9, 2)}, 2, 500, 1.0);
    ASSERT_EQ(texts.mVisible.size(), 1u);
    UseGlobeOrtho();
    const SCapture c = CaptureFeedback([&] { texts.Draw(1, 500); });
    EXPECT_EQ(c.polygons.size(), boxMode == 1 ? 2u + 2u : 6u);  // box mode 1: background and one glyph
  }
}

TEST_F(Labels, UserTexts) {
  CGL_StringList texts;
  texts.SetParams(25, 25, 200000, 1);
  CGL_TextString* a = texts.AddUserText("eins", tab, 0, 0, 0.1, 0, false);
  a->mFlags |= LABEL_SELECTED;
  CGL_TextString* b = texts.AddUserText("zwei", tab, 5, 5, 0.2, 15, true);
  EXPECT_EQ(a->mId, 200000);
  EXPECT_EQ(b->mId, 200001);
  EXPECT_EQ(a->mFlags & LABEL_SELECTED, 0u);
  const uint32_t want = LABEL_ENABLED | LABEL_FIXED_SIZE;
  EXPECT_EQ(b->mFlags & want, want);
  EXPECT_EQ(b->mDMin, 0);
  EXPECT_EQ(b->mDMax, 20000);
  EXPECT_DOUBLE_EQ(b->mSize, 0.2);
  EXPECT_DOUBLE_EQ(b->mRotation, 15);
  EXPECT_EQ(b->mLabelFlags, 0x10000u);
  const auto quad = b->GetBoundingQuad();
  EXPECT_EQ(quad[0], &b->mGlyphs[0].mC1);
  EXPECT_EQ(quad[1], &b->mGlyphs[3].mC0);
  texts.CheckVisible({}, 0, 100, 1);
  EXPECT_EQ(texts.mVisible.size(), 2u);
  texts.RemoveAll();
  EXPECT_TRUE(texts.mVisible.empty());
  EXPECT_EQ(texts.Count(), 0);
}

// A user text deleted between two visibility tests is no longer drawn (the frame draws the visible
// labels every time, the visibility test runs only when the view has moved).
TEST_F(Labels, DeletedUserTextLeavesTheVisibleLabels) {
  CGL_StringList texts;
  texts.SetParams(25, 25, 200000, 1);
  CGL_TextString* a = texts.AddUserText("eins", tab, 0, 0, 0.1, 0, false);
  CGL_TextString* b = texts.AddUserText("zwei", tab, 5, 5, 0.1, 0, false);
  CGL_TextString* c = texts.AddUserText("drei", tab, 10, 10, 0.1, 0, false);
  texts.CheckVisible({}, 0, 100, 1);
  ASSERT_EQ(texts.mVisible.size(), 3u);
  texts.Delete(b);
  ASSERT_EQ(texts.mVisible.size(), 2u);
  EXPECT_EQ(texts.mVisible[0], a);
  EXPECT_EQ(texts.mVisible[1], c);
  texts.Remove(a);
  ASSERT_EQ(texts.mVisible.size(), 1u);
  EXPECT_EQ(texts.mVisible[0], c);
  EXPECT_EQ(texts.Count(), 1);
  UseGlobeOrtho();
  const SCapture drawn = CaptureFeedback([&] { texts.Draw(1, 100); });
  EXPECT_EQ(drawn.polygons.size(), 2u + 4u * 2u);  // the background and the four glyphs of "drei"
  delete a;
}

}  // namespace
