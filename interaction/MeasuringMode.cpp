// The measuring mode: entering, leaving and clearing it, the position under the pointer that the
// measuring and pen tools share, the tools' markers beside the pointer and the measuring readout.
#include <string>
#include <vector>

#include "base/Debug.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/GLHeaders.h"
#include "interaction/Measuring.h"
#include "interaction/TerraxTools.h"
#include "interaction/Z3DReslistInterface.h"

namespace {

void ShowPatch(CGL_PatchChild* patch, bool on) {
  if (!patch) return;
  if (on)
    patch->mFlags |= OBJ_VISIBLE;
  else
    patch->mFlags &= ~OBJ_VISIBLE;
}

// The loop takes each slot by reference, so the member itself becomes null and DrawToolCursor,
// which tests the slots, skips them afterwards.
void DeleteMarkers(C3DTerrax& g) {
  for (CGL_PatchChild*& m : g.mMarkers) {
    delete m;
    m = nullptr;
  }
}

// The interface font's text at (x, y) in GL window coordinates.
void DrawText(const std::string& text, int x, int y) {
  SZ3DcomData* font = gReslistInterface ? gReslistInterface->Reference(REF_VERDANA12) : nullptr;
  if (!font) return;
  // The request gets its own record with only the name and object copied, so the text and position
  // are not written into the referenced font record.
  SZ3DcomData r;
  r.mName = font->mName;
  r.mObject = font->mObject;
  r.mData = const_cast<char*>(text.c_str());
  r.mX = static_cast<float>(x);
  r.mY = static_cast<float>(y);
  gReslistInterface->SendCommand(EZ3DcomDrawText, &r);
}

}  // namespace

