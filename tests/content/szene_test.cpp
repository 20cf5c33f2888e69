// Scene files: the writer byte for byte, the reader's rules (lookups at any depth, defaults, bad
// input), write-read-write round trips and locale independence.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/VTOSzene.h"
#include "globe/TerraxParameter.h"
#include "tests/base/LocaleGuard.h"
#include "tests/support/TempFiles.h"

namespace {

// Drawing records made by the test; the scene only points at them.
struct SLines {
  ~SLines() {
    for (SStdLine* l : mLines) delete l;
  }
  SStdLine* Add(int32_t mode, std::vector<float> color, int32_t cindex, float width) {
    mColors.push_back(color);
    SStdLine* l = new SStdLine;
    l->mColor = mColors.back().data();
    l->mDrawMode = mode;
    l->mColorIndex = cindex;
    l->mWidth = width;
    mLines.push_back(l);
    return l;
  }
  void Point3(SStdLine* l, double x, double y, double z) {
    mPoints3.push_back(std::make_unique<CVector3<double>>(x, y, z));
    l->mVertices3D.push_back(mPoints3.back().get());
  }
  void Point2(SStdLine* l, double x, double y) {
    mPoints2.push_back(std::make_unique<CVector2<double>>(x, y));
    l->mVertices2D.push_back(mPoints2.back().get());
  }
  std::vector<SStdLine*> mLines;
  std::vector<std::vector<float>> mColors{};
  std::vector<std::unique_ptr<CVector3<double>>> mPoints3;
  std::vector<std::unique_ptr<CVector2<double>>> mPoints2;
};

// A scene with something of every kind. mColors is reserved so that the colour pointers stay valid.
struct SFullScene {
  SFullScene() {
    lines.mColors.reserve(16);
    scene.mName = "Alpen";
    scene.mOwner = "anonym";
    scene.mLatitude = 52.52;
    scene.mLongitude = 13.405;
    scene.mAltitude = 1500.5;
    scene.mRotation = 7.3;
    scene.mTilt = 0.3;
    scene.mTexture = "sat";
    scene.mDocPage = (12 << 16) | (3 << 8);
    scene.mDocAtlas = 100031;
    scene.mDocTransp = 0.75;
    scene.mLayers = {"borders1", "town3m"};

    SStdLine* free = lines.Add(0, {1.0f, 0.5f, 0.5f, 1.0f}, 0, 8.0f);
    lines.Point3(free, 1, 2, 3);
    lines.Point3(free, -4.5, 0.1, 1e-20);
    SStdLine* line = lines.Add(1, {0.0f, 0.0f, 1.0f, 1.0f}, 13, 2.0f);
    line->mS1 = 170;
    line->mS2 = -170;
    line->mT1 = 10;
    line->mT2 = -10.25;
    line->mScale = 0.5;
    lines.Add(2, {0.5f, 0.25f, 0.0f, 1.0f}, 7, 4.0f);
    SStdLine* filled = lines.Add(3, {1.0f, 1.0f, 0.0f, 0.5f}, 4, 8.0f);
    filled->mOrient = true;
    lines.Point3(filled, 24.5, -3.25, 0.125);
    SStdLine* polygon = lines.Add(5, {0.0f, 1.0f, 0.0f, 1.0f}, 9, 4.0f);
    polygon->mScale = 1.25;
    lines.Point2(polygon, 7.5, 47.25);
    lines.Point2(polygon, 8, 48);
    scene.mDrawLines = lines.mLines;

    SSignPos* sign = new SSignPos;
    sign->mCell = 33;
    sign->mLongitude = 8.5;
    sign->mLatitude = 47.25;
    sign->mRotation = 0.5f;
    sign->mScale = 1.5f;
    InsertSignPos(signs, sign);
    scene.mSigns = &signs;

    SUserText text;
    text.mText = "Rhein & Main <S\xFC" "d>";
    text.mLongitude = 8.25;
    text.mLatitude = 50.0;
    text.mScale = 120;
    text.mRotation = 0;
    scene.mUserTexts.push_back(text);

    InsertUserLegendInfo(legend, new CUserLegendInfo(2, "Fl\xFCsse"));
    InsertUserLegendInfo(legend, new CUserLegendInfo(9, ""));
    scene.mUserLegend = &legend;
  }
  SLines lines;
  CSignPosList signs;
  CUserLegendList legend;
  CVTOSzene scene;
};

const char kFullSceneFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<vto-szene>\r\n"
    "<document>\r\n"
    "\t<name>Alpen</name>\r\n"
    "\t<owner>anonym</owner>\r\n"
    "\t<latitude>52.52</latitude>\r\n"
    "\t<longitude>13.404999732971</longitude>\r\n"
    "\t<altitude>1500.5</altitude>\r\n"
    "\t<rotation>7.3000001907349</rotation>\r\n"
    "\t<tilt>0.30000001192093</tilt>\r\n"
    "\t<texture>sat</texture>\r\n"
    "\t<docpage>787200</docpage>\r\n"
    "\t<docatlas>100031</docatlas>\r\n"
    "\t<doctransp>0.75</doctransp>\r\n"
    "\t<layer>borders1</layer>\r\n"
    "\t<layer>town3m</layer>\r\n"
    "\t<drawline>\r\n"
    "\t\t<color>1 0.5 0.5 1</color>\r\n"
    "\t\t<cindex>0</cindex>\r\n"
    "\t\t<width>8</width>\r\n"
    "\t\t<drawmode>0</drawmode>\r\n"
    "\t\t<vert>1 2 3</vert>\r\n"
    "\t\t<vert>-4.5 0.1 1e-20</vert>\r\n"
    "\t</drawline>\r\n"
    "\t<drawline>\r\n"
    "\t\t<color>0 0 1 1</color>\r\n"
    "\t\t<cindex>13</cindex>\r\n"
    "\t\t<width>2</width>\r\n"
    "\t\t<drawmode>1</drawmode>\r\n"
    "\t\t<scale>0.5</scale>\r\n"
    "\t\t<s1>170</s1>\r\n"
    "\t\t<s2>-170</s2>\r\n"
    "\t\t<t1>10</t1>\r\n"
    "\t\t<t2>-10.25</t2>\r\n"
    "\t\t<scale>0.5</scale>\r\n"
    "\t</drawline>\r\n"
    "\t<drawline>\r\n"
    "\t\t<color>0.5 0.25 0 1</color>\r\n"
    "\t\t<cindex>7</cindex>\r\n"
    "\t\t<width>4</width>\r\n"
    "\t\t<drawmode>2</drawmode>\r\n"
    "\t</drawline>\r\n"
    "\t<drawline>\r\n"
    "\t\t<color>1 1 0 0.5</color>\r\n"
    "\t\t<cindex>4</cindex>\r\n"
    "\t\t<width>8</width>\r\n"
    "\t\t<drawmode>3</drawmode>\r\n"
    "\t\t<orient>1</orient>\r\n"
    "\t\t<vert>24.5 -3.25 0.125</vert>\r\n"
    "\t</drawline>\r\n"
    "\t<drawline>\r\n"
    "\t\t<color>0 1 0 1</color>\r\n"
    "\t\t<cindex>9</cindex>\r\n"
    "\t\t<width>4</width>\r\n"
    "\t\t<drawmode>5</drawmode>\r\n"
    "\t\t<orient>0</orient>\r\n"
    "\t\t<scale>1.25</scale>\r\n"
    "\t\t<vert>7.5 47.25</vert>\r\n"
    "\t\t<vert>8 48</vert>\r\n"
    "\t</drawline>\r\n"
    "\t<sign>\r\n"
    "\t\t<index>33</index>\r\n"
    "\t\t<long>8.5</long>\r\n"
    "\t\t<lati>47.25</lati>\r\n"
    "\t\t<rot>0.5</rot>\r\n"
    "\t\t<scale>1.5</scale>\r\n"
    "\t</sign>\r\n"
    "\t<usertext>\r\n"
    "\t\t<text>Rhein &amp; Main &lt;S\xC3\xBC" "d&gt;</text>\r\n"
    "\t\t<long>8.25</long>\r\n"
    "\t\t<lati>50</lati>\r\n"
    "\t\t<scale>120</scale>\r\n"
    "\t\t<rot>0</rot>\r\n"
    "\t</usertext>\r\n"
    "\t<legend>\r\n"
    "\t\t<index>2</index>\r\n"
    "\t\t<text>Fl\xC3\xBC" "sse</text>\r\n"
    "\t</legend>\r\n"
    "\t<legend>\r\n"
    "\t\t<index>9</index>\r\n"
    "\t</legend>\r\n"
    "</document>\r\n"
    "</vto-szene>\r\n";

TEST(SceneWriter, WritesEveryElementByteForByte) {
  SFullScene s;
  EXPECT_EQ(s.scene.FormatXml(), kFullSceneFile);
  testsupport::TempDir dir;
  ASSERT_TRUE(s.scene.WriteXml((dir / "szene_00000000.xml").c_str()));
  EXPECT_EQ(testsupport::ReadFile(dir / "szene_00000000.xml"), kFullSceneFile);
}

TEST(SceneWriter, WithoutDocumentOrListsWritesNoneOfTheirLines) {
  CVTOSzene scene;
  scene.mName = "Leer";
  scene.mOwner = "anonym";
  scene.mLatitude = -33.865;
  scene.mLongitude = 151.2;
  scene.mAltitude = 12800;
  scene.mRotation = -90;
  scene.mTilt = 47.5;
  scene.mTexture = "?";
  scene.mDocAtlas = 100031;  // no document: not written
  EXPECT_EQ(scene.FormatXml(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vto-szene>\r\n<document>\r\n"
            "\t<name>Leer</name>\r\n\t<owner>anonym</owner>\r\n\t<latitude>-33.865</latitude>\r\n"
            "\t<longitude>151.19999694824</longitude>\r\n\t<altitude>12800</altitude>\r\n"
            "\t<rotation>-90</rotation>\r\n\t<tilt>47.5</tilt>\r\n\t<texture>?</texture>\r\n"
            "</document>\r\n</vto-szene>\r\n");
}

TEST(SceneWriter, NumberForms) {
  struct Case {
    double value;
    const char* asDouble;
    const char* asFloat;
  } cases[] = {
      {13.405, "13.405", "13.404999732971"},
      {0.3, "0.3", "0.30000001192093"},
      {52.52, "52.52", "52.520000457764"},
      {7.3, "7.3", "7.3000001907349"},
      {47.5, "47.5", "47.5"},
      {-0.0, "-0", "-0"},
      {1e-20, "1e-20", "9.9999996826552e-21"},
      {123456789012345.0, "1.2345678901234e+14", "1.2345678810317e+14"},
      {0.1234567890123456, "0.12345678901235", "0.12345679104328"},
  };
  for (const Case& c : cases) {
    CVTOSzene scene;
    scene.mLatitude = c.value;   // double form
    scene.mLongitude = c.value;  // float form
    const std::string text = scene.FormatXml();
    EXPECT_NE(text.find(std::string("<latitude>") + c.asDouble + "</latitude>"), std::string::npos) << c.asDouble;
    EXPECT_NE(text.find(std::string("<longitude>") + c.asFloat + "</longitude>"), std::string::npos) << c.asFloat;
  }
}

TEST(SceneWriter, UnwritableFileIsReported) {
  testsupport::TempDir dir;
  CVTOSzene scene;
  EXPECT_FALSE(scene.WriteXml((dir / "missing-folder/szene_00000000.xml").c_str()));
  EXPECT_FALSE(scene.WriteXml(dir.Path().c_str()));  // a folder is no file
  EXPECT_FALSE(scene.WriteXml(nullptr));
}

TEST(SceneWriter, NumbersIgnoreTheLocale) {
  GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  SFullScene s;
  EXPECT_EQ(s.scene.FormatXml(), kFullSceneFile);
  CSignPosList signs;
  CUserLegendList legend;
  CVTOSzene read;
  read.mSigns = &signs;
  read.mUserLegend = &legend;
  read.ParseXmlText(kFullSceneFile, sizeof kFullSceneFile - 1);
  EXPECT_DOUBLE_EQ(read.mLatitude, 52.52);
  EXPECT_DOUBLE_EQ(read.mDocTransp, 0.75);
  ASSERT_EQ(signs.Count(), 1);
  EXPECT_FLOAT_EQ(signs.mFirst->mScale, 1.5f);
}

// ---- reading -------------------------------------------------------------------------------------

// A scene read from text, with lists attached that hold something beforehand.
struct SRead {
  explicit SRead(const std::string& text, bool attach = true) {
    InsertSignPos(signs, new SSignPos);
    InsertUserLegendInfo(legend, new CUserLegendInfo(5, "vorher"));
    if (attach) {
      scene.mSigns = &signs;
      scene.mUserLegend = &legend;
    }
    scene.mDocPage = 99;
    scene.ParseXmlText(text.data(), text.size());
  }
  CSignPosList signs;
  CUserLegendList legend;
  CVTOSzene scene;
};

std::string Doc(const std::string& inner) { return "<vto-szene>\r\n<document>\r\n" + inner + "</document>\r\n</vto-szene>\r\n"; }

TEST(SceneReader, ReadsBackEverythingTheWriterWrote) {
  SRead r(kFullSceneFile);
  const CVTOSzene& s = r.scene;
  EXPECT_EQ(s.mErrorCount, 0);
  EXPECT_EQ(s.mName, "Alpen");
  EXPECT_EQ(s.mOwner, "anonym");
  EXPECT_DOUBLE_EQ(s.mLatitude, 52.52);
  EXPECT_EQ(static_cast<float>(s.mLongitude), 13.405f);
  EXPECT_DOUBLE_EQ(s.mAltitude, 1500.5);
  EXPECT_EQ(static_cast<float>(s.mRotation), 7.3f);
  EXPECT_EQ(static_cast<float>(s.mTilt), 0.3f);
  EXPECT_EQ(s.mTexture, "sat");
  EXPECT_EQ(s.mDocPage, 787200);
  EXPECT_EQ(s.mDocAtlas, 100031);
  EXPECT_DOUBLE_EQ(s.mDocTransp, 0.75);
  EXPECT_EQ(s.mLayers, (std::vector<std::string>{"borders1", "town3m"}));
  ASSERT_EQ(s.mDrawLines.size(), 5u);
  const SStdLine& free = *s.mDrawLines[0];
  EXPECT_EQ(free.mDrawMode, 0);
  EXPECT_EQ(free.mColor[1], 0.5f);
  EXPECT_EQ(free.mWidth, 8.0f);
  ASSERT_EQ(free.mVertices3D.size(), 2u);
  EXPECT_EQ(free.mVertices3D[1]->x, -4.5);
  EXPECT_EQ(free.mVertices3D[1]->z, 1e-20);
  const SStdLine& line = *s.mDrawLines[1];
  EXPECT_EQ(line.mDrawMode, 1);
  EXPECT_EQ(line.mColorIndex, 13);
  EXPECT_EQ(line.mS1, 170);
  EXPECT_EQ(line.mS2, -170);
  EXPECT_EQ(line.mT1, 10);
  EXPECT_EQ(line.mT2, -10.25);
  EXPECT_EQ(line.mScale, 0.5);
  EXPECT_TRUE(line.mVertices3D.empty());
  EXPECT_TRUE(s.mDrawLines[2]->mVertices3D.empty() && s.mDrawLines[2]->mVertices2D.empty());
  EXPECT_TRUE(s.mDrawLines[3]->mOrient);
  const SStdLine& polygon = *s.mDrawLines[4];
  EXPECT_FALSE(polygon.mOrient);
  EXPECT_EQ(polygon.mScale, 1.25);
  ASSERT_EQ(polygon.mVertices2D.size(), 2u);
  EXPECT_EQ(polygon.mVertices2D[0]->x, 7.5);
  EXPECT_EQ(polygon.mVertices2D[1]->y, 48);
  ASSERT_EQ(r.signs.Count(), 1);
  const SSignPos& sign = *r.signs.mFirst;
  EXPECT_EQ(sign.mCell, 33);
  EXPECT_EQ(sign.mLongitude, 8.5);
  EXPECT_EQ(sign.mLatitude, 47.25);
  EXPECT_EQ(sign.mRotation, 0.5f);
  EXPECT_EQ(sign.mScale, 1.5f);
  EXPECT_EQ(sign.mFlags, 0);
  EXPECT_FALSE(sign.mCornersValid);
  ASSERT_EQ(s.mUserTexts.size(), 1u);
  EXPECT_EQ(s.mUserTexts[0].mText, "Rhein & Main <S\xFC" "d>");
  EXPECT_EQ(s.mUserTexts[0].mScale, 120);
  EXPECT_EQ(s.mUserTexts[0].mLatitude, 50);
  ASSERT_EQ(r.legend.Count(), 2);
  EXPECT_EQ(r.legend.mFirst->mColorIndex, 2);
  EXPECT_EQ(r.legend.mFirst->mText, "Fl\xFCsse");
  EXPECT_EQ(r.legend.mLast->mColorIndex, 9);
  EXPECT_EQ(r.legend.mLast->mText, "");
}

TEST(SceneReader, SignsReadGetRunningNumbersThatPlacingContinues) {
  SRead r(Doc("\t<sign><index>1</index></sign>\r\n\t<sign><index>2</index></sign>\r\n"));
  ASSERT_EQ(r.signs.Count(), 2);
  const int32_t first = r.signs.mFirst->mNumber;
  EXPECT_EQ(r.signs.mLast->mNumber, first + 1);
  EXPECT_GT(NextSignRunningNumber(), first + 1);  // a sign placed afterwards never shares a number
}

TEST(SceneReader, FilesThatAreNoScene) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no document element", "<vto-szene><name>X</name></vto-szene>"},
      {"empty text", ""},
      {"no markup at all", "just text"},
  };
  for (const Case& c : cases) {
    SRead r(c.text);
    EXPECT_EQ(r.scene.mErrorCount, 1) << c.what;
    EXPECT_EQ(r.signs.Count(), 1) << c.what;   // the lists stay as they were
    EXPECT_EQ(r.legend.Count(), 1) << c.what;
    EXPECT_EQ(r.scene.mDocPage, 0) << c.what;
    EXPECT_TRUE(r.scene.mName.empty()) << c.what;
  }
  CSignPosList signs;
  InsertSignPos(signs, new SSignPos);
  CVTOSzene scene;
  scene.mSigns = &signs;
  testsupport::TempDir dir;
  scene.ParseXmlContent((dir / "missing.xml").c_str());
  EXPECT_EQ(scene.mErrorCount, 1);
  EXPECT_EQ(signs.Count(), 1);
  CVTOSzene none;
  none.ParseXmlContent(nullptr);
  EXPECT_EQ(none.mErrorCount, 1);
  CVTOSzene empty;
  empty.ParseXmlContent("");  // a publisher's list entry has no path
  EXPECT_EQ(empty.mErrorCount, 1);
}

