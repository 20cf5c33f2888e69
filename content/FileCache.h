// The document file cache: one data file of stored files back to back and an index of 264-byte
// records {u32 offset, u32 size, 256-byte name}, little-endian. Readers look a name up and read
// its bytes from the data file.
//
// The cache only grows. A file is appended to the data file first and named in the index only once
// its bytes are all there, so a program killed in the middle of an append loses that one file and
// no index record ever points past the data. Init cuts an index whose tail is torn or garbled (a
// partial record, a name without its zero, a record pointing past the data or back into the bytes of
// the record before it) at its first bad record, so later appends follow whole records again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/FileIO.h"

class CDataRect;

struct SFileCacheEntry {
  uint32_t mOffset;
  uint32_t mSize;
  char mName[256];
};

class CFileCache {
 public:
  static constexpr int RECORD_SIZE = 264;
  static constexpr size_t MAX_NAME_LENGTH = 255;  // bytes before the terminating zero

  CFileCache() = default;
  ~CFileCache();
  CFileCache(const CFileCache&) = delete;
  CFileCache& operator=(const CFileCache&) = delete;

  // Remembers the index path, derives the data path (".dat" in place of the extension) and reads
  // one entry per whole, sound record of the index file, cutting the file behind the last of them;
  // a missing index gives no entries.
  void Init(const char* indexFile);
  // Stores a file under its name (the local path it stands for): its bytes go to the end of the data
  // file, then its record to the index. False, and no entry, when the name is null or longer than
  // 255 bytes, the data file would outgrow 2 GiB, or a write did not complete.
  bool AddFile(const char* name, const void* data, size_t size);
  // The index of the first entry whose name equals the path byte for byte; -1 for none or null.
  int Find(const char* path) const;
  // For an index of an entry sets the window's offset and size; otherwise leaves it unchanged.
  void GetWindow(int index, SFileReadInfo& window) const;
  // Decodes the JPEG stored under the entry into image (pixels as new[], width, height, bits =
  // components x 8); 1 when it gave pixels, 0 for an index of no entry or data that is no JPEG.
  int LoadJpeg(CDataRect* image, int index) const;

  char* mIndexFile = nullptr;
  char* mDataFile = nullptr;  // the file every window refers to
  std::vector<SFileCacheEntry*> mEntries;

 private:
  void Clear();
};

// The lookup the graphics library's host makes for a document patch (SGraphicsHost::findCachedFile):
// Find, then GetWindow of the entry found; dataFile receives mDataFile. Returns the index or -1.
int FindCachedFile(const CFileCache& cache, const char* name, SFileReadInfo* window, const char** dataFile);
