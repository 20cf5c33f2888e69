/*
 * Keeps the overlay tiles of lines and towns from creation to removal. CreateLineTiles and
 * CreateTownTiles append the missing tiles of a round to both the owning list and mNewSegments;
 * AddNewSegments then has each one fetch its data and sets the pending count to zero, which lets
 * the next round begin. MarkDrawablePolylines and DrawLines use only tiles whose status says
 * loaded. The removal methods go through RemoveIf, which clears the borrowed pointers before it
 * destroys a tile.
 */
#include "globe/SegmentList.h"

#include <algorithm>

#include "content/WinHttp.h"
#include "globe/LineTile.h"
#include "globe/TownTile.h"
#include "globe/ViewVolume.h"
#include "graphics/GLObject.h"

std::set<CSegment> gEmptyTownSegments;

namespace {
constexpr double kLineCullMarginPixels = 8;
}  // namespace

bool ContainsTile(const CSegment* tiles, int count, const CSegment& tile) {
  for (int i = 0; i < count; ++i) {
    if (tiles[i].x == tile.x && tiles[i].y == tile.y && tiles[i].level == tile.level) return true;
  }
  return false;
}

// Only mSegmentList owns tiles; the pointers in mNewSegments refer to the same objects and must
// not be deleted too.
CLineSegmentList::~CLineSegmentList() {
  for (CSegmentElem* tile : mSegmentList) delete tile;
}

void CLineSegmentList::Append(CSegmentElem* tile) {
  mSegmentList.push_back(tile);
  mNewSegments.push_back(tile);
  ++mNewSegmentsCount;
}

int CLineSegmentList::CreateLineTiles(const std::set<CSegment>& visible, int level, const int32_t* layerIds,
                                      int count) {
  // A count other than zero means the worker still has tiles of the last round to fetch; clearing
  // mNewSegments now would lose them.
  if (count <= 0 || mNewSegmentsCount != 0) return 0;
  ClearNewSegments();
  // The limit covers all layers together: with 3 active layers at most 12 tiles are created. Tiles
  // left over are found missing again in a later round.
  const size_t limit = 4 * static_cast<size_t>(count);
  int created = 0;
  for (const CSegment& tile : visible) {
    if (tile.level != level) continue;
    for (int i = 0; i < count; ++i) {
      if (ContainsLineTile(tile, layerIds[i])) continue;
      if (mNewSegments.size() >= limit) continue;
      CLineSegmentElem* t = new CLineSegmentElem(tile.x, tile.y, tile.level);
      t->SetLayer(layerIds[i]);
      Append(t);
      ++created;
    }
  }
  return created;
}

int CLineSegmentList::CreateTownTiles(const std::set<CSegment>& visible, int level,
                                      const std::set<CSegment>& emptyTiles) {
  if (mNewSegmentsCount != 0) return 0;
  ClearNewSegments();
  const size_t limit = level == 0 ? 100 : 4;
  int created = 0;
  for (const CSegment& tile : visible) {
    if (tile.level != level) continue;
    // Tiles known to be empty are passed over before the limit is tested, so they use up none of
    // the round's places.
    if (emptyTiles.count(tile) || ContainsTextTile(tile)) continue;
    if (mNewSegments.size() >= limit) continue;
    Append(new CTextSegmentElem(tile.x, tile.y, tile.level));
    ++created;
  }
  return created;
}

void CLineSegmentList::AddNewSegments() {
  if (mNewSegmentsCount == 0) return;
  // The smaller of the two numbers bounds the loop, so it cannot run past the vector.
  const size_t n = std::min(static_cast<size_t>(mNewSegmentsCount), mNewSegments.size());
  for (size_t i = 0; i < n; ++i) {
    // If this throws, the count keeps its value, so a later pass starts again at the first tile
    // and the status test below skips those already loaded.
    if (mFetch && mFetch->checkAbort) mFetch->checkAbort();  // may leave by the abort exception
    CSegmentElem* tile = mNewSegments[i];
    // An entry is null when its tile was removed after the round was created.
    if (tile && tile->Status() == 0) tile->AddSegmentNet(this);
  }
  // Only the count is reset; the entries stay in mNewSegments until the next round clears them.
  mNewSegmentsCount = 0;
}

void CLineSegmentList::ClearNewSegments() {
  mNewSegments.clear();
  mNewSegmentsCount = 0;
}

bool CLineSegmentList::ContainsLineTile(const CSegment& tile, int32_t layerId) const {
  const CTypeSegment key(tile.x, tile.y, tile.level, layerId);
  // Tiles still waiting for their data are in mSegmentList as well, so they count as held and are
  // not created twice.
  return std::any_of(mSegmentList.begin(), mSegmentList.end(), [&](const CSegmentElem* t) { return t->SameTile(key); });
}

// The type is not compared: a tile of either kind at this address counts as held.
bool CLineSegmentList::ContainsTextTile(const CSegment& tile) const {
  return std::any_of(mSegmentList.begin(), mSegmentList.end(), [&](const CSegmentElem* t) {
    return t->x == tile.x && t->y == tile.y && t->level == tile.level;
  });
}

