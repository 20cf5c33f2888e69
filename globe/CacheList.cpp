/*
 * Stores records in an append-only file and finds them through an in-memory map from key to offset
 * and length. ReadIndex builds the map by walking the record lengths; Load looks a key up and
 * decodes its pictures, and Save appends at mFileEnd and then adds the map entry. Index and
 * mFileEnd describe the same file state, so they change together under mLock. Compact works on the
 * file alone, without lock or index, and must therefore run before a list is initialised on it.
 */
#include "globe/CacheList.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/FileIO.h"
#include "base/GraflibJpeg.h"
#include "base/GraflibTga.h"
#include "base/LittleEndian.h"
#include "platform/file_ops.h"
#include "platform/paths.h"

namespace {

// The readers take windows of a file with 32-bit offsets and sizes; the file never grows beyond.
constexpr long long kMaxFileSize = INT32_MAX;

// The two lengths in front of a tile record's pictures.
constexpr uint32_t kPayloadHead = 8;

// The JPEG and relief lengths of a tile record of length L fit inside it.
bool PayloadFits(uint32_t recordLength, uint32_t jpegLength, uint32_t reliefLength) {
  // Checked first because the unsigned subtraction below would wrap for a record shorter than 44
  // bytes.
  if (recordLength < CCacheList::kHeaderSize + kPayloadHead) return false;
  const uint64_t room = recordLength - CCacheList::kHeaderSize - kPayloadHead;
  // The sum is taken in 64 bits so that two large lengths cannot wrap to a small one. A record of
  // 100 bytes has room for 100 - 36 - 8 = 56: lengths 40 and 16 fit, 40 and 17 do not.
  return static_cast<uint64_t>(jpegLength) + reliefLength <= room;
}

void FreePicture(CDataRect* rect) {
  if (!rect) return;
  delete[] rect->mData;
  delete[] rect->mPalette;
  *rect = CDataRect();
}

}  // namespace

void SCacheEntry::Parse(const unsigned char* b) {
  x = static_cast<int32_t>(le::U32(b));
  y = static_cast<int32_t>(le::U32(b + 4));
  level = static_cast<int32_t>(le::U32(b + 8));
  type = static_cast<int32_t>(le::U32(b + 12));
  combi = static_cast<int32_t>(le::U32(b + 16));
  spare = static_cast<int32_t>(le::U32(b + 20));
}

void SCacheEntry::Store(unsigned char* b) const {
  const int32_t fields[6] = {x, y, level, type, combi, spare};
  for (int i = 0; i < 6; ++i) le::PutU32(b + 4 * i, static_cast<uint32_t>(fields[i]));
  std::memset(b + 24, 0, 8);
}

