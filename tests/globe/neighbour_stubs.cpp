#include "tests/globe/neighbour_stubs.h"

#include <cstdio>
#include <sstream>

#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Interaction.h"

namespace neighbours {

std::vector<std::string> gCalls;
bool gPickSign = false;
bool gPickLayoutText = false;
bool gRingAngleFound = false;
float gRingAngle = 0;
double gPoint[2] = {10, 20};
std::function<bool(int, int, double*, double*)> gPointUnder;
std::map<const CMessKreis*, SLeg> gLegs;

void Reset() {
  gCalls.clear();
  gPickSign = false;
  gPickLayoutText = false;
  gRingAngleFound = false;
  gRingAngle = 0;
  gPoint[0] = 10;
  gPoint[1] = 20;
  gPointUnder = nullptr;
  gLegs.clear();
}

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof(text), "%.9g", v);
  return text;
}

std::vector<std::string> CallsOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : gCalls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

bool Called(const std::string& line) {
  for (const std::string& c : gCalls)
    if (c == line) return true;
  return false;
}

void PaletteColour(int index, float rgba[4]) {
  rgba[0] = static_cast<float>(index) / 16.0f;
  rgba[1] = 1.0f - static_cast<float>(index) / 16.0f;
  rgba[2] = 0.5f;
  rgba[3] = 1.0f;
}

namespace {
void Record(const std::string& line) { gCalls.push_back(line); }
std::string S(int v) { return std::to_string(v); }
std::string D(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
}  // namespace

}  // namespace neighbours

CTestGlobe::~CTestGlobe() {
  for (int level = 0; level < kLevelCount; ++level) {
    delete mErde[level];
    delete mErdeSegments[level];
  }
  delete[] mProfilePatches;
  delete[] mBaseTextures;
  delete mOpenGL;
  for (CGL_TessObject* area : mTessObjects) delete area;
}

using neighbours::D;
using neighbours::Record;
using neighbours::S;

// The view motion's fly-to step: the view centre moves by the record's increments, the altitude
// climbs while climbing steps remain and descends after them.
bool C3DTerrax::FlyStep() {
  if (mFlyStep >= mFlySteps) return false;
  float lon = 0, lat = 0;
  CenterLonLat(static_cast<float>(mRotX), static_cast<float>(mRotY), &lon, &lat);
  lon += mFlyLon;
  lat += mFlyLat;
  mRotY = -lon - 90;
  mRotX = -lat;
  mRotZ += mFlyHeading;
  mTilt += mFlyTilt;
  if (mFlyZoomOutSteps > 0) {
    gContext.gZoomDistanceKm += mFlyZoomOut;
    --mFlyZoomOutSteps;
  } else {
    gContext.gZoomDistanceKm -= mFlyZoomIn;
  }
  if (++mFlyStep == mFlySteps) mFlyToDocument = false;
  return true;
}

GLuint* C3DTerrax::CreateSplitTextures(const char* file, int columns, int rows, const STextureParams& params) {
  Record(std::string("CreateSplitTextures ") + file + " " + S(columns) + " " + S(rows) + " " + S(params.mMinFilter) +
         " " + S(params.mMagFilter) + " " + S(params.mMipmap));
  return new GLuint[static_cast<size_t>(columns) * rows]();
}

void C3DTerrax::SetLineLayer(int layer, bool on) { Record("SetLineLayer " + S(layer) + " " + S(on)); }
void C3DTerrax::SetMapType(int type) {
  Record("SetMapType " + S(type));
  mMapType = type;
}
void C3DTerrax::SetDisplayOption(int id, bool on) { Record("SetDisplayOption " + S(id) + " " + S(on)); }
void C3DTerrax::ReloadAllSegments() { Record("ReloadAllSegments"); }
void C3DTerrax::UpdateVisibleStrings() { Record("UpdateVisibleStrings"); }
void C3DTerrax::RotateGlobe(double dx, double dy) { Record("RotateGlobe " + D(dx) + " " + D(dy)); }
void C3DTerrax::DeleteSelected() { Record("DeleteSelected"); }
bool C3DTerrax::PickLayoutText(int x, int y) {
  Record("PickLayoutText " + S(x) + " " + S(y));
  if (!neighbours::gPickLayoutText || !mUserTexts.mFirst) return false;
  mUserTexts.mFirst->mFlags |= LABEL_SELECTED;
  return true;
}
void C3DTerrax::SelectHoveredTown() {}
void C3DTerrax::DrawSceneForCapture() { Record("DrawSceneForCapture"); }
void C3DTerrax::Action(int zoomStep, int updateSlider) { Record("Action " + S(zoomStep) + " " + S(updateSlider)); }

