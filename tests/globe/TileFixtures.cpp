/*
 * Builds tile pictures and cache records as byte strings, and reads files and decoded pictures
 * back for comparison. A test usually passes a picture through Payload and then either saves it
 * with a Key or wraps both in Record to lay out a cache file by hand. Decoded pictures are checked
 * by colour and then released with Free.
 */
#include "TileFixtures.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace tilefix {

namespace {

// Lowest byte first whatever the host's byte order: 36 becomes 24 00 00 00 in hex.
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

}  // namespace

std::string SolidJpeg(int w, int h, int components, unsigned char r, unsigned char g, unsigned char b) {
  picfix::Bytes pixels(static_cast<size_t>(w) * h * components);
  // Steps by whole pixels; with one component, only r is used as the grey value.
  for (size_t i = 0; i < pixels.size(); i += components) {
    pixels[i] = r;
    if (components == 3) {
      pixels[i + 1] = g;
      pixels[i + 2] = b;
    }
  }
  const picfix::Bytes jpeg = picfix::JpegBytes(w, h, components, pixels);
  return std::string(jpeg.begin(), jpeg.end());
}

std::string SolidTga(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  picfix::TgaSpec spec;
  spec.width = w;
  spec.height = h;
  picfix::Bytes data;
  for (int i = 0; i < w * h; ++i) {
    data.push_back(b);
    data.push_back(g);
    data.push_back(r);
  }
  const picfix::Bytes tga = picfix::TgaFile(spec, picfix::Bytes(), data);
  return std::string(tga.begin(), tga.end());
}

std::string Payload(const std::string& jpeg, const std::string& relief) {
  return fakeserver::TilePayload(jpeg, relief);
}

std::string Record(const SCacheEntry& key, const std::string& payload, uint32_t length) {
  std::string s;
  // The length counts its own 4 bytes and the 32-byte key, so a payload of 100 gives 136. Any
  // other non-zero length is written unchecked, which lets tests build damaged records.
  Put32(s, length ? length : static_cast<uint32_t>(36 + payload.size()));
  for (int32_t v : {key.x, key.y, key.level, key.type, key.combi, key.spare}) Put32(s, static_cast<uint32_t>(v));
  // Six integers fill 24 bytes; these zeros complete the 32-byte key.
  s.append(8, '\0');
  return s + payload;
}

SCacheEntry Key(int x, int y, int level, int combi, int type) {
  SCacheEntry k;
  k.x = x;
  k.y = y;
  k.level = level;
  k.combi = combi;
  k.type = type;
  return k;
}

std::string ReadFile(const std::string& path) {
  const picfix::Bytes b = testsupport::ReadBytes(path);
  return std::string(b.begin(), b.end());
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  return testsupport::WriteFile(path, bytes);
}

bool AppendFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write, and an error while
  // flushing counts as failure.
  return std::fclose(f) == 0 && ok;
}

long long FileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

uint32_t FirstColour(const CDataRect& p) {
  // No 24-bit colour can equal this value, so it marks a missing picture or another depth.
  if (!p.mData || p.mBits != 24) return 0xFFFFFFFFu;
  return (p.mData[0] << 16) | (p.mData[1] << 8) | p.mData[2];
}

// The tolerance applies to each channel separately and absorbs JPEG rounding. Rows are read as
// tightly packed RGB.
bool IsSolid(const CDataRect& p, uint32_t rgb, int tolerance) {
  if (!p.mData || p.mBits != 24) return false;
  const int want[3] = {static_cast<int>(rgb >> 16) & 255, static_cast<int>(rgb >> 8) & 255,
                       static_cast<int>(rgb) & 255};
  const size_t n = static_cast<size_t>(p.mWidth) * p.mHeight;
  for (size_t i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(p.mData[3 * i + c] - want[c]) > tolerance) return false;
    }
  }
  return true;
}

// Both buffers must come from new[]. Resetting the record drops the freed pointers, so it can be
// filled again.
void Free(CDataRect& p) {
  delete[] p.mData;
  delete[] p.mPalette;
  p = CDataRect();
}

}  // namespace tilefix
