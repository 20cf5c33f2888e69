/*
 * Keeps the drawn strokes as a linked list and draws, measures, deletes, saves and restores them,
 * and turns strokes into tessellated areas. mCurrentLine and mCurrentShape are the stroke being
 * worked on and its area: CreateTessObject2 makes or empties the shape, RetessCurrent renews it,
 * and ClearCurrent lets go of both. Single strokes are deleted through DeleteStroke, so that
 * mCurrentLine does not outlive its stroke. New shapes go into the caller's area list.
 */
#include "graphics/DrawLine.h"

#include "base/Debug.h"

CGL_DrawLine::CGL_DrawLine() { SetColor(0, 0, 1, 1); }

// With allButLast the loop stops before mLast and uses width 1 instead of each stroke's own. With
// strokes false nothing is drawn, but blending is still left off, lighting on and the colour
// black.
void CGL_DrawLine::DrawStrokes(bool allButLast, bool strokes) {
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_LINE_SMOOTH);
  for (CVertexList* s = strokes ? mFirst : nullptr; s; s = s->GetNextElem()) {
    if (allButLast && s == mLast) break;
    glLineWidth(allButLast ? 1.0f : s->mWidth);
    glColor4fv(s->mColor);
    if (mShowLengths) {
      // Only a CVertexLine has its length computed anew here; other strokes log the length they
      // already hold.
      if (CVertexLine* line = dynamic_cast<CVertexLine*>(s)) line->CalcLength();
      gDebug << "  Draw Strecke Len=" << s->mLength << DEBUG_ENDL;
    }
    s->Draw();
  }
  glColor4f(0, 0, 0, 1);
  glDisable(GL_BLEND);
  glEnable(GL_LIGHTING);
}

void CGL_DrawLine::Draw() { DrawStrokes(false, mMode == 2); }

void CGL_DrawLine::DrawAllButLast() { DrawStrokes(true, true); }

double CGL_DrawLine::GetTotalLength() const {
  double degrees = 0;
  for (CVertexList* s = mFirst; s; s = s->GetNextElem()) degrees += s->mLength;
  return degrees * KM_PER_DEGREE;
}

void CGL_DrawLine::DeleteStroke(CVertexList* stroke) {
  if (stroke == mCurrentLine) mCurrentLine = nullptr;  // never keep a deleted stroke current
  Delete(stroke);
}

void CGL_DrawLine::RemoveAll() {
  CList<CVertexList>::RemoveAll();
  mCurrentLine = nullptr;
  ClearCurrent();
}

// Only the pointer to the shape is dropped, not the shape, which the area list may still hold.
void CGL_DrawLine::ClearCurrent() {
  if (mCurrentShape) {
    mCurrentShape = nullptr;
    if (mLast) mLast->mShowVertices = 0;
  }
  mCurrentLine = nullptr;
}

// Strokes of at most one point at the end are removed along with the first longer one before them:
// with 5, 1 and 1 points all three go. The result tells whether that longer stroke was filled, and
// is false when none was found.
bool CGL_DrawLine::RemoveLastLine() {
  while (mLast) {
    CVertexList* last = mLast;
    // Both values must be read before the stroke is deleted.
    const bool more = last->mPointCount > 1;
    const bool filled = last->mFilled != 0;
    DeleteStroke(last);
    if (more) return filled;
  }
  return false;
}

bool CGL_DrawLine::UndoLastPoint() { return mLast ? mLast->UndoPoint() : false; }

void CGL_DrawLine::RemoveByColorIndex(int32_t index) {
  for (CVertexList* s = GetFirst(); s; s = GetNext()) {
    if (s->mColorIndex == index) DeleteStroke(s);
  }
}

// Searches backwards from the newest stroke and tessellates just the first unfilled one with at
// least three points, the fewest that enclose an area. The shape takes this object's colour index,
// not the stroke's.
void CGL_DrawLine::CreateTessObject(CTessObjectList* areas) {
  if (Count() == 0) {
    gDebug << "CGL_DrawLine::CreateTessObject Count() == 0" << DEBUG_ENDL;
    return;
  }
  for (CVertexList* s = mLast; s; s = s->GetPrevElem()) {
    if (s->mPointCount > 2 && !s->mFilled) {
      CGL_TessObject* shape = new CGL_TessObject;
      shape->mColorIndex = mColorIndex;
      if (areas) areas->push_back(shape);
      s->Tessellate(shape);
      if (!areas) delete shape;  // nobody would own it
      return;
    }
  }
}

