// The pen, line, polygon and arrow tools: starting a stroke, feeding it the point under the
// pointer, the pen tool's kinds, and the tool buttons back to the pointer.
//
// The tools keep pointers to the stroke being drawn, the polygon being filled and the measuring leg
// being set. Strokes and legs can be removed by other commands (undo, the trash, the control
// codes, a scene), so every use first checks that they are still there.
#include "base/Debug.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Interaction.h"
#include "interaction/TerraxTools.h"

namespace {

bool HasStroke(CGL_DrawLine& drawing, const CVertexList* stroke) {
  for (CVertexList* s = drawing.mFirst; s; s = s->GetNextElem())
    if (s == stroke) return true;
  return false;
}

bool HasLeg(CMessKreisList& legs, const CMessKreis* leg) {
  for (CMessKreis* l = legs.mFirst; l; l = l->GetNextElem())
    if (l == leg) return true;
  return false;
}

// A new stroke of the kind; polylines are made for the pen tool's point count and grow beyond it.
CVertexList* NewStroke(int32_t kind) {
  switch (kind) {
    case DRAWMODE_LINE:
      return new CVertexLine;
    case DRAWMODE_ARROW:
      return new CVertexArrow;
    case DRAWMODE_POLYLINE:
    case DRAWMODE_POLYGON: {
      auto* polyline = new CVertexPolyline;
      polyline->mClicked.reserve(kPolylineCapacity);
      return polyline;
    }
    default:  // free hand, filled or not
      return new CVertexList;
  }
}

}  // namespace

void C3DTerrax::EndStroke() {
  mAktLine = nullptr;
  mCurrentFilledPolyline = nullptr;
}

void C3DTerrax::ForgetRemovedStrokes() {
  // Only the pointers' values are compared; nothing removed is touched.
  if (mAktLine && !HasStroke(tools::CurrentDrawing(*this), mAktLine)) mAktLine = nullptr;
  if (mCurrentFilledPolyline && !HasStroke(mDrawLine, mCurrentFilledPolyline)) mCurrentFilledPolyline = nullptr;
  if (mAktMessKreis && !HasLeg(mMessKreisList, mAktMessKreis)) mAktMessKreis = nullptr;
}

void C3DTerrax::SetStiftDown() {
  gDebug << "C3DTerrax::SetStiftDown" << DEBUG_ENDL;
  gDebug << "START mStiftMode=" << mStiftMode << DEBUG_ENDL;
  if (mStiftMode != ESTIFT_PEN && mStiftMode != ESTIFT_MEASURE) return;
  ForgetRemovedStrokes();
  CGL_DrawLine& drawing = tools::CurrentDrawing(*this);
  const int32_t kind = drawing.mKind;
  CVertexList* made = nullptr;
  if (kind == DRAWMODE_POLYLINE || kind == DRAWMODE_POLYGON) {
    // Polylines keep their stroke across clicks: every click adds a point.
    if (!mAktLine) {
      made = NewStroke(kind);
      if (kind == DRAWMODE_POLYGON) {
        made->mFilled = 1;
        mCurrentFilledPolyline = static_cast<CVertexPolyline*>(made);
      }
    }
  } else {
    made = NewStroke(kind);
  }
  if (made) mAktLine = made;

  if (mStiftMode == ESTIFT_MEASURE) {
    mAktMessKreis = mMessKreisList.NewCircle();
  } else if (gPenObject) {
    gPenObject->mFlags |= OBJ_ANIMATED;
  }

  if (made) {
    gDebug << "mAktLine->NewListElem START" << DEBUG_ENDL;
    drawing.AppendVertexList(made);
    made->Init(drawing.mLineColor, kPenStrokeRadius, kPenStrokeRadius);
    made->mWidth = drawing.mWidth;
    made->mColorIndex = drawing.mColorIndex;
  }
  SetStiftVertex();
  gDebug << "mAktLine->NewListElem OK" << DEBUG_ENDL;
  gDebug << "OK" << DEBUG_ENDL;
}

