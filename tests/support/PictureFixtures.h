// Fixture pictures for the tests of the picture readers and of what draws them, the fuzz seeds and the
// benchmark: TGA and ".c32" bytes built by hand, PNG and JPEG files written with libpng and libjpeg
// directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace picfix {

typedef std::vector<unsigned char> Bytes;

// A picture of w x h pixels of c bytes whose bytes follow a fixed pattern (seed changes it).
Bytes Pattern(int w, int h, int c, unsigned seed = 1);

// TGA bytes: the 18-byte header, then id bytes, colour map bytes and data as given.
struct TgaSpec {
  int idLength = 0;
  int colorMapType = 0;
  int imageType = 2;
  int mapFirst = 0;
  int mapLength = 0;
  int mapEntrySize = 0;
  int width = 0;
  int height = 0;
  int depth = 24;
  int descriptor = 0x20;
};
Bytes TgaFile(const TgaSpec& spec, const Bytes& map, const Bytes& data);
// Run-length packets of pixels of bpp bytes, row by row: at most 128 pixels, runs where two or more
// pixels are equal; rowCross lets packets continue into the next row.
Bytes TgaPackets(const Bytes& pixels, int w, int h, int bpp, bool rowCross);
// Rows in the opposite order.
Bytes FlipRows(const Bytes& pixels, int w, int h, int bpp);

// ".c32" bytes: header with width, height and the packet length (-1: that of packets), then
// the packets.
Bytes C32File(int32_t w, int32_t h, const Bytes& packets, int32_t compSize = -1);
// Run-length ".c32" packets of 4-byte pixels, each row starting a new packet.
Bytes C32Packets(const Bytes& pixels, int w, int h);

// A PNG written with libpng: colorType and bitDepth as libpng takes them; rows packed as libpng
// expects for that depth (16-bit samples big-endian). palette: RGB triples; trns: alpha per entry of
// a palette picture, or the transparent colour (grey, or red, green, blue) of a grey or RGB picture.
bool WritePng(const std::string& path, int w, int h, int colorType, int bitDepth, const Bytes& rows,
              const Bytes& palette = Bytes(), const Bytes& trns = Bytes(), bool interlace = false);
// A JPEG written with libjpeg: components 1 (grey), 3 (RGB) or 4 (CMYK).
bool WriteJpeg(const std::string& path, int w, int h, int components, const Bytes& pixels,
               int quality = 95);
Bytes JpegBytes(int w, int h, int components, const Bytes& pixels, int quality = 95);
// A JPEG of w x h pixels decoded with bare libjpeg from a file; empty on failure.
Bytes DecodeJpegBare(const std::string& path, int* w, int* h, int* components);

}  // namespace picfix
