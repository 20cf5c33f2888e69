// The user texts' selection and the deletion of the selection, on the main globe object with the
// real signs and drawings on the off-screen context (the interaction tests' globe and stand-ins).
#include <gtest/gtest.h>

#include <vector>

#include "globe/GlobalContext.h"
#include "graphics/GLHeaders.h"
#include "tests/interaction/ToolGlobe.h"

namespace {

using standins::CallsOf;

class Selection : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // The pick projects with the matrices of the last sign drawing: identity matrices over the
    // window, so that a point (x, y) in [-1, 1] lies at window pixel ((x + 1) 640, (y + 1) 400).
    for (int i = 0; i < 16; ++i) mGlobe->mSignModelview[i] = mGlobe->mSignProjection[i] = (i % 5 == 0) ? 1 : 0;
    const int viewport[4] = {0, 0, kWidth, kHeight};
    std::copy(viewport, viewport + 4, mGlobe->mSignViewport);
  }

  // A user text of one glyph whose outer corners span the window box x0..x1, y0..y1 (pixels).
  CGL_TextString* AddText(double x0, double y0, double x1, double y1) {
    CGL_TextString* t = mGlobe->mUserTexts.AddTail();
    t->mGlyphs = new STextGlyph[1];
    t->mLength = 1;
    auto at = [](double px, double py) { return CVector3<double>(px / 640 - 1, py / 400 - 1, 0); };
    STextGlyph& g = t->mGlyphs[0];
    g.mC0 = at(x1, y1);
    g.mC1 = at(x0, y1);
    g.mC2 = at(x1, y0);
    g.mC3 = at(x0, y0);
    return t;
  }

  SSignPos* AddSign(int32_t number) {
    auto* s = new SSignPos;
    s->mNumber = number;
    InsertSignPos(mGlobe->mSignList, s);
    return s;
  }

  // A polyline of the pen drawing through the points (longitude, latitude), as the tools add them.
  CVertexPolyline* AddPolyline(const std::vector<std::pair<double, double>>& points) {
    auto* s = new CVertexPolyline;
    const float blue[4] = {0, 0, 1, 1};
    s->Init(blue, 25.0, 25.0);
    for (const auto& p : points) s->AddVertex(p.first + 90, p.second - 90, 0, 1);
    mGlobe->mDrawLine.AppendVertexList(s);
    return s;
  }

  // Pixels of the filled areas drawn in window-filling parallel projection from the +z side (the
  // globe's longitude 90 faces the viewer).
  int FilledPixels() {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-25, 25, -25, 25, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    for (CGL_TessObject* area : mGlobe->mTessObjects) area->Draw();
    glFinish();
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int n = 0;
    for (size_t i = 2; i < rgb.size(); i += 3) n += rgb[i] > 60;
    return n;
  }
};

TEST_F(Selection, APickSelectsTheFirstTextUnderThePointAndAMissDeselects) {
  CGL_TextString* a = AddText(100, 100, 300, 150);
  CGL_TextString* b = AddText(250, 120, 500, 200);  // overlaps a
  mGlobe->mUserTexts.AddTail();  // no glyphs: never hit
  EXPECT_TRUE(mGlobe->PickLayoutText(260, 130));
  EXPECT_EQ(mGlobe->mSelectedUserText, a) << "the first in list order";
  EXPECT_TRUE(a->mFlags & LABEL_SELECTED);
  EXPECT_TRUE(mGlobe->PickLayoutText(500, 200)) << "bounds included";
  EXPECT_EQ(mGlobe->mSelectedUserText, b);
  EXPECT_FALSE(a->mFlags & LABEL_SELECTED);
  EXPECT_TRUE(b->mFlags & LABEL_SELECTED);
  EXPECT_FALSE(mGlobe->PickLayoutText(700, 600));
  EXPECT_EQ(mGlobe->mSelectedUserText, nullptr);
  EXPECT_FALSE(b->mFlags & LABEL_SELECTED);
  // Moving without a selection does nothing; with one, the text moves by the degrees.
  mGlobe->MoveLayoutText(1, 1);
  EXPECT_EQ(a->mLongitude, 0);
  ASSERT_TRUE(mGlobe->PickLayoutText(110, 110));
  mGlobe->MoveLayoutText(1.5, -2);
  EXPECT_DOUBLE_EQ(a->mLongitude, 1.5);
  EXPECT_DOUBLE_EQ(a->mLatitude, -2);
  EXPECT_EQ(b->mLongitude, 0);
}