void C3DTerrax::SetStiftVertex() {
  ForgetRemovedStrokes();
  if (!mAktLine) {
    // A stroke starts only where the pointer meets the globe; SetStiftDown comes back here.
    if (mStiftMode == ESTIFT_PEN && UpdateMeasuringPoint()) SetStiftDown();
    return;
  }
  if (mStiftMode == ESTIFT_PEN) {
    // Beside the globe the stroke waits for the pointer to come back rather than jump to an old
    // point.
    if (!UpdateMeasuringPoint()) return;
    mAktLine->AddVertex(mMeasureLon + 90.0, mMeasureLat - 90.0, 0.0, mPenModelHeight);
  } else if (mStiftMode == ESTIFT_MEASURE) {
    // The legs take the point in the drawing's coordinates, as the measuring line does.
    const double lon = mMeasureLon + 90.0, lat = mMeasureLat - 90.0;
    if (!mAktMessKreis) mAktMessKreis = mMessKreisList.NewCircle();
    if (mMessKreisList.GetCount() > 1 && !mAktMessKreis->mEndSet) {
      if (CMessKreis* previous = mAktMessKreis->GetPrevElem()) previous->SetEnd(lon, lat);
    }
    mAktLine->AddVertex(lon, lat, 0.0, mPenModelHeight);
    if (mAktMessKreis->mEndSet) {
      mAktMessKreis->SetEnd(lon, lat);
    } else {
      mAktMessKreis->SetStart(lon, lat);
    }
  }
}

void C3DTerrax::PenToolOn() {
  mAktDrawLine = nullptr;
  mDrawLine.mMode = 2;
  switch (mStiftFill) {
    case ESTIFTFILL_LINE:
      mDrawLine.mKind = DRAWMODE_POLYLINE;
      mDrawLine.mWidth = kPolylineWidth;
      break;
    case ESTIFTFILL_POLY:
      mDrawLine.mKind = DRAWMODE_POLYGON;
      mDrawLine.mWidth = kPolylineWidth;
      break;
    default:  // free hand, filled or not
      mDrawLine.mKind = DRAWMODE_FREEHAND;
      mDrawLine.mWidth = kFreeHandWidth;
      break;
  }
  mStiftMode = ESTIFT_PEN;
}

void C3DTerrax::ResetDrawTools() {
  if (gMainWindowCalls.setCursor) gMainWindowCalls.setCursor(gMainWindow.mArrowCursor);
  for (const char* name : {"LinePropBt", "MeasurePropBt", "PenPropBt"}) ActivateResource(name, false);
  SetButtonState("ArrowButton", true);
  for (const char* name : {"MeasureButton", "PenButton", "LineButton"}) SetButtonState(name, false);
}

void C3DTerrax::ClearPenAndMeasure() {
  mHoveredObject = nullptr;
  if (gPenObject) gPenObject->mFlags &= ~static_cast<unsigned>(OBJ_VISIBLE);
  mStiftMode = ESTIFT_NONE;
  mAktMessKreis = nullptr;
  if (mAktDrawLine == &mMeasureDrawing) mAktLine = nullptr;  // its strokes go now
  mMeasureDrawing.RemoveAll();
  mMessKreisList.Clear();
}

void C3DTerrax::MiddleButtonDown(intptr_t lParam) {
  if (gModalActive) return;
  const SPointer p = PointerOf(lParam);
  mPressX = p.x;
  mPressY = p.y;
  mMiddleButtonDown = true;
  CaptureMouse();
  if (!mHoveredObject || mHoveredObject != gPenObject) return;
  // A stroke started on the pen model: the drawing's base colour on a slightly larger sphere, and
  // always a new polyline, which is not filled.
  CGL_DrawLine& drawing = tools::CurrentDrawing(*this);
  const int32_t kind = drawing.mKind == DRAWMODE_POLYGON ? DRAWMODE_POLYLINE : drawing.mKind;
  CVertexList* stroke = NewStroke(kind);
  mAktLine = stroke;
  drawing.AppendVertexList(stroke);
  stroke->Init(drawing.mColor, kPenModelStrokeRadius, kPenModelStrokeRadius);
  stroke->mWidth = drawing.mWidth;
}

void C3DTerrax::MiddleButtonUp() {
  mMiddleButtonDown = false;
  ReleaseMouseWhenUp();
  Redraw();
}
