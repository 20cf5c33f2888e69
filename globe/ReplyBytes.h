// A bounded little-endian cursor over a reply of the content server held in memory: every read
// checks the bytes left and fails, leaving the position, when the reply ends first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/LittleEndian.h"

class CReplyBytes {
 public:
  CReplyBytes(const uint8_t* data, size_t length) : mData(data), mLength(data ? length : 0) {}

  size_t Left() const { return mLength - mPos; }
  size_t Pos() const { return mPos; }
  const uint8_t* Here() const { return mData + mPos; }

  bool Skip(size_t n) {
    if (n > Left()) return false;
    mPos += n;
    return true;
  }
  bool U8(uint8_t& v) {
    if (Left() < 1) return false;
    v = mData[mPos++];
    return true;
  }
  bool I32(int32_t& v) {
    if (Left() < 4) return false;
    v = le::I32(mData + mPos);
    mPos += 4;
    return true;
  }
  bool U32(uint32_t& v) {
    if (Left() < 4) return false;
    v = le::U32(mData + mPos);
    mPos += 4;
    return true;
  }
  bool F32(float& v) {
    if (Left() < 4) return false;
    v = le::F32(mData + mPos);
    mPos += 4;
    return true;
  }
  // True when the next bytes are the tag (without its terminating zero).
  bool StartsWith(const char* tag) const {
    const size_t n = std::strlen(tag);
    return Left() >= n && std::memcmp(mData + mPos, tag, n) == 0;
  }

 private:
  const uint8_t* mData;
  size_t mLength;
  size_t mPos = 0;
};
