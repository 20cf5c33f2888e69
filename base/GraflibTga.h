// TGA pictures: the header, the run-length coder, the picture class CGraflibTga and the reader
// CGraphicsTga of the picture loader.
//
// Run-length packets start with a header byte h: bit 7 set, one pixel value follows for
// (h & 0x7F) + 1 equal pixels; bit 7 clear, h + 1 pixel values follow. Readers take packets of up
// to 128 pixels and packets that continue into the next row; the writer makes packets of at most
// 127 pixels that never cross a row end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/Graflib.h"
#include "base/LittleEndian.h"

enum ETgaImageType {
  ETGA_ITYPE_CMAP_UNCOMPRESSED = 1,
  ETGA_ITYPE_RGB_UNCOMPRESSED = 2,
  ETGA_ITYPE_GREY_UNCOMPRESSED = 3,
  ETGA_ITYPE_CMAP_COMPRESSED = 9,
  ETGA_ITYPE_RGB_COMPRESSED = 10,
  ETGA_ITYPE_GREY_COMPRESSED = 11,
};

// The 18-byte header at the start of every TGA file (little-endian, decoded byte by byte).
struct STgaHeader {
  static const size_t kSize = 18;

  uint8_t mIdLength = 0;
  uint8_t mColorMapType = 0;
  uint8_t mImageType = 0;
  uint16_t mColorMapFirst = 0;
  uint16_t mColorMapLength = 0;
  uint8_t mColorMapEntrySize = 0;
  uint16_t mXOrigin = 0;
  uint16_t mYOrigin = 0;
  uint16_t mWidth = 0;
  uint16_t mHeight = 0;
  uint8_t mPixelDepth = 0;
  uint8_t mDescriptor = 0;

  void Parse(const unsigned char* bytes);
  void Store(unsigned char* bytes) const;
  // The pixels' origin: bit 5 of the descriptor set, rows are stored top row first (else bottom row
  // first); bit 4 set, each row is stored from its right end.
  bool BottomUp() const { return (mDescriptor & 0x20) == 0; }
  bool RightToLeft() const { return (mDescriptor & 0x10) != 0; }
};

// One 24-bit pixel as it is stored: three bytes.
struct CPixel24 {
  unsigned char mByte[3];
  bool operator==(const CPixel24& o) const {
    return mByte[0] == o.mByte[0] && mByte[1] == o.mByte[1] && mByte[2] == o.mByte[2];
  }
  bool operator!=(const CPixel24& o) const { return !(*this == o); }
};

// Pixel values as the packets store them (16-bit samples little-endian).
template <class T>
struct CTgaPixelIO {
  static const size_t kBytes = sizeof(T);
  static T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(unsigned char* p, const T& v) { std::memcpy(p, &v, sizeof v); }
};
template <>
struct CTgaPixelIO<short> {
  static const size_t kBytes = 2;
  static short Load(const unsigned char* p) { return static_cast<short>(le::U16(p)); }
  static void Store(unsigned char* p, short v) { le::PutU16(p, static_cast<uint16_t>(v)); }
};

class CTgaKompbase {
 public:
  virtual ~CTgaKompbase() = default;
  // Encodes rows of pixels into packets; returns the bytes written to out.
  virtual size_t Compress(const void* pixels, unsigned char* out, int32_t pixelsPerRow, int32_t rows,
                          int32_t skip) = 0;
};

template <class T>
class CTgaKompressor : public CTgaKompbase {
 public:
  typedef CTgaPixelIO<T> IO;

  // Bytes that Compress may write at most for the given rows.
  static size_t MaxCompressedSize(int32_t pixelsPerRow, int32_t rows) {
    if (pixelsPerRow <= 0 || rows <= 0) return 0;
    return static_cast<size_t>(pixelsPerRow) * static_cast<size_t>(rows) * (1 + IO::kBytes);
  }