// Tests the pixel itself first, then its four direct neighbours, and takes the first whose blue is
// 255 as part of the ramp; its red and green then carry the position. When none qualifies, rgb is
// left untouched.
bool IsRampPixelNear(int x, int y, unsigned char rgb[3]) {
  static const int kOffsets[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (const auto& o : kOffsets) {
    // Zeroed in each round, so a read that writes nothing cannot pass the blue test.
    unsigned char p[3] = {0, 0, 0};
    glReadPixels(x + o[0], y + o[1], 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    if (p[2] == 255) {
      rgb[0] = p[0];
      rgb[1] = p[1];
      rgb[2] = p[2];
      return true;
    }
  }
  return false;
}

void C3DTerrax::InitMessmodus() {
  mMessKreisList.Clear();
  mStiftMode = 2;
  const STextureParams linear{GL_LINEAR, GL_LINEAR, false, false};
  mMarkerTexture.LoadTexture("files/tab01.png", &linear);
  gDebug << "InitMessmodus OK" << DEBUG_ENDL;
  DeleteMarkers(*this);
  mMarkers[0] = new CGL_PatchChild;
  mMarkers[0]->SetTexture(&mMarkerTexture, 3, 17, 47, 62);
  mMarkers[1] = new CGL_PatchChild;
  mMarkers[1]->SetTexture(&mMarkerTexture, 1, 78, 126, 123);
  SetMeasureMarkers(0);

  CreatePositionTexture();
  ClearPenAndMeasure();
  // Set again after the clearing, because MeasureHover and SetMeasureMarkers below do nothing
  // unless the mode is 2.
  mStiftMode = 2;
  mAktDrawLine = &mMeasureDrawing;
  mMeasureDrawing.mKind = DRAWMODE_LINE;
  const float blue[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) mMeasureDrawing.mLineColor[i] = blue[i];
  mMeasureDrawing.mWidth = 2.0f;

  mMessKreisList.Clear();
  mAktMessKreis = nullptr;
  MeasureHover();
  SetMeasureMarkers(0);
  Redraw();
}

void C3DTerrax::LeaveMessmodus() {
  ResetDrawTools();
  // ResetDrawTools runs in whatever mode; the measuring data is released only if the mode is still
  // 2 after it.
  if (mStiftMode != 2) return;
  mStiftMode = 0;
  mMeasureDrawing.RemoveAll();
  tools::ForgetStrokeIfGone(*this);
  mMarkerTexture.DeleteTexture();
  mMessKreisList.ClearPoints();
  Redraw();
  DeleteMarkers(*this);
}

// Resets the current leg and line pointers along with the two lists, so neither is left pointing
// at a removed element. The mode itself stays as it is.
void C3DTerrax::ClearMeasure() {
  mMeasureDrawing.RemoveAll();
  mAktMessKreis = nullptr;
  mMessKreisList.Clear();
  mAktLine = nullptr;
}

void C3DTerrax::SetMeasureMarkers(int32_t state) {
  if (mStiftMode != 2) return;
  ShowPatch(mMarkers[0], state == 0);
  ShowPatch(mMarkers[1], state == 0);
}

// The position is updated before the vertex is set. Its result is not tested: with no position
// found, mMeasureLon and mMeasureLat keep their earlier values and the vertex call still runs.
// True only means that the mode is on.
bool C3DTerrax::MeasureHover() {
  if (mStiftMode != 2) return false;
  UpdateMeasuringPoint();
  SetStiftVertex();
  return true;
}

// Picks the tile, draws the earth with that tile's colour ramp and reads the position back from
// the pixel: green counts 256ths of the tile's width eastward from its west edge, red 256ths of
// its height southward from its north edge. With west 10, width 2 and green 64 the longitude is
// 10.5. The outputs are written only on success.
bool C3DTerrax::GetPositionUnderPointer(int x, int y, double* longitude, double* latitude) {
  CSegment tile;
  if (!PickSegment(x, y, &tile)) {
    Redraw();
    return false;
  }
  // The position tile carries the ramp the bare-earth pass draws.
  static_cast<CSegment&>(mPositionTile) = tile;
  mOpenGL->DrawEarthOnly();
  unsigned char rgb[3];
  if (!IsRampPixelNear(x, tools::ClientHeight() - 1 - y, rgb)) return false;  // GL rows count from the bottom
  if (tile.level < 0 || tile.level >= kLevelCount || !mErde[tile.level]) return false;
  double west = 0, north = 0, width = 0, height = 0;
  mErde[tile.level]->GetTileRect(tile, west, north, width, height);
  *longitude = west + rgb[1] * width / 256.0;
  *latitude = north - rgb[0] * height / 256.0;
  return true;
}

bool C3DTerrax::UpdateMeasuringPoint() {
  double lon = 0, lat = 0;
  if (!GetPositionUnderPointer(mMouseX, mMouseY, &lon, &lat)) {
    gDebug << " GetPixelFromPosition FAILED x=" << mMouseX << " y=" << mMouseY << DEBUG_ENDL;
    return false;
  }
  SetMeasureMarkers(0);
  mMeasureLon = static_cast<float>(lon);
  mMeasureLat = static_cast<float>(lat);
  gDebug << " Long=" << mMeasureLon << " Lati=" << mMeasureLat << DEBUG_ENDL;
  return true;
}

void C3DTerrax::InitToolMarkers() {
  int32_t tableau[4] = {0, 0, 0, 0};
  SZ3DcomData r;
  r.mName = "TabMino";
  r.mData = tableau;
  // On failure mPenMarkerReady is left unchanged, so without an earlier success DrawToolCursor
  // draws no pen marker.
  if (!gReslistInterface || gReslistInterface->SendCommand(EZ3DcomGetTableau, &r) == 0) {
    ShowMessageBox("EZ3DcomGetTableau failed");
    return;
  }
  mTabMino.mId = static_cast<GLuint>(tableau[0]);
  mTabMino.mWidth = tableau[1];
  mTabMino.mHeight = tableau[2];
  mTabMino.mBits = tableau[3];
  mPenMarker.SetTexture(&mTabMino, 712, 427, 776, 487);
  mPenMarker.mFlags |= OBJ_VISIBLE;
  mPenMarkerReady = true;
}

void C3DTerrax::InitSignTableau() { InitToolMarkers(); }

void C3DTerrax::DrawToolCursor() {
  if (!mToolMarker) return;
  if (mStiftMode == 1 && mPenMarkerReady) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    mPenMarker.SetPos(mMouseX, mMouseY - 60);
    mPenMarker.Draw();
    glDisable(GL_BLEND);
  } else if (mStiftMode == 2) {
    if (mMarkers[0]) {
      mMarkers[0]->SetPos(mMouseX - 24, mMouseY - 26);
      mMarkers[0]->Draw();
    }
    if (mMarkers[1]) {
      mMarkers[1]->SetPos(mMouseX - 150, mMouseY - 20);
      mMarkers[1]->Draw();
    }
  }
}

void C3DTerrax::DrawMeasureText() {
  const std::vector<CVector2<double>>& points = mMessKreisList.mPoints;
  if (!points.empty()) {
    glDisable(GL_TEXTURE_2D);
    glColor3f(0, 0, 0);
    glPointSize(4.0f);
    glBegin(GL_POINTS);
    for (const CVector2<double>& p : points) glVertex2d(p.x, p.y);
    glEnd();
    // Near the ground a plain line joins the points; CMessKreis::Draw makes its arcs only above 10
    // km.
    if (tools::Altitude() < 10.0f) {
      glColor3f(0, 1, 1);
      glBegin(GL_LINE_STRIP);
      for (const CVector2<double>& p : points) glVertex2d(p.x, p.y);
      glEnd();
    }
    glColor3f(1, 1, 1);
  }
  if (mStiftMode != 2 || !mToolMarker) return;
  const bool miles = mMessEinheit == 1;
  const bool legs = IsOption(OPTION_MESSEN_ORTHO), lines = IsOption(OPTION_MESSEN_LOXO);
  const std::vector<std::string> readout = MeasureReadout(
      mMessKreisList.TotalDistance(), mMessKreisList.LastDistance(), mMeasureDrawing.GetTotalLength(), miles, legs, lines);
  const int x = mMouseX - 147;
  const int y = tools::ClientHeight() - mMouseY + 2;
  glColor4f(1, 1, 1, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Walks the entries without gaps while the rows stay fixed: with legs off and lines on,
  // readout[1] is drawn at y - 24 and the row at y - 12 stays empty.
  size_t line = 0;
  ::DrawText(readout[line++], x, y);
  if (legs) ::DrawText(readout[line++], x, y - 12);
  if (lines) ::DrawText(readout[line++], x, y - 24);
  glDisable(GL_BLEND);
}