void CGL_DrawLine::CreateTessObject2(CTessObjectList* areas) {
  gDebug << "CGL_DrawLine::CreateTessObject2 START Count()=" << Count() << DEBUG_ENDL;
  if (Count() > 0) {
    if (mCurrentShape) {
      // The shape is emptied and used again, so it enters the area list only once, when it is
      // made. Without a current line it stays empty.
      mCurrentShape->DeleteTess();
    } else {
      mCurrentShape = new CGL_TessObject;
      if (areas) areas->push_back(mCurrentShape);
    }
    if (mCurrentLine) {
      mCurrentShape->mColorIndex = mColorIndex;
      mCurrentLine->Tessellate(mCurrentShape);
    }
  }
  gDebug << "CGL_DrawLine::CreateTessObject2 OK" << DEBUG_ENDL;
}

void CGL_DrawLine::RetessCurrent() {
  if (!mCurrentLine || !mCurrentShape) return;
  mCurrentShape->mColorIndex = mColorIndex;
  mCurrentLine->Tessellate(mCurrentShape);
}

// Appends newly allocated records without clearing the vector; the caller releases them with
// FreeStdVector.
void CGL_DrawLine::SaveStdVector(std::vector<SStdLine*>& records) {
  for (CVertexList* s = mFirst; s; s = s->GetNextElem()) {
    // A free-hand dot is a stroke of its own; other strokes of one point are unfinished clicks.
    if (s->mPointCount <= 1 && !s->IsDot()) continue;
    SStdLine* record = new SStdLine;
    s->ToStdLine(*record);
    records.push_back(record);
  }
}

// The vector keeps its pointers to the deleted records, so the caller must clear it before using
// it again.
void CGL_DrawLine::FreeStdVector(std::vector<SStdLine*>& records) {
  for (SStdLine* record : records) delete record;
}

void CGL_DrawLine::LoadStdVector(const std::vector<SStdLine*>& records, CTessObjectList* areas) {
  RemoveAll();
  // Draw shows strokes only in mode 2.
  mMode = 2;
  mWidth = 1;
  mFlags |= OBJ_BUILT;
  ClearCurrent();
  for (const SStdLine* record : records) {
    if (!record) continue;
    CVertexList* stroke = nullptr;
    bool filled = false;
    switch (record->mDrawMode) {
      case DRAWMODE_FREEHAND:
        stroke = new CVertexList;
        break;
      case DRAWMODE_FREEHAND_FILLED:
        stroke = new CVertexList;
        filled = true;
        break;
      case DRAWMODE_LINE:
        stroke = new CVertexLine;
        break;
      case DRAWMODE_POLYLINE:
        stroke = new CVertexPolyline;
        break;
      case DRAWMODE_POLYGON:
        stroke = new CVertexPolyline;
        filled = true;
        break;
      default:
        // Continues the loop over the records: an unknown draw mode is skipped before anything is
        // added to the list.
        continue;
    }
    AddTail(stroke);
    stroke->LoadStdVector(*record);
    if (filled) stroke->mFilled = 1;
    // Without an area list a filled stroke keeps its mark but gets no shape.
    if (filled && areas) {
      CGL_TessObject* shape = new CGL_TessObject;
      shape->mColorIndex = -1;
      areas->push_back(shape);
      stroke->Tessellate(shape);
    }
  }
}

// Starts a backward walk that GetPrevLine continues through mAct until it returns null.
CVertexList* CGL_DrawLine::GetLast() {
  mAct = mLast;
  return mAct;
}

CVertexList* CGL_DrawLine::GetPrevLine() {
  if (mAct) mAct = mAct->GetPrevElem();
  return mAct;
}

void CGL_DrawLine::AppendVertexList(CVertexList* stroke) { AddTail(stroke); }

// Counts from 0 at the first stroke; -1 means the last, and other negative numbers or ones past
// the end give null.
CVertexList* CGL_DrawLine::GetVertexList(int32_t n) {
  if (n == -1) return mLast;
  if (n < 0) return nullptr;
  CVertexList* s = mFirst;
  for (int32_t i = 0; s && i < n; ++i) s = s->GetNextElem();
  return s;
}

void CGL_DrawLine::DeleteVertexList(CVertexList* stroke) {
  if (stroke) DeleteStroke(stroke);
}