TEST(SceneReader, LookupRules) {
  // The root is never checked; the first "document" anywhere is the scene.
  SRead other("<anders><x><document><name>Innen</name></document></x><document><name>Zweites</name></document></anders>");
  EXPECT_EQ(other.scene.mErrorCount, 0);
  EXPECT_EQ(other.scene.mName, "Innen");
  // A second "name" is ignored; a nested one is taken when no other comes first.
  SRead twice(Doc("\t<name>Erster</name>\r\n\t<name>Zweiter</name>\r\n"));
  EXPECT_EQ(twice.scene.mName, "Erster");
  SRead nested(Doc("\t<usertext><x><name>Tief</name></x></usertext>\r\n"));
  EXPECT_EQ(nested.scene.mName, "Tief");
  // No lists elements: the lists are emptied; without lists attached they are not touched.
  SRead empty(Doc(""));
  EXPECT_EQ(empty.signs.Count(), 0);
  EXPECT_EQ(empty.legend.Count(), 0);
  SRead detached(Doc("\t<sign><index>3</index></sign>\r\n"), false);
  EXPECT_EQ(detached.signs.Count(), 1);
  EXPECT_EQ(detached.legend.Count(), 1);
}

TEST(SceneReader, MissingValuesGetTheirDefaults) {
  SRead r(Doc("\t<drawline></drawline>\r\n\t<drawline><drawmode>4</drawmode><vert>1</vert><vert>2 3</vert>"
              "</drawline>\r\n\t<sign></sign>\r\n\t<usertext></usertext>\r\n\t<legend></legend>\r\n"));
  const CVTOSzene& s = r.scene;
  EXPECT_EQ(s.mErrorCount, 0);
  EXPECT_EQ(s.mLatitude, 0.0);
  EXPECT_EQ(s.mLongitude, 0.0);
  EXPECT_EQ(s.mAltitude, -1.0);  // the camera keeps its altitude
  EXPECT_EQ(s.mDocPage, 0);      // reset by every read
  EXPECT_EQ(s.mDocTransp, 1.0);
  ASSERT_EQ(s.mDrawLines.size(), 2u);
  const SStdLine& bare = *s.mDrawLines[0];
  ASSERT_NE(bare.mColor, nullptr);
  EXPECT_EQ(bare.mColor[0], 0.0f);
  EXPECT_EQ(bare.mColor[2], 1.0f);
  EXPECT_EQ(bare.mColor[3], 1.0f);
  EXPECT_EQ(bare.mWidth, 1.0f);
  EXPECT_EQ(bare.mDrawMode, DRAWMODE_ARROW);  // no drawmode: no geometry, the drawing skips it
  const SStdLine& poly = *s.mDrawLines[1];
  ASSERT_EQ(poly.mVertices2D.size(), 2u);
  EXPECT_EQ(poly.mVertices2D[0]->x, 0.0);  // too few components: a zero point in its place
  EXPECT_EQ(poly.mVertices2D[0]->y, 0.0);
  EXPECT_EQ(poly.mVertices2D[1]->x, 2.0);
  ASSERT_EQ(r.signs.Count(), 1);
  EXPECT_EQ(r.signs.mFirst->mCell, 0);
  EXPECT_EQ(r.signs.mFirst->mScale, 1.0f);
  EXPECT_EQ(r.signs.mFirst->mRotation, 0.0f);
  ASSERT_EQ(s.mUserTexts.size(), 1u);
  EXPECT_EQ(s.mUserTexts[0].mText, "");
  ASSERT_EQ(r.legend.Count(), 1);
  EXPECT_EQ(r.legend.mFirst->mColorIndex, 0);
  EXPECT_EQ(r.legend.mFirst->mText, "");
}

