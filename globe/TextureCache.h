// The texture cache: a fixed pool of slot textures (256 of 256 x 256 texels), each remembering the
// tile whose texels it holds; the streaming round reserves slots for its requests and the upload
// fills them. Also the emptiness test of a fetched tile and the upload's walk over the request list.
//
// The cache is used on the window thread only. It makes no OpenGL call itself: the slot textures
// come from the function it is given (by default CreateTileTexture, which needs the current
// context), and the upload is the caller's function.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "base/Graflib.h"
#include "graphics/Segment.h"

class CGL_ProfilePatch;
class CTexLoadList;
class CTexLoadElem;

// Bits of a slot's flags.
enum ETextureSlotFlags : uint32_t {
  kSlotReserved = 1,  // requested in the current round
  kSlotLoaded = 4,    // holds valid texels of its tile
  kSlotRelief = 8,    // a relief geometry was built for it
};

struct STextureSlot {
  CSegment tile;                       // level -1 in a new slot
  uint32_t flags = 0;
  uint32_t texture = 0;                // the OpenGL texture name
  CGL_ProfilePatch* relief = nullptr;  // the slot's relief geometry while it is valid; not owned
};

class CTextureCache {
 public:
  static constexpr int kSlotCount = 256;
  static constexpr int kSlotSize = 256;

  // makeTexture creates one empty RGB texture of width x height and returns its name; by default
  // CreateTileTexture.
  using TextureMaker = std::function<uint32_t(int width, int height)>;
  CTextureCache();
  explicit CTextureCache(TextureMaker makeTexture);
  CTextureCache(const CTextureCache&) = delete;
  CTextureCache& operator=(const CTextureCache&) = delete;

  // False when index is not below count (or either is below 0). On the first call makes count slots
  // (level -1, flags 0); creates the slot's empty texture and clears its flags; keeps the sizes.
  bool CreateSlot(int width, int height, int index, int count);

  void ClearFlags();     // every flag of every slot (a switch of the base map)
  void ClearLoaded();    // the reserved and loaded bits, keeping the relief bit
  void ClearReserved();  // the reserved bit (start of a streaming round)

  // The first loaded slot holding the tile, or -1.
  int FindLoaded(const CSegment& tile) const;
  bool ContainsLoaded(const CSegment& tile) const { return FindLoaded(tile) >= 0; }
  // The first slot that is not reserved, or -1.
  int FindFree() const;
  // Reserves the slot for the element's tile and forgets its relief; SetSlotTile sets the tile alone.
  // An index outside the slots is ignored.
  void AssignSlot(int index, const CSegment& tile);
  void SetSlotTile(int index, const CSegment& tile);

  // The drawing order: a pointer per slot, sorted by descending tile level (the finest first); the
  // order within a level is not defined. Empty until the first sort.
  void SortByLevel();
  const std::vector<STextureSlot*>& Sorted() const { return mSorted; }

  int Count() const { return static_cast<int>(mSlots.size()); }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // Null for an index outside the slots.
  STextureSlot* Slot(int index);
  const STextureSlot* Slot(int index) const;

  // The upload's walk over the fetched elements (C3DTerrax::LoadTextureCache, for each element in
  // list order): an element with pixels that pass IsTileFilled gets its slot (reserved and loaded,
  // its tile set) and is handed to upload, which puts the texels into the slot texture and may build
  // the relief; a tile whose pixels fail the test, or whose fetch was malformed, goes into rejected
  // and its slot stays reserved without the loaded bit; an element without pixels frees its slot.
  // Every element's pictures are freed; the list is emptied.
  struct SUploadMarks {
    bool allHadPixels = true;  // every element had pixels (or was rejected for what they are)
    bool reliefBuilt = false;  // an uploaded element carried a relief picture
  };
  SUploadMarks TakeTiles(CTexLoadList& list, std::set<CSegment>& rejected,
                         const std::function<void(CTexLoadElem& element)>& upload);

 private:
  TextureMaker mMakeTexture;
  std::vector<STextureSlot> mSlots;
  std::vector<STextureSlot*> mSorted;
  int mWidth = 0;
  int mHeight = 0;
};

// A tile is filled when fewer than w x h / 20 of its pixels are bad: near black (r + g + b < 10) or
// the cyan that marks missing data (r < 5, g > 252, b > 252). Only a 24-bit picture with pixels can
// be filled.
bool IsTileFilled(const CDataRect& picture);

// With the OpenGL context current (the window thread): an empty RGB texture of zero texels, and the
// upload of a fetched tile into its slot texture. The upload takes only a 24-bit picture of exactly
// width x height (false and a log line otherwise), tightly packed rows.
uint32_t CreateTileTexture(int width, int height);
bool UploadTileTexture(uint32_t texture, const CDataRect& picture, int width, int height);
