// A PNG fixture shared by the tests of both picture readers.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace testpng {

// A 2x2 RGB header, then an ancillary chunk that announces far more bytes than the file holds.
inline std::vector<unsigned char> PngAnnouncingAHugeChunk() {
  std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  auto chunk = [&b](const char* type, const std::vector<unsigned char>& data, uint32_t announced) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(announced >> s));
    const size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    const uLong crc = crc32(0, b.data() + start, static_cast<uInt>(b.size() - start));
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(crc >> s));
  };
  chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0}, 13);
  chunk("sPLT", std::vector<unsigned char>(16, 's'), 0x70000000u);
  return b;
}

}  // namespace testpng