TEST(SceneReader, VertexTextsWithTooFewComponentsKeepZeroPoints) {
  SRead r(Doc("\t<drawline><drawmode>0</drawmode><vert>1 2</vert><vert>4 5 6 7</vert><vert>1  2</vert>"
              "</drawline>\r\n"));
  const SStdLine& l = *r.scene.mDrawLines.at(0);
  ASSERT_EQ(l.mVertices3D.size(), 3u);
  EXPECT_EQ(l.mVertices3D[0]->x, 0.0);
  EXPECT_EQ(l.mVertices3D[0]->y, 0.0);
  EXPECT_EQ(l.mVertices3D[1]->z, 6.0);
  EXPECT_EQ(l.mVertices3D[2]->x, 1.0);  // two blanks make an empty piece: 0 in its place
  EXPECT_EQ(l.mVertices3D[2]->y, 0.0);
  EXPECT_EQ(l.mVertices3D[2]->z, 2.0);
}

TEST(SceneReader, NumberTexts) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12abc", 12}, {"  -3.5", -3.5}, {"+7", 7}, {"abc", 0}, {"", 0}, {"nan", 0}, {"inf", 0},
      {"1e999", 0},  {"-1e999", 0},    {".5", 0.5}, {"-.25e1", -2.5}, {"1e5x", 1e5}, {"- 1", 0},
  };
  for (const Case& c : cases) {
    SRead r(Doc(std::string("\t<latitude>") + c.text + "</latitude>\r\n"));
    EXPECT_EQ(r.scene.mLatitude, c.value) << c.text;
  }
  struct IntCase {
    const char* text;
    int32_t value;
  } ints[] = {{"12abc", 12}, {" -3", -3}, {"abc", 0}, {"7.9", 7}, {"99999999999", 2147483647}};
  for (const IntCase& c : ints) {
    SRead r(Doc(std::string("\t<docpage>") + c.text + "</docpage>\r\n"));
    EXPECT_EQ(r.scene.mDocPage, c.value) << c.text;
  }
  EXPECT_EQ(StringToFloat(" 0.3x"), 0.3f);
  EXPECT_EQ(StringToFloat("1e60"), 0.0f);  // beyond single precision
  EXPECT_TRUE(StringToBool("1"));
  EXPECT_TRUE(StringToBool(" 1 "));
  EXPECT_FALSE(StringToBool("0"));
  EXPECT_FALSE(StringToBool("2"));
  EXPECT_FALSE(StringToBool("ja"));
}

