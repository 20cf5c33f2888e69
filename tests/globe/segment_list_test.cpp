// The line layer table and the overlay tile lists: which layers are active, how many tiles a
// streaming round creates, the worker's fetch of the new tiles, removal, and the marking of polylines
// that several tiles deliver.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "globe/LineTile.h"
#include "globe/TownTile.h"
#include "tests/globe/OverlayReplies.h"

namespace {

// Every test starts and ends with all layers off.
class LineLayers : public ::testing::Test {
 protected:
  void SetUp() override { AllOff(); }
  void TearDown() override { AllOff(); }
  // Visibility lives in the global layer table, so a switch left on would change the active layers
  // of the next test.
  static void AllOff() {
    for (int i = 0; i < kLineLayerCount; ++i) SetLineLayerVisible(i, false);
  }
};

// Lays the tiles out in rows of five: a count of 20 gives x 0..4 and y 0..3, the last being (4,
// 3). The set holds two more tiles than count, one from the level below and one from the level
// above.
std::set<CSegment> Visible(int level, int count) {
  std::set<CSegment> tiles;
  for (int i = 0; i < count; ++i) tiles.insert(CSegment(i % 5, i / 5, level));
  tiles.insert(CSegment(0, 0, level - 1));  // tiles of other levels are not used
  tiles.insert(CSegment(3, 3, level + 1));
  return tiles;
}

TEST_F(LineLayers, ActiveLayersByVisibilityAndMaxDistance) {
  // Switched on out of order, so that the ascending ids expected below cannot come from the order
  // of the calls.
  for (int id : {10, 0, 3, 1}) SetLineLayerVisible(id, true);
  SetLineLayerVisible(12, true);  // outside the table: nothing
  SetLineLayerVisible(-1, true);
  struct Case {
    // A layer is active while the zoom is below its maxDistance. Layers 3 and 10 end at 3200,
    // layer 0 at 6400 and layer 1 at 9600, so 3200 leaves {0, 1}, 6400 leaves {1} and 9600 leaves
    // none.
    float zoom;
    std::vector<int32_t> ids;
  } cases[] = {
      {100, {0, 1, 3, 10}},   // ascending
      {3199.9f, {0, 1, 3, 10}},
      {3200, {0, 1}},          // equal to the max distance: inactive
      {6400, {1}},
      {9600, {}},
  };
  for (const Case& c : cases) {
    // GetActiveLineLayers is given no capacity, so the array has room for every layer of the
    // table.
    int32_t ids[kLineLayerCount];
    const int n = GetActiveLineLayers(ids, c.zoom);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + n), c.ids) << c.zoom;
  }
}

