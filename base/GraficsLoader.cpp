/*
 * Turns a picture file name into a bare pixel buffer: the extension picks a codec, the codec
 * decodes the file, and the caller receives the buffer. TGA and PNG codecs are asked for the
 * wanted depth directly, JPEG output is converted afterwards, and run-length packed 32-bit
 * pictures are decoded here. That last decoder works in two steps over shared members: Load fills
 * the header and the packet bytes, then Decompress expands them, so Load must come first. Colour
 * and row order stay as delivered until PostProcess is called.
 */
#include "base/GraficsLoader.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/Debug.h"
#include "base/Graflib.h"
#include "base/GraflibJpeg.h"
#include "base/GraflibPng.h"
#include "base/GraflibTga.h"
#include "base/LittleEndian.h"

namespace {

// Brings a JPEG buffer of c components per pixel to the bytes per pixel that were asked for: grey
// is repeated into three bytes, colour gives its first byte. The input buffer is freed.
unsigned char* ToBytesPerPixel(unsigned char* in, int32_t w, int32_t h, int32_t c, int32_t want) {
  if (!in || c == want) return in;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  // A grey 100 x 50 picture wanted at 3 bytes grows from 5000 to 15000 bytes. When the allocation
  // fails, the input is still freed below and null is returned.
  unsigned char* out = new (std::nothrow) unsigned char[n * static_cast<size_t>(want)];
  if (out) {
    for (size_t i = 0; i < n; ++i)
      if (want == 3)
        out[i * 3] = out[i * 3 + 1] = out[i * 3 + 2] = in[i];
      else
        out[i] = in[i * static_cast<size_t>(c)];
  }
  delete[] in;
  return out;
}

}  // namespace

EGraficsKind CGraficsLoader::KindOfName(const char* name) {
  // The index is cast to EGraficsKind, so this order must match the enum. It also settles names
  // with two matches: "a.png.tga" is taken as TGA, index 0.
  static const char* const kNames[] = {".tga", ".jpg", ".png", ".c32"};
  if (!name) return GRAFICS_NONE;
  const char* fileName = CFileIO::GetFileName(name);
  for (int i = 0; i < 4; ++i)
    if (CFileIO::FindNoCase(fileName, kNames[i])) return static_cast<EGraficsKind>(i);
  return GRAFICS_NONE;
}

unsigned char* CGraficsLoader::ReadGraficsFile(const char* name, int32_t* width, int32_t* height,
                                               int32_t bits) {
  const EGraficsKind kind = KindOfName(name);
  unsigned char* pixels = nullptr;
  int32_t w = 0, h = 0;
  // The run-length format ignores bits, so it passes with any value.
  if (kind != GRAFICS_NONE && (bits == 8 || bits == 24 || kind == GRAFICS_C32)) {
    switch (kind) {
      case GRAFICS_TGA: {
        CGraphicsTga tga;
        pixels = bits == 8 ? tga.Read8Bit(name, &w, &h) : tga.Read24Bit(name, &w, &h);
        break;
      }
      case GRAFICS_JPG: {
        CGraphicsJpeg jpeg;
        int32_t c = 0;
        pixels = jpeg.ReadFile(name, &w, &h, &c);
        pixels = ToBytesPerPixel(pixels, w, h, c, bits / 8);
        break;
      }
      case GRAFICS_PNG: {
        CGraphicsPng png;
        pixels = bits == 8 ? png.Read8Bit(name, &w, &h) : png.Read24Bit(name, &w, &h);
        break;
      }
      // GRAFICS_NONE was excluded above, so this branch is reached for GRAFICS_C32 alone.
      default: {
        CGraphicsC32 c32;
        pixels = c32.ReadPixels(name, &w, &h);
        break;
      }
    }
  }
  // An unknown extension, a refused depth and a failed decode all end here with the same message.
  if (!pixels) {
    std::printf("***** CGraficsLoader::ReadGraficsFile FILE NOT FOUND: %s\n", name ? name : "");
    return nullptr;
  }
  if (width) *width = w;
  if (height) *height = h;
  return pixels;
}

void CGraficsLoader::PostProcess(unsigned char* pixels, int32_t width, int32_t height, bool swap,
                                 bool flip, int32_t bits) {
  if (!pixels || width <= 0 || height <= 0) return;
  if (swap && bits == 24) SwapRedBlue24(pixels, static_cast<int64_t>(width) * height);
  // The row length comes from bits, so a ".c32" buffer must be passed with 32 to be flipped
  // correctly.
  if (flip && bits >= 8) FlipRows(pixels, static_cast<size_t>(width) * static_cast<size_t>(bits / 8), height);
}