TEST(SceneReader, OutOfRangeIndicesAreRefused) {
  SRead r(Doc("\t<sign><index>142</index></sign>\r\n\t<sign><index>143</index></sign>\r\n"
              "\t<sign><index>-1</index></sign>\r\n"
              "\t<drawline><cindex>16</cindex></drawline>\r\n\t<drawline><cindex>15</cindex></drawline>\r\n"
              "\t<legend><index>16</index><text>zu gross</text></legend>\r\n"
              "\t<legend><index>-2</index></legend>\r\n"
              "\t<legend><index>4</index><text>gelb</text></legend>\r\n"
              "\t<legend><index>4</index><text>noch einmal gelb</text></legend>\r\n"
              "\t<legend><index>15</index></legend>\r\n"));
  ASSERT_EQ(r.signs.Count(), 1);
  EXPECT_EQ(r.signs.mFirst->mCell, 142);
  ASSERT_EQ(r.scene.mDrawLines.size(), 2u);
  EXPECT_EQ(r.scene.mDrawLines[0]->mColorIndex, -1);  // no palette colour
  EXPECT_EQ(r.scene.mDrawLines[1]->mColorIndex, 15);
  ASSERT_EQ(r.legend.Count(), 2);
  EXPECT_EQ(r.legend.mFirst->mColorIndex, 4);
  EXPECT_EQ(r.legend.mFirst->mText, "gelb");
  EXPECT_EQ(r.legend.mLast->mColorIndex, 15);
}

