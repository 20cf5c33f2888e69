/*
 * Checks the cache of texture slots that holds globe tiles, and the steps that bring a fetched
 * picture into one. Most tests hand the cache a counting texture maker, so slot marks, sorting and
 * the walk over a load list run without OpenGL; the last one uploads to real textures and reads
 * the texels back. A slot is created, reserved for a tile, then marked loaded once its picture
 * passes the emptiness and size checks. The helpers build tightly packed pixel buffers and records
 * that point into them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "globe/TexLoadList.h"
#include "globe/TextureCache.h"
#include "graphics/GLHeaders.h"
#include "tests/support/OffscreenContext.h"

namespace {

// Texture names 1, 2, ... without OpenGL.
CTextureCache::TextureMaker CountingTextures() {
  // The counter sits behind a shared pointer so that copies of the returned function go on
  // counting together. It is raised before it is returned, so the first name is 1 and 0 is never
  // handed out first.
  auto next = std::make_shared<uint32_t>(0);
  return [next](int, int) { return ++*next; };
}

// A picture record over a vector the test keeps.
CDataRect Rect(std::vector<unsigned char>& pixels, int w, int h, int bits = 24) {
  // The record borrows the vector's storage: the vector must outlive it and must not be resized
  // meanwhile.
  CDataRect r;
  r.mData = pixels.data();
  r.mWidth = w;
  r.mHeight = h;
  r.mBits = bits;
  return r;
}

std::vector<unsigned char> Solid(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  std::vector<unsigned char> p(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < p.size(); i += 3) {
    p[i] = r;
    p[i + 1] = g;
    p[i + 2] = b;
  }
  return p;
}

TEST(TextureCache, EmptinessTest) {
  // 256 x 256 pixels: at most 3275 bad ones (65536 / 20 = 3276).
  struct Case {
    unsigned char r, g, b;
    int count;
    bool filled;
  };
  // Rows with 3276 pixels and false show a colour that counts as bad, since one pixel fewer would
  // still pass. Rows with all 65536 pixels and true show a colour that does not count at all, such
  // as 4,3,3 beside the bad 3,3,3.
  const Case cases[] = {{0, 0, 0, 3275, true},     {0, 0, 0, 3276, false},    {2, 255, 255, 3276, false},
                        {5, 255, 255, 65536, true}, {4, 253, 253, 3276, false}, {4, 252, 255, 65536, true},
                        {3, 3, 3, 3276, false},     {4, 3, 3, 65536, true},     {9, 0, 0, 65536, false}};
  for (const Case& c : cases) {
    std::vector<unsigned char> p = Solid(256, 256, 200, 80, 40);
    for (int i = 0; i < c.count; ++i) {
      p[3 * i] = c.r;
      p[3 * i + 1] = c.g;
      p[3 * i + 2] = c.b;
    }
    EXPECT_EQ(IsTileFilled(Rect(p, 256, 256)), c.filled)
        << int(c.r) << "," << int(c.g) << "," << int(c.b) << " x " << c.count;
  }
  // Only an RGB picture with pixels can be filled: a grey one would be read three times too far.
  std::vector<unsigned char> grey(256 * 256, 200);
  EXPECT_FALSE(IsTileFilled(Rect(grey, 256, 256, 8)));
  CDataRect none;
  EXPECT_FALSE(IsTileFilled(none));
}

TEST(TextureCache, SlotsAndTheirMarks) {
  CTextureCache cache(CountingTextures());
  EXPECT_EQ(cache.FindFree(), -1);  // no slots yet
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(cache.CreateSlot(256, 256, i, 256));
  // Valid indexes run from 0 to count - 1, so 256 and -1 are refused and the count stays 256.
  EXPECT_FALSE(cache.CreateSlot(256, 256, 256, 256));
  EXPECT_FALSE(cache.CreateSlot(256, 256, -1, 256));
  EXPECT_EQ(cache.Count(), 256);
  EXPECT_EQ(cache.Width(), 256);
  // Textures are made in slot order, so slot i carries name i + 1.
  EXPECT_EQ(cache.Slot(0)->texture, 1u);
  EXPECT_EQ(cache.Slot(255)->texture, 256u);
  EXPECT_EQ(cache.Slot(3)->tile.level, -1);
  EXPECT_EQ(cache.Slot(256), nullptr);

  const CSegment a(5, 7, 3), b(6, 7, 3);
  EXPECT_EQ(cache.FindFree(), 0);
  cache.AssignSlot(0, a);
  EXPECT_EQ(cache.Slot(0)->flags, static_cast<uint32_t>(kSlotReserved));
  EXPECT_EQ(cache.FindFree(), 1);
  EXPECT_EQ(cache.FindLoaded(a), -1);  // reserved, not loaded
  cache.Slot(0)->flags |= kSlotLoaded | kSlotRelief;
  EXPECT_EQ(cache.FindLoaded(a), 0);
  EXPECT_TRUE(cache.ContainsLoaded(a));
  EXPECT_FALSE(cache.ContainsLoaded(b));
  // Changing the tile leaves the marks alone, so the loaded slot is now found under b.
  cache.SetSlotTile(0, b);
  EXPECT_EQ(cache.FindLoaded(b), 0);

  cache.ClearReserved();
  EXPECT_EQ(cache.Slot(0)->flags, static_cast<uint32_t>(kSlotLoaded | kSlotRelief));
  // A slot is free as soon as it is not reserved, even while it is still loaded; its tile can then
  // be replaced.
  EXPECT_EQ(cache.FindFree(), 0);
  cache.Slot(0)->flags |= kSlotReserved;
  // This takes away the reserved mark along with the loaded one; only the relief mark is left.
  cache.ClearLoaded();
  EXPECT_EQ(cache.Slot(0)->flags, static_cast<uint32_t>(kSlotRelief));
  cache.ClearFlags();
  EXPECT_EQ(cache.Slot(0)->flags, 0u);
  cache.AssignSlot(999, a);  // ignored
}

TEST(TextureCache, SortFinestFirst) {
  CTextureCache cache(CountingTextures());
  for (int i = 0; i < 6; ++i) cache.CreateSlot(256, 256, i, 6);
  EXPECT_TRUE(cache.Sorted().empty());
  const int levels[6] = {3, -1, 7, 3, 12, 5};
  for (int i = 0; i < 6; ++i) cache.SetSlotTile(i, CSegment(i, 0, levels[i]));
  cache.SortByLevel();
  ASSERT_EQ(cache.Sorted().size(), 6u);
  // The slot with level -1 sorts last. Only levels are compared here, because the order of the two
  // level 3 tiles is left open.
  const int expect[6] = {12, 7, 5, 3, 3, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cache.Sorted()[i]->tile.level, expect[i]);
  cache.SetSlotTile(1, CSegment(0, 0, 14));
  cache.SortByLevel();
  EXPECT_EQ(cache.Sorted()[0]->tile, CSegment(0, 0, 14));
}

// The upload's walk: which element gets its slot, which goes to the rejected tiles, which frees it.
TEST(TextureCache, TakingTheFetchedTiles) {
  CTextureCache cache(CountingTextures());
  for (int i = 0; i < 8; ++i) cache.CreateSlot(256, 256, i, 8);
  CTexLoadList list;
  auto add = [&](int x, int slot, ETileFetch fetch, std::vector<unsigned char>* pixels, int w = 256, int bits = 24) {
    // The walk expects slots that were reserved when their tile was requested, so the mark is set
    // here by hand.
    cache.Slot(slot)->flags |= kSlotReserved;
    list.emplace_back(CSegment(x, 0, 4), slot, cache.Slot(slot)->texture, 1);
    list.back().mFetch = fetch;
    if (pixels) {
      list.back().mPicture = Rect(*pixels, w, 256, bits);
      // Each element gets its own heap copy in place of the borrowed pointer, since the same
      // vector serves several elements.
      auto* copy = new unsigned char[pixels->size()];
      std::copy(pixels->begin(), pixels->end(), copy);
      list.back().mPicture.mData = copy;
    }
  };
  std::vector<unsigned char> good = Solid(256, 256, 200, 80, 40), black = Solid(256, 256, 0, 0, 0);
  std::vector<unsigned char> narrow = Solid(128, 256, 200, 80, 40);
  add(1, 0, ETileFetch::kFromServer, &good);
  add(2, 1, ETileFetch::kFromCache, &black);
  add(3, 2, ETileFetch::kNoReply, nullptr);
  add(4, 3, ETileFetch::kMalformed, nullptr);
  add(5, 4, ETileFetch::kFromServer, &narrow, 128);
  add(6, 5, ETileFetch::kFromServer, &good);
  list.back().mRelief.mData = new unsigned char[4];
  std::set<CSegment> rejected;
  std::vector<int> uploaded;
  const CTextureCache::SUploadMarks marks =
      cache.TakeTiles(list, rejected, [&](CTexLoadElem& e) { uploaded.push_back(e.x); });

  EXPECT_TRUE(list.empty());
  // Only tiles 1 and 6 reach the callback: 2 is black, 3 and 4 have no pixels, and 5 is 128 wide
  // where the slot has 256.
  EXPECT_EQ(uploaded, (std::vector<int>{1, 6}));
  EXPECT_EQ(cache.Slot(0)->flags, static_cast<uint32_t>(kSlotReserved | kSlotLoaded));
  EXPECT_EQ(cache.Slot(0)->tile, CSegment(1, 0, 4));
  EXPECT_EQ(cache.Slot(1)->flags, static_cast<uint32_t>(kSlotReserved));  // empty: kept until the next round
  EXPECT_EQ(cache.Slot(2)->flags, 0u);                                    // nothing came: the slot is free
  EXPECT_EQ(cache.Slot(3)->flags, static_cast<uint32_t>(kSlotReserved));
  EXPECT_EQ(cache.Slot(4)->flags, static_cast<uint32_t>(kSlotReserved));
  // Tile 3 is absent: no reply says nothing about the tile itself, so its slot is freed without
  // rejecting it.
  EXPECT_EQ(rejected, (std::set<CSegment>{CSegment(2, 0, 4), CSegment(4, 0, 4), CSegment(5, 0, 4)}));
  EXPECT_FALSE(marks.allHadPixels);
  // Tile 6 carried relief data.
  EXPECT_TRUE(marks.reliefBuilt);

  // Every element had pixels or was rejected for them.
  add(7, 6, ETileFetch::kFromServer, &good);
  // The upload function may be null; the slot is still marked loaded. The marks describe this call
  // alone, so the earlier results do not carry over.
  const CTextureCache::SUploadMarks all = cache.TakeTiles(list, rejected, nullptr);
  EXPECT_TRUE(all.allHadPixels);
  EXPECT_FALSE(all.reliefBuilt);
  EXPECT_TRUE(cache.ContainsLoaded(CSegment(7, 0, 4)));
}

// ---- On the off-screen context -------------------------------------------------------------------

std::vector<unsigned char> TexelsOf(uint32_t texture, int w, int h) {
  // The filler differs from the zeros expected of a new texture, so a read that wrote nothing
  // would be noticed.
  std::vector<unsigned char> out(static_cast<size_t>(w) * h * 3, 0xEE);
  glBindTexture(GL_TEXTURE_2D, texture);
  // With the default alignment of 4, rows of 15 bytes would be padded to 16, and three rows would
  // run past the 45 bytes of the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, out.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return out;
}

TEST(TileUpload, TexelsArriveInTheSlotTexture) {
  // The context must be current first, because this cache is built without a maker and its slots
  // get real textures.
  testsupport::UseTestContext();
  struct Size {
    int w, h;
  };
  // The slot size of the program, and one of 5 x 3 texels: rows of 15 bytes, not a multiple of 4.
  for (const Size s : {Size{256, 256}, Size{5, 3}}) {
    CTextureCache cache;
    ASSERT_TRUE(cache.CreateSlot(s.w, s.h, 0, 1));
    const uint32_t texture = cache.Slot(0)->texture;
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(TexelsOf(texture, s.w, s.h), std::vector<unsigned char>(static_cast<size_t>(s.w) * s.h * 3, 0));

    std::vector<unsigned char> pattern(static_cast<size_t>(s.w) * s.h * 3);
    // The values wrap at 256 and neighbouring bytes differ, so swapped channels show. In the 5 x 3
    // picture the second row starts with 15 * 7 + 3 = 108 instead of 3, so a misplaced row shows
    // too.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<unsigned char>(i * 7 + 3);
    ASSERT_TRUE(UploadTileTexture(texture, Rect(pattern, s.w, s.h), s.w, s.h));
    EXPECT_EQ(TexelsOf(texture, s.w, s.h), pattern) << s.w << "x" << s.h;

    // A grey picture or one of another size is refused and the texels stay.
    std::vector<unsigned char> grey(static_cast<size_t>(s.w) * s.h, 90);
    EXPECT_FALSE(UploadTileTexture(texture, Rect(grey, s.w, s.h, 8), s.w, s.h));
    std::vector<unsigned char> wide(static_cast<size_t>(s.w + 1) * s.h * 3, 1);
    EXPECT_FALSE(UploadTileTexture(texture, Rect(wide, s.w + 1, s.h), s.w, s.h));
    EXPECT_EQ(TexelsOf(texture, s.w, s.h), pattern);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace
