// Output folder, picture writers and the Windows-1252 conversion of the generator.
#include "tools/datagen/DataGen.h"

#include "base/Graflib.h"
#include "base/GraflibJpeg.h"
#include "base/GraflibTga.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace datagen {

// Creates the folders one level at a time, because mkdir makes only the last part of a path. With
// root "out", "a/b/c.bin" creates out/a, then out/a/b, and returns out/a/b/c.bin. The root itself
// is not created here and must exist before a folder can be made in it.
std::string COutput::Path(const std::string& rel) const {
  std::string path = mRoot;
  size_t start = 0;
  for (;;) {
    size_t slash = rel.find('/', start);
    if (slash == std::string::npos) break;
    path += "/" + rel.substr(start, slash - start);
    // An existing folder is the normal case, as many files share one.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
      throw SDataGenError("cannot create folder " + path + ": " + std::strerror(errno));
    start = slash + 1;
  }
  return path + "/" + rel.substr(start);
}

void COutput::WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes) const {
  const std::string path = Path(rel);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state in which write does nothing, so this test
  // covers the open as well.
  if (!f) throw SDataGenError("cannot write " + path);
}

// The bytes go out unchanged in binary mode, so CR LF and Windows-1252 characters in the text are
// kept.
void COutput::WriteText(const std::string& rel, const std::string& text) const {
  WriteBytes(rel, std::vector<uint8_t>(text.begin(), text.end()));
}

void WritePng(const COutput& out, const std::string& rel, const SPicture& p) {
  const std::string path = out.Path(rel);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw SDataGenError("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, which then returns nonzero and enters
  // the cleanup. The null tests must come first, since png_jmpbuf needs a valid structure. f, png
  // and info are not changed after this point, so their values still hold after a jump.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    throw SDataGenError("cannot encode " + path);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < p.height; ++y) png_write_row(png, const_cast<png_bytep>(p.At(0, y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show only here.
  if (std::fclose(f) != 0) throw SDataGenError("cannot write " + path);
}

namespace {

// Hands a picture buffer to the TGA writer of the base library, which writes the bytes as they
// stand (blue, green, red for colour pictures).
void WriteTga(const std::string& path, std::vector<uint8_t>& pixels, int w, int h, int bits) {
  CGraflibTga tga;
  tga.mData = pixels.data();
  tga.mWidth = w;
  tga.mHeight = h;
  tga.mBits = bits;
  // The result is kept until the pointer has been cleared, so that a throw also finds the record
  // without the buffer.
  const int32_t n = tga.Write(path.c_str());
  tga.mData = nullptr;  // the record never owned the buffer
  if (n <= 0) throw SDataGenError("cannot write " + path);
}

}  // namespace

// Swaps red and blue, because WriteTga does not reorder bytes: the pixel 255, 240, 200 is stored
// as 200, 240, 255.
void WriteTgaRgb(const COutput& out, const std::string& rel, const SPicture& p) {
  std::vector<uint8_t> bgr(static_cast<size_t>(p.width) * p.height * 3);
  for (size_t i = 0, n = static_cast<size_t>(p.width) * p.height; i < n; ++i) {
    bgr[i * 3 + 0] = p.rgba[i * 4 + 2];
    bgr[i * 3 + 1] = p.rgba[i * 4 + 1];
    bgr[i * 3 + 2] = p.rgba[i * 4 + 0];
  }
  WriteTga(out.Path(rel), bgr, p.width, p.height, 24);
}

// Takes every fourth byte, giving one byte per pixel; the colours of the picture have no effect.
void WriteTgaAlpha(const COutput& out, const std::string& rel, const SPicture& p) {
  std::vector<uint8_t> grey(static_cast<size_t>(p.width) * p.height);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = p.rgba[i * 4 + 3];
  WriteTga(out.Path(rel), grey, p.width, p.height, 8);
}

// Keeps the order red, green, blue, unlike the TGA writer, and drops alpha without blending, so
// transparent pixels show their stored colour.
void WriteJpeg(const COutput& out, const std::string& rel, const SPicture& p, int quality) {
  std::vector<uint8_t> rgb(static_cast<size_t>(p.width) * p.height * 3);
  for (size_t i = 0, n = static_cast<size_t>(p.width) * p.height; i < n; ++i)
    std::memcpy(&rgb[i * 3], &p.rgba[i * 4], 3);
  const std::string path = out.Path(rel);
  CGraphicsJpeg jpeg;
  if (!jpeg.WriteFile(path.c_str(), p.width, p.height, rgb.data(), quality))
    throw SDataGenError("cannot write " + path);
}

// Only 0x80 to 0x9F need the table; elsewhere the byte equals its code point. 0x80 gives 0x20AC
// and 0x81 gives 0, but byte 0 also gives 0.
uint32_t Cp1252ToUnicode(uint8_t b) {
  static const uint16_t k80[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                   0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  if (b >= 0x80 && b < 0xA0) return k80[b - 0x80];
  return b;
}

// Decodes one code point per round and looks for its byte. The euro sign E2 82 AC starts as 2,
// becomes 0x82, then 0x20AC, which the table search turns into byte 0x80.
std::string Cp1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = c;
    size_t n = 1;
    if (c >= 0xF0) { cp = c & 0x07; n = 4; }
    else if (c >= 0xE0) { cp = c & 0x0F; n = 3; }
    else if (c >= 0xC0) { cp = c & 0x1F; n = 2; }
    // Each following byte adds six bits; the bound on i + k keeps a sequence cut off at the end
    // from reading past the text.
    for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    // These ranges have the same values in both character sets, so no search is needed.
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
      out += static_cast<char>(cp);
      continue;
    }
    // Stays '?' for a character that Windows-1252 lacks, so each decoded code point yields exactly
    // one byte.
    char mapped = '?';
    for (int b = 0x80; b < 0xA0; ++b)
      if (Cp1252ToUnicode(static_cast<uint8_t>(b)) == cp && cp != 0) mapped = static_cast<char>(b);
    out += mapped;
  }
  return out;
}

}  // namespace datagen
