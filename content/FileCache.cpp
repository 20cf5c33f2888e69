/*
 * Keeps many small files inside one data file and finds them again by name. Init loads the index
 * into mEntries, the lookups and LoadJpeg work from mEntries alone, and AddFile extends the data
 * file, the index and mEntries in that order. Entry number i stands for record i of the index, so
 * an index returned by Find stays good until the next Init. Init has to run before AddFile, which
 * refuses to work without the two paths.
 */
#include "content/FileCache.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "base/Debug.h"
#include "base/Graflib.h"
#include "base/GraflibJpeg.h"
#include "base/LittleEndian.h"
#include "platform/paths.h"

namespace {

// Sets the length of an existing file; false when it cannot be done.
bool CutFile(const char* name, long size) {
  std::error_code ec;
  // The overload with an error code reports a failure as a value instead of throwing. Callers pass
  // a size below the current one, since resize_file would otherwise lengthen the file.
  std::filesystem::resize_file(plat::ResolvePath(name, plat::PathKind::File), static_cast<uintmax_t>(size), ec);
  return !ec;
}

}  // namespace

CFileCache::~CFileCache() { Clear(); }

// The cache owns its entries and both path strings. The pointers are set to null because Init can
// return right after this, and AddFile and LoadJpeg test them.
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
  // A second Init starts from nothing. This frees mIndexFile, so the argument must be a string of
  // the caller's own.
  Clear();
  if (!indexFile) return;
  mIndexFile = CFileIO::StrDup(indexFile);
  mDataFile = CFileIO::ChangeExtension(indexFile, ".dat");
  const long size = CFileIO::GetFileSize(indexFile);
  const uint64_t dataSize = static_cast<uint64_t>(CFileIO::GetFileSize(mDataFile));
  CFileIO file;
  if (size > 0 && file.OpenFileRead(indexFile)) {
    // The division leaves out a partial record at the end: an index of 600 bytes holds 2 records,
    // and the 72 bytes left over are cut below, down to 528.
    const long records = size / RECORD_SIZE;
    unsigned char record[RECORD_SIZE];
    uint64_t end = 0;  // where the bytes of the record before end
    for (long i = 0; i < records; ++i) {
      if (!file.Read(record, sizeof(record))) break;
      const uint32_t offset = le::U32(record);
      const uint32_t length = le::U32(record + 4);
      const char* name = reinterpret_cast<const char*>(record + 8);
      const void* zero = std::memchr(name, 0, sizeof(SFileCacheEntry::mName));
      // A gap before a record is accepted, since an append whose record was never written leaves
      // one; an overlap is not. After a record that ends at 100, offsets 100 and 120 pass and 80
      // stops the reading. The sum is made in 64 bits so that it cannot wrap round.
      if (!zero || name[0] == 0 || offset < end || offset + static_cast<uint64_t>(length) > dataSize) {
        gDebug << "***** CFileCache::Init: record " << static_cast<int32_t>(i) << " is garbled" << DEBUG_ENDL;
        break;
      }
      end = offset + static_cast<uint64_t>(length);
      auto* e = new SFileCacheEntry;
      e->mOffset = offset;
      e->mSize = length;
      std::memset(e->mName, 0, sizeof(e->mName));
      std::memcpy(e->mName, name, static_cast<const char*>(zero) - name);
      mEntries.push_back(e);
    }
    file.Close();
    // Counts the records accepted, so a read that failed and a garbled record lead to the same
    // cut. The file is closed before its length is changed.
    const long sound = static_cast<long>(mEntries.size()) * RECORD_SIZE;
    if (sound != size) {
      gDebug << "***** CFileCache::Init: index cut from " << static_cast<int32_t>(size) << " to "
             << static_cast<int32_t>(sound) << " bytes" << DEBUG_ENDL;
      if (!CutFile(indexFile, sound)) gDebug << "***** CFileCache::Init: cannot cut the index" << DEBUG_ENDL;
    }
  }
  gDebug << "CFileCache::Init OK" << DEBUG_ENDL;
}