TEST_F(LineLayers, TableRowsAndTheirSwitches) {
  // The rows stand in the order of the layer ids. word counts from 1 and bit is the mask expected
  // in that flag word; a null scene means that the layer has no scene name.
  struct Row {
    int style, texture;
    float width, maxDistance, radius;
    const char* key;
    int word;
    uint32_t bit;
    const char* scene;
  } rows[kLineLayerCount] = {
      {0, -1, 4, 6400, 25.0f, "POLITICAL_BORDERS", 1, 0x200, "borders1"},
      {0, -1, 1, 9600, 25.001f, "PROVINZ_BORDERS", 1, 0x40000, "borders2"},
      {0, -1, 1, 3200, 25.001f, "LEG_KUESTENLINIE", 2, 0x8000, nullptr},
      {1, 0, 1.2f, 3200, 25.001f, "ROADS_MO", 1, 0x400000, "road_mo"},
      {1, -1, 0.75f, 3200, 25.001f, "ROADS_PR", 1, 0x800000, "road_pr"},
      {1, -1, 0.6f, 3200, 25.001f, "ROADS_IR", 1, 0x1000000, "road_ir"},
      {1, -1, 0.6f, 3200, 25.001f, "ROADS_MR", 1, 0x2000000, "road_mr"},
      {1, -1, 0.5f, 3200, 25.001f, "ROADS_OR", 1, 0x4000000, "road_or"},
      {0, -1, 1.5f, 3200, 25.001f, "LEG_HKONTOUR", 2, 0x800, nullptr},
      {0, -1, 1.5f, 3200, 25.001f, "CHANNELS", 2, 0x100000, nullptr},
      {0, -1, 1.5f, 3200, 25.001f, "RIVERS_1", 1, 0x20, nullptr},
      {1, -1, 0.4f, 3200, 25.001f, "RAILS", 1, 0x8000000, "rails"},
  };
  for (int i = 0; i < kLineLayerCount; ++i) {
    SCOPED_TRACE(i);
    const SLineLayer& l = gLineLayers[i];
    EXPECT_EQ(l.id, i);
    // Holds because SetUp has switched the layers off; it says nothing about the table's initial
    // state.
    EXPECT_EQ(l.visible, 0);
    EXPECT_EQ(l.style, rows[i].style);
    EXPECT_EQ(l.texture, rows[i].texture);
    EXPECT_FLOAT_EQ(l.width, rows[i].width);
    EXPECT_FLOAT_EQ(l.maxDistance, rows[i].maxDistance);
    EXPECT_FLOAT_EQ(l.equatorialRadius, rows[i].radius);
    EXPECT_FLOAT_EQ(l.polarRadius, rows[i].radius);
    const SLineLayerSwitch& s = gLineLayerSwitches[i];
    EXPECT_STREQ(s.settingsKey, rows[i].key);
    // A fresh view for each row, so bits set for earlier layers cannot mix in. The comparison is
    // for equality, so the option may set no second bit in the same word.
    STerraxAnsicht view;
    view.SetOption(s.option, true);
    const uint32_t words[3] = {view.mTerraxFlags[0], view.mTerraxFlags[1], view.mTerraxFlags[2]};
    // Row 2, for example, has word 2 and bit 0x8000, so mTerraxFlags[1] must be exactly 0x8000.
    EXPECT_EQ(words[rows[i].word - 1], rows[i].bit);
    if (rows[i].scene)
      EXPECT_STREQ(s.sceneName, rows[i].scene);
    else
      EXPECT_EQ(s.sceneName, nullptr);
  }
  EXPECT_FLOAT_EQ(gLineLayers[0].colour[3], 0.5f);
  EXPECT_FLOAT_EQ(gLineLayers[10].colour[2], 1.0f);
}

TEST(LineSegmentList, ARoundCreatesAtMostFourTilesPerActiveLayer) {
  CLineSegmentList list;
  const std::set<CSegment> visible = Visible(4, 20);
  const int32_t ids[3] = {0, 3, 10};
  int total = 0;
  // Four tiles for each of 3 layers make at most 12 a round, so 60 tiles need at least five
  // rounds. The remaining rounds show that nothing is created again once all tiles are held.
  for (int round = 0; round < 10; ++round) {
    const int created = list.CreateLineTiles(visible, 4, ids, 3);
    EXPECT_LE(created, 12);
    EXPECT_EQ(list.mNewSegmentsCount, created);
    // A pending round blocks the next one.
    EXPECT_EQ(list.CreateLineTiles(visible, 4, ids, 3), 0);
    // Ends the pending round so that the next one may create tiles; the tiles themselves stay in
    // mSegmentList.
    list.ClearNewSegments();
    total += created;
  }
  EXPECT_EQ(total, 60);  // 20 tiles x 3 layers, no tile twice
  EXPECT_EQ(list.mSegmentList.size(), 60u);
  for (const CSegmentElem* t : list.mSegmentList) EXPECT_EQ(t->level, 4);
  // (4, 3) is the last of the 20 tiles, so the rounds have reached the end of the set. Layer 1 was
  // not among the ids, so the same tile is not found for it.
  EXPECT_TRUE(list.ContainsLineTile(CSegment(4, 3, 4), 10));
  EXPECT_FALSE(list.ContainsLineTile(CSegment(4, 3, 4), 1));
  // The first round took the first tiles of the set's order, every layer in ascending order.
  const CSegmentElem* first = list.mSegmentList.front();
  EXPECT_EQ(first->x, 0);
  EXPECT_EQ(first->mType, 0);
  EXPECT_EQ((*std::next(list.mSegmentList.begin()))->mType, 3);
}

