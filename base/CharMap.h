// A byte mapping table for comparing names: both texts are mapped byte by byte and the mapped
// bytes compared. A plain record of 257 bytes: the loaded flag, then the code of each byte value.
#pragma once
#include <cstdint>

struct CCharMap {
  CCharMap() { SetIdentity(); }

  void SetIdentity();  // the loaded flag is not changed
  void Set(unsigned char byte, unsigned char code) { mMap[byte] = code; }
  unsigned char Map(unsigned char byte) const { return mMap[byte]; }
  // Replaces every byte of the text by its code, in place, up to the terminating zero.
  void MapString(char* text) const;
  // True when a is a prefix of b (or equal to it) after mapping.
  bool StartsWith(const char* a, const char* b) const;
  // Identity, then each byte pair of the file (value, code) sets one mapping; a trailing single
  // byte is ignored. Sets the loaded flag when a pair was read; returns the number of pairs.
  int32_t LoadFilter(const char* name);
  // Every byte maps to 'Q', then every byte listed in the file to itself; sets the loaded flag and
  // returns true when the file could be opened.
  bool LoadValidChars(const char* name);

  unsigned char mLoaded = 0;
  unsigned char mMap[256];
};

static_assert(sizeof(CCharMap) == 257, "a 257-byte record");
