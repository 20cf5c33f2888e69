// Fixture writers: TGA files byte by byte, PNG files through libpng, and the three files of a
// font (picture, alpha picture, 4096-byte glyph rectangle file).
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace z3dtest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, int v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

struct STgaSpec {
  int width = 0;
  int height = 0;
  int bits = 24;
  int type = 2;                 // 1 mapped, 2 true colour, 3 grey; +8 run-length
  uint8_t descriptor = 0x20;    // 0x20: first row is the top row
  Bytes id;                     // image ID field
  int mapType = 0;
  int mapEntries = 0;
  int mapEntryBits = 0;
  Bytes map;                    // colour map bytes
};

// The header, ID, colour map and the given pixel bytes (raw or run-length packets as they are).
inline Bytes Tga(const STgaSpec& s, const Bytes& data) {
  Bytes b;
  b.push_back(static_cast<uint8_t>(s.id.size()));
  b.push_back(static_cast<uint8_t>(s.mapType));
  b.push_back(static_cast<uint8_t>(s.type));
  Put16(b, 0);
  Put16(b, s.mapEntries);
  b.push_back(static_cast<uint8_t>(s.mapEntryBits));
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, s.width);
  Put16(b, s.height);
  b.push_back(static_cast<uint8_t>(s.bits));
  b.push_back(s.descriptor);
  b.insert(b.end(), s.id.begin(), s.id.end());
  b.insert(b.end(), s.map.begin(), s.map.end());
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A 24-bit TGA (top row first) from RGB pixels given as 0xRRGGBB, stored as B, G, R.
inline Bytes TgaRgb(int w, int h, const std::vector<uint32_t>& rgb) {
  Bytes data;
  for (uint32_t p : rgb) {
    data.push_back(static_cast<uint8_t>(p & 0xFF));
    data.push_back(static_cast<uint8_t>((p >> 8) & 0xFF));
    data.push_back(static_cast<uint8_t>((p >> 16) & 0xFF));
  }
  STgaSpec s;
  s.width = w;
  s.height = h;
  return Tga(s, data);
}

// An 8-bit grey TGA (top row first).
inline Bytes TgaGrey(int w, int h, const Bytes& grey) {
  STgaSpec s;
  s.width = w;
  s.height = h;
  s.bits = 8;
  s.type = 3;
  return Tga(s, grey);
}

// A PNG of the given colour type and depth from packed rows; interlaced when asked; with a
// transparent colour (tRNS) when one is given.
inline Bytes Png(int w, int h, int colorType, int bitDepth, const Bytes& rows, bool interlace = false,
                 const std::vector<png_color>& palette = {},
                 const png_color_16* transparent = nullptr) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep d, png_size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), d, d + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, bitDepth, colorType,
               interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty())
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (transparent) png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(transparent));
  const size_t rowBytes = rows.size() / static_cast<size_t>(h);
  std::vector<png_bytep> ptrs(h);
  for (int y = 0; y < h; ++y) ptrs[y] = const_cast<png_bytep>(rows.data() + rowBytes * y);
  png_set_rows(png, info, ptrs.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

inline void WriteFile(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              static_cast<std::streamsize>(b.size()));
}

// A generated font: glyph c lies in cell (c % 16, c / 16) of a 16 x 16 grid of 8 x 8 cells in a
// 128 x 128 picture, `width(c)` pixels wide from the cell's left edge and `height` high, opaque
// inside its rectangle and transparent elsewhere. The picture is white.
struct SFontSpec {
  std::function<int(int)> width = [](int c) { return 3 + c % 4; };
  int height = 8;
  size_t rectBytes = 4096;  // the glyph file may be cut short
};

inline int GlyphX0(int c) { return (c % 16) * 8; }
inline int GlyphY0(int c) { return (c / 16) * 8; }

// Writes folder/name.tga, folder/A_name.tga and folder/R_name.bin.
inline void WriteFont(const std::string& folder, const std::string& name,
                      const SFontSpec& spec = SFontSpec()) {
  const int size = 128;
  std::vector<uint32_t> white(size * size, 0xFFFFFF);
  WriteFile(folder + "/" + name + ".tga", TgaRgb(size, size, white));
  Bytes alpha(size * size, 0);
  Bytes rects;
  for (int c = 0; c < 256; ++c) {
    const int x0 = GlyphX0(c), y0 = GlyphY0(c);
    const int x1 = x0 + spec.width(c), y1 = y0 + spec.height;
    for (int y = y0; y < y1 && y < size; ++y)
      for (int x = x0; x < x1 && x < size; ++x) alpha[y * size + x] = 255;
    for (int v : {x0, y0, x1, y1})
      for (int k = 0; k < 4; ++k) rects.push_back(static_cast<uint8_t>((v >> (8 * k)) & 0xFF));
  }
  WriteFile(folder + "/A_" + name + ".tga", TgaGrey(size, size, alpha));
  rects.resize(spec.rectBytes);
  WriteFile(folder + "/R_" + name + ".bin", rects);
}

}  // namespace z3dtest