TEST(SceneReader, TextsOfOlderFilesReferencesAndLimits) {
  // Texts written byte for byte in Windows-1252 read as they are.
  SRead old(Doc("\t<name>M\xFCnchen \x80 5</name>\r\n"));
  EXPECT_EQ(old.scene.mName, "M\xFCnchen \x80 5");
  // UTF-8 is converted; a character Windows-1252 cannot hold becomes '?'.
  SRead utf8(Doc("\t<name>M\xC3\xBCnchen \xE2\x82\xAC \xCE\xA9</name>\r\n"));
  EXPECT_EQ(utf8.scene.mName, "M\xFCnchen \x80 ?");
  SRead refs(Doc("\t<name>a&#10;b&amp;c&quot;d&apos;e&#252;</name>\r\n"));
  EXPECT_EQ(refs.scene.mName, "a\nb&c\"d'e\xFC");
  SRead quote(Doc("\t<name>Sag \"Hallo</name>\r\n\t<owner>anonym</owner>\r\n"));
  EXPECT_EQ(quote.scene.mName, "Sag \"Hallo");
  EXPECT_EQ(quote.scene.mOwner, "anonym");
  const std::string longName(300, 'x');
  SRead cut(Doc("\t<name>" + longName + "</name>\r\n\t<legend><index>1</index><text>" + longName + "</text></legend>\r\n"));
  EXPECT_EQ(cut.scene.mName, std::string(kSceneTextLimit, 'x'));
  EXPECT_EQ(cut.legend.mFirst->mText.size(), kSceneTextLimit);
}

