#include "content/FileCache.h"

#include <cstring>

#include "base/Debug.h"
#include "base/LittleEndian.h"

CFileCache::~CFileCache() { Clear(); }

void CFileCache::Clear() {
  for (SFileCacheEntry* e : mEntries) delete e;
  mEntries.clear();
  delete[] mIndexFile;
  delete[] mDataFile;
  mIndexFile = nullptr;
  mDataFile = nullptr;
}

void CFileCache::Init(const char* indexFile) {
  gDebug << "CFileCache::Init START CacheFileIndex=" << indexFile << DEBUG_ENDL;
  Clear();
  if (!indexFile) return;
  mIndexFile = CFileIO::StrDup(indexFile);
  mDataFile = CFileIO::ChangeExtension(indexFile, ".dat");
  const long size = CFileIO::GetFileSize(indexFile);
  CFileIO file;
  if (size >= RECORD_SIZE && file.OpenFileRead(indexFile)) {
    const long records = size / RECORD_SIZE;
    unsigned char record[RECORD_SIZE];
    for (long i = 0; i < records; ++i) {
      std::memset(record, 0, sizeof(record));
      if (!file.Read(record, sizeof(record)) || !file.NoError()) break;
      auto* e = new SFileCacheEntry;
      e->mOffset = le::U32(record);
      e->mSize = le::U32(record + 4);
      std::memcpy(e->mName, record + 8, sizeof(e->mName));
      e->mName[sizeof(e->mName) - 1] = 0;  // a name without its zero ends at 255 bytes
      mEntries.push_back(e);
    }
    file.Close();
  }
  gDebug << "CFileCache::Init OK" << DEBUG_ENDL;
}

int CFileCache::Find(const char* path) const {
  if (!path) return -1;
  for (size_t i = 0; i < mEntries.size(); ++i)
    if (std::strcmp(mEntries[i]->mName, path) == 0) return static_cast<int>(i);
  return -1;
}

void CFileCache::GetWindow(int index, SFileReadInfo& window) const {
  if (index < 0 || static_cast<size_t>(index) >= mEntries.size()) return;
  window.mFilePos = static_cast<int32_t>(mEntries[index]->mOffset);
  window.mFileSize = static_cast<int32_t>(mEntries[index]->mSize);
}

int FindCachedFile(const CFileCache& cache, const char* name, SFileReadInfo* window, const char** dataFile) {
  if (dataFile) *dataFile = cache.mDataFile;
  const int index = cache.Find(name);
  if (window) cache.GetWindow(index, *window);
  return index;
}