TEST(LineSegmentList, NoActiveLayerNoLineTilesButTownTiles) {
  CLineSegmentList lines, towns;
  const std::set<CSegment> visible = Visible(4, 20);
  EXPECT_EQ(lines.CreateLineTiles(visible, 4, nullptr, 0), 0);
  // Town tiles need no layer ids, but at this level the limit of four a round applies to them as
  // well.
  EXPECT_EQ(towns.CreateTownTiles(visible, 4, {}), 4);
  for (const CSegmentElem* t : towns.mSegmentList) EXPECT_EQ(t->mType, kTownTileType);
}

TEST(LineSegmentList, TownTilesPerRoundAndEmptyTiles) {
  CLineSegmentList level0, level1;
  // Visible(2, 40) holds tiles of levels 1, 2 and 3 only.
  EXPECT_EQ(level1.CreateTownTiles(Visible(2, 40), 0, {}), 0);  // none of level 0 in that set
  std::set<CSegment> many;
  for (int i = 0; i < 150; ++i) many.insert(CSegment(i % 10, i / 10, 0));
  // Level 0 has a larger limit: of 150 tiles offered, one round takes 100, not four.
  EXPECT_EQ(level0.CreateTownTiles(many, 0, {}), 100);

  CLineSegmentList list;
  const std::set<CSegment> visible = Visible(4, 6);
  const std::set<CSegment> empty = {CSegment(0, 0, 4), CSegment(2, 0, 4)};
  // Six visible tiles less the two known to be empty leave four, which just fits into one round.
  EXPECT_EQ(list.CreateTownTiles(visible, 4, empty), 4);
  list.ClearNewSegments();
  EXPECT_EQ(list.CreateTownTiles(visible, 4, empty), 0);  // the rest are held or empty
  EXPECT_FALSE(list.ContainsTextTile(CSegment(0, 0, 4)));
  EXPECT_FALSE(list.ContainsTextTile(CSegment(2, 0, 4)));
  // (0, 1) is the sixth tile of the set: the skipped empty tiles did not use up places in the
  // round.
  EXPECT_TRUE(list.ContainsTextTile(CSegment(0, 1, 4)));
}

// A fetch that answers every request with the same reply and counts the requests.
struct CountingFetch {
  SOverlayFetch fetch;
  std::vector<std::string> asked;
  std::string body;
  // The receive function holds this, so a copy of the object would still record its requests in
  // the original. Use it in place and keep it alive as long as a list points to its fetch.
  CountingFetch() {
    fetch.serverScript = "/s";
    fetch.receive = [this](const char* path, int* length) -> char* {
      asked.push_back(path);
      // Each reply gets a buffer of its own, because release frees it with delete[]; handing out
      // body's own memory would break that pairing.
      char* b = new char[body.size()];
      std::memcpy(b, body.data(), body.size());
      *length = static_cast<int>(body.size());
      return b;
    };
    fetch.release = [](void* b) { delete[] static_cast<char*>(b); };
  }
};

TEST(LineSegmentList, WorkerFetchesEachNewTileOnce) {
  CountingFetch fake;
  fake.body = fakeserver::Ply3Reply({{7, {{0, 0, 0}, {1, 1, 0}}}});
  CLineSegmentList list;
  // The list keeps only a pointer. The fake is declared before the list and so is destroyed after
  // it.
  list.mFetch = &fake.fetch;
  const int32_t ids[1] = {10};
  ASSERT_EQ(list.CreateLineTiles(Visible(4, 3), 4, ids, 1), 3);
  list.AddNewSegments();
  EXPECT_EQ(fake.asked.size(), 3u);
  // The count, not the vector, tells whether work is pending: it drops to 0 while the three
  // entries remain, and that is why the second AddNewSegments sends no request.
  EXPECT_EQ(list.mNewSegmentsCount, 0);
  EXPECT_EQ(list.mNewSegments.size(), 3u);  // kept until ClearNewSegments
  for (const CSegmentElem* t : list.mSegmentList) EXPECT_TRUE(t->IsLoaded());
  list.AddNewSegments();  // nothing pending
  EXPECT_EQ(fake.asked.size(), 3u);
}