TEST(SceneReader, DeepNestingAndUnknownElements) {
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "<a>";
  deep += "<document><name>Tief</name><unbekannt>1</unbekannt><layer>graticule</layer></document>";
  for (int i = 0; i < 20000; ++i) deep += "</a>";
  SRead r(deep);
  EXPECT_EQ(r.scene.mErrorCount, 0);
  EXPECT_EQ(r.scene.mName, "Tief");
  EXPECT_EQ(r.scene.mLayers, std::vector<std::string>{"graticule"});
  std::string unclosed = "<document><sign><index>7</index>";
  for (int i = 0; i < 1000; ++i) unclosed += "<drawline><vert>1 2 3";
  SRead open(unclosed);
  EXPECT_EQ(open.scene.mErrorCount, 0);
  EXPECT_EQ(open.signs.Count(), 1);
  EXPECT_EQ(open.scene.mDrawLines.size(), 1000u);
}

// ---- round trips --------------------------------------------------------------------------------

// Writes, reads into a fresh scene and writes again: both files are the same bytes.
std::string ReadAndWriteAgain(const std::string& file, CSignPosList& signs, CUserLegendList& legend) {
  CVTOSzene read;
  read.mSigns = &signs;
  read.mUserLegend = &legend;
  read.ParseXmlText(file.data(), file.size());
  EXPECT_EQ(read.mErrorCount, 0);
  return read.FormatXml();
}