  // Encodes rows of pixelsPerRow pixels, skipping skip pixels after each row. The last pixel of a
  // row is compared with the first pixel of the next row (which can end a raw packet one pixel
  // early, never extend a packet beyond the row); the last pixel of the last row has no successor
  // and counts as differing. out must hold MaxCompressedSize bytes.
  size_t Compress(const void* pixelData, unsigned char* out, int32_t pixelsPerRow, int32_t rows,
                  int32_t skip) override {
    if (!pixelData || !out || pixelsPerRow <= 0 || rows <= 0) return 0;
    const T* pixels = static_cast<const T*>(pixelData);
    const size_t w = static_cast<size_t>(pixelsPerRow);
    const size_t stride = w + static_cast<size_t>(skip > 0 ? skip : 0);
    unsigned char* o = out;
    for (size_t r = 0; r < static_cast<size_t>(rows); ++r) {
      const T* row = pixels + r * stride;
      const T* next = (r + 1 < static_cast<size_t>(rows)) ? pixels + (r + 1) * stride : nullptr;
      // Whether pixel i of the row differs from its successor.
      auto differs = [&](size_t i) -> bool {
        if (i + 1 < w) return !(row[i] == row[i + 1]);
        return next ? !(row[i] == next[0]) : true;
      };
      size_t k = 0;
      while (k < w) {
        const size_t left = w - k;
        size_t n;
        if (!differs(k)) {
          n = 2;
          while (n < 127 && n < left && row[k + n] == row[k]) ++n;
          if (n > left) n = left;
          *o++ = static_cast<unsigned char>(0x80 + n - 1);
          IO::Store(o, row[k]);
          o += IO::kBytes;
        } else {
          n = 0;
          while (n < 127 && n < left && differs(k + n)) ++n;
          if (n > left) n = left;
          *o++ = static_cast<unsigned char>(n - 1);
          for (size_t i = 0; i < n; ++i) {
            IO::Store(o, row[k + i]);
            o += IO::kBytes;
          }
        }
        k += n;
      }
    }
    return static_cast<size_t>(o - out);
  }

  // Expands packets until pixelCount pixels are filled; a packet that runs past the last pixel is
  // cut there. Returns the output (allocated with new[] when null was passed), or null when the
  // packets end before the last pixel (a buffer allocated here is then freed).
  static T* Decompress(const unsigned char* packets, size_t packetBytes, T* out, size_t pixelCount) {
    if (!packets && packetBytes) return nullptr;
    const bool own = out == nullptr;
    if (own) out = new T[pixelCount ? pixelCount : 1];
    size_t p = 0, done = 0;
    while (done < pixelCount) {
      if (p >= packetBytes) break;
      const unsigned h = packets[p++];
      size_t n = (h & 0x7F) + 1;
      if (n > pixelCount - done) n = pixelCount - done;
      if (h & 0x80) {
        if (packetBytes - p < IO::kBytes) break;
        T v = IO::Load(packets + p);
        p += IO::kBytes;
        for (size_t i = 0; i < n; ++i) out[done + i] = v;
      } else {
        if ((packetBytes - p) / IO::kBytes < n) break;
        for (size_t i = 0; i < n; ++i) out[done + i] = IO::Load(packets + p + i * IO::kBytes);
        p += n * IO::kBytes;  // a cut packet ends the picture
      }
      done += n;
    }
    if (done < pixelCount) {
      if (own) delete[] out;
      return nullptr;
    }
    return out;
  }
};

// The TGA picture. Read fills mData (red, green, blue for 24 bits), mWidth, mHeight, mBits and,
// for colour-mapped 8-bit files, mPalette (768 bytes, the file's blue, green, red order).
class CGraflibTga : public CGraflib {
 public:
  CGraflibTga() = default;
  ~CGraflibTga() override = default;

  bool Read(const char* name, SFileReadInfo* info = nullptr) override;
  // Writes the 24-bit picture as type 10 (an 8-bit picture as grey type 11) with the top row
  // first, pixels as they stand. Returns the
  // bytes written (18 + packet bytes), 0 when nothing could be written. With file, the picture
  // goes to that open file at its current position and the file stays open.
  int32_t Write(const char* name, CFileIO* file = nullptr) override;
  bool OpenRead(const char*) override { return false; }
  bool ReadLine(unsigned char*) override { return false; }
  void CloseRead() override {}
  // Row-wise writer: the header of the current picture, then one row of packets per WriteLine.
  bool OpenWrite(const char* name) override;
  void WriteLine(const unsigned char* row) override;
  void CloseWrite() override;

  CFileIO mLineFile;
};

// The TGA reader of the picture loader: pixels in the file's order (blue, green, red), top row
// first.
class CGraphicsTga : public CGraphicsFormat {
 public:
  // A new buffer of width x height bytes of an 8-bit file, or null.
  unsigned char* Read8Bit(const char* name, int32_t* width, int32_t* height);
  // A new buffer of width x height x 3 bytes of a 24-bit file, or null.
  unsigned char* Read24Bit(const char* name, int32_t* width, int32_t* height);
  // Expands 24-bit packets into a new buffer of pixelCount pixels; null when the packets end early.
  static unsigned char* TgaDecompress24Bit(const unsigned char* packets, size_t packetBytes,
                                           size_t pixelCount);

  STgaHeader mHeader;
};
