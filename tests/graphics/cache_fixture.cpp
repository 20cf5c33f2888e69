/*
 * Packs the given files into one data string and an index of 264-byte records: offset and size,
 * low byte first, then the name filled up to 256 bytes.
 */
#include "tests/graphics/cache_fixture.h"

#include <cstdint>

std::string CCacheFixture::Write(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string index;
  std::string data;
  for (const auto& f : files) {
    // Taken before the bytes are appended: files of 3 and 5 bytes start at 0 and 3.
    const uint32_t offset = static_cast<uint32_t>(data.size());
    const uint32_t size = static_cast<uint32_t>(f.second.size());
    for (uint32_t v : {offset, size})
      for (int b = 0; b < 4; ++b) index += static_cast<char>((v >> (8 * b)) & 0xFF);
    std::string name = f.first;
    name.resize(256, '\0');
    index += name;
    data += f.second;
  }
  const std::string indexPath = mFolder.File("kcache.idx");
  testsupport::WriteFile(indexPath, index);
  testsupport::WriteFile(mFolder.File("kcache.dat"), data);
  return indexPath;
}
