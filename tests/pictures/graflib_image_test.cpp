/*
 * Checks resampling, flipping, rotating, alpha merging and the pixel helpers on pictures small
 * enough to work out by hand. The bytes of a test are copied into a Pic, which owns them as the
 * picture's buffer. Scale runs such a picture through ScaleImage, which sets the new size in the
 * picture but hands the new pixels back in a separate buffer that the caller frees. Flipping,
 * rotating and adding alpha instead leave their result in the picture itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Graflib.h"
#include "base/GraflibTga.h"
#include "tests/pictures/PictureTest.h"

using picfix::Bytes;

namespace {

// A picture object over a copy of the given pixels; frees them when it goes.
struct Pic {
  Pic(int w, int h, int bits, const Bytes& px) {
    p.mWidth = w;
    p.mHeight = h;
    p.mBits = bits;
    // Made with new[] to match the delete[] of the destructor, which frees whatever mData points
    // to by then.
    p.mData = new unsigned char[px.size()];
    std::memcpy(p.mData, px.data(), px.size());
  }
  ~Pic() { delete[] p.mData; }
  CGraflibTga p;
};

Bytes Scale(int w, int h, int bits, const Bytes& px, int nw, int nh) {
  Pic pic(w, h, bits, px);
  std::unique_ptr<unsigned char[]> out(ScaleImage(&pic.p, nw, nh));
  // Not fatal: for a null result Buffer returns no bytes, and the caller's comparison fails as
  // well.
  EXPECT_NE(out, nullptr);
  EXPECT_EQ(pic.p.mWidth, nw);
  EXPECT_EQ(pic.p.mHeight, nh);
  return pictest::Buffer(out.get(), static_cast<size_t>(nw) * nh * (bits / 8));
}

}  // namespace

TEST(ScaleImage, HalvingGivesTruncatedBlockMeans) {
  // Each 2 x 2 block holds 10, 20, 30, 41 in some order: mean 25.25, then 5 more per block.
  Bytes px = {10, 20, 15, 25,  //
              30, 41, 35, 46,  //
              50, 60, 55, 65,  //
              70, 81, 75, 86};
  // The means are 25.25, 30.25, 65.25 and 70.25; the fraction is cut off.
  EXPECT_EQ(Scale(4, 4, 8, px, 2, 2), (Bytes{25, 30, 65, 70}));
}

TEST(ScaleImage, DoublingRepeatsEachValueInA2x2Block) {
  Bytes px(16);
  for (int i = 0; i < 16; ++i) px[i] = static_cast<unsigned char>(i * 13 + 7);
  Bytes out = Scale(4, 4, 8, px, 8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(out[y * 8 + x], px[(y / 2) * 4 + x / 2]) << x << "," << y;
}

// A pixel split by a box edge counts by the part inside: (30 + 60/2) / 1.5 = 40 and (60/2 + 90) /
// 1.5 = 80. In the 24-bit case the second channel gives 50 / 1.5 = 33.3 and 100 / 1.5 = 66.7, cut
// to 33 and 66.
TEST(ScaleImage, HandWorkedBoxesWithFractionalEnds) {
  // 3 -> 2 columns: boxes [0, 1.5) and [1.5, 3): (a + b/2) / 1.5 and (b/2 + c) / 1.5.
  EXPECT_EQ(Scale(3, 1, 8, Bytes{30, 60, 90}, 2, 1), (Bytes{40, 80}));
  // The channels of a 24-bit picture are resampled apart.
  EXPECT_EQ(Scale(3, 1, 24, Bytes{30, 0, 200, 60, 100, 200, 90, 50, 200}, 2, 1),
            (Bytes{40, 33, 200, 80, 66, 200}));
  // 4 x 3 -> 2 x 2 with only the last row set: the last destination row takes (0/2 + 200) / 1.5.
  Bytes lastRow(12, 0);
  for (int x = 0; x < 4; ++x) lastRow[8 + x] = 200;
  EXPECT_EQ(Scale(4, 3, 8, lastRow, 2, 2), (Bytes{0, 0, 133, 133}));
  Bytes lastOf4(16, 0);
  for (int x = 0; x < 4; ++x) lastOf4[12 + x] = 200;
  // Four rows to two need no split row: (0 + 200) / 2 = 100.
  EXPECT_EQ(Scale(4, 4, 8, lastOf4, 2, 2), (Bytes{0, 0, 100, 100}));
}

TEST(ScaleImage, RatiosStayInsideThePicture) {
  struct Case {
    int w, h, nw, nh;
  } cases[] = {{3, 3, 2, 2}, {5, 5, 3, 3}, {7, 2, 3, 5}, {1, 1, 5, 5}, {640, 3, 256, 7}, {2, 9, 7, 4}};
  for (const Case& c : cases) {
    for (int bits : {8, 24}) {
      Bytes flat(static_cast<size_t>(c.w) * c.h * (bits / 8), 255);
      Bytes out = Scale(c.w, c.h, bits, flat, c.nw, c.nh);
      // A picture of nothing but 255 must stay so; 254 allows for one lost in cutting the
      // fraction. A box reaching past the edge, or weights not adding up to one, would generally
      // show as a darker value.
      for (unsigned char v : out) ASSERT_GE(v, 254) << c.w << "->" << c.nw << " bits " << bits;
    }
  }
}

TEST(ScaleImage, RefusesWhatItCannotResample) {
  // 16 bytes are enough for 2 x 2 pixels at 32 bits, the deepest case here.
  Bytes px(16, 1);
  for (int bits : {16, 32}) {
    Pic pic(2, 2, bits, px);
    EXPECT_EQ(ScaleImage(&pic.p, 1, 1), nullptr);
    EXPECT_EQ(pic.p.mWidth, 2);
  }
  Pic pic(2, 2, 8, px);
  EXPECT_EQ(ScaleImage(&pic.p, 0, 4), nullptr);
  EXPECT_EQ(ScaleImage(&pic.p, 4, -1), nullptr);
  // A refused call leaves the size alone, so the fields still describe the pixels the picture
  // holds.
  EXPECT_EQ(pic.p.mWidth, 2);
  EXPECT_EQ(pic.p.mHeight, 2);
}

TEST(PictureOps, FlipKeepsTheMiddleRowAndRotateTurnsCounterClockwise) {
  Pic flip(1, 3, 24, Bytes{1, 1, 1, 2, 2, 2, 3, 3, 3});
  flip.p.FlipVertical();
  EXPECT_EQ(pictest::Pixels(flip.p), (Bytes{3, 3, 3, 2, 2, 2, 1, 1, 1}));

  Pic two(2, 1, 24, Bytes{'A', 'A', 'A', 'B', 'B', 'B'});
  two.p.Rotate90();
  EXPECT_EQ(two.p.mWidth, 1);
  EXPECT_EQ(two.p.mHeight, 2);
  EXPECT_EQ(pictest::Pixels(two.p), (Bytes{'B', 'B', 'B', 'A', 'A', 'A'}));

  // 3 x 2: a b c / d e f becomes c f / b e / a d.
  Pic six(3, 2, 24, Bytes{'a', 0, 0, 'b', 0, 0, 'c', 0, 0, 'd', 0, 0, 'e', 0, 0, 'f', 0, 0});
  six.p.Rotate90();
  ASSERT_EQ(six.p.mWidth, 2);
  ASSERT_EQ(six.p.mHeight, 3);
  Bytes firsts;
  // Only the first byte of each pixel carries its letter, so every third byte is enough to read
  // the order.
  for (size_t i = 0; i < 6; ++i) firsts.push_back(six.p.mData[i * 3]);
  EXPECT_EQ(firsts, (Bytes{'c', 'f', 'b', 'e', 'a', 'd'}));
}

TEST(PictureOps, AddAlphaChannelNeedsMatchingPictures) {
  Pic rgb(2, 1, 24, Bytes{1, 2, 3, 4, 5, 6});
  // Kept to show that a refused call leaves the old buffer in place. The first refusal is for a
  // different width, the second for an alpha picture that is not 8 bits deep.
  unsigned char* before = rgb.p.mData;
  Pic wide(3, 1, 8, Bytes{9, 9, 9});
  EXPECT_FALSE(rgb.p.AddAlphaChannel(&wide.p));
  Pic deep(2, 1, 24, Bytes{9, 9, 9, 9, 9, 9});
  EXPECT_FALSE(rgb.p.AddAlphaChannel(&deep.p));
  EXPECT_EQ(rgb.p.mBits, 24);
  EXPECT_EQ(rgb.p.mData, before);

  Pic alpha(2, 1, 8, Bytes{100, 200});
  ASSERT_TRUE(rgb.p.AddAlphaChannel(&alpha.p));
  EXPECT_EQ(rgb.p.mBits, 32);
  EXPECT_EQ(pictest::Pixels(rgb.p), (Bytes{1, 2, 3, 100, 4, 5, 6, 200}));
}

TEST(PictureOps, PixelFunctions) {
  unsigned char px[4] = {0, 0, 0, 0x77};
  SetRgbFromInt(px, 0xAABBCCDDu);
  // The lowest byte goes first, the top byte 0xAA is dropped, and the fourth byte keeps its 0x77.
  EXPECT_EQ(Bytes(px, px + 4), (Bytes{0xDD, 0xCC, 0xBB, 0x77}));
  SetRgba(px, 1, 2, 3, 4);
  SwapPixelRedBlue(px);
  EXPECT_EQ(Bytes(px, px + 4), (Bytes{3, 2, 1, 4}));
  // Compares 3 2 1 with 2 1 4; the second pixel starts one byte on, so three channels just fit
  // into the four bytes.
  EXPECT_TRUE(PixelDiffers(px, px + 1));

  Bytes run = {1, 2, 3, 4, 5, 6, 7, 8};
  SwapRedBlue32(run.data(), 0);
  EXPECT_EQ(run, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  // The count is in pixels, so 2 covers all eight bytes, and the fourth byte of each stays where
  // it is.
  SwapRedBlue32(run.data(), 2);
  EXPECT_EQ(run, (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));

  std::unique_ptr<unsigned char[]> rgb(ReduceImage32To24(2, 1, run.data()));
  // The fourth bytes, 4 and 8, are left out.
  EXPECT_EQ(pictest::Buffer(rgb.get(), 6), (Bytes{3, 2, 1, 7, 6, 5}));
}
