// The library's picture readers on generated TGA and PNG files.
#include "tests/uiresources/picture_writers.h"
#include "uiresources/Z3DGraflib.h"
#include "tests/common/HugeChunkPng.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using z3d::CGraflibPng;
using z3d::CGraflibTga;
using z3dtest::Bytes;
using z3dtest::STgaSpec;
using z3dtest::Tga;

struct TgaCase {
  const char* what;
  Bytes file;
  Bytes pixels;  // expected, top row first; empty: no picture
  int bits;
  size_t palette;  // expected palette size
};

void PrintTo(const TgaCase& c, std::ostream* os) { *os << c.what; }

STgaSpec Spec(int w, int h, int bits, int type, uint8_t descriptor = 0x20) {
  STgaSpec s;
  s.width = w;
  s.height = h;
  s.bits = bits;
  s.type = type;
  s.descriptor = descriptor;
  return s;
}

STgaSpec WithId(STgaSpec s) {
  s.id = {'i', 'd', '!'};
  return s;
}

STgaSpec WithMap(STgaSpec s, int entries, int entryBits) {
  s.mapType = 1;
  s.mapEntries = entries;
  s.mapEntryBits = entryBits;
  s.map.assign(static_cast<size_t>(entries) * ((entryBits + 7) / 8), 0x11);
  return s;
}

Bytes Cut(Bytes b, size_t keep) {
  b.resize(keep);
  return b;
}

const Bytes k2x2 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // four 3-byte pixels
const Bytes k3x2 = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6};  // pixels 1 to 6

class TgaRead : public ::testing::TestWithParam<TgaCase> {};

