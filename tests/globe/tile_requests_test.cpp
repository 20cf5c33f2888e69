/*
 * Exercises how a view's tiles are sorted into cached, queued and past-limit requests against a
 * texture cache of 256 slots. Tests that call Build hand it the visible tiles, a cache and an
 * empty load list, then compare three results that must agree: the state of each entry, the
 * elements added to the list and the flags on the cache slots. No pixels are ever loaded, so a
 * queued tile's slot ends up reserved but not loaded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "globe/TexLoadList.h"
#include "globe/TextureCache.h"
#include "globe/TileRequests.h"

namespace {

// The counter sits behind a shared_ptr, so copies of the lambda continue one count and each call
// yields a new name: 101, 102 and so on. That lets a test tell from the texture alone which slot
// it belongs to.
CTextureCache::TextureMaker CountingTextures() {
  auto next = std::make_shared<uint32_t>(100);
  return [next](int, int) { return ++*next; };
}

// Fills rows of 40, so the tiles are all different: number 45 is x 5, y 1.
std::vector<CSegment> Tiles(int n, int level = 5) {
  std::vector<CSegment> v;
  for (int i = 0; i < n; ++i) v.emplace_back(i % 40, i / 40, level);
  return v;
}

// A texture cache of 256 slots whose first slots hold the given tiles, loaded.
std::unique_ptr<CTextureCache> CacheHolding(const std::vector<CSegment>& tiles) {
  auto cache = std::make_unique<CTextureCache>(CountingTextures());
  for (int i = 0; i < 256; ++i) cache->CreateSlot(256, 256, i, 256);
  for (size_t i = 0; i < tiles.size(); ++i) {
    cache->AssignSlot(static_cast<int>(i), tiles[i]);
    cache->Slot(static_cast<int>(i))->flags |= kSlotLoaded;
  }
  // Leaves the slots loaded but unreserved, so a reserved flag seen after Build was set by Build
  // itself.
  cache->ClearReserved();
  return cache;
}

int CountState(const CTileRequests& r, int state) {
  int n = 0;
  for (const STileRequest& e : r.Entries()) n += e.state == state;
  return n;
}

TEST(TileRequests, LimitPerRound) {
  EXPECT_EQ(TileRequestLimit(false, false), 4);
  EXPECT_EQ(TileRequestLimit(false, true), 4);
  EXPECT_EQ(TileRequestLimit(true, false), 8);
  EXPECT_EQ(TileRequestLimit(true, true), 4);
}

TEST(TileRequests, Rounds) {
  struct Case {
    const char* what;
    int visible;
    int cached;   // the first visible tiles already in the texture cache
    int limit;
    int queued;
    bool further;  // another round is wanted
  };
  // The last column is true when something was queued and that count differs from the number of
  // visible tiles. So 3 queued of 20 wants another round although none is left missing, while 4 of
  // 4 does not.
  const Case cases[] = {
      {"all cached", 20, 20, 4, 0, false},
      {"3 of 20 missing", 20, 17, 4, 3, true},  // 3 differs from the 20 entries
      {"20 of 20 missing", 20, 0, 4, 4, true},
      {"4 of 4 missing", 4, 0, 4, 4, false},
      {"offline: 8", 20, 0, 8, 8, true},
      {"offline: 8 of 8", 8, 0, 8, 8, false},
      {"nothing visible", 0, 0, 4, 0, false},
  };
  for (const Case& c : cases) {
    const std::vector<CSegment> visible = Tiles(c.visible);
    auto cache = CacheHolding(std::vector<CSegment>(visible.begin(), visible.begin() + c.cached));
    CTexLoadList list;
    CTileRequests requests;
    EXPECT_EQ(requests.Build(visible, *cache, list, c.limit, 6), c.further) << c.what;
    EXPECT_EQ(requests.QueuedCount(), c.queued) << c.what;
    EXPECT_EQ(static_cast<int>(list.size()), c.queued) << c.what;
    EXPECT_EQ(CountState(requests, kRequestCached), c.cached) << c.what;
    EXPECT_EQ(CountState(requests, kRequestQueued), c.queued) << c.what;
    // The nearest missing tiles go first, each with a slot of its own that is now reserved.
    int i = c.cached;
    std::set<int> slots;
    for (const CTexLoadElem& e : list) {
      // The cast compares just the tile; counting on from c.cached also checks that the list keeps
      // the order of the view.
      EXPECT_EQ(static_cast<const CSegment&>(e), visible[i++]) << c.what;
      EXPECT_EQ(e.mMapType, 6) << c.what;
      EXPECT_EQ(e.mTexture, cache->Slot(e.mSlot)->texture) << c.what;
      EXPECT_TRUE(cache->Slot(e.mSlot)->flags & kSlotReserved) << c.what;
      EXPECT_FALSE(cache->Slot(e.mSlot)->flags & kSlotLoaded) << c.what;
      EXPECT_FALSE(e.HasPixels());
      slots.insert(e.mSlot);
    }
    // A slot handed out twice would collapse in the set and make it smaller than the queue.
    EXPECT_EQ(static_cast<int>(slots.size()), c.queued) << c.what;
    // Cached tiles keep their slots, reserved again.
    for (int k = 0; k < c.cached; ++k) {
      EXPECT_EQ(cache->Slot(k)->flags, static_cast<uint32_t>(kSlotReserved | kSlotLoaded)) << c.what;
    }
  }
}

TEST(TileRequests, AtMost255TilesOfAView) {
  const std::vector<CSegment> visible = Tiles(300);
  // The cache holds tiles 250 to 299 of the view.
  auto cache = CacheHolding(std::vector<CSegment>(visible.begin() + 250, visible.end()));
  CTexLoadList list;
  CTileRequests requests;
  EXPECT_TRUE(requests.Build(visible, *cache, list, 4, 1));
  ASSERT_EQ(requests.Entries().size(), 300u);
  // Entry 254 is the last one considered; of the 50 tiles in the cache only 250 to 254 fall within
  // the limit, hence the 5 cached below.
  EXPECT_EQ(requests.Entries()[254].state, kRequestCached);
  for (int i = 255; i < 300; ++i) {
    EXPECT_EQ(requests.Entries()[i].state, kRequestPastLimit) << i;
    EXPECT_EQ(requests.Entries()[i].level, -1) << i;
    EXPECT_EQ(requests.Entries()[i].index, i) << i;
    // The slots that held tiles past the limit lose their texels' mark in the same round.
    EXPECT_FALSE(cache->ContainsLoaded(visible[i])) << i;
  }
  for (int i = 250; i < 255; ++i) EXPECT_TRUE(cache->ContainsLoaded(visible[i])) << i;
  EXPECT_EQ(CountState(requests, kRequestCached), 5);
  EXPECT_EQ(requests.QueuedCount(), 4);
}

TEST(TileRequests, ANewViewFreesTheSlotsOfTheOldOne) {
  // 256 loaded slots of an old view; the new view shares two tiles with it.
  std::vector<CSegment> old;
  for (int i = 0; i < 256; ++i) old.emplace_back(i, 0, 9);
  auto cache = CacheHolding(old);
  // Tiles 3 and 200 lie in the slots of the same numbers; the two with y 1 were not in the old
  // view.
  const std::vector<CSegment> now = {CSegment(3, 0, 9), CSegment(500, 1, 9), CSegment(200, 0, 9), CSegment(501, 1, 9)};
  CTexLoadList list;
  CTileRequests requests;
  EXPECT_TRUE(requests.Build(now, *cache, list, 4, 1));
  EXPECT_EQ(requests.Entries()[0].state, kRequestCached);
  EXPECT_EQ(requests.Entries()[2].state, kRequestCached);
  EXPECT_EQ(requests.QueuedCount(), 2);
  int loaded = 0;
  for (int i = 0; i < 256; ++i) loaded += (cache->Slot(i)->flags & kSlotLoaded) != 0;
  EXPECT_EQ(loaded, 2);
  // The new requests take the first slots that are free now.
  ASSERT_EQ(list.size(), 2u);
  // Slots 3 and 200 stay taken, so the two missing tiles get 0 and 1.
  EXPECT_EQ(list.front().mSlot, 0);
  EXPECT_EQ(list.back().mSlot, 1);
}

TEST(TileRequests, NoFreeSlotQueuesNothing) {
  auto cache = CacheHolding({});
  for (int i = 0; i < 256; ++i) cache->Slot(i)->flags |= kSlotReserved;
  CTileRequests requests;
  CTexLoadList list;
  // Init and QueueTileRequest are called directly, so the request meets the reservations set by
  // hand above.
  requests.Init(Tiles(5));
  for (const STileRequest& e : requests.Entries()) {
    // The call takes a request it can change, and Entries is read here as const.
    STileRequest copy = e;
    EXPECT_FALSE(requests.QueueTileRequest(copy, *cache, list, 4, 1));
    EXPECT_EQ(copy.state, kRequestOpen);
  }
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(requests.QueuedCount(), 0);
}

TEST(TileRequests, ATileTwiceInTheViewIsQueuedTwice) {
  auto cache = CacheHolding({});
  const std::vector<CSegment> visible = {CSegment(1, 1, 10), CSegment(1, 1, 10), CSegment(2, 1, 10)};
  CTileRequests requests;
  CTexLoadList list;
  // The first copy's slot is not loaded yet, so the second copy still counts as missing. All 3
  // entries are queued, below the limit of 4, so no further round is wanted.
  EXPECT_FALSE(requests.Build(visible, *cache, list, 4, 1));
  EXPECT_EQ(list.size(), 3u);
}

}  // namespace
