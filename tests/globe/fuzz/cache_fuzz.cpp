// Fuzz target: the tile disk cache file. The input is "cache.dat": the index is read, every record
// decoded, a record appended and found again, and the file compacted with small limits.
#include <cstdio>
#include <cstring>

#include "FuzzFolder.h"
#include "globe/CacheList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzzfolder::Init(); }

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void LoadAll(CCacheList& cache) {
  CDebug log;
  for (const SCacheEntry& key : cache.Keys()) {
    CDataRect picture, relief;
    if (cache.Load(key, &picture, &relief, log)) {
      Check(picture.mData != nullptr);
      fuzzfolder::Touch(picture.mData, static_cast<size_t>(picture.mWidth) * picture.mHeight * (picture.mBits / 8));
      if (relief.mData) {
        fuzzfolder::Touch(relief.mData, static_cast<size_t>(relief.mWidth) * relief.mHeight * (relief.mBits / 8));
      }
    } else {
      Check(!cache.Contains(key));  // a record that does not decode is dropped
    }
    delete[] picture.mData;
    delete[] picture.mPalette;
    delete[] relief.mData;
    delete[] relief.mPalette;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzfolder::File("cache.dat");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  CCacheList cache;
  cache.Init(path.c_str());
  LoadAll(cache);
  const std::vector<SCacheEntry> kept = cache.Keys();
  SCacheEntry mine;
  mine.x = 123456;
  mine.y = -7;
  mine.level = 14;
  mine.type = SCacheEntry::kTypeTile;
  mine.combi = 2;
  const unsigned char payload[12] = {4, 0, 0, 0, 0, 0, 0, 0, 'j', 'p', 'e', 'g'};
  Check(cache.Save(mine, payload, sizeof payload));

  CCacheList again;
  again.Init(path.c_str());
  Check(again.Contains(mine));
  for (const SCacheEntry& key : kept) Check(again.Contains(key) || key == mine);

  CCacheList::Compact(path.c_str(), 64, 32);
  CCacheList compacted;
  compacted.Init(path.c_str());
  LoadAll(compacted);
  return 0;
}
