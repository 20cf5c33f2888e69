/*
 * Turns raw pixels into picture files in memory or on disk, and decodes a JPEG back into pixels.
 * TGA and ".c32" bytes are put together by hand, low byte first, and share one run-length packer
 * whose output the caller passes on to the function that adds the header. Header values are
 * written as given, without checks, so broken files can be built as well. PNG and JPEG go through
 * their libraries, which report errors by a long jump; those functions therefore set a jump point
 * first and release their resources there.
 */
#include "tests/support/PictureFixtures.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "tests/support/TempFiles.h"

namespace picfix {

namespace {
// Low byte first, higher bits dropped: 0x0123 gives 23 01.
void Put16(Bytes& b, int v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(Bytes& b, int32_t v) {
  // Unsigned, so that shifting a negative value is well defined: -2 gives FE FF FF FF.
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}
}  // namespace

Bytes Pattern(int w, int h, int c, unsigned seed) {
  Bytes b(static_cast<size_t>(w) * h * c);
  // Without the xor the bytes would repeat after 256; i >> 3 changes by 32 over that distance and
  // prevents it. With seed 1, byte 0 is 101 and byte 8 is (296 + 101) ^ 1 = 396, cut to 140.
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>((i * 37u + seed * 101u) ^ (i >> 3));
  return b;
}

Bytes TgaFile(const TgaSpec& s, const Bytes& map, const Bytes& data) {
  Bytes b;
  b.push_back(static_cast<unsigned char>(s.idLength));
  b.push_back(static_cast<unsigned char>(s.colorMapType));
  b.push_back(static_cast<unsigned char>(s.imageType));
  Put16(b, s.mapFirst);
  Put16(b, s.mapLength);
  b.push_back(static_cast<unsigned char>(s.mapEntrySize));
  // The picture's x and y origin, fixed at 0.
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, s.width);
  Put16(b, s.height);
  b.push_back(static_cast<unsigned char>(s.depth));
  b.push_back(static_cast<unsigned char>(s.descriptor));
  // Filler for the id field; idLength must stay within 255 to agree with its one-byte count in the
  // header.
  for (int i = 0; i < s.idLength; ++i) b.push_back(static_cast<unsigned char>('I'));
  b.insert(b.end(), map.begin(), map.end());
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Greedy packer: two equal pixels start a run, otherwise a raw packet collects pixels until an
// equal pair begins. The row A A A B C C becomes 82 A, 00 B, 81 C. maxRun must not exceed 128, as
// the count has seven bits.
static Bytes Packets(const Bytes& px, int w, int h, int bpp, bool rowCross, int maxRun) {
  Bytes out;
  auto eq = [&](size_t a, size_t b) { return std::memcmp(&px[a * bpp], &px[b * bpp], bpp) == 0; };
  const size_t total = static_cast<size_t>(w) * h;
  size_t k = 0;
  while (k < total) {
    // The packet's limit: the picture's end, or the end of the row holding k. With w = 5 and k = 7
    // that is 10.
    size_t end = rowCross ? total : (k / w + 1) * w;
    size_t n = 1;
    if (k + 1 < end && eq(k, k + 1)) {
      while (k + n < end && n < static_cast<size_t>(maxRun) && eq(k, k + n)) ++n;
      // The top bit marks a run, the rest is the count less one: 128 pixels give FF.
      out.push_back(static_cast<unsigned char>(0x80 | (n - 1)));
      out.insert(out.end(), &px[k * bpp], &px[k * bpp] + bpp);
    } else {
      while (k + n < end && n < static_cast<size_t>(maxRun) && !(k + n + 1 < end && eq(k + n, k + n + 1))) ++n;
      out.push_back(static_cast<unsigned char>(n - 1));
      // The end is reached by pointer arithmetic, since indexing there would go past the vector
      // after the last pixel.
      out.insert(out.end(), &px[k * bpp], &px[k * bpp] + n * bpp);
    }
    k += n;
  }
  return out;
}

Bytes TgaPackets(const Bytes& pixels, int w, int h, int bpp, bool rowCross) {
  return Packets(pixels, w, h, bpp, rowCross, 128);
}

Bytes FlipRows(const Bytes& pixels, int w, int h, int bpp) {
  Bytes out(pixels.size());
  size_t row = static_cast<size_t>(w) * bpp;
  for (int y = 0; y < h; ++y) std::memcpy(&out[y * row], &pixels[(h - 1 - y) * row], row);
  return out;
}

// A 36-byte header: width at offset 8, height at 12, packet length at 24, with EE bytes filling
// the gaps. Another compSize lets the length disagree with the packets.
Bytes C32File(int32_t w, int32_t h, const Bytes& packets, int32_t compSize) {
  Bytes b(8, 0xEE);
  Put32(b, w);
  Put32(b, h);
  b.insert(b.end(), 8, 0xEE);
  Put32(b, compSize == -1 ? static_cast<int32_t>(packets.size()) : compSize);
  b.insert(b.end(), 8, 0xEE);
  b.insert(b.end(), packets.begin(), packets.end());
  return b;
}

Bytes C32Packets(const Bytes& pixels, int w, int h) { return Packets(pixels, w, h, 4, false, 128); }

bool WritePng(const std::string& path, int w, int h, int colorType, int bitDepth, const Bytes& rows,
              const Bytes& palette, const Bytes& trns, bool interlace) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Derived from the data, so it fits any depth: 4 bytes for 2 rows of 10 one-bit pixels give 2
  // per row. h must not be 0 and must divide the size.
  const size_t rowBytes = rows.size() / static_cast<size_t>(h);
  std::vector<png_bytep> ptrs(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) ptrs[y] = const_cast<png_bytep>(&rows[y * rowBytes]);
  // libpng jumps back here on an error. The vector of row pointers is built before this, so its
  // destructor still runs on return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, bitDepth, colorType,
               interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty())
    png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(palette.data()),
                 static_cast<int>(palette.size() / 3));
  if (!trns.empty() && colorType == PNG_COLOR_TYPE_PALETTE) {
    png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
  } else if (!trns.empty()) {
    // Grey and red both take the first byte; libpng uses the field that suits the colour type.
    png_color_16 colour{};
    colour.gray = trns[0];
    colour.red = trns[0];
    colour.green = trns.size() > 1 ? trns[1] : 0;
    colour.blue = trns.size() > 2 ? trns[2] : 0;
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_write_info(png, info);
  // Takes the whole picture at once because libpng then runs the interlace passes itself.
  png_write_image(png, ptrs.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk can still show up here.
  return std::fclose(f) == 0;
}

namespace {
struct JpegError {
  // Must stay the first member: JpegFail casts the pointer to mgr back to the whole struct.
  jpeg_error_mgr mgr;
  jmp_buf jump;
};
// Replaces libjpeg's default handler, which would end the process; an error handler must not
// return to the library.
void JpegFail(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }
}  // namespace

Bytes JpegBytes(int w, int h, int components, const Bytes& pixels, int quality) {
  jpeg_compress_struct c;
  JpegError err;
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::free(mem);
    return Bytes();
  }
  jpeg_create_compress(&c);
  // With mem null, libjpeg allocates the buffer and enlarges it as needed; freeing it is left to
  // the caller.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // Needs in_color_space set already, and resets the quality, so jpeg_set_quality has to follow.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  const size_t row = static_cast<size_t>(w) * components;
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = const_cast<JSAMPROW>(&pixels[c.next_scanline * row]);
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(mem, mem + size);
  std::free(mem);
  return out;
}

