/*
 * Fills a 256-entry byte table by rule or from a file and rewrites or compares texts through it;
 * both loaders overwrite the whole table before they read the file, so earlier mappings are lost
 * even when the load fails.
 */
#include "base/CharMap.h"

#include <cstring>

#include "base/FileIO.h"

void CCharMap::SetIdentity() {
  for (int i = 0; i < 256; ++i) mMap[i] = static_cast<unsigned char>(i);
}

void CCharMap::MapString(char* text) const {
  if (!text) return;
  // Without the cast to unsigned char, bytes from 128 up would be negative indexes where char is
  // signed.
  for (char* p = text; *p; ++p) *p = static_cast<char>(mMap[static_cast<unsigned char>(*p)]);
}

bool CCharMap::StartsWith(const char* a, const char* b) const {
  if (!a || !b) return false;
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (; *x && *y; ++x, ++y)
    if (mMap[*x] != mMap[*y]) return false;
  // Either text may have ended first, and only the end of a means that all of it matched: "ab"
  // against "abc" is true, "abc" against "ab" is false.
  return *x == 0;
}

int32_t CCharMap::LoadFilter(const char* name) {
  SetIdentity();
  int32_t size = 0;
  char* data = CFileIO::ReadWholeFile(name, &size);
  if (!data) return 0;
  int32_t pairs = size / 2;
  for (int32_t i = 0; i < pairs; ++i)
    mMap[static_cast<unsigned char>(data[2 * i])] = static_cast<unsigned char>(data[2 * i + 1]);
  delete[] data;
  if (pairs > 0) mLoaded = 1;
  return pairs;
}

bool CCharMap::LoadValidChars(const char* name) {
  std::memset(mMap, 'Q', sizeof mMap);
  int32_t size = 0;
  char* data = CFileIO::ReadWholeFile(name, &size);
  if (!data) return false;
  for (int32_t i = 0; i < size; ++i) {
    unsigned char b = static_cast<unsigned char>(data[i]);
    mMap[b] = b;
  }
  delete[] data;
  mLoaded = 1;
  return true;
}
