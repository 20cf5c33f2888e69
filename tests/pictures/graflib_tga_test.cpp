#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/GraflibTga.h"
#include "tests/pictures/PictureTest.h"

using picfix::Bytes;
using picfix::TgaSpec;

namespace {

Bytes Repeat(const Bytes& px, int n) {
  Bytes out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), px.begin(), px.end());
  return out;
}

Bytes Compress24(const Bytes& px, int w, int rows) {
  CTgaKompressor<CPixel24> coder;
  Bytes out(CTgaKompressor<CPixel24>::MaxCompressedSize(w, rows));
  size_t n = coder.Compress(px.data(), out.data(), w, rows, 0);
  out.resize(n);
  return out;
}

const Bytes A = {1, 1, 1}, B = {2, 2, 2}, C = {3, 3, 3}, D = {4, 4, 4};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

TEST(TgaKompressor, PacketsAreByteExact) {
  struct Case {
    const char* what;
    Bytes pixels;
    int w, rows;
    Bytes packets;
  } cases[] = {
      {"300 equal pixels", Repeat(A, 300), 300, 1,
       Cat({{0xFE}, A, {0xFE}, A, {0xAD}, A})},
      {"A B C C D", Cat({A, B, C, C, D}), 5, 1, Cat({{0x01}, A, B, {0x81}, C, {0x00}, D})},
      {"two equal rows of 3", Repeat(A, 6), 3, 2, Cat({{0x82}, A, {0x82}, A})},
      // The last pixel of row 1 equals the first of row 2: the raw packet ends one pixel early.
      {"A B / B C", Cat({A, B, B, C}), 2, 2, Cat({{0x00}, A, {0x80}, B, {0x01}, B, C})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compress24(c.pixels, c.w, c.rows), c.packets) << c.what;
  }
  // Raw packets stop at 127 pixels.
  Bytes ramp;
  for (int i = 0; i < 130; ++i) ramp.insert(ramp.end(), {static_cast<unsigned char>(i), 0, 0});
  Bytes out = Compress24(ramp, 130, 1);
  ASSERT_EQ(out.size(), 1 + 127 * 3 + 1 + 3 * 3u);
  EXPECT_EQ(out[0], 126);
  EXPECT_EQ(out[1 + 127 * 3], 2);
}

TEST(TgaKompressor, DecompressCrossesRowsCutsOverlongRunsAndRefusesShortData) {
  // One run of 6 across a row end gives the same picture as two runs of 3.
  Bytes px(18);
  CPixel24* got = CTgaKompressor<CPixel24>::Decompress(Cat({{0x85}, A}).data(), 4, nullptr, 6);
  ASSERT_NE(got, nullptr);
  std::memcpy(px.data(), got, 18);
  delete[] got;
  EXPECT_EQ(px, Repeat(A, 6));
  // A run of 128 into a picture of 5 pixels fills exactly 5.
  unsigned char five[5];
  EXPECT_EQ(CTgaKompressor<unsigned char>::Decompress(Bytes{0xFF, 9}.data(), 2, five, 5), five);
  EXPECT_EQ(Bytes(five, five + 5), Bytes(5, 9));
  // Packets that end before the last pixel, or a pixel value cut off.
  EXPECT_EQ(CTgaKompressor<unsigned char>::Decompress(Bytes{0x82, 9}.data(), 2, five, 5), nullptr);
  EXPECT_EQ(CTgaKompressor<CPixel24>::Decompress(Bytes{0x80, 1, 1}.data(), 3, nullptr, 1), nullptr);
  EXPECT_EQ(CTgaKompressor<short>::Decompress(Bytes{0x01, 1, 0, 2}.data(), 4, nullptr, 2), nullptr);
  short s[2];
  ASSERT_EQ(CTgaKompressor<short>::Decompress(Bytes{0x01, 0x34, 0x12, 0xFF, 0xFF}.data(), 5, s, 2), s);
  EXPECT_EQ(s[0], 0x1234);
  EXPECT_EQ(s[1], -1);
}