bool WriteJpeg(const std::string& path, int w, int h, int components, const Bytes& pixels, int quality) {
  Bytes b = JpegBytes(w, h, components, pixels, quality);
  // Empty bytes mean that encoding failed; no file is made then.
  return !b.empty() && testsupport::WriteFile(path, b);
}

Bytes DecodeJpegBare(const std::string& path, int* w, int* h, int* components) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Bytes();
  jpeg_decompress_struct d;
  JpegError err;
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  // On the heap, with the pointer unchanged after setjmp, so it is still valid to delete after a
  // jump.
  Bytes* out = new Bytes();
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    delete out;
    return Bytes();
  }
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  // The output size is known once decompression has started, not before. *w, *h and *components
  // are set after the last row, so a failure leaves them untouched.
  const size_t row = static_cast<size_t>(d.output_width) * d.output_components;
  out->resize(row * d.output_height);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = &(*out)[d.output_scanline * row];
    jpeg_read_scanlines(&d, &r, 1);
  }
  jpeg_finish_decompress(&d);
  *w = static_cast<int>(d.output_width);
  *h = static_cast<int>(d.output_height);
  *components = d.output_components;
  jpeg_destroy_decompress(&d);
  std::fclose(f);
  Bytes result;
  result.swap(*out);
  delete out;
  return result;
}

}  // namespace picfix
