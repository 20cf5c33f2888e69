// Writes the seed pictures of the picture fuzz targets into the folder given as argv[1]: TGA, JPEG
// and ".c32" files made by the system's own writers or the fixture writers, PNG files made with
// libpng. A folder whose path names one format ("pictures_tga_fuzz") gets only that format.
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "base/GraflibJpeg.h"
#include "base/GraflibTga.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"

using picfix::Bytes;

namespace {

bool Wants(const std::string& dir, const char* format) {
  bool any = false;
  // First finds out whether the path names any format at all. "pictures_tga_fuzz" then wants only
  // "tga", while a folder such as "seeds" names none and wants all four.
  for (const char* f : {"tga", "png", "jpeg", "c32"})
    if (dir.find(std::string("pictures_") + f + "_fuzz") != std::string::npos) any = true;
  return !any || dir.find(std::string("pictures_") + format + "_fuzz") != std::string::npos;
}

bool Tga(const std::string& dir) {
  Bytes px = picfix::Pattern(16, 8, 3);
  // 48 bytes are the first row, 16 pixels of 3 bytes, so the run-length writer has equal pixels to
  // pack.
  for (size_t i = 0; i < 48; ++i) px[i] = 9;  // a run
  CGraflibTga pic;
  // The picture only borrows the vector's buffer. The pointer is taken back after writing, so that
  // the vector stays its sole owner.
  pic.mData = px.data();
  pic.mWidth = 16;
  pic.mHeight = 8;
  pic.mBits = 24;
  bool ok = pic.Write((dir + "/rle24.tga").c_str()) > 0;
  pic.mData = nullptr;
  picfix::TgaSpec s;
  s.width = 16;
  s.height = 8;
  // Within one format the first failure skips the remaining files.
  ok = ok && testsupport::WriteFile(dir + "/raw24.tga", picfix::TgaFile(s, Bytes(), px));
  Bytes grey = picfix::Pattern(16, 8, 1);
  s.imageType = 11;
  s.depth = 8;
  s.descriptor = 0;
  ok = ok && testsupport::WriteFile(dir + "/grey.tga", picfix::TgaFile(s, Bytes(), picfix::TgaPackets(grey, 16, 8, 1, true)));
  // The spec is reused, so the depth of 8 and the descriptor of 0 carry over from the grey
  // picture. The grey bytes now serve as indices, and with 256 map entries every byte value has a
  // colour.
  s.imageType = 1;
  s.colorMapType = 1;
  s.mapLength = 256;
  s.mapEntrySize = 24;
  s.idLength = 3;
  ok = ok && testsupport::WriteFile(dir + "/cmap.tga", picfix::TgaFile(s, picfix::Pattern(256, 1, 3), grey));
  // A fresh spec, free of the colour map and id length set above.
  picfix::TgaSpec s16;
  s16.width = 16;
  s16.height = 8;
  s16.imageType = 10;
  s16.depth = 16;
  ok = ok && testsupport::WriteFile(dir + "/rle16.tga",
                                picfix::TgaFile(s16, Bytes(), picfix::TgaPackets(picfix::Pattern(16, 8, 2), 16, 8, 2, false)));
  return ok;
}

bool Png(const std::string& dir) {
  bool ok = picfix::WritePng(dir + "/rgb.png", 8, 4, PNG_COLOR_TYPE_RGB, 8, picfix::Pattern(8, 4, 3));
  ok = ok && picfix::WritePng(dir + "/rgba.png", 8, 4, PNG_COLOR_TYPE_RGBA, 8, picfix::Pattern(8, 4, 4), Bytes(), Bytes(), true);
  // Eight pixels of one bit fill one byte per row, so four bytes make four rows.
  ok = ok && picfix::WritePng(dir + "/grey1.png", 8, 4, PNG_COLOR_TYPE_GRAY, 1, Bytes{0xA5, 0x5A, 0xFF, 0x00});
  ok = ok && picfix::WritePng(dir + "/ga16.png", 4, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 16, picfix::Pattern(4, 2, 4));
  Bytes palette = picfix::Pattern(4, 1, 3);
  // Eight pixels of two bits take two bytes per row; 0x1B holds the indices 0 1 2 3 and 0xE4 the
  // same backwards, so each palette entry is used.
  ok = ok && picfix::WritePng(dir + "/palette.png", 8, 2, PNG_COLOR_TYPE_PALETTE, 2, Bytes{0x1B, 0xE4, 0x00, 0xFF}, palette,
                              Bytes{0, 128});
  return ok;
}

bool Jpeg(const std::string& dir) {
  Bytes px = picfix::Pattern(16, 16, 3);
  CGraflibJpeg pic;
  pic.mData = px.data();
  pic.mWidth = 16;
  pic.mHeight = 16;
  pic.mBits = 24;
  bool ok = true;
  try {
    // This writer reports failure by throwing, which is turned into the same false the other
    // formats return.
    pic.Write((dir + "/colour.jpg").c_str());
  } catch (const CGraflibException&) {
    ok = false;
  }
  pic.mData = nullptr;
  ok = ok && picfix::WriteJpeg(dir + "/grey.jpg", 9, 5, 1, picfix::Pattern(9, 5, 1), 60);
  return ok;
}

bool C32(const std::string& dir) {
  Bytes px = picfix::Pattern(8, 4, 4);
  // Four equal pixels of 4 bytes give the packer a run.
  for (size_t i = 0; i < 16; ++i) px[i] = 3;
  return testsupport::WriteFile(dir + "/pic.c32", picfix::C32File(8, 4, picfix::C32Packets(px, 8, 4)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  // The result is not looked at: an existing folder is fine, and a folder that could not be made
  // shows up as failed writes.
  mkdir(dir.c_str(), 0755);
  bool ok = true;
  // The writer stands before "&& ok", so a failure in one format does not keep the next ones from
  // being written.
  if (Wants(dir, "tga")) ok = Tga(dir) && ok;
  if (Wants(dir, "png")) ok = Png(dir) && ok;
  if (Wants(dir, "jpeg")) ok = Jpeg(dir) && ok;
  if (Wants(dir, "c32")) ok = C32(dir) && ok;
  if (!ok) std::fprintf(stderr, "could not write every seed into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