// The frame tick as far as the tools need it: the deferred events, the hold counter and the held
// button, in the globe view only.
void C3DTerrax::TimerTick(uintptr_t timerId, bool) {
  if (gModalActive || timerId != 1) return;
  ProcessEvents();
  if (mLeftButtonDown) {
    ++mHoldCounter;
  } else {
    mHoldCounter = 0;
  }
  if (mRenderMode == 0) RunHeldButton();
}

// ---- the other interaction tools

void C3DTerrax::KeyDown(uintptr_t key, intptr_t) { Record("KeyDown " + S(static_cast<int>(key))); }

// The pointer move as far as the tools need it: with the left button down the free-hand pen adds
// the point under the pointer; with the button up the interface's hover follows the pointer, the
// free-hand stroke ends, and in measuring mode the measuring point and the current leg follow.
void C3DTerrax::MouseMove(intptr_t lParam) {
  if (gModalActive) return;
  const SPointer p = PointerOf(lParam);
  mMouseX = p.x;
  mMouseY = p.y;
  if (p.x == mPrevX && p.y == mPrevY) return;
  const bool freeHand = mStiftFill == ESTIFTFILL_DRAW || mStiftFill == ESTIFTFILL_FILL;
  if (!mLeftButtonDown) {
    if (mStiftMode != ESTIFT_NONE && freeHand) mAktLine = nullptr;
    int32_t at[2] = {p.x, p.y};
    if (mSmartBoardMode == 0) InterfaceCommand(EZ3DcomMouseMove, at);
    if (mStiftMode == ESTIFT_MEASURE && UpdateMeasuringPoint()) SetStiftVertex();
  } else if (!gDraggedControl.mObject && !mObjectClicked && mStiftMode == ESTIFT_PEN && freeHand) {
    SetStiftVertex();
    mMoved = true;
  }
  mPrevX = p.x;
  mPrevY = p.y;
}

void C3DTerrax::SearchFieldEnter() { Record("SearchFieldEnter"); }
void C3DTerrax::EndControlDrag() {
  Record("EndControlDrag");
  gDraggedControl = SZ3DcomData();
}
bool C3DTerrax::GetRingAngle(int x, int y, SZ3DcomData*, float* angle) {
  Record("GetRingAngle " + S(x) + " " + S(y));
  if (neighbours::gRingAngleFound && angle) *angle = neighbours::gRingAngle;
  return neighbours::gRingAngleFound;
}
float C3DTerrax::TurnRingToPointer(SZ3DcomData*) {
  Record("TurnRingToPointer");
  return mRingAngle;
}
void C3DTerrax::PlaceSign(int cell, double longitude, double latitude) {
  Record("PlaceSign " + S(cell) + " " + D(longitude) + " " + D(latitude));
}
bool C3DTerrax::PickSign(int x, int y) {
  Record("PickSign " + S(x) + " " + S(y));
  if (!neighbours::gPickSign || !mSignList.mFirst) return false;
  mSelectedSign = mSignList.mFirst;
  mSelectedSign->mFlags |= SIGN_SELECTED;
  return true;
}
void C3DTerrax::ShowSignTrim(bool on) { Record("ShowSignTrim " + S(on)); }

