// Little-endian reads from an open file with the number of bytes left, for the binary readers of
// labels, atlases, models and triangle meshes. Every read checks the end of the file; counts read
// from a file are tested against BytesLeft before anything is allocated for them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/FileIO.h"

class CLEReader {
 public:
  // The file is open for reading; the reader starts at its current position.
  explicit CLEReader(CFileIO& file) : mFile(file) {
    mSize = 0;
    if (!file.mStream) return;
    const long pos = std::ftell(file.mStream);
    if (pos < 0 || std::fseek(file.mStream, 0, SEEK_END) != 0) return;
    const long end = std::ftell(file.mStream);
    std::fseek(file.mStream, pos, SEEK_SET);
    mSize = end > 0 ? end : 0;
  }

  long Tell() const { return mFile.mStream ? std::ftell(mFile.mStream) : 0; }
  long BytesLeft() const {
    const long left = mSize - Tell();
    return left > 0 ? left : 0;
  }
  bool Skip(long n) { return n >= 0 && n <= BytesLeft() && mFile.SeekRel(n) == 0; }

  bool Bytes(void* out, size_t n) { return n == 0 || mFile.Read(out, n); }
  bool U8(uint8_t& v) { return Bytes(&v, 1); }
  bool U16(uint16_t& v) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool U32(uint32_t& v) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    v = Decode32(b);
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool F32(float& v) {
    uint32_t u;
    if (!U32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
  }

  static uint32_t Decode32(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
  }
  static float DecodeF32(const uint8_t* b) {
    const uint32_t u = Decode32(b);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }

 private:
  CFileIO& mFile;
  long mSize;
};
