// The user legend: a row for every pen colour the pupils have used, with a colour box and a text
// field; and the filled polygons of the pen tool.
#include <algorithm>
#include <cstdio>
#include <string>

#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/GLHeaders.h"
#include "interaction/Z3DReslistInterface.h"

namespace {

// "01" to "16" for row 0 to 15.
std::string RowNumber(int32_t row) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", static_cast<int>(row + 1));
  return text;
}

bool IsRow(int32_t row) { return row >= 0 && row < kUserLegendRows; }

}  // namespace

// A row outside 0 to 15 gives an empty name.
std::string C3DTerrax::GetUserLegendFieldName(int32_t index) {
  return IsRow(index) ? "UsrLegTxt" + RowNumber(index) : std::string();
}

// When the index is outside the palette, out is left untouched, so callers must test the result
// before using it.
bool C3DTerrax::GetPaletteColour(int32_t index, float out[4]) {
  if (!IsPaletteIndex(index)) return false;
  std::copy(kUserPalette[index], kUserPalette[index] + 4, out);
  return true;
}

// Each colour gets at most one row, so a colour already in the list changes nothing, and its text
// stays.
void C3DTerrax::AddUserLegendColour(int32_t colourIndex) {
  if (!IsPaletteIndex(colourIndex)) return;
  for (const CUserLegendInfo* row = mUserLegendList.mFirst; row; row = row->mNextElem)
    if (row->mColorIndex == colourIndex) return;
  // The count before the insertion is the index of the new row: with three rows present, r is 3
  // and the text field is "UsrLegTxt04".
  const int32_t r = mUserLegendList.Count();
  if (!IsRow(r)) return;
  InsertUserLegendInfo(mUserLegendList, new CUserLegendInfo(colourIndex, std::string()));
  ShowUserLegendEntry(r, colourIndex);
  UpdateUserLegendBox();
  // Clears what the field may still show from an earlier row at this position.
  if (gReslistInterface) gReslistInterface->SetTextFieldText(GetUserLegendFieldName(r).c_str(), std::string());
}

void C3DTerrax::ShowUserLegendEntry(int32_t row, int32_t colourIndex) {
  float colour[4];
  if (!gReslistInterface || !IsRow(row) || !GetPaletteColour(colourIndex, colour)) return;
  gReslistInterface->SetColor(("CUSRCOLOR" + RowNumber(row)).c_str(), colour);
  gReslistInterface->ActivateResource(("UsrLegBox" + RowNumber(row)).c_str(), true);
}

void C3DTerrax::UpdateUserLegendBox() {
  if (!gReslistInterface) return;
  SZ3DcomData box;
  box.mName = "UsrLegend";
  // The search puts the element into the record, and the same record then carries the rectangle
  // command.
  if (gReslistInterface->SendCommand(EZ3DcomSearchChild, &box) == 0 || !box.mObject) return;
  // The box's top edge is 0 in its own frame: its bottom edge is its height.
  float edges[4] = {0, 0, 0, static_cast<float>(30 * mUserLegendList.Count() + 50)};
  box.mData = edges;
  box.mFlags = 8;
  gReslistInterface->SendCommand(EZ3DcomSetBoxRect, &box);
}

void C3DTerrax::HideUserLegendEntries() {
  if (!gReslistInterface) return;
  for (int32_t r = 0; r < kUserLegendRows; ++r)
    gReslistInterface->ActivateResource(("UsrLegBox" + RowNumber(r)).c_str(), false);
}

// Rebuilds the whole display, since the rows after the deleted one move up by one. A row number
// outside the list deletes nothing, but the legend is still shown anew.
void C3DTerrax::DeleteUserLegendRow(int32_t row) {
  HideUserLegendEntries();
  // Must run before the fields are emptied below, or the pupils' texts would be lost.
  ReadUserLegendTexts();
  if (gReslistInterface)
    for (int32_t r = 0; r < kUserLegendRows; ++r)
      gReslistInterface->SetTextFieldText(GetUserLegendFieldName(r).c_str(), std::string());
  CUserLegendInfo* found = mUserLegendList.mFirst;
  for (int32_t r = 0; found && r < row; ++r) found = found->mNextElem;
  // For a negative row the walk above does not run and found is still the first row, so the sign
  // needs its own test.
  if (row >= 0 && found) {
    // Copied because the loop deletes the row that found points to.
    const int32_t colour = found->mColorIndex;
    for (CUserLegendInfo* r = mUserLegendList.GetFirst(); r; r = mUserLegendList.GetNext())
      if (r->mColorIndex == colour) mUserLegendList.Delete(r);
  }
  ShowUserLegend();
}

void C3DTerrax::DrawTessObjects() {
  if (mTessObjects.empty()) return;
  SetBackClipPlane();
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Without the depth test the polygons cover each other in list order, the later ones on top.
  glDisable(GL_DEPTH_TEST);
  for (CGL_TessObject* polygon : mTessObjects) polygon->Draw();
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_CLIP_PLANE0);
}

void C3DTerrax::ClearTessObjects() {
  for (CGL_TessObject* polygon : mTessObjects) delete polygon;
  mTessObjects.clear();
  // The drawing may still point to one of the polygons just deleted.
  mDrawLine.mCurrentShape = nullptr;
}

void C3DTerrax::DeleteTessObjectsOfColour(int32_t colourIndex) {
  // Keeps the order of the remaining polygons, and with it which one covers which. The others move
  // to the tail as intact pointers, which std::remove_if would not promise, so they can be deleted
  // there.
  auto gone = std::stable_partition(mTessObjects.begin(), mTessObjects.end(),
                                    [colourIndex](const CGL_TessObject* p) { return p->mColorIndex != colourIndex; });
  for (auto it = gone; it != mTessObjects.end(); ++it) {
    if (*it == mDrawLine.mCurrentShape) mDrawLine.mCurrentShape = nullptr;
    delete *it;
  }
  mTessObjects.erase(gone, mTessObjects.end());
}
