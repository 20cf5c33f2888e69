/*
 * Writes small TGA, PNG, JPEG and C32 pictures into a temporary folder, reads them back and
 * compares the pixels byte by byte. The loader tests go through Load, which calls ReadGraficsFile
 * with the standard output captured, so that the message for a missing picture can be checked
 * along with the result. Expected pixels come from a known pattern or, for JPEG, from a separate
 * plain decode. The C32 tests build packets by hand and also use the reader class directly, first
 * with good files and then with damaged ones that must give null.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/GraficsLoader.h"
#include "tests/pictures/PictureTest.h"

using picfix::Bytes;

namespace {

// A 3 x 2 24-bit TGA stored bottom row first, with its pixels top row first (blue, green, red).
Bytes Tga24(const Bytes& topBgr) {
  // Descriptor 0 puts the origin of a TGA at the bottom left, so the rows are flipped before they
  // are written. A reader that returns the top row first therefore has to give back exactly
  // topBgr.
  picfix::TgaSpec s;
  s.width = 3;
  s.height = 2;
  s.descriptor = 0;
  return picfix::TgaFile(s, Bytes(), picfix::FlipRows(topBgr, 3, 2, 3));
}

// Owns the pixel buffer and frees it with delete[], so a copy would free the same buffer twice;
// tests pass it by pointer. Width and height start at -1, which shows whether a failed load wrote
// to them.
struct Loaded {
  unsigned char* p = nullptr;
  int32_t w = -1, h = -1;
  std::string out;  // what the loader wrote to the standard output
  ~Loaded() { delete[] p; }
  Bytes Get(size_t n) const { return pictest::Buffer(p, n); }
};

// Use a fresh Loaded for each call: p is overwritten without freeing an earlier picture. The flush
// puts text still held in the stdio buffer into the capture before it is fetched.
void Load(const std::string& name, int32_t bits, Loaded* l) {
  testing::internal::CaptureStdout();
  l->p = CGraficsLoader::ReadGraficsFile(name.c_str(), &l->w, &l->h, bits);
  std::fflush(stdout);
  l->out = testing::internal::GetCapturedStdout();
}

// The tests append the full path and a newline to this text, so the whole line is compared.
const char kNotFound[] = "***** CGraficsLoader::ReadGraficsFile FILE NOT FOUND: ";

}  // namespace

TEST(GraficsLoader, TheFileNameChoosesTheReader) {
  testsupport::TempDir dir;
  const Bytes top = picfix::Pattern(3, 2, 3, 3);
  const Bytes tga = Tga24(top);
  // A folder whose own name contains ".tga", for the case that a search through the whole path
  // would choose the wrong reader.
  ASSERT_EQ(mkdir(dir.File("maps.tga").c_str(), 0700), 0);
  Bytes png;
  {
    std::string p = dir.File("tmp.png");
    // The pattern is taken as blue, green, red while a PNG stores red, green, blue, so it is
    // swapped here. Both formats then have to load as the same bytes in top.
    ASSERT_TRUE(picfix::WritePng(p, 3, 2, PNG_COLOR_TYPE_RGB, 8, pictest::SwapRB(top, 3)));
    png = testsupport::ReadBytes(p);
  }
  // Null bytes mean that no file is written. The pic.bmp case does write a file, so its failure
  // comes from the name and not from a missing file.
  struct Case {
    const char* name;
    const Bytes* bytes;
    bool found;
  } cases[] = {
      {"pic.tga", &tga, true},        {"PIC.TGA", &tga, true},
      {"pic.TgA", &tga, true},        {"both.tga.jpg", &tga, true},  // ".tga" is tested first
      {"maps.tga/pic.png", &png, true},  // only the file name decides
      {"pic.bmp", &tga, false},       {"none.png", nullptr, false},
  };
  for (const Case& c : cases) {
    std::string path = dir.File(c.name);
    if (c.bytes) {
      ASSERT_TRUE(testsupport::WriteFile(path, *c.bytes));
    }
    Loaded l;
    Load(path, 24, &l);
    if (c.found) {
      ASSERT_NE(l.p, nullptr) << c.name;
      EXPECT_EQ(l.w, 3);
      EXPECT_EQ(l.h, 2);
      // 18 bytes are 3 x 2 pixels of 3 bytes.
      EXPECT_EQ(l.Get(18), top) << c.name;  // blue, green, red, top row first
      EXPECT_EQ(l.out.find(kNotFound), std::string::npos);
    } else {
      EXPECT_EQ(l.p, nullptr) << c.name;
      EXPECT_NE(l.out.find(kNotFound + path + "\n"), std::string::npos) << c.name;
      // A refused name leaves the caller's width at its starting value.
      EXPECT_EQ(l.w, -1);
    }
  }
}

// The one rule from a file name to a picture kind, which the model textures use too.
TEST(GraficsLoader, KindOfName) {
  // The table fixes three rules: the ending may stand anywhere in the file name (a.tga.bak is a
  // TGA), TGA wins over JPG in either order, and a backslash ends the folder part just as a slash
  // does. Null and empty names give GRAFICS_NONE.
  struct Case {
    const char* name;
    EGraficsKind kind;
  } cases[] = {
      {"pic.tga", GRAFICS_TGA},         {"PIC.JPG", GRAFICS_JPG},          {"pic.Png", GRAFICS_PNG},
      {"tex.c32", GRAFICS_C32},         {"both.jpg.tga", GRAFICS_TGA},     {"a.tga.bak", GRAFICS_TGA},
      {"maps.tga\\pic.png", GRAFICS_PNG}, {"maps.tga/pic", GRAFICS_NONE},    {"pic.bmp", GRAFICS_NONE},
      {"", GRAFICS_NONE},               {nullptr, GRAFICS_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(CGraficsLoader::KindOfName(c.name), c.kind) << (c.name ? c.name : "null");
}

TEST(GraficsLoader, BytesPerPixelFollowTheBitsAskedFor) {
  testsupport::TempDir dir;
  std::string grey = dir.File("grey.jpg"), colour = dir.File("colour.jpg"), tga = dir.File("t.tga");
  Bytes g(3 * 2, 0);
  for (size_t i = 0; i < g.size(); ++i) g[i] = static_cast<unsigned char>(60 + i * 10);
  ASSERT_TRUE(picfix::WriteJpeg(grey, 3, 2, 1, g));
  Bytes c = picfix::Pattern(3, 2, 3);
  ASSERT_TRUE(picfix::WriteJpeg(colour, 3, 2, 3, c));
  int w, h, n;
  // JPEG loses detail, so the loaded pixels are compared with a plain decode of the same file and
  // not with the bytes that were written.
  Bytes bareGrey = picfix::DecodeJpegBare(grey, &w, &h, &n);
  Bytes bareColour = picfix::DecodeJpegBare(colour, &w, &h, &n);

  Loaded g24;
  Load(grey, 24, &g24);
  ASSERT_NE(g24.p, nullptr);
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(g24.Get(18).at(i * 3 + 1), bareGrey[i]) << "grey JPEG as 24 bits: three equal bytes";
  // Swapping the first and third byte of every pixel changes nothing, so those two are equal; the
  // loop above has compared the middle one with the plain decode.
  EXPECT_EQ(g24.Get(18), pictest::SwapRB(g24.Get(18), 3));
  Loaded c24;
  Load(colour, 24, &c24);
  EXPECT_EQ(c24.Get(18), bareColour);  // red, green, blue
  Loaded c8;
  Load(colour, 8, &c8);
  // With 8 bits a colour JPEG gives one byte per pixel, the red one: offsets 0, 3, 6 and so on of
  // the plain decode, with no mixing of the three colours.
  EXPECT_EQ(c8.Get(6), (Bytes{bareColour[0], bareColour[3], bareColour[6], bareColour[9],
                              bareColour[12], bareColour[15]}));

  // A 24-bit TGA: blue, green, red with the top row first; swap and flip give red, green, blue with
  // the bottom row first.
  const Bytes top = picfix::Pattern(3, 2, 3, 9);
  ASSERT_TRUE(testsupport::WriteFile(tga, Tga24(top)));
  Loaded t;
  Load(tga, 24, &t);
  ASSERT_NE(t.p, nullptr);
  EXPECT_EQ(t.Get(18), top);
  // The first flag swaps red and blue, the second flips the rows; both work in place on the loaded
  // buffer.
  CGraficsLoader::PostProcess(t.p, 3, 2, true, true, 24);
  EXPECT_EQ(t.Get(18), picfix::FlipRows(pictest::SwapRB(top, 3), 3, 2, 3));
  Loaded t8;
  Load(tga, 8, &t8);  // a 24-bit file is no 8-bit picture
  EXPECT_EQ(t8.p, nullptr);

  Bytes eight = {1, 2, 3, 4, 5, 6};
  // One byte per pixel has no colours to swap, so the swap flag alone leaves the picture as it is.
  // With the flip flag, the rows 1 2 3 and 4 5 6 change places.
  CGraficsLoader::PostProcess(eight.data(), 3, 2, true, false, 8);
  EXPECT_EQ(eight, (Bytes{1, 2, 3, 4, 5, 6}));
  CGraficsLoader::PostProcess(eight.data(), 3, 2, true, true, 8);
  EXPECT_EQ(eight, (Bytes{4, 5, 6, 1, 2, 3}));
}

TEST(C32, RunAndRawRowsDecode) {
  testsupport::TempDir dir;
  std::string path = dir.File("pic.c32");
  const Bytes P = {1, 2, 3, 4}, Q = {5, 6, 7, 8}, R = {9, 10, 11, 12};
  // The top bit marks a run and the low bits hold the count less one: 0x81 repeats P for two
  // pixels and fills the first row. 0x01 announces two raw pixels, Q and R, which fill the second.
  Bytes packets = {0x81};
  packets.insert(packets.end(), P.begin(), P.end());
  packets.push_back(0x01);
  packets.insert(packets.end(), Q.begin(), Q.end());
  packets.insert(packets.end(), R.begin(), R.end());
  ASSERT_TRUE(testsupport::WriteFile(path, picfix::C32File(2, 2, packets)));
  Loaded l;
  Load(path, 24, &l);
  ASSERT_NE(l.p, nullptr);
  EXPECT_EQ(l.w, 2);
  EXPECT_EQ(l.h, 2);
  // C32 gives four bytes per pixel although 24 bits were asked for, so 2 x 2 pixels are 16 bytes.
  EXPECT_EQ(l.Get(16), (Bytes{1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  // A count of seven bits reaches 128 pixels at most, so a row of 130 needs more than one packet.
  Bytes px = picfix::Pattern(130, 3, 4);
  // 200 bytes are the first 50 pixels of the first row, made equal so that they can be packed as a
  // run.
  for (int i = 0; i < 200; ++i) px[i] = 7;  // runs and raw packets
  ASSERT_TRUE(testsupport::WriteFile(path, picfix::C32File(130, 3, picfix::C32Packets(px, 130, 3))));
  CGraphicsC32 reader;
  int32_t w = 0, h = 0;
  std::unique_ptr<unsigned char[]> got(reader.ReadPixels(path.c_str(), &w, &h));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(pictest::Buffer(got.get(), px.size()), px);
  // After a read the reader no longer holds on to its packet buffer.
  EXPECT_EQ(reader.mPackets, nullptr);
}

TEST(C32, MalformedFilesGiveNull) {
  testsupport::TempDir dir;
  std::string path = dir.File("bad.c32");
  const Bytes run = {0x81, 1, 2, 3, 4};
  // Two runs of two pixels fill a 2 x 2 picture exactly. In the cases that use twoRows the packets
  // are therefore sound, and it is the header that has to be refused.
  Bytes twoRows = run;
  twoRows.insert(twoRows.end(), run.begin(), run.end());
  // Some cases in numbers: 0x83 asks for four pixels in a row of two, and the raw packet promises
  // eight bytes but has six. 60000 x 60000 pixels of four bytes are 14,400,000,000 bytes, beyond
  // 32 bits; 2000 x 2000 need only 16,000,000, yet ten bytes of packets cannot fill them.
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"short header", Bytes(20, 0)},
      {"negative packet length", picfix::C32File(2, 2, twoRows, -5)},
      {"packet length beyond the file", picfix::C32File(2, 2, twoRows, 1000)},
      {"packet across the row end", picfix::C32File(2, 2, Bytes{0x83, 1, 2, 3, 4})},
      {"data ends early", picfix::C32File(2, 2, run)},
      {"raw pixel cut off", picfix::C32File(2, 1, Bytes{0x01, 1, 2, 3, 4, 5, 6})},
      {"zero width", picfix::C32File(0, 2, twoRows)},
      {"negative height", picfix::C32File(2, -2, twoRows)},
      {"huge picture from few packets", picfix::C32File(60000, 60000, twoRows)},
      {"large picture from few packets", picfix::C32File(2000, 2000, twoRows)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testsupport::WriteFile(path, c.file));
    CGraphicsC32 reader;
    int32_t w = -1, h = -1;
    EXPECT_EQ(reader.ReadPixels(path.c_str(), &w, &h), nullptr) << c.what;
    // The width is handed out only when the picture was read, so a caller never sees the size of a
    // refused one.
    EXPECT_EQ(w, -1) << c.what;
  }
  CGraphicsC32 reader;
  EXPECT_FALSE(reader.Load(dir.File("missing.c32").c_str()));
}