// Files of every accepted type and depth, read by the picture class and by the loader's reader.
TEST(TgaRead, TypesAndDepthsGiveTheirPixels) {
  testsupport::TempDir dir;
  const int w = 3, h = 2;  // 3 x 2 catches row-length faults
  struct Case {
    const char* what;
    int type, depth, descriptor;
    bool rle;
  } cases[] = {
      {"grey raw", 3, 8, 0x20, false},      {"grey rle", 11, 8, 0x20, true},
      {"cmap raw", 1, 8, 0x20, false},      {"cmap rle", 9, 8, 0x00, true},
      {"16-bit raw", 2, 16, 0x20, false},   {"16-bit rle", 10, 16, 0x00, true},
      {"rgb raw top", 2, 24, 0x20, false},  {"rgb raw bottom", 2, 24, 0x00, false},
      {"rgb rle top", 10, 24, 0x28, true},  {"rgb rle bottom", 10, 24, 0x08, true},
  };
  for (const Case& c : cases) {
    const int bpp = c.depth / 8;
    Bytes top = picfix::Pattern(w, h, bpp, c.type);
    top[0] = top[bpp];  // a run at the start
    if (bpp >= 2) top[1] = top[bpp + 1];
    if (bpp == 3) top[2] = top[bpp + 2];
    Bytes stored = (c.descriptor & 0x30) ? top : picfix::FlipRows(top, w, h, bpp);
    Bytes data = c.rle ? picfix::TgaPackets(stored, w, h, bpp, true) : stored;
    TgaSpec s;
    s.imageType = c.type;
    s.depth = c.depth;
    s.width = w;
    s.height = h;
    s.descriptor = c.descriptor;
    Bytes map;
    if (c.type == 1 || c.type == 9) {
      s.colorMapType = 1;
      s.mapLength = 256;
      s.mapEntrySize = 24;
      map = picfix::Pattern(256, 1, 3, 7);
    }
    std::string path = dir.File("pic.tga");
    ASSERT_TRUE(testsupport::WriteFile(path, picfix::TgaFile(s, map, data)));

    CGraflibTga pic;
    pictest::Owned own(pic);
    ASSERT_TRUE(pic.Read(path.c_str())) << c.what;
    EXPECT_EQ(pic.mWidth, w);
    EXPECT_EQ(pic.mHeight, h);
    EXPECT_EQ(pic.mBits, c.depth);
    EXPECT_EQ(pictest::Pixels(pic), c.depth == 24 ? pictest::SwapRB(top, 3) : top) << c.what;
    EXPECT_EQ(pictest::Buffer(pic.mPalette, 768), map) << c.what;

    CGraphicsTga loader;
    int32_t lw = 0, lh = 0;
    std::unique_ptr<unsigned char[]> got(c.depth == 8 ? loader.Read8Bit(path.c_str(), &lw, &lh)
                                                      : loader.Read24Bit(path.c_str(), &lw, &lh));
    if (c.depth == 16) {
      EXPECT_EQ(got, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(got, nullptr) << c.what;
    EXPECT_EQ(lw, w);
    EXPECT_EQ(lh, h);
    EXPECT_EQ(pictest::Buffer(got.get(), top.size()), top) << c.what;  // file order, top row first
  }
}

// The descriptor's origin: bit 5 set, the top row is stored first; bit 4 set, each row starts at its
// right end. All four origins come out top row first, left to right, from both readers.
TEST(TgaRead, EveryOriginComesOutTopLeftFirst) {
  testsupport::TempDir dir;
  const int w = 3, h = 2;
  const char* origins[] = {"bottom left", "bottom right", "top left", "top right"};
  for (int origin = 0; origin < 4; ++origin) {
    const int descriptor = origin << 4;
    for (const int depth : {8, 24}) {
      for (const bool rle : {false, true}) {
        const int bpp = depth / 8;
        const Bytes top = picfix::Pattern(w, h, bpp, 5);
        Bytes stored = (descriptor & 0x20) ? top : picfix::FlipRows(top, w, h, bpp);
        if (descriptor & 0x10) {
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x)
              for (int b = 0; b < bpp; ++b)
                std::swap(stored[(y * w + x) * bpp + b], stored[(y * w + w - 1 - x) * bpp + b]);
        }
        TgaSpec s;
        s.imageType = (depth == 8 ? 3 : 2) + (rle ? 8 : 0);
        s.depth = depth;
        s.width = w;
        s.height = h;
        s.descriptor = descriptor;
        const std::string path = dir.File("origin.tga");
        ASSERT_TRUE(testsupport::WriteFile(
            path, picfix::TgaFile(s, {}, rle ? picfix::TgaPackets(stored, w, h, bpp, false) : stored)));
        const std::string what = std::string(origins[origin]) + " " + std::to_string(depth) + (rle ? " rle" : "");

        CGraflibTga pic;
        pictest::Owned own(pic);
        ASSERT_TRUE(pic.Read(path.c_str())) << what;
        EXPECT_EQ(pictest::Pixels(pic), depth == 24 ? pictest::SwapRB(top, 3) : top) << what;

        CGraphicsTga loader;
        int32_t lw = 0, lh = 0;
        std::unique_ptr<unsigned char[]> got(depth == 8 ? loader.Read8Bit(path.c_str(), &lw, &lh)
                                                        : loader.Read24Bit(path.c_str(), &lw, &lh));
        ASSERT_NE(got, nullptr) << what;
        EXPECT_EQ(pictest::Buffer(got.get(), top.size()), top) << what;
      }
    }
  }
}

TEST(TgaRead, IdFieldAndColourMapsOfOtherSizesAreSkipped) {
  testsupport::TempDir dir;
  std::string path = dir.File("id.tga");
  Bytes idx = {0, 1, 2, 1};
  const Bytes longMap = picfix::Pattern(300, 1, 3);
  struct Case {
    int entries, entrySize;
    Bytes map, palette3;  // the first three palette entries
  } cases[] = {
      {3, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, 32, {1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7, 8, 9, 0xFF}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, 16, {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C}, {255, 0, 0, 0, 255, 0, 0, 0, 255}},
      {300, 24, longMap, Bytes(longMap.begin(), longMap.begin() + 9)},
  };
  for (const Case& c : cases) {
    TgaSpec s;
    s.idLength = 5;
    s.colorMapType = 1;
    s.imageType = 1;
    s.depth = 8;
    s.width = 2;
    s.height = 2;
    s.mapLength = c.entries;
    s.mapEntrySize = c.entrySize;
    ASSERT_TRUE(testsupport::WriteFile(path, picfix::TgaFile(s, c.map, idx)));
    CGraflibTga pic;
    pictest::Owned own(pic);
    ASSERT_TRUE(pic.Read(path.c_str())) << c.entrySize;
    EXPECT_EQ(pictest::Pixels(pic), idx);
    ASSERT_NE(pic.mPalette, nullptr);
    EXPECT_EQ(pictest::Buffer(pic.mPalette, 9), c.palette3) << c.entrySize;
  }
}

TEST(TgaRead, BadFilesGiveFalseAndNoPixels) {
  testsupport::TempDir dir;
  std::string path = dir.File("bad.tga");
  const Bytes px = picfix::Pattern(4, 4, 3);
  auto spec = [](int type, int depth, int w, int h) {
    TgaSpec s;
    s.imageType = type;
    s.depth = depth;
    s.width = w;
    s.height = h;
    return s;
  };
  Bytes rle = picfix::TgaPackets(px, 4, 4, 3, true);
  TgaSpec cmap = spec(1, 8, 4, 4);
  cmap.colorMapType = 1;
  cmap.mapLength = 256;
  cmap.mapEntrySize = 24;
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty file", Bytes()},
      {"short header", Bytes(10, 0)},
      {"unknown type", picfix::TgaFile(spec(4, 24, 4, 4), Bytes(), px)},
      {"32 bits", picfix::TgaFile(spec(2, 32, 2, 2), Bytes(), Bytes(16, 1))},
      {"grey of 16 bits", picfix::TgaFile(spec(3, 16, 2, 2), Bytes(), Bytes(8, 1))},
      {"true colour of 8 bits", picfix::TgaFile(spec(2, 8, 2, 2), Bytes(), Bytes(4, 1))},
      {"zero width", picfix::TgaFile(spec(2, 24, 0, 4), Bytes(), px)},
      {"raw data short", picfix::TgaFile(spec(2, 24, 4, 4), Bytes(), Bytes(px.begin(), px.end() - 1))},
      {"packets end early", picfix::TgaFile(spec(10, 24, 4, 4), Bytes(), Bytes(rle.begin(), rle.end() - 4))},
      {"colour map beyond the file", picfix::TgaFile(cmap, Bytes(100, 1), Bytes())},
      {"65535 x 65535 from one packet", picfix::TgaFile(spec(10, 24, 65535, 65535), Bytes(), Bytes{0xFF, 1, 2, 3})},
      {"large rle picture from few packets", picfix::TgaFile(spec(11, 8, 4000, 4000), Bytes(), Bytes(50, 0xFF))},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testsupport::WriteFile(path, c.file));
    CGraflibTga pic;
    pictest::Owned own(pic);
    EXPECT_FALSE(pic.Read(path.c_str())) << c.what;
    EXPECT_EQ(pic.mData, nullptr) << c.what;
    CGraphicsTga loader;
    int32_t w = -1, h = -1;
    EXPECT_EQ(loader.Read24Bit(path.c_str(), &w, &h), nullptr) << c.what;
    EXPECT_EQ(loader.Read8Bit(path.c_str(), &w, &h), nullptr) << c.what;
    EXPECT_EQ(w, -1);
  }
  CGraflibTga missing;
  EXPECT_FALSE(missing.Read(dir.File("none.tga").c_str()));
}

