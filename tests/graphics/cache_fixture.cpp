#include "tests/graphics/cache_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

CCacheFixture::CCacheFixture() {
  char pattern[] = "/tmp/gfx-cache-XXXXXX";
  const char* dir = mkdtemp(pattern);
  mFolder = dir ? dir : "/tmp";
}

CCacheFixture::~CCacheFixture() {
  std::error_code ec;
  std::filesystem::remove_all(mFolder, ec);
}

std::string CCacheFixture::Write(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string index;
  std::string data;
  for (const auto& f : files) {
    const uint32_t offset = static_cast<uint32_t>(data.size());
    const uint32_t size = static_cast<uint32_t>(f.second.size());
    for (uint32_t v : {offset, size})
      for (int b = 0; b < 4; ++b) index += static_cast<char>((v >> (8 * b)) & 0xFF);
    std::string name = f.first;
    name.resize(256, '\0');
    index += name;
    data += f.second;
  }
  const std::string indexPath = mFolder + "/kcache.idx";
  for (const auto& [path, bytes] : {std::make_pair(indexPath, index), std::make_pair(mFolder + "/kcache.dat", data)}) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
  }
  return indexPath;
}
