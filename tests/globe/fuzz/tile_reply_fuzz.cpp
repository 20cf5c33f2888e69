// Fuzz target: a server's reply to a tile request, as the tile fetch takes it (envelope, lengths,
// the disk cache's append and read-back, the picture check).
#include <unistd.h>

#include "FuzzFolder.h"
#include "globe/CacheList.h"
#include "globe/TexLoadList.h"
#include "globe/TileFetch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzzfolder::Init(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  STilePayload payload;
  if (ReadTilePayload(data, size, &payload)) {
    if (payload.jpeg + payload.jpegLength > data + size) __builtin_trap();
    if (payload.relief && payload.relief + payload.reliefLength > data + size) __builtin_trap();
  }

  const std::string path = fuzzfolder::File("cache.dat");
  unlink(path.c_str());
  CCacheList cache;
  cache.Init(path.c_str());
  STileFetch fetch;
  fetch.cache = &cache;
  fetch.serverScript = "/cgi-bin/segloader8t";
  fetch.dummyFile = "no dummy.tga";
  fetch.tileWidth = 16;  // the seeds' tiles
  fetch.tileHeight = 16;
  CTexLoadElem element(CSegment(3, 4, 5), 0, 0, 1);
  element.TakeTileReply(data, size, fetch);
  if (element.HasPixels()) {
    if (!IsUploadableTile(element.mPicture, 16, 16)) __builtin_trap();
    fuzzfolder::Touch(element.mPicture.mData, 16 * 16 * 3);
  }
  const bool cached = cache.Contains(TileCacheKey(element, 1));
  if (cached != (element.mFetch == ETileFetch::kFromServer)) __builtin_trap();
  return 0;
}