TEST(TgaWrite, RoundTripsSwapRedAndBlueAndCountBytes) {
  testsupport::TempDir dir;
  std::string path = dir.File("out.tga");
  // 2 x 2 equal pixels: one run of 2 per row.
  CGraflibTga four;
  Bytes equal = Repeat(Bytes{10, 20, 30}, 4);
  four.mData = equal.data();
  four.mWidth = four.mHeight = 2;
  four.mBits = 24;
  EXPECT_EQ(four.Write(path.c_str()), 18 + 2 * 4);
  Bytes file = testsupport::ReadBytes(path);
  ASSERT_EQ(file.size(), 26u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 18),
            (Bytes{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20}));
  four.mData = nullptr;

  for (int w : {1, 3, 200}) {
    CGraflibTga pic;
    Bytes px = picfix::Pattern(w, 2, 3, static_cast<unsigned>(w));
    pic.mData = px.data();
    pic.mWidth = w;
    pic.mHeight = 2;
    pic.mBits = 24;
    int32_t n = pic.Write(path.c_str());
    EXPECT_EQ(n, static_cast<int32_t>(testsupport::ReadBytes(path).size()));
    pic.mData = nullptr;
    CGraflibTga back;
    pictest::Owned own(back);
    ASSERT_TRUE(back.Read(path.c_str()));
    EXPECT_EQ(back.mBits, 24);
    EXPECT_EQ(pictest::Pixels(back), pictest::SwapRB(px, 3)) << w;
  }
}

