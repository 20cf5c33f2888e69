/*
 * Keeps a list of map labels, picks those to show for the current view and draws them. Loading or
 * adding a user text creates labels that all point to the list's one parameter block, which each
 * layout overwrites. The visibility test then fills a second list of plain pointers, and drawing
 * walks that list alone, so a change of tiles, distance or enabled kinds shows after the next
 * test. Since those pointers own nothing, a label has to leave the visible list before it is
 * freed.
 */
#include "graphics/StringList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Debug.h"
#include "base/LittleEndian.h"
#include "graphics/GLHeaders.h"
#include "graphics/GLObject.h"
#include "graphics/Host.h"

namespace {

// Tiles per latitude band of each level; a level has half as many rows.
const int32_t kLevelWidth[15] = {10, 20, 50, 100, 200, 400, 800, 1600, 4800, 9600, 15360, 30720, 61440, 122880, 245760};

bool InRange(double v, double limit) { return v >= -limit && v <= limit; }  // false for NaN

}  // namespace

// Level 0 has 10 columns and 5 rows, so longitude 0, latitude 0 gives column 5 and row 2 (2.5 cut
// off). A level outside 0 to 14 gives a fresh address with level -1.
CSegment LabelTileOf(int level, float longitude, float latitude) {
  if (level < 0 || level > 14) return CSegment();
  const float w = static_cast<float>(kLevelWidth[level]);
  const float h = w / 2;
  return CSegment(static_cast<int32_t>((longitude + 180.0f) / 360.0f * w),
                  static_cast<int32_t>((90.0f - latitude) / 180.0f * h), level);
}

void CGL_StringList::SetParams(double radiusX, double radiusY, int32_t firstId, int32_t boxMode) {
  mParams.mRadiusX = radiusX;
  mParams.mRadiusY = radiusY;
  mNextId = firstId;
  mBoxMode = boxMode;
}

// The label keeps a pointer into this list, so its layout needs the list to be alive.
CGL_TextString* CGL_StringList::NewLabel() {
  CGL_TextString* label = AddTail();
  label->mParams = &mParams;
  return label;
}

void CGL_StringList::Load(const char* file, CTableauList* tableaus, double loadFactor) {
  CFileIO f;
  if (!file || !f.OpenFileRead(file)) {
    gDebug << "***** CGL_StringList::Load Datei nicht gefunden:" << (file ? file : "") << DEBUG_ENDL;
    return;
  }
  CLEReader r(f);
  int32_t version = 0;
  int32_t count = 0;
  if (!r.Skip(4) || !r.I32(version)) {
    gDebug << "***** CGL_StringList::Load no header: " << file << DEBUG_ENDL;
    return;
  }
  if (version != 257 && version != 258 && version != 259) {
    char text[96];
    std::snprintf(text, sizeof text, "Falsche Datei-Version, ist: %d, soll %d", version, FILE_VERSION);
    GraphicsHost().showMessage(text);
    return;
  }
  if (!r.I32(count)) {
    gDebug << "***** CGL_StringList::Load no header: " << file << DEBUG_ENDL;
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    CGL_TextString* label = NewLabel();
    const int tabId = label->Read(f, version, &mParams);
    if (tabId < 0) {
      // Read has already emptied the label; it is deleted here, and the labels read before it
      // stay.
      gDebug << "***** CGL_StringList::Load record cut short: " << i << " of " << count << DEBUG_ENDL;
      Delete(label);
      break;
    }
    // The order counts: the layout scales by mSize and needs the tableau, and the stretch moves
    // glyph positions from which the corners are then built. A load factor of 300 with a reference
    // distance of 150 spreads the glyphs twofold.
    label->mSize = label->mSize1;
    label->mTableau = tableaus ? tableaus->GetTab(tabId) : nullptr;
    // A reference distance of 0 (or not a number) gives no stretch factor.
    if (label->mStretchMode >= 2 && label->mRefDistance != 0 && std::isfinite(label->mRefDistance))
      label->Stretch(loadFactor / label->mRefDistance);
    // A label without a tableau stays in the list, but its layout and Draw return at once.
    if (label->mTableau) {
      label->ApplyKindAlias();
      label->CalcVertexParams(false);
    } else {
      gDebug << "***** TabId nicht gefunden: " << static_cast<int32_t>(tabId) << DEBUG_ENDL;
    }
  }
}

