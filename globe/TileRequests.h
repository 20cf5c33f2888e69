// The requests of one streaming round: one entry per visible tile, which of them the texture cache
// already holds, and the few missing ones written into the tile request list for the texture worker
// (the bookkeeping of C3DTerrax::InitCacheLoading; the object keeps the flags it sets).
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/Segment.h"

class CTextureCache;
class CTexLoadList;

enum ETileRequestState : int32_t {
  kRequestOpen = 0,
  kRequestCached = 1,     // held by the texture cache
  kRequestQueued = 2,     // in the tile request list for the worker
  kRequestPastLimit = 3,  // beyond the entries a view may use
};

struct STileRequest {
  int32_t x = 0;
  int32_t y = 0;
  int32_t level = -1;
  int32_t index = 0;  // position in the visible list, from 0
  int32_t state = kRequestOpen;

  CSegment Tile() const { return CSegment(x, y, level); }
};

// Tiles a round queues at most: 8 when the program runs offline outside the flight mode, else 4.
int TileRequestLimit(bool offline, bool flightMode);

class CTileRequests {
 public:
  // Entries from this index on are past the limit: at most 255 tiles of a view take part.
  static constexpr int32_t kUsableEntries = 255;

  // One round over the visible list (C3DTerrax::InitCacheLoading steps 2 to 6): the entries;
  // the reserved marks cleared; loaded slots of tiles no usable entry asks for dropped; the entries
  // the cache holds marked; at most limit missing ones queued, each with a free slot. True when a
  // further round is wanted: something was queued, but not every entry.
  bool Build(const std::vector<CSegment>& visible, CTextureCache& cache, CTexLoadList& list, int limit,
             int mapType);

  // The single steps, in the order Build runs them.
  void Init(const std::vector<CSegment>& visible);
  void DropUnrequestedSlots(CTextureCache& cache) const;
  bool MarkCachedTile(STileRequest& entry, CTextureCache& cache);
  bool QueueTileRequest(STileRequest& entry, CTextureCache& cache, CTexLoadList& list, int limit, int mapType);

  const std::vector<STileRequest>& Entries() const { return mEntries; }
  int QueuedCount() const { return mQueuedCount; }

 private:
  std::vector<STileRequest> mEntries;
  int mQueuedCount = 0;
};
