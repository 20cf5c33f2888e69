/*
 * Gives each tile request sole ownership of its two raw pictures, so that moving, reassigning and
 * destroying elements frees every array once.
 */
#include "globe/TexLoadList.h"

#include <utility>

namespace {

void FreeRect(CDataRect& rect) {
  delete[] rect.mData;
  delete[] rect.mPalette;
  // Null pointers make a repeated FreePictures harmless, such as the destructor's after TakeTiles
  // has freed them.
  rect = CDataRect();
}

}  // namespace

CTexLoadElem::CTexLoadElem(const CSegment& tile, int slot, uint32_t texture, int mapType)
    : CSegment(tile), mSlot(slot), mMapType(mapType), mTexture(texture) {}

CTexLoadElem::~CTexLoadElem() { FreePictures(); }

CTexLoadElem::CTexLoadElem(CTexLoadElem&& o) noexcept
    : CSegment(o), mRelief(o.mRelief), mPicture(o.mPicture), mSlot(o.mSlot), mMapType(o.mMapType),
      mTexture(o.mTexture), mFetch(o.mFetch) {
  // Emptying the source keeps its destructor from freeing the arrays that now belong to this
  // element.
  o.mRelief = CDataRect();
  o.mPicture = CDataRect();
}

CTexLoadElem& CTexLoadElem::operator=(CTexLoadElem&& o) noexcept {
  if (this != &o) {
    FreePictures();
    static_cast<CSegment&>(*this) = o;
    mRelief = std::exchange(o.mRelief, CDataRect());
    mPicture = std::exchange(o.mPicture, CDataRect());
    mSlot = o.mSlot;
    mMapType = o.mMapType;
    mTexture = o.mTexture;
    mFetch = o.mFetch;
  }
  return *this;
}

void CTexLoadElem::FreePictures() {
  FreeRect(mRelief);
  FreeRect(mPicture);
}