TEST(LineSegmentList, AbortLeavesTheRemainingTilesUnfetched) {
  CountingFetch fake;
  fake.body = fakeserver::Ply3Reply({{7, {{0, 0, 0}, {1, 1, 0}}}});
  int checks = 0;
  fake.fetch.checkAbort = [&checks] {
    // The first check passes and the second throws, so the worker stops after one request with
    // three of the four tiles still unloaded.
    if (++checks == 2) throw CException(0, nullptr);
  };
  CLineSegmentList list;
  list.mFetch = &fake.fetch;
  const int32_t ids[1] = {0};
  ASSERT_EQ(list.CreateLineTiles(Visible(4, 4), 4, ids, 1), 4);
  EXPECT_THROW(list.AddNewSegments(), CException);
  EXPECT_EQ(fake.asked.size(), 1u);
  list.ClearNewSegments();  // the abort handler's step
  int loaded = 0;
  for (const CSegmentElem* t : list.mSegmentList) loaded += t->IsLoaded();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(list.mSegmentList.size(), 4u);  // the others stay, unloaded
}

// A loaded line tile of the layer with polylines of the given ids.
CLineSegmentElem* LoadedTile(int x, int level, int layer, const std::vector<int32_t>& ids) {
  std::vector<fakeserver::Polyline> lines;
  for (int32_t id : ids) lines.push_back({id, {{0, 0, 0}, {1, 1, 0}}});
  const std::string reply = fakeserver::Ply3Reply(lines);
  // The tile is handed over as a raw pointer; the tests put it into a list's mSegmentList and do
  // not delete it themselves.
  CLineSegmentElem* t = new CLineSegmentElem(x, 0, level);
  t->SetLayer(layer);
  // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and do not
  // compile in a function that returns one.
  EXPECT_TRUE(t->TakeReply(replies::Bytes(reply), reply.size(), 1.0f));
  return t;
}

TEST(LineSegmentList, SharedPolylineIsDrawnByTheFirstTileOnly) {
  CLineSegmentList list;
  CLineSegmentElem* a = LoadedTile(0, 3, 0, {7, 8});
  CLineSegmentElem* b = LoadedTile(1, 3, 10, {7, 9});  // another layer: the id alone is the key
  CLineSegmentElem* other = LoadedTile(2, 4, 0, {7});
  // The list order decides who draws a shared polyline: a stands before b, so a gets id 7.
  list.mSegmentList = {a, b, other};
  // Set by hand to show that the call for level 3 leaves level 4 alone. If this tile were
  // included, its id 7 would already be taken by a and the mark would become 0.
  other->mPolylines[0].mDraw = 1;
  list.MarkDrawablePolylines(3);
  EXPECT_EQ(a->mPolylines[0].mDraw, 1);
  EXPECT_EQ(a->mPolylines[1].mDraw, 1);
  EXPECT_EQ(b->mPolylines[0].mDraw, 0);
  EXPECT_EQ(b->mPolylines[1].mDraw, 1);
  EXPECT_EQ(other->mPolylines[0].mDraw, 1);  // other levels keep their marks
  CSegmentElem* first = a;
  // remove clears the pointer it is given, here the copy in first. The variable a keeps the old
  // address and must not be used after this.
  list.remove(first);
  EXPECT_EQ(first, nullptr);
  // The marks are worked out anew from the tiles now in the list; b is then the first tile of
  // level 3 with id 7.
  list.MarkDrawablePolylines(3);
  EXPECT_EQ(b->mPolylines[0].mDraw, 1);  // handed to the other tile
}