TEST_P(TgaRead, GivesThePixels) {
  CGraflibTga tga;
  const Bytes& f = GetParam().file;
  EXPECT_TRUE(tga.ReadBuffer(f.data(), f.size(), "t.tga"));
  EXPECT_EQ(tga.mPixels, GetParam().pixels);
  if (!GetParam().pixels.empty()) {
    EXPECT_EQ(tga.mBitsPerPixel, GetParam().bits);
  }
  EXPECT_EQ(tga.mPalette.size(), GetParam().palette);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TgaRead,
    ::testing::Values(
        TgaCase{"top origin kept", Tga(Spec(2, 2, 24, 2, 0x20), k2x2), k2x2, 24, 0},
        TgaCase{"bottom origin flipped", Tga(Spec(2, 2, 24, 2, 0), k2x2),
                {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}, 24, 0},
        // Descriptor bit 5: top row first; bit 4: each row right to left. Three pixels by two.
        TgaCase{"origin top left", Tga(Spec(3, 2, 24, 2, 0x20), k3x2), k3x2, 24, 0},
        TgaCase{"origin bottom left", Tga(Spec(3, 2, 24, 2, 0x00), k3x2),
                {4, 4, 4, 5, 5, 5, 6, 6, 6, 1, 1, 1, 2, 2, 2, 3, 3, 3}, 24, 0},
        TgaCase{"origin top right", Tga(Spec(3, 2, 24, 2, 0x30), k3x2),
                {3, 3, 3, 2, 2, 2, 1, 1, 1, 6, 6, 6, 5, 5, 5, 4, 4, 4}, 24, 0},
        TgaCase{"origin bottom right", Tga(Spec(3, 2, 24, 2, 0x10), k3x2),
                {6, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1}, 24, 0},
        TgaCase{"grey origin bottom right", Tga(Spec(3, 2, 8, 3, 0x10), {1, 2, 3, 4, 5, 6}),
                {6, 5, 4, 3, 2, 1}, 8, 0},
        TgaCase{"16 bit run-length origin top right",
                Tga(Spec(2, 2, 16, 10, 0x30), {0x01, 1, 2, 3, 4, 0x81, 9, 9}), {3, 4, 1, 2, 9, 9, 9, 9},
                16, 0},
        TgaCase{"repeat packet", Tga(Spec(4, 1, 24, 10), {0x83, 1, 2, 3}),
                {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}, 24, 0},
        TgaCase{"raw packet", Tga(Spec(3, 1, 24, 10), {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
                {1, 2, 3, 4, 5, 6, 7, 8, 9}, 24, 0},
        TgaCase{"packets cross rows", Tga(Spec(2, 2, 24, 10), {0x82, 1, 1, 1, 0x00, 2, 2, 2}),
                {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2}, 24, 0},
        TgaCase{"run beyond the picture is cut", Tga(Spec(2, 1, 24, 10), {0xFF, 5, 5, 5}),
                {5, 5, 5, 5, 5, 5}, 24, 0},
        TgaCase{"grey raw", Tga(Spec(3, 1, 8, 3), {9, 8, 7}), {9, 8, 7}, 8, 0},
        TgaCase{"grey run-length", Tga(Spec(3, 1, 8, 11), {0x81, 4, 0x00, 6}), {4, 4, 6}, 8, 0},
        TgaCase{"mapped with palette", Tga(WithMap(Spec(2, 1, 8, 1), 2, 24), {0, 1}), {0, 1}, 8, 768},
        TgaCase{"mapped run-length", Tga(WithMap(Spec(2, 1, 8, 9), 1, 24), {0x81, 0}), {0, 0}, 8, 768},
        TgaCase{"palette of 32-bit entries skipped", Tga(WithMap(Spec(2, 1, 8, 1), 3, 32), {2, 1}),
                {2, 1}, 8, 0},
        TgaCase{"colour map of a true-colour file skipped",
                Tga(WithMap(Spec(2, 2, 24, 2), 4, 24), k2x2), k2x2, 24, 0},
        TgaCase{"image ID skipped", Tga(WithId(Spec(2, 2, 24, 2)), k2x2), k2x2, 24, 0},
        TgaCase{"16 bit raw", Tga(Spec(1, 2, 16, 2), {1, 2, 3, 4}), {1, 2, 3, 4}, 16, 0},
        TgaCase{"16 bit run-length", Tga(Spec(2, 1, 16, 10), {0x81, 7, 8}), {7, 8, 7, 8}, 16, 0},
        TgaCase{"32 bit gives nothing", Tga(Spec(1, 1, 32, 2), {1, 2, 3, 4}), {}, 32, 0},
        TgaCase{"unsupported type", Tga(Spec(1, 1, 24, 3), {1, 2, 3}), {}, 24, 0},
        TgaCase{"short raw data", Tga(Spec(2, 2, 24, 2), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), {}, 24, 0},
        TgaCase{"short run-length data", Tga(Spec(4, 1, 24, 10), {0x81, 1, 2, 3, 0x01, 4, 5, 6}), {},
                24, 0},
        TgaCase{"run without its pixel", Tga(Spec(4, 1, 24, 10), {0x83, 1, 2}), {}, 24, 0},
        TgaCase{"file ends in the colour map", Cut(Tga(WithMap(Spec(2, 1, 8, 1), 2, 24), {}), 22), {},
                8, 0},
        TgaCase{"no width", Tga(Spec(0, 5, 24, 2), {}), {}, 24, 0},
        TgaCase{"wider than accepted", Tga(Spec(20000, 1, 8, 11), Bytes(200, 0xFF)), {}, 8, 0},
        TgaCase{"run-length claims more than its bytes can give",
                Tga(Spec(8000, 8000, 24, 10), {0xFF, 1, 2, 3}), {}, 24, 0},
        TgaCase{"shorter than a header", Bytes{0, 0, 2, 0, 0}, {}, 24, 0}),
    [](const ::testing::TestParamInfo<TgaCase>& i) {
      std::string s;
      for (const char* p = i.param.what; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return s;
    });

TEST(TgaFile, MissingFileIsFalse) {
  CGraflibTga tga;
  EXPECT_FALSE(tga.Read("/nonexistent-z3d/picture.tga"));
  EXPECT_TRUE(tga.mPixels.empty());
}

TEST(Graflib, ColourOperations) {
  CGraflibTga rgb;
  const Bytes f = Tga(Spec(2, 2, 24, 2), k2x2);
  rgb.ReadBuffer(f.data(), f.size(), "c.tga");
  rgb.SwapRedBlue();
  EXPECT_EQ(rgb.mPixels, (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
  rgb.FlipVertical();
  EXPECT_EQ(rgb.mPixels, (Bytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));

  CGraflibTga alpha, small;
  const Bytes a = Tga(Spec(2, 2, 8, 3), {100, 101, 102, 103});
  const Bytes s = Tga(Spec(1, 2, 8, 3), {100, 101});
  alpha.ReadBuffer(a.data(), a.size(), "a.tga");
  small.ReadBuffer(s.data(), s.size(), "s.tga");
  EXPECT_FALSE(rgb.AddAlphaChannel(small));  // sizes differ
  EXPECT_EQ(rgb.mBitsPerPixel, 24);
  EXPECT_FALSE(rgb.AddAlphaChannel(rgb));  // not 8 bits
  ASSERT_TRUE(rgb.AddAlphaChannel(alpha));
  EXPECT_EQ(rgb.mBitsPerPixel, 32);
  EXPECT_EQ(rgb.mPixels,
            (Bytes{9, 8, 7, 100, 12, 11, 10, 101, 3, 2, 1, 102, 6, 5, 4, 103}));
}

struct PngCase {
  const char* what;
  Bytes file;
  bool ok;
  int channels, depth;
  Bytes pixels;
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.what; }

const Bytes kRgba2x2 = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4};
const png_color_16 kKey456 = {0, 4, 5, 6, 0};  // index, red, green, blue, grey
const png_color_16 kGrey9 = {0, 0, 0, 0, 9};

class PngRead : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngRead, GivesThePixels) {
  CGraflibPng png;
  const Bytes& f = GetParam().file;
  EXPECT_EQ(png.ReadBuffer(f.data(), f.size(), "p.png"), GetParam().ok);
  EXPECT_EQ(png.mPixels, GetParam().pixels);
  if (GetParam().ok) {
    EXPECT_EQ(png.mChannels, GetParam().channels);
    EXPECT_EQ(png.mBitDepth, GetParam().depth);
    EXPECT_EQ(png.mPixWidth, 2);
    EXPECT_EQ(png.mPixHeight, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngRead,
    ::testing::Values(
        PngCase{"rgba", z3dtest::Png(2, 2, PNG_COLOR_TYPE_RGBA, 8, kRgba2x2), true, 4, 8, kRgba2x2},
        PngCase{"interlaced rgba", z3dtest::Png(2, 2, PNG_COLOR_TYPE_RGBA, 8, kRgba2x2, true), true,
                4, 8, kRgba2x2},
        PngCase{"rgb", z3dtest::Png(2, 2, PNG_COLOR_TYPE_RGB, 8, k2x2), true, 3, 8, k2x2},
        PngCase{"16 bit grey", z3dtest::Png(2, 2, PNG_COLOR_TYPE_GRAY, 16, {0, 1, 0, 2, 0, 3, 0, 4}),
                true, 1, 16, {0, 1, 0, 2, 0, 3, 0, 4}},
        PngCase{"4 bit grey packs its rows",
                z3dtest::Png(2, 2, PNG_COLOR_TYPE_GRAY, 4, {0xAB, 0xCD}), true, 1, 4, {0xAB, 0xCD}},
        PngCase{"palette", z3dtest::Png(2, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 1, 0}, false,
                                        {{255, 0, 0}, {0, 0, 255}}),
                true, 1, 8, {0, 1, 1, 0}},
        // A transparent colour becomes an alpha channel: 0 there, opaque elsewhere.
        PngCase{"rgb with a transparent colour",
                z3dtest::Png(2, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 4, 5, 6, 7, 8, 9}, false, {},
                             &kKey456),
                true, 4, 8, {1, 2, 3, 255, 4, 5, 6, 0, 4, 5, 6, 0, 7, 8, 9, 255}},
        PngCase{"grey with a transparent colour",
                z3dtest::Png(2, 2, PNG_COLOR_TYPE_GRAY, 8, {7, 9, 9, 7}, false, {}, &kGrey9), true, 2, 8,
                {7, 255, 9, 0, 9, 0, 7, 255}},
        PngCase{"4 bit grey with a transparent colour widens to 8 bits",
                z3dtest::Png(2, 2, PNG_COLOR_TYPE_GRAY, 4, {0x9A, 0xA9}, false, {}, &kGrey9), true, 2, 8,
                {0x99, 0, 0xAA, 255, 0xAA, 255, 0x99, 0}},
        PngCase{"16 bit rgb with a transparent colour",
                z3dtest::Png(2, 2, PNG_COLOR_TYPE_RGB, 16,
                             {0, 4, 0, 5, 0, 6, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 4, 0, 5, 0, 6},
                             false, {}, &kKey456),
                true, 4, 16,
                {0, 4, 0, 5, 0, 6, 0, 0, 0, 1, 0, 1, 0, 1, 255, 255,
                 0, 1, 0, 1, 0, 1, 255, 255, 0, 4, 0, 5, 0, 6, 0, 0}},
        PngCase{"cut short", Cut(z3dtest::Png(2, 2, PNG_COLOR_TYPE_RGBA, 8, kRgba2x2), 40), false, 0,
                0, {}},
        PngCase{"not a PNG", Bytes(64, 'x'), false, 0, 0, {}},
        PngCase{"empty", Bytes(), false, 0, 0, {}}),
    [](const ::testing::TestParamInfo<PngCase>& i) {
      std::string s;
      for (const char* p = i.param.what; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return s;
    });

// The tests run with an allocation ceiling far below the announced length, so a reader that lets
// libpng allocate the chunk dies here.
TEST(PngFile, AChunkAnnouncingGigabytesIsNotAllocated) {
  CGraflibPng png;
  const Bytes file = testpng::PngAnnouncingAHugeChunk();
  EXPECT_FALSE(png.ReadBuffer(file.data(), file.size(), "huge-chunk.png"));
  EXPECT_TRUE(png.mPixels.empty());
}

TEST(PngFile, TooLargeAndMissing) {
  CGraflibPng png;
  const Bytes wide = z3dtest::Png(20000, 1, PNG_COLOR_TYPE_GRAY, 8, Bytes(20000, 7));
  EXPECT_FALSE(png.ReadBuffer(wide.data(), wide.size(), "wide.png"));
  EXPECT_TRUE(png.mPixels.empty());
  try {
    png.Read("/nonexistent-z3d/picture.png");
    ADD_FAILURE() << "no exception";
  } catch (const z3d::CGraflibException& e) {
    EXPECT_EQ(e.mCode, 2);
    EXPECT_EQ(e.mFile, "/nonexistent-z3d/picture.png");
  }
}

}  // namespace