TEST(TgaWrite, RowWiseWriterAndWindowsInsideALargerFile) {
  testsupport::TempDir dir;
  std::string rows = dir.File("rows.tga"), big = dir.File("cache.dat");
  Bytes px = picfix::Pattern(3, 2, 3, 5);
  CGraflibTga out;
  out.mWidth = 3;
  out.mHeight = 2;
  out.mBits = 24;
  ASSERT_TRUE(out.OpenWrite(rows.c_str()));
  out.WriteLine(px.data());
  out.WriteLine(px.data() + 9);
  out.CloseWrite();
  Bytes picture = testsupport::ReadBytes(rows);

  // The picture at byte 1000 of a larger file, with other bytes after it.
  Bytes file(1000, 0xAB);
  file.insert(file.end(), picture.begin(), picture.end());
  file.insert(file.end(), 500, 0xCD);
  ASSERT_TRUE(testsupport::WriteFile(big, file));
  SFileReadInfo byName;
  byName.mFilePos = 1000;
  byName.mFileSize = static_cast<int32_t>(picture.size());
  CFileIO open;
  ASSERT_TRUE(open.OpenFileRead(big.c_str()));
  SFileReadInfo byFile = byName;
  byFile.mFile = &open;
  for (SFileReadInfo* info : {&byName, &byFile}) {
    CGraflibTga back;
    pictest::Owned own(back);
    ASSERT_TRUE(back.Read(big.c_str(), info));
    EXPECT_EQ(pictest::Pixels(back), pictest::SwapRB(px, 3));
  }
  EXPECT_TRUE(open.mReadOpen);  // a file given by the caller stays open
  SFileReadInfo beyond = byName;
  beyond.mFileSize = 600 + static_cast<int32_t>(picture.size());
  CGraflibTga none;
  EXPECT_FALSE(none.Read(big.c_str(), &beyond));
}

