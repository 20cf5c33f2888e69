#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>

#include "base/GraflibPng.h"
#include "tests/common/HugeChunkPng.h"
#include "tests/pictures/PictureTest.h"

using picfix::Bytes;

namespace {

struct PngCase {
  const char* what;
  int colorType, bitDepth;
  Bytes rows;  // as libpng takes them, 2 rows of 3 pixels
  Bytes palette, trns;
  int channels;   // what the reader gives
  Bytes pixels;   // 8-bit samples, channel order of the file (palette expanded)
  bool interlace = false;
};

const Bytes kPalette = {255, 0, 0, 0, 255, 0, 0, 0, 255};

std::vector<PngCase> Cases() {
  Bytes rgb = {255, 0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
  Bytes rgba = {255, 0, 0, 1, 10, 20, 30, 2, 40, 50, 60, 3, 70, 80, 90, 4, 100, 110, 120, 5, 130, 140, 150, 6};
  Bytes rgb16;
  for (unsigned char v : rgb) rgb16.insert(rgb16.end(), {v, static_cast<unsigned char>(255 - v)});
  Bytes grey = {0, 50, 100, 150, 200, 250};
  Bytes grey16;
  for (unsigned char v : grey) grey16.insert(grey16.end(), {v, 7});
  Bytes ga = {0, 1, 50, 2, 100, 3, 150, 4, 200, 5, 250, 6};
  Bytes palRgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 255, 0};
  Bytes palRgba = {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 0,
                   0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 255};
  // The transparent colour (40, 50, 60) is the third pixel.
  Bytes rgbKeyed = {255, 0, 0, 255, 10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 255, 100, 110, 120, 255, 130, 140, 150, 255};
  std::vector<PngCase> c = {
      {"rgb", PNG_COLOR_TYPE_RGB, 8, rgb, {}, {}, 3, rgb},
      {"rgb interlaced", PNG_COLOR_TYPE_RGB, 8, rgb, {}, {}, 3, rgb, true},
      {"rgba", PNG_COLOR_TYPE_RGBA, 8, rgba, {}, {}, 4, rgba},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, grey, {}, {}, 1, grey},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, ga, {}, {}, 2, ga},
      {"rgb 16 bits", PNG_COLOR_TYPE_RGB, 16, rgb16, {}, {}, 3, rgb},
      {"grey 16 bits", PNG_COLOR_TYPE_GRAY, 16, grey16, {}, {}, 1, grey},
      {"grey 1 bit", PNG_COLOR_TYPE_GRAY, 1, {0xA0, 0x60}, {}, {}, 1, {255, 0, 255, 0, 255, 255}},
      {"grey 2 bits", PNG_COLOR_TYPE_GRAY, 2, {0xD8, 0x2C}, {}, {}, 1, {255, 85, 170, 0, 170, 255}},
      {"grey 4 bits", PNG_COLOR_TYPE_GRAY, 4, {0xF1, 0x80, 0x07, 0xA0}, {}, {}, 1, {255, 17, 136, 0, 119, 170}},
      {"palette", PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 2, 2, 1}, kPalette, {}, 3, palRgb},
      {"palette 4 bits", PNG_COLOR_TYPE_PALETTE, 4, {0x01, 0x20, 0x22, 0x10}, kPalette, {}, 3, palRgb},
      {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 2, 2, 1}, kPalette, {128, 255, 0}, 4, palRgba},
      // A transparent colour makes an RGB picture RGBA, as a palette with transparency does.
      {"rgb with a transparent colour", PNG_COLOR_TYPE_RGB, 8, rgb, {}, {40, 50, 60}, 4, rgbKeyed},
      {"rgb interlaced with a transparent colour", PNG_COLOR_TYPE_RGB, 8, rgb, {}, {40, 50, 60}, 4, rgbKeyed, true},
      // An 8-bit grey picture stays one channel: its callers take it as an alpha or height map.
      {"grey with a transparent colour", PNG_COLOR_TYPE_GRAY, 8, grey, {}, {100}, 1, grey},
  };
  return c;
}

// Bytes of 3 x 2 pixels of c channels reduced to what the loader's readers give.
Bytes Bgr(const Bytes& px, int c) {
  Bytes out;
  for (size_t i = 0; i < px.size(); i += c) out.insert(out.end(), {px[i + 2], px[i + 1], px[i]});
  return out;
}
Bytes First(const Bytes& px, int c) {
  Bytes out;
  for (size_t i = 0; i < px.size(); i += c) out.push_back(px[i]);
  return out;
}

}  // namespace

TEST(PngRead, KindsAndDepthsComeOutAsEightBitSamples) {
  testsupport::TempDir dir;
  std::string path = dir.File("pic.png");
  for (const PngCase& c : Cases()) {
    ASSERT_TRUE(picfix::WritePng(path, 3, 2, c.colorType, c.bitDepth, c.rows, c.palette, c.trns, c.interlace))
        << c.what;
    const int fds = testsupport::OpenDescriptors();
    CGraflibPng pic;
    pictest::Owned own(pic);
    ASSERT_TRUE(pic.Read(path.c_str())) << c.what;
    EXPECT_EQ(pic.mWidth, 3);
    EXPECT_EQ(pic.mHeight, 2);
    EXPECT_EQ(pic.mBits, c.channels * 8) << c.what;
    EXPECT_EQ(pictest::Pixels(pic), c.pixels) << c.what;
    EXPECT_EQ(pic.mPalette, nullptr);

    CGraphicsPng loader;
    int32_t w = 0, h = 0;
    std::unique_ptr<unsigned char[]> p24(loader.Read24Bit(path.c_str(), &w, &h));
    if (c.channels >= 3) {
      ASSERT_NE(p24, nullptr) << c.what;
      EXPECT_EQ(w, 3);
      EXPECT_EQ(h, 2);
      EXPECT_EQ(pictest::Buffer(p24.get(), 18), Bgr(c.pixels, c.channels)) << c.what;
    } else {
      EXPECT_EQ(p24, nullptr) << c.what;
    }
    std::unique_ptr<unsigned char[]> p8(loader.Read8Bit(path.c_str(), &w, &h));
    ASSERT_NE(p8, nullptr) << c.what;
    EXPECT_EQ(pictest::Buffer(p8.get(), 6), First(c.pixels, c.channels)) << c.what;
    EXPECT_EQ(testsupport::OpenDescriptors(), fds) << c.what;
  }
}

