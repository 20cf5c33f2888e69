// JPEG pictures through libjpeg (the IJG 6b interface): the codec CGraphicsJpeg, the picture class
// CGraflibJpeg and ReadJpegImage for a JPEG inside a larger file.
//
// Reading gives 1 component for a grey JPEG and 3 (red, green, blue) for a colour one; a JPEG of
// another colour space (CMYK) is refused. Writing takes red, green, blue rows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/Graflib.h"

struct SJpegParams;  // the libjpeg state of one codec

class CGraphicsJpeg : public CGraphicsFormat {
 public:
  CGraphicsJpeg();
  ~CGraphicsJpeg() override;

  // Starts decoding; the JPEG starts at the window offset of the file (and, with a window length,
  // is read from exactly that many bytes). False with width and height 0 when the file cannot be
  // opened, false when libjpeg rejects the data or the picture is larger than GraflibMaxPixels().
  bool OpenRead(const char* name, int32_t* width, int32_t* height, int32_t* components);
  // Copies the next row (width x components bytes); false after the last row or on a decoding error.
  bool ReadRow(unsigned char* row);
  // Finishes and destroys the decompressor and closes the file.
  void CloseRead();
  // All rows, top row first, in a new buffer of width x height x components bytes; null on failure.
  unsigned char* ReadFile(const char* name, int32_t* width, int32_t* height, int32_t* components);

  // Creates the file and starts compression of width x height red, green, blue pixels; false when
  // the file cannot be created or the sizes cannot be written (1 to 65535).
  bool OpenWrite(const char* name, int32_t width, int32_t height, int32_t quality);
  // Compresses one row of width x 3 bytes; false once compression has failed.
  bool WriteRow(const unsigned char* row);
  // Finishes compression, closes the file, destroys the compressor; true when the file was written.
  bool CloseWrite();
  // The whole picture; true when the file was written.
  bool WriteFile(const char* name, int32_t width, int32_t height, const unsigned char* pixels,
                 int32_t quality);

  int32_t mComponents = 0;
  SJpegParams* mParams;
};

class CGraflibJpeg : public CGraflib {
 public:
  CGraflibJpeg() = default;
  ~CGraflibJpeg() override;

  // Decodes the named file, or the window info->mFilePos / info->mFileSize of it (info->mFile is
  // not used). mBits = components x 8. No exception.
  bool Read(const char* name, SFileReadInfo* info = nullptr) override;
  // Writes the 24-bit picture with mQuality; returns 1. Throws CGraflibException {2, name} when the
  // file cannot be written (also for a picture of another depth).
  int32_t Write(const char* name, CFileIO* file = nullptr) override;
  // Row-wise reading through mCodec; throws CGraflibException {1, name} when it cannot start.
  bool OpenRead(const char* name) override;
  bool ReadLine(unsigned char* row) override;
  void CloseRead() override;
  // Row-wise writing of mWidth x mHeight through mCodec; throws CGraflibException {2, name}.
  bool OpenWrite(const char* name) override;
  void WriteLine(const unsigned char* row) override;
  void CloseWrite() override;

  int32_t mQuality = 80;
  CGraphicsJpeg* mCodec = nullptr;
};

// Decodes the JPEG that starts at byte offset of the named file into rect: mData, mWidth, mHeight,
// mBits = components x 8; mData null (and sizes 0) on failure.
void ReadJpegImage(const char* name, CDataRect* rect, int32_t offset);
