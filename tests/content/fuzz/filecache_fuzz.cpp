// Feeds arbitrary bytes as the document file cache's index "kcache.idx", beside a data file whose
// length the first two bytes give. Whatever the index holds, the opened cache consists of whole
// records inside the data, the index file is cut to them, and a file added afterwards reads back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Graflib.h"
#include "content/FileCache.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string f = access("/dev/shm", W_OK) == 0 ? "/dev/shm/cachefuzz-XXXXXX" : "/tmp/cachefuzz-XXXXXX";
    return mkdtemp(&f[0]) ? f : std::string();
  }();
  return folder;
}

bool Store(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

long FileSize(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || Folder().empty()) return 0;
  const size_t dataSize = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
  const std::string index = Folder() + "/kcache.idx";
  const std::string stored = Folder() + "/kcache.dat";
  std::vector<unsigned char> bytes(dataSize);
  for (size_t i = 0; i < dataSize; ++i) bytes[i] = static_cast<unsigned char>(i * 13);
  if (!Store(index, data + 2, size - 2) || !Store(stored, bytes.data(), bytes.size())) return 0;

  CFileCache cache;
  cache.Init(index.c_str());
  if (FileSize(index) != static_cast<long>(cache.mEntries.size()) * CFileCache::RECORD_SIZE) __builtin_trap();
  uint64_t end = 0;
  for (size_t i = 0; i < cache.mEntries.size(); ++i) {
    const SFileCacheEntry& e = *cache.mEntries[i];
    if (e.mOffset < end || e.mOffset + uint64_t{e.mSize} > dataSize) __builtin_trap();
    if (std::memchr(e.mName, 0, sizeof e.mName) == nullptr) __builtin_trap();
    end = e.mOffset + uint64_t{e.mSize};
    if (cache.Find(e.mName) > static_cast<int>(i)) __builtin_trap();  // the first of a name is found
    SFileReadInfo window;
    cache.GetWindow(static_cast<int>(i), window);
    if (i < 4) {
      CDataRect image;
      if (cache.LoadJpeg(&image, static_cast<int>(i))) delete[] image.mData;
    }
  }
  const size_t before = cache.mEntries.size();
  if (!cache.AddFile("Karten\\Legende\\neu.jpg", "neu", 3)) __builtin_trap();
  CFileCache again;
  again.Init(index.c_str());
  if (again.mEntries.size() != before + 1) __builtin_trap();
  const SFileCacheEntry& added = *again.mEntries.back();
  if (added.mSize != 3 || std::strcmp(added.mName, "Karten\\Legende\\neu.jpg") != 0) __builtin_trap();
  return 0;
}
