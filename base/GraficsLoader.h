// The picture loader: reads a picture file chosen by its extension and returns bare pixels, and the
// ".c32" format, 32-bit pixels in run-length packets.
//
// ".c32" layout (little-endian): bytes 8..11 width, 12..15 height, 24..27 the length of the packet
// data, which starts at byte 36; the other header bytes are not interpreted. Packets: a header byte
// h; bit 7 set, one 4-byte pixel for (h & 0x7F) + 1 pixels; bit 7 clear, h + 1 pixels of 4 bytes.
// Each row starts with a new packet.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/FileIO.h"

// The picture kinds of the loader, in the order their names are looked for.
enum EGraficsKind : int32_t { GRAFICS_NONE = -1, GRAFICS_TGA = 0, GRAFICS_JPG, GRAFICS_PNG, GRAFICS_C32 };

class CGraficsLoader {
 public:
  // The kind of the first of ".tga", ".jpg", ".png", ".c32" found in the file-name part of the path
  // (any case; a folder named like a picture does not count); GRAFICS_NONE when none is found.
  static EGraficsKind KindOfName(const char* name);
  // Picks the reader by KindOfName and reads the picture: rows top first, pixels as the reader
  // delivers them (blue, green, red for TGA and PNG, red, green, blue for JPEG, stored order for
  // ".c32"). bits is 8 or 24: the buffer has 1 or 3 bytes per pixel (a ".c32" picture always 4).
  // Returns a new buffer (the caller frees it with delete[]) or null; width and height are written
  // only when a picture was read.
  static unsigned char* ReadGraficsFile(const char* name, int32_t* width, int32_t* height, int32_t bits);
  // Swap: for 24 bits, exchanges the first and third byte of every pixel. Flip: turns the rows over.
  static void PostProcess(unsigned char* pixels, int32_t width, int32_t height, bool swap, bool flip,
                          int32_t bits);
  // Turns rows of rowBytes bytes over in place.
  static void FlipRows(unsigned char* pixels, size_t rowBytes, int32_t rows);
};

// The 36-byte ".c32" header.
struct SC32Header {
  static const size_t kSize = 36;

  unsigned char mReserved0[8] = {};
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  unsigned char mReserved1[8] = {};
  int32_t mCompSize = 0;
  unsigned char mReserved2[8] = {};

  void Parse(const unsigned char* bytes);
};

class CGraphicsC32 : public CFileIOSource {
 public:
  CGraphicsC32() = default;
  ~CGraphicsC32();
  CGraphicsC32(const CGraphicsC32&) = delete;
  CGraphicsC32& operator=(const CGraphicsC32&) = delete;

  // Reads the header and the packet data; false when the file cannot be opened or does not hold
  // them.
  bool Load(const char* name);
  // A new buffer of width x height x 4 bytes, or null (also for packets that cross a row end or
  // data that ends early).
  unsigned char* ReadPixels(const char* name, int32_t* width, int32_t* height);
  // Expands the loaded packets into width x height pixels; false when they do not fill them row by
  // row.
  bool Decompress(unsigned char* pixels);

  unsigned char* mPackets = nullptr;  // owned from Load until the pixels are decoded
  SC32Header mHeader;
};