// The measuring tool's clear, enter and leave, with the effects the drawing tools rely on.
void C3DTerrax::ClearMeasure() {
  Record("ClearMeasure");
  mMeasureDrawing.RemoveAll();
  mCurrentLeg = nullptr;
  mMessKreisList.Clear();
  mAktLine = nullptr;
}
void C3DTerrax::InitMessmodus() {
  Record("InitMessmodus");
  ClearPenAndMeasure();
  mStiftMode = ESTIFT_MEASURE;
  mCurrentDrawing = &mMeasureDrawing;
  mMeasureDrawing.mKind = DRAWMODE_LINE;
  mMeasureDrawing.mMode = 2;
  mMeasureDrawing.mWidth = 2;
}
void C3DTerrax::LeaveMessmodus() {
  Record("LeaveMessmodus");
  ResetDrawTools();
  if (mStiftMode != ESTIFT_MEASURE) return;
  mStiftMode = ESTIFT_NONE;
  mMeasureDrawing.RemoveAll();
}
bool C3DTerrax::UpdateMeasuringPoint() {
  double lon = neighbours::gPoint[0], lat = neighbours::gPoint[1];
  if (neighbours::gPointUnder && !neighbours::gPointUnder(mMouseX, mMouseY, &lon, &lat)) return false;
  mMeasureLongitude = static_cast<float>(lon);
  mMeasureLatitude = static_cast<float>(lat);
  return true;
}

void CMessKreis::SetStart(double longitude, double latitude) {
  neighbours::gLegs[this] = neighbours::SLeg{{longitude, latitude}, {longitude, latitude}};
  mEndSet = true;
}
void CMessKreis::SetEnd(double longitude, double latitude) {
  neighbours::SLeg& leg = neighbours::gLegs[this];
  leg.end[0] = longitude;
  leg.end[1] = latitude;
}
CMessKreis* CMessKreisList::NewCircle() { return AddTail(new CMessKreis); }
void CMessKreisList::Clear() { RemoveAll(); }

void C3DTerrax::AddUserLegendColour(int colourIndex) { Record("AddUserLegendColour " + S(colourIndex)); }
void C3DTerrax::GetPaletteColour(int index, float rgba[4]) { neighbours::PaletteColour(index, rgba); }
void C3DTerrax::DeleteTessObjectsOfColour(int colourIndex) { Record("DeleteTessObjectsOfColour " + S(colourIndex)); }
void C3DTerrax::DeleteUserLegendRow(int row) { Record("DeleteUserLegendRow " + S(row)); }
void C3DTerrax::UpdateUserLegendBox() { Record("UpdateUserLegendBox"); }
void C3DTerrax::UpdatePanelStatus() { Record("UpdatePanelStatus"); }
void C3DTerrax::ToggleFlight() { Record("ToggleFlight"); }
void C3DTerrax::StartFlight() { Record("StartFlight"); }

void C3DTerrax::StopTextureThread() { Record("StopTextureThread"); }
void C3DTerrax::Redraw() { Record("Redraw"); }
void C3DTerrax::ClearTessObjects() {
  Record("ClearTessObjects");
  for (CGL_TessObject* area : mTessObjects) delete area;
  mTessObjects.clear();
}
std::string C3DTerrax::GetUserLegendFieldName(int32_t index) {
  char name[24];
  std::snprintf(name, sizeof(name), "UsrLegTxt%02d", index + 1);
  return name;
}
void C3DTerrax::ShowUserLegendEntry(int32_t row, int32_t colourIndex) {
  Record("ShowUserLegendEntry " + S(row) + " " + S(colourIndex));
}
void C3DTerrax::HideUserLegendEntries() { Record("HideUserLegendEntries"); }

// The overlay code's clip plane through the globe's centre: given in eye coordinates, so that with
// the tests' views (the globe's centre at the eye's origin, the viewer on +z) it keeps the half
// towards the viewer.
void SetBackClipPlane() {
  Record("SetBackClipPlane");
  const GLdouble plane[4] = {0, 0, 1, 0};
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glClipPlane(GL_CLIP_PLANE0, plane);
  glPopMatrix();
  glEnable(GL_CLIP_PLANE0);
}