TEST_F(Selection, DeleteTakesTheSelectedTextFirstAndTheSelectedSignNext) {
  CGL_TextString* keep = AddText(0, 0, 10, 10);
  mGlobe->mSelectedUserText = AddText(100, 100, 200, 200);
  mGlobe->mSelectedUserText->mFlags |= LABEL_SELECTED;
  AddSign(1);
  mGlobe->mSelectedSign = AddSign(2);
  mGlobe->mSelectedSign->mFlags |= SIGN_SELECTED;
  mGlobe->mStiftMode = 1;
  AddPolyline({{0, 0}, {1, 0}});

  mGlobe->DeleteSelected();
  EXPECT_EQ(mGlobe->mUserTexts.Count(), 1);
  EXPECT_EQ(mGlobe->mUserTexts.mFirst, keep);
  EXPECT_EQ(mGlobe->mSelectedUserText, nullptr);
  EXPECT_EQ(CallsOf("UpdateVisibleStrings").size(), 1u);
  EXPECT_EQ(mGlobe->mSignList.Count(), 2) << "the sign waits for the next call";
  EXPECT_EQ(standins::gFrames[0], 1);

  mGlobe->DeleteSelected();
  EXPECT_EQ(mGlobe->mSignList.Count(), 1);
  EXPECT_EQ(mGlobe->mSignList.mFirst->mNumber, 1);
  EXPECT_EQ(mGlobe->mSelectedSign, nullptr);
  EXPECT_EQ(mGlobe->mUserTexts.Count(), 1);
  EXPECT_EQ(mGlobe->mDrawLine.mLast->mPointCount, 2) << "the drawing waits for the third call";
  EXPECT_EQ(static_cast<CVertexPolyline*>(mGlobe->mDrawLine.mLast)->mClicked.size(), 2u);
  EXPECT_EQ(standins::gFrames[0], 2);
}

// A selection that outlived its list (emptied elsewhere) is only forgotten.
TEST_F(Selection, ASelectedTextNoLongerInTheListIsOnlyForgotten) {
  AddText(0, 0, 10, 10);
  CGL_TextString outside;
  mGlobe->mSelectedUserText = &outside;
  mGlobe->DeleteSelected();
  EXPECT_EQ(mGlobe->mSelectedUserText, nullptr);
  EXPECT_EQ(mGlobe->mUserTexts.Count(), 1);
  EXPECT_EQ(standins::gFrames[0], 1);
}

// The pen takes back its polygon point by point, the filled area following; with no point left the
// next call takes back the drawing itself and its area, and the pen continues at the stroke before.
TEST_F(Selection, ThePenTakesBackPointsThenTheNewestDrawingWithItsArea) {
  mGlobe->mStiftMode = 1;
  CVertexPolyline* older = AddPolyline({{90, 40}, {95, 40}});
  CVertexPolyline* square = AddPolyline({{80, -10}, {100, -10}, {100, 10}, {80, 10}});
  mGlobe->mDrawLine.mCurrentLine = square;
  mGlobe->mDrawLine.CreateTessObject2(&mGlobe->mTessObjects);
  ASSERT_EQ(mGlobe->mTessObjects.size(), 1u);
  mGlobe->mAktLine = square;
  const int full = FilledPixels();
  ASSERT_GT(full, 10000);

  mGlobe->DeleteSelected();
  EXPECT_EQ(square->mClicked.size(), 3u);
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 2);
  const int triangle = FilledPixels();
  EXPECT_NEAR(triangle, full / 2, full / 10) << "the area follows the shortened outline";
  mGlobe->DeleteSelected();
  mGlobe->DeleteSelected();
  mGlobe->DeleteSelected();
  EXPECT_TRUE(square->mClicked.empty());
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 2);
  EXPECT_EQ(standins::gFrames[0], 4);

  mGlobe->DeleteSelected();  // nothing left to take: the drawing goes
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 1);
  EXPECT_EQ(mGlobe->mDrawLine.mLast, older);
  EXPECT_TRUE(mGlobe->mTessObjects.empty()) << "the filled drawing takes its area along";
  EXPECT_EQ(mGlobe->mDrawLine.mCurrentShape, nullptr);
  EXPECT_EQ(mGlobe->mAktLine, older);
  EXPECT_EQ(FilledPixels(), 0);
  EXPECT_EQ(standins::gFrames[0], 5);
}

TEST_F(Selection, ThePointerToolTakesBackTheNewestDrawingAndMeasuringChangesNothing) {
  CVertexPolyline* older = AddPolyline({{0, 0}, {1, 0}});
  AddPolyline({{0, 1}, {1, 1}, {2, 1}});
  mGlobe->mMessKreisList.NewCircle();
  mGlobe->mStiftMode = 2;
  mGlobe->DeleteSelected();
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 2);
  EXPECT_EQ(static_cast<CVertexPolyline*>(mGlobe->mDrawLine.mLast)->mClicked.size(), 3u);
  EXPECT_EQ(mGlobe->mMessKreisList.Count(), 1);
  EXPECT_EQ(standins::gFrames[0], 1) << "only a redraw";

  mGlobe->mStiftMode = 0;
  mGlobe->DeleteSelected();
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 1);
  EXPECT_EQ(mGlobe->mAktLine, older);
  mGlobe->DeleteSelected();
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 0);
  EXPECT_EQ(mGlobe->mAktLine, nullptr);
  mGlobe->DeleteSelected();  // nothing at all: a redraw
  EXPECT_EQ(standins::gFrames[0], 4);
}

}  // namespace