// Names are not checked for duplicates: storing a name again adds a second entry, while Find goes
// on returning the first.
bool CFileCache::AddFile(const char* name, const void* data, size_t size) {
  if (!mIndexFile || !mDataFile || !name) return false;
  gDebug << "CFileCache::AddFile File=" << name << " Size=" << static_cast<int64_t>(size) << DEBUG_ENDL;
  const size_t nameLength = std::strlen(name);
  if (nameLength == 0 || nameLength > MAX_NAME_LENGTH) {
    // A name cut to fit could equal another file's name.
    gDebug << "***** CFileCache::AddFile: name of " << static_cast<int64_t>(nameLength) << " bytes refused"
           << DEBUG_ENDL;
    return false;
  }
  if (size > 0 && !data) return false;
  const long dataSize = CFileIO::GetFileSize(mDataFile);
  // The readers' windows are signed 32-bit offsets and lengths.
  if (static_cast<uint64_t>(dataSize) + size > INT32_MAX) {
    gDebug << "***** CFileCache::AddFile: the data file would outgrow 2 GiB" << DEBUG_ENDL;
    return false;
  }

  // The data first: until its record is written, bytes behind the last record belong to no file.
  static const char kNothing = 0;
  // An empty file passes a pointer to a real byte with length 0. The file size is read again to
  // notice a short write; bytes left by one stay as a gap, and the next file starts behind them.
  if (!CFileIO::AppendToFile(mDataFile, size > 0 ? data : &kNothing, size) ||
      CFileIO::GetFileSize(mDataFile) != dataSize + static_cast<long>(size)) {
    gDebug << "***** CFileCache::AddFile: data not written: " << mDataFile << DEBUG_ENDL;
    return false;
  }

  // Then the record, behind the whole records this cache read or wrote: a torn record behind them
  // (a write that failed half-way) is dropped first.
  long indexSize = CFileIO::GetFileSize(mIndexFile);
  const long whole = static_cast<long>(mEntries.size()) * RECORD_SIZE;
  if (indexSize > whole && CutFile(mIndexFile, whole)) indexSize = whole;
  // Starting from zeros gives the name its terminator and padding, even at the full 255 bytes.
  unsigned char record[RECORD_SIZE] = {};
  le::PutU32(record, static_cast<uint32_t>(dataSize));
  le::PutU32(record + 4, static_cast<uint32_t>(size));
  std::memcpy(record + 8, name, nameLength);
  if (!CFileIO::AppendToFile(mIndexFile, record, sizeof(record)) ||
      CFileIO::GetFileSize(mIndexFile) != indexSize + RECORD_SIZE) {
    gDebug << "***** CFileCache::AddFile: index not written: " << mIndexFile << DEBUG_ENDL;
    // Takes back a half-written record, so the index ends where it did before the call. The data
    // bytes already written remain as an unused gap.
    if (CFileIO::GetFileSize(mIndexFile) > indexSize) CutFile(mIndexFile, indexSize);
    return false;
  }

  // The entry is made only after both writes succeeded, which keeps mEntries in step with the
  // index file.
  auto* e = new SFileCacheEntry;
  e->mOffset = static_cast<uint32_t>(dataSize);
  e->mSize = static_cast<uint32_t>(size);
  std::memset(e->mName, 0, sizeof(e->mName));
  std::memcpy(e->mName, name, nameLength);
  mEntries.push_back(e);
  return true;
}

// A linear search over exact bytes, so a path that differs in case or in its slashes is another
// name.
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

int CFileCache::LoadJpeg(CDataRect* image, int index) const {
  if (!image || index < 0 || static_cast<size_t>(index) >= mEntries.size() || !mDataFile) return 0;
  // The old pointer is overwritten, not freed, so pixels the image held before remain the caller's
  // to release. An index out of range returns earlier and leaves the image untouched.
  image->mData = nullptr;
  image->mWidth = image->mHeight = image->mBits = 0;
  const SFileCacheEntry& e = *mEntries[index];
  // The limits keep both values positive when they are cast to the codec's signed window.
  if (e.mSize == 0 || e.mOffset > INT32_MAX || e.mSize > INT32_MAX) return 0;
  CGraphicsJpeg codec;
  codec.mWindowOffset = static_cast<int32_t>(e.mOffset);
  codec.mWindowLength = static_cast<int32_t>(e.mSize);  // never into the next stored file
  int32_t w = 0, h = 0, c = 0;
  image->mData = codec.ReadFile(mDataFile, &w, &h, &c);
  if (!image->mData) {
    gDebug << "***** CFileCache::LoadJpeg: no picture in " << e.mName << DEBUG_ENDL;
    return 0;
  }
  image->mWidth = w;
  image->mHeight = h;
  image->mBits = c * 8;
  return 1;
}

// The data path is handed out even when the name is not found. It belongs to the cache and ends
// with the next Init. A result of -1 can go straight to GetWindow, which ignores it.
int FindCachedFile(const CFileCache& cache, const char* name, SFileReadInfo* window, const char** dataFile) {
  if (dataFile) *dataFile = cache.mDataFile;
  const int index = cache.Find(name);
  if (window) cache.GetWindow(index, *window);
  return index;
}
