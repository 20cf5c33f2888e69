// The document file cache: one data file of stored files back to back and an index of 264-byte
// records {u32 offset, u32 size, 256-byte name}, little-endian. Readers look a name up and read
// its bytes from the data file.
#pragma once
#include <cstdint>
#include <vector>

#include "base/FileIO.h"

struct SFileCacheEntry {
  uint32_t mOffset;
  uint32_t mSize;
  char mName[256];
};

class CFileCache {
 public:
  static constexpr int RECORD_SIZE = 264;

  CFileCache() = default;
  ~CFileCache();
  CFileCache(const CFileCache&) = delete;
  CFileCache& operator=(const CFileCache&) = delete;

  // Remembers the index path, derives the data path (".dat" in place of the extension) and reads
  // one entry per whole record of the index file; a missing index gives no entries.
  void Init(const char* indexFile);
  // The index of the first entry whose name equals the path byte for byte; -1 for none or null.
  int Find(const char* path) const;
  // For an index of an entry sets the window's offset and size; otherwise leaves it unchanged.
  void GetWindow(int index, SFileReadInfo& window) const;

  char* mIndexFile = nullptr;
  char* mDataFile = nullptr;  // the file every window refers to
  std::vector<SFileCacheEntry*> mEntries;

 private:
  void Clear();
};

// The lookup the graphics library's host makes for a document patch (SGraphicsHost::findCachedFile):
// Find, then GetWindow of the entry found; dataFile receives mDataFile. Returns the index or -1.
int FindCachedFile(const CFileCache& cache, const char* name, SFileReadInfo* window, const char** dataFile);
