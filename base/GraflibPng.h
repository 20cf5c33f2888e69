// PNG pictures through libpng: the read step shared with the UI library, the picture class
// CGraflibPng (channel order of the file) and the reader CGraphicsPng of the picture loader.
//
// Every picture comes out with 8-bit samples: 16-bit samples are cut to their high byte, 1-, 2- and
// 4-bit grey is widened to 8 bits, and a palette picture is expanded to red, green, blue (plus
// alpha when it has a transparency chunk). 8-bit grey, grey and alpha, RGB and RGBA files come out
// as stored.
#pragma once
#include <png.h>

#include <cstdio>

#include "base/Graflib.h"

// A libpng read structure with its info structure.
struct SPngFile {
  png_structp mPng = nullptr;
  png_infop mInfo = nullptr;
};

// Reads the whole picture from an open file that is positioned signatureBytes behind the start of
// the PNG; the file is closed in every case. True with width, height, channel count and the rows
// (png_get_rows) held in pair until ReleasePngFile; false, with pair empty, when libpng rejected
// the file or the picture is larger than GraflibMaxPixels().
bool ReadPngFile(FILE* file, int signatureBytes, SPngFile* pair);
void ReleasePngFile(SPngFile* pair);

class CGraflibPng : public CGraflib {
 public:
  // Reads the named file from its start (a window is not used). mBits = channels x 8. Throws
  // CGraflibException {2, name} when the file cannot be opened.
  bool Read(const char* name, SFileReadInfo* info = nullptr) override;
  // PNG is only read: writes nothing and creates no file.
  int32_t Write(const char*, CFileIO* = nullptr) override { return 0; }
  bool OpenRead(const char*) override { return false; }
  bool ReadLine(unsigned char*) override { return false; }
  void CloseRead() override {}
  bool OpenWrite(const char*) override { return false; }
  void WriteLine(const unsigned char*) override {}
  void CloseWrite() override {}
};

class CGraphicsPng : public CGraphicsFormat {
 public:
  // A new buffer of width x height x 3 bytes in blue, green, red order (alpha dropped); null for a
  // missing file, a rejected file or fewer than 3 channels.
  unsigned char* Read24Bit(const char* name, int32_t* width, int32_t* height);
  // A new buffer of width x height bytes: the only channel, or the first byte of every pixel.
  unsigned char* Read8Bit(const char* name, int32_t* width, int32_t* height);
};
