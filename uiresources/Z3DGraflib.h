// The library's own picture readers: TGA and PNG files into a plain pixel rectangle. Files are
// outside data: every size is checked against the bytes that are there, and no picture larger than
// the limits below is accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace z3d {

// Largest side and largest pixel count of a picture the readers accept.
constexpr int32_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t{64} << 20;

// Thrown by the PNG reader when its file cannot be opened (code 2).
struct CGraflibException {
  int32_t mCode;
  std::string mFile;
};

class CDataRect {
 public:
  std::vector<uint8_t> mPixels;   // rows from the top, no padding; empty: no picture
  std::vector<uint8_t> mPalette;  // 768 bytes RGB for 8-bit pictures with a colour map, else empty
  int32_t mPixWidth = 0;
  int32_t mPixHeight = 0;
  int32_t mBitsPerPixel = 0;
};

class CGraflib : public CDataRect {
 public:
  virtual ~CGraflib() = default;
  // Reads the named file; false when it cannot be opened.
  virtual bool Read(const std::string& path) = 0;
  // Reads a file's bytes already in memory; the name is for the trace only.
  virtual bool ReadBuffer(const uint8_t* data, size_t size, const std::string& name) = 0;

  void Clear();
  // Exchanges the first and third byte of every 3-byte pixel.
  void SwapRedBlue();
  // Exchanges row k with row height - 1 - k.
  void FlipVertical();
  // Exchanges column k with column width - 1 - k, whole pixels.
  void FlipHorizontal();
  // A 24-bit picture and an 8-bit alpha picture of the same size become one 32-bit picture.
  bool AddAlphaChannel(const CGraflib& alpha);
};

class CGraflibTga : public CGraflib {
 public:
  bool Read(const std::string& path) override;
  bool ReadBuffer(const uint8_t* data, size_t size, const std::string& name) override;
};

class CGraflibPng : public CGraflib {
 public:
  // Throws CGraflibException {2, path} when the file cannot be opened.
  bool Read(const std::string& path) override;
  bool ReadBuffer(const uint8_t* data, size_t size, const std::string& name) override;
  int32_t mChannels = 0;
  int32_t mBitDepth = 0;
};

// The whole file; false when it cannot be opened or read.
bool ReadWholeBinaryFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace z3d
