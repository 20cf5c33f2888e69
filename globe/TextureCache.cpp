/*
 * Keeps a fixed pool of texture slots whose reserved and loaded bits decide their reuse. Slots are
 * reserved for requested tiles; TakeTiles later walks the fetched elements and marks slots as
 * loaded, rejects tiles or gives reservations back. The two bits are independent: FindLoaded looks
 * only at the loaded one and FindFree only at the reserved one. CreateSlot has to come first,
 * since slot indexes are checked against the pool's size.
 */
#include "globe/TextureCache.h"

#include <algorithm>

#include "base/Debug.h"
#include "globe/TexLoadList.h"
#include "globe/TileFetch.h"

CTextureCache::CTextureCache() : CTextureCache(CreateTileTexture) {}

CTextureCache::CTextureCache(TextureMaker makeTexture) : mMakeTexture(std::move(makeTexture)) {}

bool CTextureCache::CreateSlot(int width, int height, int index, int count) {
  if (index < 0 || count <= 0 || index >= count) return false;
  // The vector is sized once and never grows, so the pointers given out by Slot and kept in
  // mSorted stay valid.
  if (mSlots.empty()) mSlots.assign(static_cast<size_t>(count), STextureSlot());
  // The pool keeps the size of its first call; an index beyond it has no slot.
  if (index >= Count()) return false;
  STextureSlot& slot = mSlots[static_cast<size_t>(index)];
  slot.texture = mMakeTexture ? mMakeTexture(width, height) : 0;
  slot.flags = 0;
  mWidth = width;
  mHeight = height;
  return true;
}

void CTextureCache::ClearFlags() {
  for (STextureSlot& s : mSlots) s.flags = 0;
}

void CTextureCache::ClearLoaded() {
  for (STextureSlot& s : mSlots) s.flags &= ~static_cast<uint32_t>(kSlotReserved | kSlotLoaded);
}

void CTextureCache::ClearReserved() {
  for (STextureSlot& s : mSlots) s.flags &= ~static_cast<uint32_t>(kSlotReserved);
}

int CTextureCache::FindLoaded(const CSegment& tile) const {
  for (size_t i = 0; i < mSlots.size(); ++i) {
    if ((mSlots[i].flags & kSlotLoaded) && mSlots[i].tile == tile) return static_cast<int>(i);
  }
  return -1;
}

// A slot with valid texels counts as free too unless it is reserved, so a caller that wants to
// keep a loaded tile must reserve its slot before searching.
int CTextureCache::FindFree() const {
  for (size_t i = 0; i < mSlots.size(); ++i) {
    if (!(mSlots[i].flags & kSlotReserved)) return static_cast<int>(i);
  }
  return -1;
}

STextureSlot* CTextureCache::Slot(int index) {
  return index >= 0 && index < Count() ? &mSlots[static_cast<size_t>(index)] : nullptr;
}

const STextureSlot* CTextureCache::Slot(int index) const {
  return index >= 0 && index < Count() ? &mSlots[static_cast<size_t>(index)] : nullptr;
}

void CTextureCache::AssignSlot(int index, const CSegment& tile) {
  STextureSlot* slot = Slot(index);
  if (!slot) return;
  slot->flags |= kSlotReserved;
  slot->tile = tile;
  slot->relief = nullptr;
}

void CTextureCache::SetSlotTile(int index, const CSegment& tile) {
  if (STextureSlot* slot = Slot(index)) slot->tile = tile;
}

void CTextureCache::SortByLevel() {
  // The pointers are collected again only when the slot count changed; otherwise the previous
  // order is sorted anew by the current levels. New slots have level -1 and land at the end.
  if (mSorted.size() != mSlots.size()) {
    mSorted.clear();
    for (STextureSlot& s : mSlots) mSorted.push_back(&s);
  }
  std::sort(mSorted.begin(), mSorted.end(),
            [](const STextureSlot* a, const STextureSlot* b) { return a->tile.level > b->tile.level; });
}

CTextureCache::SUploadMarks CTextureCache::TakeTiles(CTexLoadList& list, std::set<CSegment>& rejected,
                                                     const std::function<void(CTexLoadElem&)>& upload) {
  SUploadMarks marks;
  for (CTexLoadElem& e : list) {
    const CSegment& tile = e;
    gDebug << "LoadTextureCache ci=" << e.mSlot << " L=" << tile.level << " XS=" << tile.x << " YS=" << tile.y
           << DEBUG_ENDL;
    STextureSlot* slot = Slot(e.mSlot);
    // The fetch hands on only pictures that fit a slot; one that does not anyway is no tile either.
    const bool fits = e.HasPixels() && IsUploadableTile(e.mPicture, mWidth, mHeight);
    // Since fits is false, this mark sends the element to the rejecting branch below instead of
    // the one that hands back the reservation.
    if (e.HasPixels() && !fits) e.mFetch = ETileFetch::kMalformed;
    if (fits && slot) {
      if (IsTileFilled(e.mPicture)) {
        AssignSlot(e.mSlot, tile);
        SetSlotTile(e.mSlot, tile);
        slot->flags |= kSlotLoaded;
        // The callback must be done with the pixels when it returns, because FreePictures deletes
        // them below.
        if (upload) upload(e);
        if (e.mRelief.mData) marks.reliefBuilt = true;
      } else {
        rejected.insert(tile);
      }
    } else if (e.mFetch == ETileFetch::kMalformed) {
      // Asking again would give the same picture: the tile is treated as an empty one.
      rejected.insert(tile);
    } else {
      gDebug << "***** Pixeldata == NULL for this texture" << DEBUG_ENDL;
      if (slot) slot->flags &= ~static_cast<uint32_t>(kSlotReserved);
      marks.allHadPixels = false;
    }
    e.FreePictures();
  }
  list.clear();
  return marks;
}

bool IsTileFilled(const CDataRect& picture) {
  if (!picture.mData || picture.mBits != 24 || picture.mWidth <= 0 || picture.mHeight <= 0) return false;
  const int64_t pixels = static_cast<int64_t>(picture.mWidth) * picture.mHeight;
  int64_t bad = 0;
  const unsigned char* p = picture.mData;
  for (int64_t i = 0; i < pixels; ++i, p += 3) {
    const int r = p[0], g = p[1], b = p[2];
    if (r + g + b < 10 || (r < 5 && g > 252 && b > 252)) ++bad;
  }
  // The limit is an integer division: 256 x 256 = 65536 pixels give 3276, so 3275 bad pixels pass
  // and 3276 fail. A picture of fewer than 20 pixels has the limit 0 and never counts as filled.
  return bad < pixels / 20;
}
