/*
 * Turns TGA and PNG files into rows of pixels in memory and offers a few operations on them. Read
 * loads the whole file and hands it to ReadBuffer, which clears the object, checks the sizes and
 * fills in pixels and dimensions on success. The formats report failure differently: a TGA that
 * cannot be decoded returns true with an empty mPixels, a PNG returns false, and a PNG file that
 * cannot be read throws. TGA pixels stay in the file's byte order until SwapRedBlue is called,
 * which has to happen before AddAlphaChannel because it passes over 32-bit pictures.
 */
#include "uiresources/Z3DGraflib.h"

#include "uiresources/Z3DCore.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csetjmp>

namespace z3d {

// An empty file gives true and an empty vector. After a read error, out may hold the part read so
// far.
bool ReadWholeBinaryFile(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  // fread returns 0 both at the end and on an error, so the stream's error mark decides, and it
  // must be read before fclose.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Common operations

void CGraflib::Clear() {
  mPixels.clear();
  mPalette.clear();
  mPixWidth = mPixHeight = mBitsPerPixel = 0;
}

void CGraflib::SwapRedBlue() {
  if (mBitsPerPixel != 24) return;
  for (size_t i = 0; i + 2 < mPixels.size(); i += 3) std::swap(mPixels[i], mPixels[i + 2]);
}

// Needs pixels of whole bytes, so a picture of 1, 2 or 4 bits per pixel is left unchanged.
void CGraflib::FlipHorizontal() {
  if (mPixWidth <= 1 || mPixHeight <= 0 || mBitsPerPixel % 8 != 0) return;
  const size_t w = static_cast<size_t>(mPixWidth);
  const size_t bpp = static_cast<size_t>(mBitsPerPixel / 8);
  const size_t row = w * bpp;
  if (bpp == 0 || mPixels.size() < row * static_cast<size_t>(mPixHeight)) return;
  for (size_t y = 0; y < static_cast<size_t>(mPixHeight); ++y) {
    uint8_t* r = mPixels.data() + row * y;
    // The two columns walk towards each other until they meet: with width 5, columns 0 and 4, then
    // 1 and 3 change places and column 2 stays.
    for (size_t a = 0, b = w - 1; a < b; ++a, --b)
      std::swap_ranges(r + a * bpp, r + (a + 1) * bpp, r + b * bpp);
  }
}

void CGraflib::FlipVertical() {
  if (mPixHeight <= 1 || mPixels.empty()) return;
  // Taken from the buffer, not from the bits per pixel, so that rows of pixels smaller than a byte
  // work too.
  const size_t row = mPixels.size() / static_cast<size_t>(mPixHeight);
  std::vector<uint8_t> tmp(row);
  for (int32_t k = 0; k < mPixHeight / 2; ++k) {
    uint8_t* a = mPixels.data() + row * static_cast<size_t>(k);
    uint8_t* b = mPixels.data() + row * static_cast<size_t>(mPixHeight - 1 - k);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

// The picture stays unchanged when the result is false. Two pixels, 6 colour bytes and 2 alpha
// bytes, become 8 bytes with the alpha fourth in each pixel.
bool CGraflib::AddAlphaChannel(const CGraflib& alpha) {
  if (mBitsPerPixel != 24 || alpha.mBitsPerPixel != 8 || mPixWidth != alpha.mPixWidth ||
      mPixHeight != alpha.mPixHeight || mPixels.empty() || alpha.mPixels.empty())
    return false;
  const size_t n = static_cast<size_t>(mPixWidth) * static_cast<size_t>(mPixHeight);
  if (mPixels.size() < n * 3 || alpha.mPixels.size() < n) return false;
  std::vector<uint8_t> out(n * 4);
  for (size_t i = 0; i < n; ++i) {
    out[i * 4 + 0] = mPixels[i * 3 + 0];
    out[i * 4 + 1] = mPixels[i * 3 + 1];
    out[i * 4 + 2] = mPixels[i * 3 + 2];
    out[i * 4 + 3] = alpha.mPixels[i];
  }
  mPixels.swap(out);
  mBitsPerPixel = 32;
  return true;
}

namespace {

// The 64-bit parameters keep the product from overflowing. Both limits count: 16384 by 4096 is
// exactly the pixel limit and passes, 16384 by 4097 does not.
bool SizeAccepted(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide &&
         w * h <= kMaxPicturePixels;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TGA

bool CGraflibTga::Read(const std::string& path) {
  Trace("CGraflibTga::Read START " + path);
  std::vector<uint8_t> bytes;
  if (!ReadWholeBinaryFile(path, bytes)) {
    Clear();
    return false;
  }
  return ReadBuffer(bytes.data(), bytes.size(), path);
}

namespace {

// Run-length packets of pixels of `bpp` bytes into exactly `count` pixels; false when the input
// ends first. Input beyond what the pixels need is not looked at.
bool DecodeRle(const uint8_t* in, size_t inSize, size_t bpp, size_t count,
               std::vector<uint8_t>& out) {
  out.assign(count * bpp, 0);
  size_t pos = 0, done = 0;
  while (done < count) {
    if (pos >= inSize) return false;
    const uint8_t head = in[pos++];
    // The low seven bits hold the pixel count less one, so 0x83 repeats one pixel 4 times and 0x03
    // is followed by 4 separate pixels. The count is cut to what the picture still lacks, so a
    // packet running past the end cannot write beyond out.
    const size_t run = std::min<size_t>((head & 0x7F) + 1, count - done);
    if (head & 0x80) {
      if (inSize - pos < bpp) return false;
      for (size_t k = 0; k < run; ++k) std::memcpy(&out[(done + k) * bpp], in + pos, bpp);
      pos += bpp;
    } else {
      const size_t need = ((head & 0x7F) + 1) * bpp;
      if (inSize - pos < run * bpp) return false;
      std::memcpy(&out[done * bpp], in + pos, run * bpp);
      pos += std::min(need, inSize - pos);
    }
    done += run;
  }
  return true;
}

}  // namespace

// Each return is true, whatever the outcome, so a caller must look at mPixels to learn whether
// there is a picture.
bool CGraflibTga::ReadBuffer(const uint8_t* data, size_t size, const std::string& name) {
  Clear();
  constexpr size_t kHeader = 18;
  Trace("Filesize=" + std::to_string(size) + " sizeof(STgaHeader)=" + std::to_string(kHeader));
  if (size < kHeader) {
    Trace("***** CGraflibTga::Read - file shorter than its header: " + name);
    return true;
  }
  const uint8_t idLength = data[0];
  const uint8_t mapType = data[1];
  const uint8_t imageType = data[2];
  const uint16_t mapOrigin = Le16(data + 3);
  const uint16_t mapEntries = Le16(data + 5);
  const uint8_t mapEntrySize = data[7];
  const int32_t width = Le16(data + 12);
  const int32_t height = Le16(data + 14);
  const int32_t bits = data[16];
  const uint8_t descriptor = data[17];
  Trace(" CGraflibTga::Read Bits=" + std::to_string(bits) + " Ident=" + std::to_string(idLength) +
        " Ctype=" + std::to_string(mapType) + " Itype=" + std::to_string(imageType) +
        " Width=" + std::to_string(width) + " Height=" + std::to_string(height) +
        " Datalength=" + std::to_string(size - kHeader));

  // The image ID and any colour map lie between the header and the pixels.
  size_t pos = kHeader + idLength;
  // Entry sizes are rounded up to whole bytes: a 15-bit entry takes 2, so 256 entries take 512.
  const size_t mapBytes =
      mapType == 1 ? static_cast<size_t>(mapEntries) * ((mapEntrySize + 7u) / 8u) : 0;
  // pos is compared first because size - pos is unsigned and would wrap when the ID runs past the
  // end.
  if (pos > size || size - pos < mapBytes) {
    Trace("***** CGraflibTga::Read - file ends inside its colour map: " + name);
    return true;
  }
  const uint8_t* map = data + pos;
  pos += mapBytes;
  const uint8_t* pixels = data + pos;
  const size_t available = size - pos;

  size_t bpp = 0;
  bool rle = false;
  if (bits == 8) {
    Trace("reading 8 Bit");
    if (mapType == 1) {
      Trace("  Colorpal origin: " + std::to_string(mapOrigin));
      Trace("  Colorpal entries:" + std::to_string(mapEntries));
      Trace("  Colorpal entry size:" + std::to_string(mapEntrySize));
      if (mapEntrySize == 24) {
        // Zeroed first, so that colours past the entries in the file are black. The copy stays
        // inside the input because mapBytes was checked above.
        mPalette.assign(768, 0);
        const size_t n = std::min<size_t>(mapEntries, 256);
        std::memcpy(mPalette.data(), map, n * 3);
      }
    }
    if (imageType == 1 || imageType == 3)
      bpp = 1;
    else if (imageType == 9 || imageType == 11)
      bpp = 1, rle = true;
  } else if (bits == 16) {
    Trace("reading 16 Bit");
    if (imageType == 2)
      bpp = 2;
    else if (imageType == 10)
      bpp = 2, rle = true;
  } else if (bits == 24) {
    Trace("reading 24 Bit");
    if (imageType == 2) {
      Trace("  Reading uncompressed data..");
      bpp = 3;
    } else if (imageType == 10) {
      bpp = 3, rle = true;
    } else {
      Trace("***** CGraflibTga::Read - Unsupported Image Type:" + std::to_string(imageType));
    }
  }
  // No pixel size was chosen, as for 32 bits or a type that does not fit the depth. The palette
  // may be filled already and is dropped to leave the object empty.
  if (bpp == 0) {
    mPalette.clear();
    return true;
  }
  if (!SizeAccepted(width, height)) {
    Trace("***** CGraflibTga::Read - picture size not accepted: " + name);
    mPalette.clear();
    return true;
  }
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  bool ok;
  // DecodeRle allocates the whole picture at once, so the input is first weighed against the least
  // it could need: 1000 by 1000 pixels ask for at least 7812 bytes.
  if (rle) {
    // A packet yields at most 128 pixels and takes at least one byte.
    ok = count / 128 <= available && DecodeRle(pixels, available, bpp, count, mPixels);
  } else {
    ok = available >= count * bpp;
    if (ok) mPixels.assign(pixels, pixels + count * bpp);
  }
  if (!ok) {
    Trace("***** CGraflibTga::Read - file ends inside its pixels: " + name);
    mPixels.clear();
    mPalette.clear();
    return true;
  }
  // Set before the flips, which work from these values.
  mPixWidth = width;
  mPixHeight = height;
  mBitsPerPixel = bits;
  // Descriptor bit 5: the first stored row is the top row; bit 4: each row runs right to left.
  if (!(descriptor & 0x20)) FlipVertical();
  if (descriptor & 0x10) FlipHorizontal();
  Trace("CGraflibTga::Read OK");
  return true;
}

// ---------------------------------------------------------------------------------------------
// PNG

namespace {

// State of one decoding; plain data only, because libpng leaves its errors by a long jump.
struct SPngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
  uint8_t* pixels;  // malloc'd
  png_bytep* rows;  // malloc'd
  size_t rowBytes;
  png_uint_32 width, height;
  int channels, bitDepth;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<SPngSource*>(png_get_io_ptr(png));
  // pos never passes size, so the difference cannot wrap. png_error does not return.
  if (s->size - s->pos < n) png_error(png, "file ends early");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

void PngWarning(png_structp, png_const_charp) {}
// libpng requires that an error handler not return; the jump lands at the setjmp in DecodePng.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Chunks that carry no pixels and whose announced length libpng would allocate as it stands (a
// short file announcing gigabytes): skipped unread.
void SkipAncillaryChunks(png_structp png) {
  // Five bytes for each name, four letters and a zero; the literal's own end gives the last zero,
  // so 40 bytes make 8 names.
  static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0sPLT\0iCCP\0eXIf\0pCAL\0sCAL";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, static_cast<int>(sizeof kSkipped / 5));
}

// Decodes the picture as stored, but for the alpha channel of a transparent colour; the pixels
// are left in s->pixels.
bool DecodePng(SPngSource* s) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // An error in a later libpng call comes back here. The buffers hang on s and not on local
  // variables, whose values may be lost after the jump; they start as null, which free accepts.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(s->rows);
    std::free(s->pixels);
    s->rows = nullptr;
    s->pixels = nullptr;
    return false;
  }
  png_set_read_fn(png, s, PngRead);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  SkipAncillaryChunks(png);
  png_read_info(png, info);
  s->width = png_get_image_width(png, info);
  s->height = png_get_image_height(png, info);
  if (!SizeAccepted(s->width, s->height)) png_error(png, "picture size not accepted");
  // A grey or RGB picture with a transparent colour gets an alpha channel: 0 for that colour,
  // opaque for every other pixel (grey below 8 bits is widened to 8 bits on the way).
  const png_byte type = png_get_color_type(png, info);
  if ((type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB) &&
      png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_tRNS_to_alpha(png);
  png_set_interlace_handling(png);
  // The transformations count from here on, so channels, depth and row size are read after this
  // call: an 8-bit RGB picture with a transparent colour now reports 4 channels.
  png_read_update_info(png, info);
  s->channels = png_get_channels(png, info);
  s->bitDepth = png_get_bit_depth(png, info);
  s->rowBytes = png_get_rowbytes(png, info);
  s->pixels = static_cast<uint8_t*>(std::malloc(s->rowBytes * s->height));
  s->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * s->height));
  if (!s->pixels || !s->rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < s->height; ++y) s->rows[y] = s->pixels + s->rowBytes * y;
  png_read_image(png, s->rows);
  // Reads up to the end chunk, so a file cut off after its pixels is rejected as well.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  // The pixels pass to the caller, which must free them.
  std::free(s->rows);
  s->rows = nullptr;
  return true;
}

}  // namespace

bool CGraflibPng::Read(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeBinaryFile(path, bytes)) {
    Clear();
    throw CGraflibException{2, path};
  }
  return ReadBuffer(bytes.data(), bytes.size(), path);
}

bool CGraflibPng::ReadBuffer(const uint8_t* data, size_t size, const std::string& name) {
  Clear();
  mChannels = mBitDepth = 0;
  SPngSource s{data, size, 0, nullptr, nullptr, 0, 0, 0, 0, 0};
  if (!DecodePng(&s)) {
    Trace("***** CGraflibPng::Read - no picture in " + name);
    return false;
  }
  mPixWidth = static_cast<int32_t>(s.width);
  mPixHeight = static_cast<int32_t>(s.height);
  mChannels = s.channels;
  mBitDepth = s.bitDepth;
  // For example, 1-bit grey gives 1, 8-bit RGBA 32 and 16-bit RGB 48.
  mBitsPerPixel = s.channels * s.bitDepth;
  Trace("pinfo.info_ptr->channels=" + std::to_string(mChannels));
  mPixels.assign(s.pixels, s.pixels + s.rowBytes * s.height);
  std::free(s.pixels);
  return true;
}

}  // namespace z3d