void CLineSegmentList::RemoveIf(const std::function<bool(const CSegmentElem&)>& pick) {
  for (auto it = mSegmentList.begin(); it != mSegmentList.end();) {
    CSegmentElem* tile = *it;
    if (!pick(*tile)) {
      ++it;
      continue;
    }
    // The tile leaves the list before it is deleted, and erase returns the position from which the
    // loop goes on.
    it = mSegmentList.erase(it);
    // A removed tile must not be reached through the round's new tiles, nor its towns through the
    // selection or the towns of the last frame.
    std::replace(mNewSegments.begin(), mNewSegments.end(), tile, static_cast<CSegmentElem*>(nullptr));
    // This must come before the delete, because ForgetTowns compares addresses inside the tile's
    // own town vectors.
    if (const CTextSegmentElem* towns = dynamic_cast<const CTextSegmentElem*>(tile)) ForgetTowns(*towns);
    delete tile;
  }
}

void CLineSegmentList::ForgetTowns(const CTextSegmentElem& tile) {
  // The town pointer is only compared with the addresses of the tile's elements and never
  // followed.
  auto owned = [&tile](const CTowns* town) {
    for (const std::vector<CTowns>* towns : {&tile.mTowns, &tile.mAirports}) {
      for (const CTowns& t : *towns)
        if (&t == town) return true;
    }
    return false;
  };
  if (mSelectedTown && owned(mSelectedTown)) mSelectedTown = nullptr;
  mDrawnTowns.erase(std::remove_if(mDrawnTowns.begin(), mDrawnTowns.end(), owned), mDrawnTowns.end());
}

void CLineSegmentList::RemoveAll() {
  RemoveIf([](const CSegmentElem&) { return true; });
  // RemoveIf leaves null entries and the pending count behind; clearing both lets the next round
  // create tiles at once.
  ClearNewSegments();
}

void CLineSegmentList::RemoveLayer(int32_t layerId) {
  RemoveIf([layerId](const CSegmentElem& t) { return t.mType == layerId; });
}

void CLineSegmentList::remove(CSegmentElem*& tile) {
  if (!tile || std::find(mSegmentList.begin(), mSegmentList.end(), tile) == mSegmentList.end()) return;
  // The key is a copy because the tile it comes from is destroyed during RemoveIf, while the
  // comparison goes on over the rest of the list.
  const CTypeSegment key = *tile;
  RemoveIf([&key](const CSegmentElem& t) { return t.SameTile(key); });
  tile = nullptr;
}

void CLineSegmentList::MarkDrawablePolylines(int level) {
  std::set<int32_t> taken;  // the id alone is the key, across all layers of the level
  for (CSegmentElem* elem : mSegmentList) {
    if (elem->level != level || !elem->IsLoaded()) continue;
    CLineSegmentElem* tile = dynamic_cast<CLineSegmentElem*>(elem);
    if (!tile) continue;
    for (CPolyline3D& p : tile->mPolylines) {
      // insert succeeds only for an id not seen before: if id 7 occurs in two loaded tiles, the
      // one earlier in the list gets 1 and the other 0.
      const int32_t mark = taken.insert(p.mPolylineId).second ? 1 : 0;
      // The display list is invalidated only when a mark changes, so calling this again with the
      // same tiles loaded leaves the lists valid.
      if (p.mDraw != mark) tile->InvalidateDisplayList();
      p.mDraw = mark;
    }
  }
}

void CLineSegmentList::DrawLines(int level, const GLuint* lineTextures) {
  if (level >= 10 || mSegmentList.empty()) return;
  glDisable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  // A tile whose lines all lie outside the window is passed over: clipping would leave nothing of
  // them. The margin covers the widest line's half width and its smoothing.
  const CViewVolume volume = CViewVolume::Current(kLineCullMarginPixels);
  for (CSegmentElem* tile : mSegmentList) {
    if (tile->level != level || !tile->IsLoaded()) continue;
    // Only line tiles are tested against the view volume; a loaded tile of another kind at this
    // level is drawn without the test.
    if (const CLineSegmentElem* lines = dynamic_cast<const CLineSegmentElem*>(tile)) {
      if (volume.SphereOutside(lines->mBoundCentre, lines->mBoundRadius)) continue;
    }
    tile->Draw(lineTextures);
  }
  glDisable(GL_DEPTH_TEST);
  glDisableClientState(GL_VERTEX_ARRAY);
  static const GLfloat white[4] = {1, 1, 1, 1};
  SetMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glDisable(GL_BLEND);
}

// A null binding empties both functions; the other fetch settings are left as they are in either
// case.
void BindOverlayFetch(SOverlayFetch& fetch, CWinHttp* http) {
  if (!http) {
    fetch.receive = nullptr;
    fetch.release = nullptr;
    return;
  }
  // The functions hold the bare pointer, so the binding must live as long as they may be called.
  fetch.receive = [http](const char* path, int* length) { return http->ReceiveData(path, length); };
  fetch.release = [http](void* buffer) { http->Delete(buffer); };
}