void CGL_StringList::CheckVisible(const std::set<CSegment>& tiles, int level, double distance, double viewScale) {
  mVisible.clear();
  for (CGL_TextString* label = mFirst; label; label = label->GetNextElem()) {
    if (!(label->mFlags & LABEL_ENABLED)) continue;
    // The lower limit is excluded and the upper included: with 200 to 800, the label is hidden at
    // distance 200 and shown at 800. Two labels whose ranges meet at 200 thus do not both show
    // there.
    if (!(label->mDMin < distance && distance <= label->mDMax)) continue;
    bool inRange = true;
    int shown = 0;
    for (int i = 0; i < label->mLength; ++i) {
      STextGlyph& g = label->mGlyphs[i];
      // One glyph off the map drops the whole label. The test also keeps NaN and huge values away
      // from the integer casts in LabelTileOf.
      if (!InRange(g.mLongitude, 180) || !InRange(g.mLatitude, 90)) {
        inRange = false;
        break;
      }
      bool visible = level == 0;
      if (!visible) {
        visible =
            tiles.count(LabelTileOf(level, static_cast<float>(g.mLongitude), static_cast<float>(g.mLatitude))) > 0;
      }
      if (visible) {
        g.mFlags |= GLYPH_VISIBLE;
        ++shown;
      } else {
        g.mFlags &= ~GLYPH_VISIBLE;
      }
    }
    if (!inRange || shown == 0) continue;
    // Reversing swaps letters of different widths and the new size changes every width, so both
    // come before the corners are rebuilt. The layout sets the visible bit again, so in box mode 0
    // one glyph on a shown tile brings in its neighbours too.
    if (label->mReversed != mReversed) label->Reverse();
    label->SetSizeForView(distance, viewScale);
    if (mBoxMode == 0) label->CalcVertexParams(false);
    mVisible.push_back(label);
  }
}

void CGL_StringList::Draw(double size, double distance) {
  gDebug << "CGL_StringList::Draw size=" << size << " distance=" << distance << DEBUG_ENDL;
  static const GLfloat kWhite[4] = {1, 1, 1, 1};
  static const GLfloat kBox[4] = {1, 1, 1, 0.33f};
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  // The boxes are drawn before texturing is switched on, so they are plain and lie under the text.
  // With the depth test off, drawing order alone decides what covers what.
  if (mBoxMode == 1) {
    SetMaterialColor(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, kBox);
    for (CGL_TextString* label : mVisible) label->DrawBackground();
    SetMaterialColor(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, kWhite);
  }
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glLineWidth(1);
  for (CGL_TextString* label : mVisible) label->Draw();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  SetMaterialColor(GL_FRONT, GL_DIFFUSE, kWhite);
}

// The factor applies to the present positions, so calls multiply: 2 and then 0.5 leads back to the
// start.
void CGL_StringList::StretchBezierLabels(double factor) {
  for (CGL_TextString* label = mFirst; label; label = label->GetNextElem()) {
    if (label->mStretchMode > 1) {
      label->Stretch(factor);
      label->CalcVertexParams(false);
    }
  }
}

// Only the flag changes here; mVisible keeps its labels until CheckVisible reads the flag.
void CGL_StringList::SetVisibleByKind(uint32_t kind, bool on) {
  for (CGL_TextString* label = mFirst; label; label = label->GetNextElem()) {
    if (label->mKind != kind) continue;
    if (on)
      label->mFlags |= LABEL_ENABLED;
    else
      label->mFlags &= ~LABEL_ENABLED;
  }
}

CGL_TextString* CGL_StringList::AddUserText(const char* text, CTextureTableau* tableau, double longitude,
                                            double latitude, double size, double rotation, bool extraFlag) {
  CGL_TextString* label = NewLabel();
  label->InitUserText(text, tableau, longitude, latitude, size);
  ClearSelection();
  // The fixed size makes SetSizeForView leave mSize alone, and the layout flag asks the next
  // CalcVertexParams to place the glyphs anew. The rotation comes later because it turns corners
  // that InitUserText has already built.
  label->mFlags |= LABEL_LAYOUT | LABEL_ENABLED | LABEL_FIXED_SIZE;
  label->mId = mNextId++;
  label->mDMin = 0;
  label->mDMax = 20000;
  label->mSize = size;
  if (rotation != 0) label->Rotate(rotation);
  if (extraFlag) label->mLabelFlags |= LABELF_EXTRA;
  return label;
}

void CGL_StringList::ClearSelection() {
  for (CGL_TextString* label = mFirst; label; label = label->GetNextElem()) label->mFlags &= ~LABEL_SELECTED;
}

void CGL_StringList::Remove(CGL_TextString* label) {
  mVisible.erase(std::remove(mVisible.begin(), mVisible.end(), label), mVisible.end());
  CList<CGL_TextString>::Remove(label);
}

void CGL_StringList::Delete(CGL_TextString* label) {
  // Taken out before the base class frees the label, while the pointer is still valid to compare.
  mVisible.erase(std::remove(mVisible.begin(), mVisible.end(), label), mVisible.end());
  CList<CGL_TextString>::Delete(label);
}

void CGL_StringList::RemoveAll() {
  mVisible.clear();
  CList<CGL_TextString>::RemoveAll();
}