// Alpha pictures: an 8-bit grey picture is written as grey run-length TGA (type 11) and reads back
// unchanged; the row-wise writer still takes 24-bit pictures only.
TEST(TgaWrite, GreyPictureRoundTrips) {
  testsupport::TempDir dir;
  const std::string path = dir.File("a.tga");
  Bytes grey = {0, 0, 0, 7, 255, 255, 128, 1, 2, 3, 3, 3};
  CGraflibTga pic;
  pic.mData = grey.data();
  pic.mWidth = 4;
  pic.mHeight = 3;
  pic.mBits = 8;
  EXPECT_GT(pic.Write(path.c_str()), 18);
  EXPECT_FALSE(pic.OpenWrite(dir.File("b.tga").c_str()));
  pic.mData = nullptr;
  CGraflibTga back;
  ASSERT_TRUE(back.Read(path.c_str()));
  ASSERT_NE(back.mData, nullptr);
  EXPECT_EQ(back.mBits, 8);
  EXPECT_EQ(back.mWidth, 4);
  EXPECT_EQ(Bytes(back.mData, back.mData + 12), grey);
  delete[] back.mData;
  delete[] back.mPalette;
}

TEST(TgaWrite, RefusesWhatATgaCannotHold) {
  testsupport::TempDir dir;
  std::string path = dir.File("x.tga");
  Bytes px(12, 1);
  struct Case {
    int w, h, bits;
  } cases[] = {{2, 2, 32}, {2, 2, 16}, {0, 2, 24}, {70000, 1, 24}};
  for (const Case& c : cases) {
    CGraflibTga pic;
    pic.mData = px.data();
    pic.mWidth = c.w;
    pic.mHeight = c.h;
    pic.mBits = c.bits;
    EXPECT_EQ(pic.Write(path.c_str()), 0);
    EXPECT_FALSE(testsupport::PathExists(path));
    EXPECT_FALSE(pic.OpenWrite(path.c_str())) << c.w << "x" << c.h << "x" << c.bits;
    pic.CloseWrite();
    EXPECT_FALSE(testsupport::PathExists(path));
    pic.mData = nullptr;
  }
  CGraflibTga pic;
  pic.mData = px.data();
  pic.mWidth = pic.mHeight = 2;
  pic.mBits = 24;
  EXPECT_EQ(pic.Write(dir.File("no/such/folder.tga").c_str()), 0);
  EXPECT_FALSE(pic.OpenWrite(dir.File("no/such/folder.tga").c_str()));
  EXPECT_FALSE(pic.OpenRead(path.c_str()));
  pic.mData = nullptr;
}
