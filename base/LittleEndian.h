// Little-endian numbers of the system's file formats: decoding from bytes, encoding into bytes, and
// a bounded reader on an open file for the binary readers of pictures, labels, atlases, models,
// triangle meshes and the document cache index. Every read of the reader checks the end of the
// file; counts read from a file are tested against BytesLeft before anything is allocated for them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/FileIO.h"

namespace le {

inline uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t I32(const unsigned char* p) { return static_cast<int32_t>(U32(p)); }
inline float F32(const unsigned char* p) {
  const uint32_t u = U32(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

inline void PutU16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace le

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
    unsigned char b[2];
    if (!Bytes(b, 2)) return false;
    v = le::U16(b);
    return true;
  }
  bool U32(uint32_t& v) {
    unsigned char b[4];
    if (!Bytes(b, 4)) return false;
    v = le::U32(b);
    return true;
  }
  bool I32(int32_t& v) {
    unsigned char b[4];
    if (!Bytes(b, 4)) return false;
    v = le::I32(b);
    return true;
  }
  bool F32(float& v) {
    unsigned char b[4];
    if (!Bytes(b, 4)) return false;
    v = le::F32(b);
    return true;
  }

 private:
  CFileIO& mFile;
  long mSize;
};
