// In-memory pictures: the picture record, the abstract picture class with its readers and writers,
// and the operations on pixels.
//
// Byte order inside a pixel is whatever the producer delivered: the CGraflib readers give red,
// green, blue (and alpha); the readers behind the picture loader give blue, green, red for TGA and
// PNG and red, green, blue for JPEG. No record carries the order.
//
// A CDataRect never frees its buffers: whoever takes the pixels out frees them with delete[].
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/FileIO.h"

// The in-memory picture record: rows top first, each exactly mWidth * mBits / 8 bytes, no gaps.
class CDataRect {
 public:
  unsigned char* mData = nullptr;     // the pixels (new[])
  unsigned char* mPalette = nullptr;  // 768 bytes for colour-mapped 8-bit pictures, else null
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mBits = 0;  // 8, 16, 24 or 32
};

// Thrown by the PNG and JPEG pictures: code 1 a JPEG could not be opened for row-wise reading;
// code 2 a file could not be written, or a PNG file could not be opened for reading.
class CGraflibException {
 public:
  CGraflibException(int32_t code, const char* fileName) : mCode(code), mFileName(fileName) {}

  int32_t mCode;
  const char* mFileName;  // the caller's name, not copied
};

// The abstract picture. The readers fill the record; on failure they leave it without pixels
// (mData and mPalette null, sizes 0) and do not free what the record held before.
class CGraflib : public CDataRect {
 public:
  CGraflib() = default;
  CGraflib(const CGraflib&) = delete;
  CGraflib& operator=(const CGraflib&) = delete;
  virtual ~CGraflib() = default;  // frees no pixels

  // True when a picture was read into the record; info is an optional window in a larger file.
  virtual bool Read(const char* name, SFileReadInfo* info = nullptr) = 0;
  // Result as the subclass defines it; file is an open file to write into (TGA only).
  virtual int32_t Write(const char* name, CFileIO* file = nullptr) = 0;
  virtual bool OpenRead(const char* name) = 0;
  virtual bool ReadLine(unsigned char* row) = 0;
  virtual void CloseRead() = 0;
  virtual bool OpenWrite(const char* name) = 0;
  virtual void WriteLine(const unsigned char* row) = 0;
  virtual void CloseWrite() = 0;

  // Exchanges the first and third byte of every pixel of a 24-bit picture.
  void SwapRedBlue();
  // Turns the rows over (row r with row mHeight - 1 - r).
  void FlipVertical();
  // A 24-bit picture and an 8-bit picture of the same size become one 32-bit picture (colour bytes,
  // then the alpha byte); false and nothing changed otherwise.
  bool AddAlphaChannel(const CDataRect* alpha);
  // Turns a 24-bit picture counter-clockwise: column x, row y goes to column y, row mWidth - 1 - x.
  void Rotate90();
};

// Byte length of a picture of width x height pixels of bytesPerPixel bytes; 0 when a size is not
// positive or the picture is larger than GraflibMaxPixels().
size_t GraflibPictureBytes(int64_t width, int64_t height, int64_t bytesPerPixel);
// The largest picture, in pixels, that the readers and ScaleImage accept (a guard against
// decompression bombs in outside files). 64 Mi pixels unless set otherwise.
int64_t GraflibMaxPixels();
void GraflibSetMaxPixels(int64_t pixels);

// Box-filter resampling of an 8- or 24-bit picture: returns the new pixel buffer (new[]) and sets
// mWidth and mHeight to the new size; mData stays as it was (the caller frees the old buffer).
// Null, with the picture unchanged, for another depth, no pixels or a size that is not positive.
unsigned char* ScaleImage(CDataRect* picture, int32_t newWidth, int32_t newHeight);
// A new buffer of width x height x 3 bytes with the first three bytes of each 32-bit pixel.
unsigned char* ReduceImage32To24(int32_t width, int32_t height, const unsigned char* pixels);

inline void SetRgb(unsigned char* pixel, unsigned char a, unsigned char b, unsigned char c) {
  pixel[0] = a;
  pixel[1] = b;
  pixel[2] = c;
}
// The low byte, the second and the third byte of value, in that order.
inline void SetRgbFromInt(unsigned char* pixel, uint32_t value) {
  pixel[0] = static_cast<unsigned char>(value);
  pixel[1] = static_cast<unsigned char>(value >> 8);
  pixel[2] = static_cast<unsigned char>(value >> 16);
}
inline void SetRgba(unsigned char* pixel, unsigned char a, unsigned char b, unsigned char c,
                    unsigned char d) {
  pixel[0] = a;
  pixel[1] = b;
  pixel[2] = c;
  pixel[3] = d;
}
inline bool PixelEquals(const unsigned char* p, const unsigned char* q) {
  return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}
inline bool PixelDiffers(const unsigned char* p, const unsigned char* q) { return !PixelEquals(p, q); }
inline void SwapPixelRedBlue(unsigned char* pixel) {
  unsigned char t = pixel[0];
  pixel[0] = pixel[2];
  pixel[2] = t;
}
// Turns rows of rowBytes bytes over in place.
void GraflibFlipRows(unsigned char* data, size_t rowBytes, int32_t rows);
// Exchange the first and third byte of each of n pixels of 3 or 4 bytes; n <= 0 does nothing.
void SwapRedBlue24(unsigned char* pixels, int64_t n);
void SwapRedBlue32(unsigned char* pixels, int64_t n);

// The base of the picture-loader readers: a file with a window (offset and length, 0 for the whole
// file) in which the picture lies.
class CGraphicsFormat : public CFileIOSource {
 public:
  CGraphicsFormat() = default;
  virtual ~CGraphicsFormat() = default;
  CGraphicsFormat(const CGraphicsFormat&) = delete;
  CGraphicsFormat& operator=(const CGraphicsFormat&) = delete;

  // The window's length when set, else the bytes of the named file from the window offset on.
  virtual long GetFileSize(const char* name);
  // Opens the named file for raw bytes and moves to the window offset.
  virtual bool OpenFileRead(const char* name);

  int32_t mWindowOffset = 0;
  int32_t mWindowLength = 0;
};
