/*
 * Plans one streaming round by matching the visible tiles against the texture cache and writing
 * the missing ones into the load list. Build runs the steps in a fixed order: cached tiles reserve
 * their slots in a pass of their own before any missing tile looks for a free one. The round's
 * state lives in the entries, in the flags of the cache slots and in the queued count. Build
 * appends to the list and does not empty it.
 */
#include "globe/TileRequests.h"

#include <set>

#include "globe/TexLoadList.h"
#include "globe/TextureCache.h"

int TileRequestLimit(bool offline, bool flightMode) { return offline && !flightMode ? 8 : 4; }

void CTileRequests::Init(const std::vector<CSegment>& visible) {
  mEntries.clear();
  mEntries.reserve(visible.size());
  mQueuedCount = 0;
  for (size_t i = 0; i < visible.size(); ++i) {
    STileRequest e;
    e.index = static_cast<int32_t>(i);
    e.x = visible[i].x;
    e.y = visible[i].y;
    e.level = visible[i].level;
    if (e.index >= kUsableEntries) {
      e.level = -1;
      e.state = kRequestPastLimit;
    }
    mEntries.push_back(e);
  }
}

void CTileRequests::DropUnrequestedSlots(CTextureCache& cache) const {
  std::set<CSegment> requested;
  for (const STileRequest& e : mEntries) {
    if (e.state != kRequestPastLimit) requested.insert(e.Tile());
  }
  for (int i = 0; i < cache.Count(); ++i) {
    STextureSlot* slot = cache.Slot(i);
    // Only the loaded mark is taken away; the slot keeps its tile, its texture and its other
    // flags.
    if ((slot->flags & kSlotLoaded) && !requested.count(slot->tile)) {
      slot->flags &= ~static_cast<uint32_t>(kSlotLoaded);
    }
  }
}

bool CTileRequests::MarkCachedTile(STileRequest& entry, CTextureCache& cache) {
  const int index = cache.FindLoaded(entry.Tile());
  if (index < 0) return false;
  cache.Slot(index)->flags |= kSlotReserved | kSlotLoaded;
  entry.state = kRequestCached;
  return true;
}

bool CTileRequests::QueueTileRequest(STileRequest& entry, CTextureCache& cache, CTexLoadList& list, int limit,
                                     int mapType) {
  // On either failure the entry stays open and nothing has been changed, so a later round can
  // queue it.
  if (mQueuedCount >= limit) return false;
  const int index = cache.FindFree();
  if (index < 0) return false;
  STextureSlot* slot = cache.Slot(index);
  slot->flags |= kSlotReserved;
  ++mQueuedCount;
  list.emplace_back(entry.Tile(), index, slot->texture, mapType);
  entry.state = kRequestQueued;
  return true;
}

bool CTileRequests::Build(const std::vector<CSegment>& visible, CTextureCache& cache, CTexLoadList& list,
                          int limit, int mapType) {
  Init(visible);
  cache.ClearReserved();
  DropUnrequestedSlots(cache);
  for (STileRequest& e : mEntries) {
    if (e.state == kRequestOpen) MarkCachedTile(e, cache);
  }
  mQueuedCount = 0;
  for (STileRequest& e : mEntries) {
    if (e.state == kRequestOpen) QueueTileRequest(e, cache, list, limit, mapType);
  }
  // With 10 missing tiles and a limit of 4, four are queued and the result is true; with 3 missing
  // tiles and nothing else visible, all are queued and it is false.
  return mQueuedCount != 0 && mQueuedCount != static_cast<int>(mEntries.size());
}