TEST(SceneRoundTrip, WriteReadWriteGivesTheSameBytes) {
  struct Case {
    const char* what;
    void (*change)(SFullScene&);
  } cases[] = {
      {"everything", [](SFullScene&) {}},
      {"no document", [](SFullScene& s) { s.scene.mDocPage = 0; }},
      {"no lists", [](SFullScene& s) {
         s.scene.mSigns = nullptr;
         s.scene.mUserLegend = nullptr;
       }},
      {"texts with markup, quotes, line ends and umlauts", [](SFullScene& s) {
         s.scene.mName = "<b>\"Rhein\" & 'Main'</b>\r\nTab\there \xE4\xF6\xFC\xDF \x80\x81\x9F\xFF";
         s.scene.mUserTexts[0].mText = "&lt; is no entity; ]]> <!-- -->";
         s.legend.mFirst->mText = "\"quoted\"";
       }},
      {"extreme numbers", [](SFullScene& s) {
         s.scene.mLatitude = -89.99999999999;
         s.scene.mLongitude = -179.999;
         s.scene.mAltitude = 1e-300;
         s.scene.mRotation = 3.4e38;
         s.lines.mLines[0]->mVertices3D[0]->x = 1.7976931348623157e308;
       }},
      {"unknown layer and empty legend", [](SFullScene& s) {
         s.scene.mLayers = {"graticule", "nicht-da", ""};
         s.legend.RemoveAll();
       }},
  };
  for (const Case& c : cases) {
    SFullScene s;
    c.change(s);
    const std::string first = s.scene.FormatXml();
    CSignPosList signs;
    CUserLegendList legend;
    EXPECT_EQ(ReadAndWriteAgain(first, signs, legend), first) << c.what;
  }
}