TEST(PngRead, MissingFileThrowsForThePictureAndGivesNullForTheLoader) {
  testsupport::TempDir dir;
  std::string path = dir.File("missing.png");
  CGraflibPng pic;
  try {
    pic.Read(path.c_str());
    ADD_FAILURE() << "no exception";
  } catch (const CGraflibException& e) {
    EXPECT_EQ(e.mCode, 2);
    EXPECT_EQ(e.mFileName, path.c_str());
  }
  CGraphicsPng loader;
  int32_t w = 0, h = 0;
  EXPECT_EQ(loader.Read24Bit(path.c_str(), &w, &h), nullptr);
  EXPECT_EQ(loader.Read8Bit(path.c_str(), &w, &h), nullptr);
  EXPECT_EQ(pic.Write(path.c_str()), 0);
  EXPECT_FALSE(testsupport::PathExists(path));
}

TEST(PngRead, BrokenAndOversizedFilesGiveNoPicture) {
  testsupport::TempDir dir;
  std::string good = dir.File("good.png"), bad = dir.File("bad.png");
  Bytes px = picfix::Pattern(20, 20, 3);
  ASSERT_TRUE(picfix::WritePng(good, 20, 20, PNG_COLOR_TYPE_RGB, 8, px));
  Bytes file = testsupport::ReadBytes(good);
  Bytes corrupt = file;
  corrupt[corrupt.size() / 2] ^= 0x55;  // inside the image data: a CRC error
  Bytes badHeader = file;
  badHeader[16] = 0x80;  // width above 2^31
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", Bytes()},
      {"not a PNG", Bytes(64, 'x')},
      {"signature only", Bytes(file.begin(), file.begin() + 8)},
      {"cut in the image data", Bytes(file.begin(), file.begin() + file.size() / 2)},
      {"corrupt image data", corrupt},
      {"impossible width", badHeader},
  };
  const int fds = testsupport::OpenDescriptors();
  for (const Case& c : cases) {
    ASSERT_TRUE(testsupport::WriteFile(bad, c.bytes));
    CGraflibPng pic;
    EXPECT_FALSE(pic.Read(bad.c_str())) << c.what;
    EXPECT_EQ(pic.mData, nullptr) << c.what;
    CGraphicsPng loader;
    int32_t w = 0, h = 0;
    EXPECT_EQ(loader.Read24Bit(bad.c_str(), &w, &h), nullptr) << c.what;
    EXPECT_EQ(loader.Read8Bit(bad.c_str(), &w, &h), nullptr) << c.what;
  }
  // A picture larger than the pixel limit is refused before its rows are allocated.
  const int64_t limit = GraflibMaxPixels();
  GraflibSetMaxPixels(399);
  CGraflibPng big;
  EXPECT_FALSE(big.Read(good.c_str()));
  GraflibSetMaxPixels(400);
  EXPECT_TRUE(big.Read(good.c_str()));
  delete[] big.mData;
  GraflibSetMaxPixels(limit);
  EXPECT_EQ(testsupport::OpenDescriptors(), fds);
}

// The tests run with an allocation ceiling far below the announced length, so a reader that lets
// libpng allocate the chunk dies here.
TEST(PngRead, AChunkAnnouncingGigabytesIsNotAllocated) {
  testsupport::TempDir dir;
  const std::string bad = dir.File("huge-chunk.png");
  ASSERT_TRUE(testsupport::WriteFile(bad, testpng::PngAnnouncingAHugeChunk()));
  CGraflibPng pic;
  EXPECT_FALSE(pic.Read(bad.c_str()));
  CGraphicsPng loader;
  int32_t w = 0, h = 0;
  EXPECT_EQ(loader.Read24Bit(bad.c_str(), &w, &h), nullptr);
}

TEST(PngRead, ReadPngFileHandsOutTheRowsUntilReleased) {
  testsupport::TempDir dir;
  std::string path = dir.File("rows.png");
  Bytes grey = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(picfix::WritePng(path, 3, 2, PNG_COLOR_TYPE_GRAY, 8, grey));
  SPngFile pair;
  ASSERT_TRUE(ReadPngFile(std::fopen(path.c_str(), "rb"), 0, &pair));
  ASSERT_NE(pair.mPng, nullptr);
  EXPECT_EQ(png_get_channels(pair.mPng, pair.mInfo), 1);
  png_bytepp rows = png_get_rows(pair.mPng, pair.mInfo);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(Bytes(rows[1], rows[1] + 3), (Bytes{4, 5, 6}));
  ReleasePngFile(&pair);
  EXPECT_EQ(pair.mPng, nullptr);
  EXPECT_FALSE(ReadPngFile(nullptr, 0, &pair));
}
