// The tile disk cache "cache.dat": every tile record the content server sent, appended to one file,
// and an index of the records in memory.
//
// The file is a plain sequence of records without a header, little-endian: u32 L (the record's
// length, 36 + payload), the 32-byte key SCacheEntry, the payload. The payload of a tile record
// (type 1) is the data of the server's tile reply: u32 J, u32 R, J bytes of JPEG, R bytes of TGA
// relief. Records are only appended, so a later record is newer than an earlier one.
//
// The file stays usable whatever happened to the process that wrote it: opening it cuts off a torn
// last record (a length below the header or past the end of the file), so a killed process loses at
// most the record it was writing; a record whose lengths do not fit its size is not indexed; a
// record whose picture does not decode is dropped from the index at its first use, so that the tile
// is fetched again and stored anew; compaction writes a new file and puts it in place of the old
// one in one step.
//
// One CCacheList is shared by the texture worker (Load and Save) and the window thread (Load, and
// Init and Compact before the worker exists): every method that touches the index or the file takes
// the list's lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Debug.h"
#include "base/Graflib.h"

// The key of a record, 32 bytes in the file.
struct SCacheEntry {
  static constexpr size_t kSize = 32;
  static constexpr int32_t kTypeSkipped = 0;
  static constexpr int32_t kTypeTile = 1;

  int32_t x = 0;
  int32_t y = 0;
  int32_t level = 0;
  int32_t type = 0;   // 1 a tile texture record; 0 a record that is stepped over and not indexed
  int32_t combi = 0;  // map type + 1: 1 physical, 2 satellite, 7 political
  int32_t spare = 0;  // written as 0
  // 8 reserved bytes follow in the file: written as 0, ignored when read.

  void Parse(const unsigned char* bytes);
  void Store(unsigned char* bytes) const;  // kSize bytes
  // The six fields are equal.
  bool operator==(const SCacheEntry& o) const {
    return x == o.x && y == o.y && level == o.level && type == o.type && combi == o.combi && spare == o.spare;
  }
};

class CCacheList {
 public:
  static constexpr uint32_t kHeaderSize = 4 + SCacheEntry::kSize;  // L and the key
  static constexpr long long kCompactLimit = 0x4000000;           // 64 MiB
  static constexpr long long kCompactKeep = 0x2000000;            // 32 MiB

  CCacheList() = default;
  CCacheList(const CCacheList&) = delete;
  CCacheList& operator=(const CCacheList&) = delete;

  // Keeps the file name (a program path) and reads the index from the file when it exists; a missing
  // file gives an empty index and the first Save creates it. A torn tail is cut off the file here.
  // bucketCount sizes the index for that many keys at the start; it grows as needed.
  void Init(const char* fileName, int bucketCount = 256);

  // Decodes the record of key: the JPEG into picture (pixels, width, height, bits = 8 x components)
  // and the relief TGA into relief, each when a record is given. The records are written only when
  // true is returned; their pixels are new[] buffers the caller frees. A relief that does not decode,
  // or a record without one (R = 0), leaves relief without pixels. False, with the records untouched,
  // when the key is not indexed or the file cannot be read. False too when the record's lengths do
  // not fit it or its JPEG does not decode (with a line in log): the key is then dropped from the
  // index, so that the next Save of the tile stores it anew.
  bool Load(const SCacheEntry& key, CDataRect* picture, CDataRect* relief, CDebug& log);

  // Appends one record of the payload unless the key is indexed (then true, nothing written). The
  // index entry is added once the whole record is written; a write that fails is cut off again
  // and gives false. A file that is no longer as long as the index knows it (changed by someone
  // else) is read again first. False also when the file would grow beyond 2 GiB.
  bool Save(const SCacheEntry& key, const void* payload, uint32_t length);

  // True when the key is indexed.
  bool Contains(const SCacheEntry& key) const;
  // Drops a key from the index (its record stays in the file; a later record of the key replaces
  // it at the next Init). For a record whose picture turned out unusable.
  void Discard(const SCacheEntry& key);
  // Indexed records and their keys in file order.
  int Count() const;
  std::vector<SCacheEntry> Keys() const;

  // The file is larger than limit (64 MiB).
  static bool NeedsCompaction(const char* fileName, long long limit = kCompactLimit);
  // When the file is larger than limit, keeps the records that start in its last keep bytes: they
  // are copied into the file with the extension ".tmp" beside it, which then takes the original's
  // place in one step; a torn or invalid record ends the copy. True when the file was replaced;
  // on any failure the original stays as it was and the temporary file is removed. Runs before any
  // CCacheList of the file is initialised.
  static bool Compact(const char* fileName, long long limit = kCompactLimit, long long keep = kCompactKeep);

 private:
  struct CCacheElem {
    long long offset;  // where the record begins
    uint32_t length;   // L
  };
  struct SKeyHash {
    size_t operator()(const SCacheEntry& key) const;
  };

  void ReadIndex();  // with mLock held
  std::string FilePath() const;

  mutable std::mutex mLock;
  std::string mFileName;
  std::unordered_map<SCacheEntry, CCacheElem, SKeyHash> mIndex;
  long long mFileEnd = 0;  // the end of the last whole record: where the next record goes
};