size_t CCacheList::SKeyHash::operator()(const SCacheEntry& k) const {
  // Neighbouring tiles differ in x and y by small steps: the fields are mixed so that such keys
  // spread over the whole table.
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (int32_t v : {k.x, k.y, k.level, k.type, k.combi, k.spare}) {
    // The cast keeps a negative field from setting the upper 32 bits. Multiplication carries only
    // upwards, so the shift afterwards folds the high bits back into the low ones.
    h ^= static_cast<uint32_t>(v);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  return static_cast<size_t>(h);
}

std::string CCacheList::FilePath() const { return plat::ResolvePath(mFileName, plat::PathKind::File); }

void CCacheList::Init(const char* fileName, int bucketCount) {
  std::lock_guard<std::mutex> lock(mLock);
  gDebug << "CCacheList::Init " << (fileName ? fileName : "(null)") << DEBUG_ENDL;
  mFileName = fileName ? fileName : "";
  mIndex.clear();
  if (bucketCount > 0) mIndex.reserve(static_cast<size_t>(bucketCount));
  ReadIndex();
  gDebug << "CCacheList::Init OK records=" << static_cast<int32_t>(mIndex.size()) << DEBUG_ENDL;
}

// Only headers and the two picture lengths are read; the payloads are skipped by seeking. An
// unopenable file leaves an empty index and mFileEnd at 0.
void CCacheList::ReadIndex() {
  mIndex.clear();
  mFileEnd = 0;
  if (mFileName.empty()) return;
  CFileIO file;
  if (!file.OpenFileRead(mFileName.c_str())) return;
  const long long size = CFileIO::GetFileSize(mFileName.c_str());
  long long p = 0;
  bool torn = false;
  while (p < size) {
    unsigned char head[kHeaderSize + kPayloadHead];
    if (size - p < kHeaderSize || file.Seek(static_cast<long>(p)) != 0 || !file.Read(head, kHeaderSize)) {
      torn = true;
      break;
    }
    const uint32_t length = le::U32(head);
    // A length of 0 would keep the walk on the same spot for ever. With 50 bytes left, a length of
    // 60 counts as torn.
    if (length < kHeaderSize || length > size - p) {
      torn = true;
      break;
    }
    SCacheEntry key;
    key.Parse(head + 4);
    if (key.type != SCacheEntry::kTypeSkipped) {
      // Load hands the decoders 32-bit file positions, so a record ending beyond that range is
      // stepped over.
      bool usable = p + length <= kMaxFileSize;
      if (usable && key.type == SCacheEntry::kTypeTile) {
        // The header read left the file position at the payload, so no seek is needed here. Types
        // other than a tile are indexed without this check.
        usable = length >= kHeaderSize + kPayloadHead && file.Read(head + kHeaderSize, kPayloadHead) &&
                 PayloadFits(length, le::U32(head + kHeaderSize), le::U32(head + kHeaderSize + 4));
      }
      if (usable) {
        mIndex[key] = CCacheElem{p, length};  // a later record of the key replaces an earlier one
      } else {
        gDebug << "CCacheList: record at " << static_cast<long long>(p) << " not indexed, its lengths do not fit"
               << DEBUG_ENDL;
      }
    }
    p += length;
  }
  file.Close();
  // Set to the end of the last whole record even if the cut below fails. The file size then
  // differs from mFileEnd, which makes Save refuse to append behind the torn bytes.
  mFileEnd = p;
  if (torn) {
    // Appending behind a torn record would leave every later record unreadable: it goes.
    const bool cut = plat::TruncateFile(FilePath(), p);
    gDebug << "CCacheList: torn record at " << static_cast<long long>(p) << " of " << size
           << (cut ? " cut off" : " could not be cut off") << DEBUG_ENDL;
  }
}

bool CCacheList::Load(const SCacheEntry& key, CDataRect* picture, CDataRect* relief, CDebug& log) {
  long long offset = 0;
  uint32_t jpegLength = 0;
  uint32_t reliefLength = 0;
  std::string name;
  {
    // Held for the lookup and the two lengths only; offset, lengths and file name are copied out
    // so that slow decoding does not block other threads.
    std::lock_guard<std::mutex> lock(mLock);
    auto it = mIndex.find(key);
    if (it == mIndex.end()) return false;
    name = mFileName;
    CFileIO file;
    if (!file.OpenFileRead(mFileName.c_str())) return false;
    offset = it->second.offset;
    log << "Set readpos:" << offset << DEBUG_ENDL;
    unsigned char lengths[kPayloadHead];
    const bool read = file.Seek(static_cast<long>(offset + kHeaderSize)) == 0 && file.Read(lengths, sizeof lengths);
    jpegLength = le::U32(lengths);
    reliefLength = le::U32(lengths + 4);
    if (!read || !PayloadFits(it->second.length, jpegLength, reliefLength)) {
      log << "CCacheList::Load record at " << offset << " is damaged and dropped" << DEBUG_ENDL;
      mIndex.erase(it);
      return false;
    }
  }
  // The record's bytes never change once written, so the pictures are decoded without the lock.
  const long long pictures = offset + kHeaderSize + kPayloadHead;
  if (relief) {
    CGraflibTga tga;
    SFileReadInfo window;
    // The relief follows the JPEG directly. For a record at 1000 with a JPEG of 5000 bytes, the
    // JPEG starts at 1044 and the relief at 6044.
    window.mFilePos = static_cast<int32_t>(pictures + jpegLength);
    window.mFileSize = static_cast<int32_t>(reliefLength);
    if (reliefLength == 0 || !tga.Read(name.c_str(), &window)) {
      *relief = CDataRect();
    } else {
      relief->mData = tga.mData;
      relief->mPalette = tga.mPalette;
      relief->mWidth = tga.mWidth;
      relief->mHeight = tga.mHeight;
      relief->mBits = tga.mBits;
    }
  }
  if (picture) {
    CGraflibJpeg jpeg;
    SFileReadInfo window;
    window.mFilePos = static_cast<int32_t>(pictures);
    window.mFileSize = static_cast<int32_t>(jpegLength);
    if (jpegLength == 0 || !jpeg.Read(name.c_str(), &window)) {
      // The relief was decoded first, so its buffers are released here; otherwise a false return
      // would leak them. A null relief is accepted.
      FreePicture(relief);
      log << "CCacheList::Load JPEG at " << offset << " does not decode, record dropped" << DEBUG_ENDL;
      std::lock_guard<std::mutex> lock(mLock);
      // The lock was released in between, so the earlier iterator may be invalid and the key is
      // looked up again.
      auto it = mIndex.find(key);
      // Another thread may have stored the tile anew meanwhile; only this record goes.
      if (it != mIndex.end() && it->second.offset == offset) mIndex.erase(it);
      return false;
    }
    picture->mData = jpeg.mData;
    picture->mPalette = nullptr;
    picture->mWidth = jpeg.mWidth;
    picture->mHeight = jpeg.mHeight;
    picture->mBits = jpeg.mBits;
  }
  return true;
}

bool CCacheList::Save(const SCacheEntry& key, const void* payload, uint32_t length) {
  gDebug << "CCacheList::Save" << DEBUG_ENDL;
  std::lock_guard<std::mutex> lock(mLock);
  if (mFileName.empty() || (!payload && length != 0)) return false;
  if (mIndex.count(key)) return true;
  // A differing size means the file changed outside this object. After rereading, the key may have
  // turned up, hence the second lookup; if the sizes still differ, mFileEnd is not the real end
  // and an append would get a wrong offset.
  if (CFileIO::GetFileSize(mFileName.c_str()) != mFileEnd) {
    ReadIndex();
    if (mIndex.count(key)) return true;
    if (CFileIO::GetFileSize(mFileName.c_str()) != mFileEnd) {
      gDebug << "CCacheList::Save: the file cannot be brought back to its last whole record" << DEBUG_ENDL;
      return false;
    }
  }
  // Calculated in 64 bits, so a huge length cannot wrap, and recordLength below is sure to fit.
  // With mFileEnd at 2147483000, 647 bytes remain, enough for a payload of up to 611.
  if (static_cast<long long>(length) + kHeaderSize > kMaxFileSize - mFileEnd) {
    gDebug << "CCacheList::Save: the cache file is full" << DEBUG_ENDL;
    return false;
  }
  const uint32_t recordLength = length + kHeaderSize;
  std::vector<unsigned char> record(recordLength);
  le::PutU32(record.data(), recordLength);
  key.Store(record.data() + 4);
  if (length) std::memcpy(record.data() + kHeaderSize, payload, length);

  // One write of the whole record: a process killed in the middle leaves a torn tail, which the
  // next Init cuts off.
  CFileIO file;
  // The flush brings out errors of buffered writing, such as a full disk, before the record is
  // indexed.
  bool ok = file.OpenAppend(mFileName.c_str()) && file.Write(record.data(), record.size()) &&
            std::fflush(file.mStream) == 0 && file.NoError();
  file.Close();
  if (!ok) {
    // Index and mFileEnd are still unchanged, so cutting back to mFileEnd restores the state
    // before the call.
    plat::TruncateFile(FilePath(), mFileEnd);
    gDebug << "CCacheList::Save: the record could not be written" << DEBUG_ENDL;
    return false;
  }
  // The entry needs the old mFileEnd as its offset, so the end is advanced afterwards.
  mIndex[key] = CCacheElem{mFileEnd, recordLength};
  mFileEnd += recordLength;
  gDebug << "CCacheList::Save OK" << DEBUG_ENDL;
  return true;
}

bool CCacheList::Contains(const SCacheEntry& key) const {
  std::lock_guard<std::mutex> lock(mLock);
  return mIndex.count(key) != 0;
}

void CCacheList::Discard(const SCacheEntry& key) {
  std::lock_guard<std::mutex> lock(mLock);
  mIndex.erase(key);
}

int CCacheList::Count() const {
  std::lock_guard<std::mutex> lock(mLock);
  return static_cast<int>(mIndex.size());
}

// Offsets and keys are copied under the lock and sorted after its release, since the map itself
// has no order.
std::vector<SCacheEntry> CCacheList::Keys() const {
  std::vector<std::pair<long long, SCacheEntry>> entries;
  {
    std::lock_guard<std::mutex> lock(mLock);
    entries.reserve(mIndex.size());
    for (const auto& e : mIndex) entries.emplace_back(e.second.offset, e.first);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SCacheEntry> keys;
  keys.reserve(entries.size());
  for (const auto& e : entries) keys.push_back(e.second);
  return keys;
}

bool CCacheList::NeedsCompaction(const char* fileName, long long limit) {
  return fileName && CFileIO::GetFileSize(fileName) > limit;
}

bool CCacheList::Compact(const char* fileName, long long limit, long long keep) {
  if (!NeedsCompaction(fileName, limit)) return false;
  const long long size = CFileIO::GetFileSize(fileName);
  CFileIO in;
  if (!in.OpenFileRead(fileName)) return false;

  // A record is whole when its length covers at least its header and stays inside the file.
  auto recordAt = [&](long long at, uint32_t* length) {
    unsigned char head[4];
    // Leaves the file position just behind the length field; the copy loop below relies on this.
    if (size - at < kHeaderSize || in.Seek(static_cast<long>(at)) != 0 || !in.Read(head, 4)) return false;
    *length = le::U32(head);
    return *length >= kHeaderSize && *length <= size - at;
  };
  long long start = -1;
  uint32_t length = 0;
  // Record starts can only be found by walking from the beginning. With size 100 and keep 40, the
  // first record starting after byte 60 is chosen; one at exactly 60 is passed over.
  for (long long at = 0; at < size; at += length) {
    if (size - at < keep) {
      start = at;
      break;
    }
    if (!recordAt(at, &length)) break;
  }
  // Also reached when the last record begins before the part to keep, or when a bad record stops
  // the walk early.
  if (start < 0) {
    gDebug << "CCacheList::Compact: no record starts in the part to keep" << DEBUG_ENDL;
    return false;
  }

  std::unique_ptr<char[]> tempName(CFileIO::ChangeExtension(fileName, ".tmp"));
  const std::string tempPath = plat::ResolvePath(tempName.get(), plat::PathKind::File);
  CFileIO out;
  if (!out.OpenWrite(tempName.get())) return false;
  bool ok = true;
  std::vector<unsigned char> record;
  for (long long at = start; ok && at < size && recordAt(at, &length); at += length) {
    record.resize(length);
    le::PutU32(record.data(), length);
    // Reads the rest of the record from behind its length, which was already consumed and is put
    // back into the buffer above.
    ok = in.Read(record.data() + 4, length - 4) && out.Write(record.data(), length);
  }
  // The data is synced before the swap, so that the new file does not take the old one's place
  // while its contents are still unwritten.
  ok = ok && plat::SyncStream(out.mStream) && out.NoError();
  out.Close();
  in.Close();
  if (ok) ok = plat::ReplaceFile(tempPath, plat::ResolvePath(fileName, plat::PathKind::File));
  if (!ok) {
    std::remove(tempPath.c_str());
    gDebug << "CCacheList::Compact failed, the cache stays as it was" << DEBUG_ENDL;
    return false;
  }
  gDebug << "CCacheList::Compact OK" << DEBUG_ENDL;
  return true;
}