TEST(LineSegmentList, RemovalByLayerTileAndAll) {
  CLineSegmentList list;
  const int32_t ids[3] = {0, 1, 10};
  // Two tiles for each of three layers make six, so removing layer 1 leaves four.
  ASSERT_EQ(list.CreateLineTiles(Visible(4, 2), 4, ids, 3), 6);
  list.RemoveLayer(1);
  EXPECT_EQ(list.mSegmentList.size(), 4u);
  for (const CSegmentElem* t : list.mSegmentList) EXPECT_NE(t->mType, 1);
  // The round's pending entries of removed tiles are gone too: the worker never reaches them.
  EXPECT_EQ(std::count(list.mNewSegments.begin(), list.mNewSegments.end(), nullptr), 2);

  CSegmentElem* tile = list.mSegmentList.front();
  list.remove(tile);
  EXPECT_EQ(tile, nullptr);
  EXPECT_EQ(list.mSegmentList.size(), 3u);
  // This tile lies on the stack, so a remove that freed whatever it was given would fail here. The
  // pointer must also stay as it is, since only tiles of the list are cleared.
  CLineSegmentElem foreign(0, 0, 4);
  CSegmentElem* notOurs = &foreign;
  list.remove(notOurs);  // a tile of no list is left alone
  EXPECT_EQ(notOurs, &foreign);
  EXPECT_EQ(list.mSegmentList.size(), 3u);

  // mFetch was never set in this test. The removed tiles left null entries in mNewSegments, which
  // the worker has to pass over.
  list.AddNewSegments();  // without a fetch nothing loads, and the removed entries are skipped
  list.RemoveAll();
  EXPECT_TRUE(list.mSegmentList.empty());
  EXPECT_TRUE(list.mNewSegments.empty());
  EXPECT_EQ(list.mNewSegmentsCount, 0);
}

TEST(LineSegmentList, RemovedTownsLeaveTheSelectionAndTheDrawnTowns) {
  CLineSegmentList list;
  CCharMap alphabet;
  auto tileOf = [&](int x, int32_t id) {
    const std::string reply = fakeserver::TownsReply({replies::MakeTown(id, "A", 5000)});
    CTextSegmentElem* t = new CTextSegmentElem(x, 0, 3);
    EXPECT_TRUE(t->TakeReply(replies::Bytes(reply), reply.size(), alphabet, nullptr, ""));
    list.mSegmentList.push_back(t);
    return t;
  };
  CTextSegmentElem* a = tileOf(0, 1);
  CTextSegmentElem* b = tileOf(1, 2);
  // The selection and the drawn towns are plain pointers into the tiles' mTowns, so they would
  // dangle if removing a tile did not drop them.
  list.mSelectedTown = &a->mTowns[0];
  list.mDrawnTowns = {&a->mTowns[0], &b->mTowns[0]};
  CSegmentElem* other = b;
  list.remove(other);
  EXPECT_EQ(list.mSelectedTown, &a->mTowns[0]);  // the selection lies in a tile that stays
  // Only b's town leaves the drawn towns; the entry for a, whose tile stays, is kept.
  EXPECT_EQ(list.mDrawnTowns, std::vector<CTowns*>{&a->mTowns[0]});
  list.RemoveAll();
  EXPECT_EQ(list.mSelectedTown, nullptr);
  EXPECT_TRUE(list.mDrawnTowns.empty());
}

TEST(ContainsTile, ComparesXYAndLevelOfTheFirstEntries) {
  const CSegment tiles[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  EXPECT_TRUE(ContainsTile(tiles, 3, CSegment(4, 5, 6)));
  // With a count of 2 the third entry lies outside the search, although it would match.
  EXPECT_FALSE(ContainsTile(tiles, 2, CSegment(7, 8, 9)));
  EXPECT_FALSE(ContainsTile(tiles, 3, CSegment(4, 5, 7)));
  // With a count of 0 the array may be null.
  EXPECT_FALSE(ContainsTile(nullptr, 0, CSegment(1, 2, 3)));
}

}  // namespace