void CGraficsLoader::FlipRows(unsigned char* pixels, size_t rowBytes, int32_t rows) {
  GraflibFlipRows(pixels, rowBytes, rows);
}

void SC32Header::Parse(const unsigned char* b) {
  std::memcpy(mReserved0, b, 8);
  mWidth = le::I32(b + 8);
  mHeight = le::I32(b + 12);
  std::memcpy(mReserved1, b + 16, 8);
  mCompSize = le::I32(b + 24);
  std::memcpy(mReserved2, b + 28, 8);
}

CGraphicsC32::~CGraphicsC32() { delete[] mPackets; }

bool CGraphicsC32::Load(const char* name) {
  // Dropping the old packets first means that a failed Load leaves mPackets null, which Decompress
  // refuses.
  delete[] mPackets;
  mPackets = nullptr;
  gDebug << "CGraphicsC32::Load fname=" << name << DEBUG_ENDL;
  if (!OpenFileRead(name, std::ios_base::binary)) {
    gDebug << "***** CGraphicsC32::OpenFileRead failed file=" << name << DEBUG_ENDL;
    return false;
  }
  gDebug << "CGraphicsC32::Load OpenFileRead OK fname=" << name << DEBUG_ENDL;
  unsigned char header[SC32Header::kSize];
  if (!Read(header, sizeof header)) {
    Close();
    return false;
  }
  mHeader.Parse(header);
  gDebug << "mHeader.mWidth = " << mHeader.mWidth << DEBUG_ENDL;
  gDebug << "mHeader.mHeight= " << mHeader.mHeight << DEBUG_ENDL;
  gDebug << "mHeader.mCompSize=" << mHeader.mCompSize << DEBUG_ENDL;
  // ReadAlloc refuses a length that is negative or more than the file holds.
  mPackets = mHeader.mCompSize > 0 ? ReadAlloc(mHeader.mCompSize) : nullptr;
  Close();
  if (!mPackets) return false;
  gDebug << "CGraphicsC32::Load OK" << DEBUG_ENDL;
  return true;
}

// Needs positive header sizes and room for width x height x 4 bytes in pixels; ReadPixels checks
// the sizes and allocates before calling.
bool CGraphicsC32::Decompress(unsigned char* pixels) {
  if (!mPackets || !pixels) return false;
  const size_t w = static_cast<size_t>(mHeader.mWidth), rows = static_cast<size_t>(mHeader.mHeight);
  const size_t size = static_cast<size_t>(mHeader.mCompSize);
  const unsigned char* in = mPackets;
  size_t p = 0;
  unsigned char* out = pixels;
  for (size_t r = 0; r < rows; ++r) {
    size_t filled = 0;
    while (filled < w) {
      if (p >= size) return false;
      const unsigned h = in[p++];
      // The count is stored less one: 0x83 repeats one pixel 4 times, 0x02 is followed by 3
      // separate pixels in 12 bytes.
      const size_t n = (h & 0x7F) + 1;
      if (n > w - filled) return false;  // a packet must not cross the row end
      if (h & 0x80) {
        if (size - p < 4) return false;
        for (size_t i = 0; i < n; ++i) std::memcpy(out + (filled + i) * 4, in + p, 4);
        p += 4;
      } else {
        // Compares whole pixels left in the data with n, so a truncated packet is refused before
        // the copy.
        if ((size - p) / 4 < n) return false;
        std::memcpy(out + filled * 4, in + p, n * 4);
        p += n * 4;
      }
      filled += n;
    }
    out += w * 4;
  }
  return true;
}

unsigned char* CGraphicsC32::ReadPixels(const char* name, int32_t* width, int32_t* height) {
  if (!Load(name)) return nullptr;
  unsigned char* pixels = nullptr;
  const size_t bytes = GraflibPictureBytes(mHeader.mWidth, mHeader.mHeight, 4);
  // Every packet of at most 5 bytes gives at most 128 pixels: a guard before a large allocation.
  const size_t maxPixels = static_cast<size_t>(mHeader.mCompSize) * 128;
  // A 640 x 480 picture has 307200 pixels and so needs at least 2400 packet bytes to get its
  // buffer.
  if (bytes != 0 && bytes / 4 <= maxPixels) pixels = new (std::nothrow) unsigned char[bytes];
  if (pixels && !Decompress(pixels)) {
    delete[] pixels;
    pixels = nullptr;
  }
  // The packets are released on success and failure alike; another decode needs a new Load.
  delete[] mPackets;
  mPackets = nullptr;
  if (!pixels) return nullptr;
  if (width) *width = mHeader.mWidth;
  if (height) *height = mHeader.mHeight;
  return pixels;
}