TEST(SceneRoundTrip, ValuesSurviveAFile) {
  SFullScene s;
  s.scene.mName = "A&B <C> \"D\"\n\xFC";
  testsupport::TempDir dir;
  const std::string path = dir / "szene_00000001.xml";
  ASSERT_TRUE(s.scene.WriteXml(path.c_str()));
  CSignPosList signs;
  CUserLegendList legend;
  CVTOSzene read;
  read.mSigns = &signs;
  read.mUserLegend = &legend;
  read.ParseXmlContent(path.c_str());
  EXPECT_EQ(read.mErrorCount, 0);
  EXPECT_EQ(read.mName, s.scene.mName);
  EXPECT_EQ(read.mUserTexts[0].mText, s.scene.mUserTexts[0].mText);
  EXPECT_EQ(read.mDrawLines.size(), s.scene.mDrawLines.size());
  EXPECT_EQ(signs.Count(), 1);
  EXPECT_EQ(legend.Count(), 2);
  FreeSceneDrawings(read);
  EXPECT_TRUE(read.mDrawLines.empty());
}

TEST(SceneLayers, TableAndNames) {
  ASSERT_EQ(kSceneLayerCount, 26);
  for (int32_t i = 0; i < kSceneLayerCount; ++i) {
    EXPECT_STREQ(kSceneLayerNames[i], kSceneLayers[i].mName);
    EXPECT_EQ(FindSceneLayer(kSceneLayers[i].mName), i);
  }
  EXPECT_STREQ(kSceneLayerNames[26], "graticule");
  EXPECT_EQ(FindSceneLayer("graticule"), -1);
  EXPECT_EQ(FindSceneLayer("Borders1"), -1);
  struct Row {
    int32_t row;
    const char* name;
    int32_t option;
    const char* button;
  } rows[] = {
      {0, "borders1", 9, "LegStaatsGrBt"},       {6, "road_or", 26, nullptr},
      {7, "rails", 27, "LegEinbahnBt"},          {13, "channels", 52, "LegKan\xC3\xA4leBt"},
      {14, "waters", 49, "LegGew\xC3\xA4ssNaBt"}, {15, "seafloor", 44, "LegMeerBodNaBt"},
      {24, "airports", 34, "LegFlugh\xC3\xA4" "fenBt"}, {25, "townnames", 10, "LegOrtsnamenBt"},
  };
  for (const Row& r : rows) {
    const SSceneLayer& l = kSceneLayers[r.row];
    EXPECT_STREQ(l.mName, r.name);
    EXPECT_EQ(l.mOption, r.option) << r.name;
    if (r.button) {
      EXPECT_STREQ(l.mButton, r.button);
    } else {
      EXPECT_EQ(l.mButton, nullptr);
    }
  }
  const int32_t lineLayers[8] = {0, 1, 3, 4, 5, 6, 7, 11};
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(kSceneLayers[i].mKind, SCENE_LAYER_LINES);
    EXPECT_EQ(kSceneLayers[i].mLineLayer, lineLayers[i]);
  }
  EXPECT_EQ(kSceneLayers[8].mKind, SCENE_LAYER_NAMES);
  EXPECT_EQ(kSceneLayers[16].mKind, SCENE_LAYER_DISPLAY);
  EXPECT_EQ(kSceneLayers[25].mKind, SCENE_LAYER_BIT_ONLY);
}

}  // namespace
