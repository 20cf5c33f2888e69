#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"
#include "TileFixtures.h"
#include "globe/CacheList.h"

namespace {

using tilefix::Key;
using tilefix::Payload;
using tilefix::Record;

const uint32_t kColours[8] = {0xC85028, 0x2080C0, 0x40A040, 0xE0D020, 0x9030A0, 0x808080, 0xF08040, 0x30C0B0};

std::string ColourJpeg(int i, int size = 16) {
  const uint32_t c = kColours[i % 8];
  return tilefix::SolidJpeg(size, size, 3, c >> 16, (c >> 8) & 255, c & 255);
}

// Loads the picture of a key; its first colour, or 0xFFFFFFFF when Load fails.
uint32_t LoadedColour(CCacheList& cache, const SCacheEntry& key, bool* solid = nullptr) {
  CDebug log;
  CDataRect picture, relief;
  if (!cache.Load(key, &picture, &relief, log)) return 0xFFFFFFFFu;
  uint32_t c = tilefix::FirstColour(picture);
  if (solid) *solid = tilefix::IsSolid(picture, c);
  tilefix::Free(picture);
  tilefix::Free(relief);
  return c;
}

bool NearColour(uint32_t got, uint32_t want) {
  if (got == 0xFFFFFFFFu) return false;
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>((got >> shift) & 255) - static_cast<int>((want >> shift) & 255)) > 6) return false;
  }
  return true;
}

std::vector<SCacheEntry> KeysOf(std::initializer_list<SCacheEntry> keys) { return std::vector<SCacheEntry>(keys); }

TEST(CacheList, SaveAndLoadATile) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  CCacheList cache;
  cache.Init(path.c_str(), 256);
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_FALSE(testsupport::PathExists(path));  // a missing file is made by the first Save

  const std::string payload = Payload(tilefix::SolidJpeg(256, 256, 3, 200, 80, 40));
  ASSERT_TRUE(cache.Save(Key(5, 7, 3), payload.data(), static_cast<uint32_t>(payload.size())));
  EXPECT_EQ(tilefix::FileSize(path), static_cast<long long>(36 + payload.size()));
  EXPECT_EQ(tilefix::ReadFile(path), Record(Key(5, 7, 3), payload));

  CDebug log;
  CDataRect picture, relief;
  relief.mData = reinterpret_cast<unsigned char*>(&log);  // must become null: the record has no relief
  ASSERT_TRUE(cache.Load(Key(5, 7, 3), &picture, &relief, log));
  EXPECT_EQ(picture.mWidth, 256);
  EXPECT_EQ(picture.mHeight, 256);
  EXPECT_EQ(picture.mBits, 24);
  EXPECT_TRUE(tilefix::IsSolid(picture, 0xC85028));
  EXPECT_EQ(relief.mData, nullptr);
  tilefix::Free(picture);

  // The same key again writes nothing.
  EXPECT_TRUE(cache.Save(Key(5, 7, 3), payload.data(), static_cast<uint32_t>(payload.size())));
  EXPECT_EQ(tilefix::FileSize(path), static_cast<long long>(36 + payload.size()));
  // Not indexed: false, records untouched.
  CDataRect untouched;
  EXPECT_FALSE(cache.Load(Key(5, 8, 3), &untouched, nullptr, log));
  EXPECT_EQ(untouched.mData, nullptr);
}

TEST(CacheList, ReliefAndReliefAlone) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  CCacheList cache;
  cache.Init(path.c_str());
  const std::string payload = Payload(ColourJpeg(1), tilefix::SolidTga(4, 3, 10, 20, 30));
  ASSERT_TRUE(cache.Save(Key(1, 1, 9), payload.data(), static_cast<uint32_t>(payload.size())));

  CDebug log;
  CDataRect picture, relief;
  ASSERT_TRUE(cache.Load(Key(1, 1, 9), &picture, &relief, log));
  EXPECT_TRUE(NearColour(tilefix::FirstColour(picture), kColours[1]));
  EXPECT_EQ(relief.mWidth, 4);
  EXPECT_EQ(relief.mHeight, 3);
  EXPECT_EQ(relief.mBits, 24);
  ASSERT_NE(relief.mData, nullptr);
  tilefix::Free(picture);
  tilefix::Free(relief);

  // The measuring tools ask for the relief alone.
  ASSERT_TRUE(cache.Load(Key(1, 1, 9), nullptr, &relief, log));
  EXPECT_EQ(relief.mWidth, 4);
  tilefix::Free(relief);
}

TEST(CacheList, MapTypesAreDistinctAndSurviveARestart) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  {
    CCacheList cache;
    cache.Init(path.c_str());
    for (int combi : {1, 2, 7}) {
      const std::string p = Payload(ColourJpeg(combi));
      ASSERT_TRUE(cache.Save(Key(3, 4, 5, combi), p.data(), static_cast<uint32_t>(p.size())));
    }
    EXPECT_EQ(cache.Count(), 3);
  }
  CCacheList again;
  again.Init(path.c_str());
  EXPECT_EQ(again.Count(), 3);
  for (int combi : {1, 2, 7}) EXPECT_TRUE(NearColour(LoadedColour(again, Key(3, 4, 5, combi)), kColours[combi]));
  EXPECT_FALSE(again.Contains(Key(3, 4, 5, 3)));
  EXPECT_FALSE(again.Contains(Key(4, 3, 5, 2)));
  EXPECT_TRUE(again.Keys() == KeysOf({Key(3, 4, 5, 1), Key(3, 4, 5, 2), Key(3, 4, 5, 7)}));
}

TEST(CacheList, SkippedRecordsAndNewerDuplicates) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  // A type-0 record in the middle is stepped over; of two records of one key the later one counts.
  ASSERT_TRUE(tilefix::WriteFile(path, Record(Key(1, 0, 2), Payload(ColourJpeg(1))) +
                                           Record(Key(2, 0, 2, 2, 0), Payload(ColourJpeg(2))) +
                                           Record(Key(3, 0, 2), Payload(ColourJpeg(3))) +
                                           Record(Key(1, 0, 2), Payload(ColourJpeg(4)))));
  const long long size = tilefix::FileSize(path);
  CCacheList cache;
  cache.Init(path.c_str());
  EXPECT_EQ(tilefix::FileSize(path), size);
  EXPECT_TRUE(cache.Keys() == KeysOf({Key(3, 0, 2), Key(1, 0, 2)}));
  EXPECT_FALSE(cache.Contains(Key(2, 0, 2, 2, 0)));
  EXPECT_TRUE(NearColour(LoadedColour(cache, Key(1, 0, 2)), kColours[4]));
  EXPECT_TRUE(NearColour(LoadedColour(cache, Key(3, 0, 2)), kColours[3]));
}

// A file whose last records are damaged: the index keeps what comes before, the file is cut where
// its whole records end, and a new record appended afterwards is found after a restart.
TEST(CacheList, DamagedFilesAreCutAtTheirLastWholeRecord) {
  const std::string good = Record(Key(1, 1, 1), Payload(ColourJpeg(1))) + Record(Key(2, 1, 1), Payload(ColourJpeg(2)));
  const std::string third = Record(Key(3, 1, 1), Payload(ColourJpeg(3)));
  struct Case {
    const char* what;
    std::string tail;
    std::vector<SCacheEntry> keys;  // indexed after Init
    long long size;                 // file size after Init; -1: unchanged
  };
  const long long cut = static_cast<long long>(good.size());
  const Case cases[] = {
      {"length below the header", Record(Key(3, 1, 1), Payload(ColourJpeg(3)), 10) + third, {Key(1, 1, 1), Key(2, 1, 1)}, cut},
      {"length 0", Record(Key(3, 1, 1), "", 0).replace(0, 4, std::string(4, '\0')) + third, {Key(1, 1, 1), Key(2, 1, 1)}, cut},
      {"length past the end", Record(Key(3, 1, 1), Payload(ColourJpeg(3)), 100000), {Key(1, 1, 1), Key(2, 1, 1)}, cut},
      {"torn tail", third.substr(0, third.size() / 2), {Key(1, 1, 1), Key(2, 1, 1)}, cut},
      {"torn length", third.substr(0, 3), {Key(1, 1, 1), Key(2, 1, 1)}, cut},
      {"torn key", third.substr(0, 20), {Key(1, 1, 1), Key(2, 1, 1)}, cut},
      // Whole records whose lengths lie inside them are not indexed; later records still are.
      {"J and R larger than the record", Record(Key(3, 1, 1), Payload(ColourJpeg(3)).replace(0, 4, "\xff\xff\0\0", 4)) +
                                             Record(Key(4, 1, 1), Payload(ColourJpeg(4))),
       {Key(1, 1, 1), Key(2, 1, 1), Key(4, 1, 1)}, -1},
      {"tile record without lengths", Record(Key(3, 1, 1), "") + Record(Key(4, 1, 1), Payload(ColourJpeg(4))),
       {Key(1, 1, 1), Key(2, 1, 1), Key(4, 1, 1)}, -1},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const std::string path = dir.File("cache.dat");
    ASSERT_TRUE(tilefix::WriteFile(path, good + c.tail));
    const long long before = tilefix::FileSize(path);
    {
      CCacheList cache;
      cache.Init(path.c_str());
      EXPECT_TRUE(cache.Keys() == c.keys) << c.what;
      EXPECT_EQ(tilefix::FileSize(path), c.size < 0 ? before : c.size) << c.what;
      EXPECT_TRUE(NearColour(LoadedColour(cache, Key(2, 1, 1)), kColours[2])) << c.what;
      const std::string p = Payload(ColourJpeg(5));
      ASSERT_TRUE(cache.Save(Key(9, 9, 9), p.data(), static_cast<uint32_t>(p.size()))) << c.what;
    }
    CCacheList again;
    again.Init(path.c_str());
    EXPECT_EQ(again.Count(), static_cast<int>(c.keys.size()) + 1) << c.what;
    EXPECT_TRUE(NearColour(LoadedColour(again, Key(9, 9, 9)), kColours[5])) << c.what;
    EXPECT_TRUE(NearColour(LoadedColour(again, Key(1, 1, 1)), kColours[1])) << c.what;
  }
}

TEST(CacheList, EveryTornTailOfTheLastRecord) {
  const std::string two = Record(Key(1, 2, 3), Payload(ColourJpeg(1))) + Record(Key(2, 2, 3), Payload(ColourJpeg(2)));
  const std::string last = Record(Key(3, 2, 3), Payload(ColourJpeg(3), tilefix::SolidTga(2, 2, 1, 2, 3)));
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  for (size_t keep = 0; keep < last.size(); ++keep) {
    ASSERT_TRUE(tilefix::WriteFile(path, two + last.substr(0, keep)));
    CCacheList cache;
    cache.Init(path.c_str());
    ASSERT_TRUE(cache.Keys() == KeysOf({Key(1, 2, 3), Key(2, 2, 3)})) << keep;
    ASSERT_EQ(tilefix::FileSize(path), static_cast<long long>(two.size())) << keep;
  }
}

TEST(CacheList, APictureThatDoesNotDecodeIsNoLastingHit) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  std::string broken = ColourJpeg(1);
  broken[0] = 'X';  // no JPEG start marker
  ASSERT_TRUE(tilefix::WriteFile(path, Record(Key(1, 1, 4), Payload(broken)) + Record(Key(2, 1, 4), Payload(ColourJpeg(2)))));
  {
    CCacheList cache;
    cache.Init(path.c_str());
    ASSERT_TRUE(cache.Contains(Key(1, 1, 4)));
    CDebug log;
    CDataRect picture, relief;
    EXPECT_FALSE(cache.Load(Key(1, 1, 4), &picture, &relief, log));
    EXPECT_EQ(picture.mData, nullptr);
    EXPECT_FALSE(cache.Contains(Key(1, 1, 4)));
    EXPECT_TRUE(NearColour(LoadedColour(cache, Key(2, 1, 4)), kColours[2]));
    // Fetched again, the tile is stored anew.
    const std::string p = Payload(ColourJpeg(3));
    ASSERT_TRUE(cache.Save(Key(1, 1, 4), p.data(), static_cast<uint32_t>(p.size())));
    EXPECT_TRUE(NearColour(LoadedColour(cache, Key(1, 1, 4)), kColours[3]));
  }
  // After a restart the newer record is the one found.
  CCacheList again;
  again.Init(path.c_str());
  EXPECT_TRUE(NearColour(LoadedColour(again, Key(1, 1, 4)), kColours[3]));

  again.Discard(Key(2, 1, 4));
  EXPECT_FALSE(again.Contains(Key(2, 1, 4)));
}

TEST(CacheList, GarbledFilesStayUsable) {
  std::string file;
  for (int i = 0; i < 10; ++i) file += Record(Key(i, 0, 6), Payload(ColourJpeg(i)));
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  std::mt19937 rng(1234);
  for (int round = 0; round < 60; ++round) {
    std::string garbled = file;
    const int hits = 1 + static_cast<int>(rng() % 6);
    for (int h = 0; h < hits; ++h) garbled[rng() % garbled.size()] = static_cast<char>(rng());
    ASSERT_TRUE(tilefix::WriteFile(path, garbled));
    std::vector<SCacheEntry> keys;
    {
      CCacheList cache;
      cache.Init(path.c_str());
      ASSERT_LE(tilefix::FileSize(path), static_cast<long long>(garbled.size()));
      for (const SCacheEntry& k : cache.Keys()) {
        bool solid = false;
        if (LoadedColour(cache, k, &solid) != 0xFFFFFFFFu) keys.push_back(k);
      }
      const std::string p = Payload(ColourJpeg(7));
      ASSERT_TRUE(cache.Save(Key(99, 99, 9), p.data(), static_cast<uint32_t>(p.size()))) << round;
    }
    CCacheList again;
    again.Init(path.c_str());
    EXPECT_TRUE(NearColour(LoadedColour(again, Key(99, 99, 9)), kColours[7])) << round;
    for (const SCacheEntry& k : keys) EXPECT_TRUE(again.Contains(k)) << round;
  }
}

TEST(CacheList, AFailedWriteIsCutOffAgain) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  const std::string first = Record(Key(1, 1, 1), Payload(ColourJpeg(1)));
  ASSERT_TRUE(tilefix::WriteFile(path, first));
  // A child whose files may not grow beyond a few bytes more: the write fails half way.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(first.size() + 100), static_cast<rlim_t>(first.size() + 100)};
    setrlimit(RLIMIT_FSIZE, &limit);
    CCacheList cache;
    cache.Init(path.c_str());
    const std::string big = Payload(std::string(5000, 'j'));
    const bool saved = cache.Save(Key(2, 2, 2), big.data(), static_cast<uint32_t>(big.size()));
    const bool indexed = cache.Contains(Key(2, 2, 2));
    _exit(!saved && !indexed ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tilefix::ReadFile(path), first);
}

TEST(CacheList, AFileChangedBehindItsBackIsReadAgainBeforeAnAppend) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  CCacheList cache;
  cache.Init(path.c_str());
  const std::string p = Payload(ColourJpeg(1));
  ASSERT_TRUE(cache.Save(Key(1, 1, 1), p.data(), static_cast<uint32_t>(p.size())));
  // A torn record of someone else, then a new one of ours.
  ASSERT_TRUE(tilefix::AppendFile(path, Record(Key(5, 5, 5), p).substr(0, 50)));
  ASSERT_TRUE(cache.Save(Key(2, 2, 2), p.data(), static_cast<uint32_t>(p.size())));
  CCacheList again;
  again.Init(path.c_str());
  EXPECT_TRUE(again.Keys() == KeysOf({Key(1, 1, 1), Key(2, 2, 2)}));
  // The file removed: the index starts over.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  ASSERT_TRUE(cache.Save(Key(3, 3, 3), p.data(), static_cast<uint32_t>(p.size())));
  EXPECT_TRUE(cache.Keys() == KeysOf({Key(3, 3, 3)}));
  EXPECT_EQ(tilefix::ReadFile(path), Record(Key(3, 3, 3), p));
}

// The texture worker appends while the window thread reads.
TEST(CacheList, OneThreadAppendsWhileAnotherReads) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  CCacheList cache;
  cache.Init(path.c_str());
  const std::string p0 = Payload(ColourJpeg(0));
  ASSERT_TRUE(cache.Save(Key(0, 0, 5), p0.data(), static_cast<uint32_t>(p0.size())));
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 1; i <= 150; ++i) {
      const std::string p = Payload(ColourJpeg(i));
      cache.Save(Key(i, 0, 5), p.data(), static_cast<uint32_t>(p.size()));
    }
    done = true;
  });
  int reads = 0, wrong = 0;
  while (!done || reads < 50) {
    ++reads;
    if (!NearColour(LoadedColour(cache, Key(0, 0, 5)), kColours[0])) ++wrong;
    const int n = cache.Count();
    if (n > 1 && !NearColour(LoadedColour(cache, Key(n - 1, 0, 5)), kColours[(n - 1) % 8]) &&
        cache.Contains(Key(n - 1, 0, 5)))
      ++wrong;
  }
  worker.join();
  EXPECT_EQ(wrong, 0);
  CCacheList again;
  again.Init(path.c_str());
  ASSERT_EQ(again.Count(), 151);
  for (int i = 0; i <= 150; ++i) EXPECT_TRUE(NearColour(LoadedColour(again, Key(i, 0, 5)), kColours[i % 8])) << i;
}

// A child process appends records in a loop and is killed at a random moment, several times over
// the same file: each time the file keeps every whole record, the torn one is cut off, and the
// appends of the next child go on behind it.
TEST(CacheList, SurvivesAKillInTheMiddleOfAnAppend) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  std::vector<std::string> payloads;
  for (int i = 0; i < 8; ++i) payloads.push_back(Payload(ColourJpeg(i)) + std::string(16 * 1024 + 97 * i, 'p'));
  std::mt19937 rng(20240611);
  int torn = 0;
  for (int round = 0; round < 10; ++round) {
    int start;
    {
      CCacheList probe;
      probe.Init(path.c_str());
      start = probe.Count();
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CCacheList cache;
      cache.Init(path.c_str());
      for (int i = start; i < start + 3000; ++i) {
        const std::string& p = payloads[i % 8];
        cache.Save(Key(i, 1, 7), p.data(), static_cast<uint32_t>(p.size()));
      }
      _exit(0);
    }
    // The kill comes when the child has appended a random number of bytes, up to about 40 records:
    // a point in what it writes, not a time, which a busy machine would stretch until the child had
    // written far more than the test means (or never began).
    const long long startSize = std::max(0LL, tilefix::FileSize(path));
    const long long killAt = startSize + 1 + static_cast<long long>(rng() % (40 * payloads[7].size()));
    int status = 0;
    pid_t ended = 0;
    while (tilefix::FileSize(path) < killAt && (ended = waitpid(pid, &status, WNOHANG)) == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    if (ended == 0) {
      kill(pid, SIGKILL);
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
    } else {
      ASSERT_EQ(ended, pid) << "the child ended on its own";
    }

    long long wholeEnd = 0;
    const long long before = tilefix::FileSize(path);
    CCacheList cache;
    cache.Init(path.c_str());
    const std::vector<SCacheEntry> keys = cache.Keys();
    ASSERT_GE(static_cast<int>(keys.size()), start) << round;
    for (size_t i = 0; i < keys.size(); ++i) {
      ASSERT_EQ(keys[i], Key(static_cast<int>(i), 1, 7)) << round;
      wholeEnd += 36 + static_cast<long long>(payloads[i % 8].size());
    }
    EXPECT_EQ(tilefix::FileSize(path), wholeEnd) << round;
    if (before != wholeEnd) ++torn;
    for (size_t i = start; i < keys.size(); i += 7) {
      EXPECT_TRUE(NearColour(LoadedColour(cache, keys[i]), kColours[i % 8])) << round << " " << i;
    }
  }
  // How often a kill met a record half written depends on the machine; it is reported, not required.
  std::printf("kills that tore a record: %d of 10\n", torn);
}

// ---- Compaction ----------------------------------------------------------------------------------

// Records of about 1 MiB each (their pictures need not decode: only the lengths are read).
std::string BigRecord(int i, size_t payloadBytes) {
  return Record(Key(i, 0, 8), Payload(std::string(payloadBytes - 8, static_cast<char>('a' + i % 26))));
}

TEST(CacheList, CompactionBoundary) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  ASSERT_TRUE(tilefix::WriteFile(path, ""));
  ASSERT_EQ(::truncate(path.c_str(), 0x4000000), 0);
  EXPECT_FALSE(CCacheList::NeedsCompaction(path.c_str()));
  EXPECT_FALSE(CCacheList::Compact(path.c_str()));
  ASSERT_EQ(::truncate(path.c_str(), 0x4000001), 0);
  EXPECT_TRUE(CCacheList::NeedsCompaction(path.c_str()));
  EXPECT_FALSE(CCacheList::NeedsCompaction(dir.File("missing.dat").c_str()));
}

TEST(CacheList, CompactionKeepsTheNewest32MiB) {
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  std::vector<long long> starts;
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    long long at = 0;
    for (int i = 0; i < 70; ++i) {
      const std::string r = BigRecord(i, 1 << 20);
      starts.push_back(at);
      ASSERT_EQ(std::fwrite(r.data(), 1, r.size(), f), r.size());
      at += static_cast<long long>(r.size());
    }
    std::fclose(f);
  }
  const long long size = tilefix::FileSize(path);
  ASSERT_GT(size, 70ll << 20);
  std::vector<SCacheEntry> kept;
  for (int i = 0; i < 70; ++i) {
    if (starts[i] > size - (32ll << 20)) kept.push_back(Key(i, 0, 8));
  }
  ASSERT_TRUE(CCacheList::NeedsCompaction(path.c_str()));
  ASSERT_TRUE(CCacheList::Compact(path.c_str()));
  EXPECT_LT(tilefix::FileSize(path), 32ll << 20);
  EXPECT_FALSE(testsupport::PathExists(dir.File("cache.tmp")));
  CCacheList cache;
  cache.Init(path.c_str());
  EXPECT_TRUE(cache.Keys() == kept);
  // Records of 1 MiB + 36 bytes: those from number 39 on start in the last 32 MiB.
  EXPECT_EQ(kept.size(), 31u);
}

// The same walk with small limits: boundaries, a torn tail, and failures that keep the original.
TEST(CacheList, CompactionCases) {
  std::string file;
  std::vector<long long> starts;
  for (int i = 0; i < 10; ++i) {
    starts.push_back(static_cast<long long>(file.size()));
    file += BigRecord(i, 100);  // 136 bytes each
  }
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  auto keysAfter = [&]() {
    CCacheList cache;
    cache.Init(path.c_str());
    return cache.Keys();
  };
  // 1360 bytes, keep 400: records starting after byte 960 (8 and 9; 7 starts at 952).
  ASSERT_TRUE(tilefix::WriteFile(path, file));
  ASSERT_TRUE(CCacheList::Compact(path.c_str(), 1000, 400));
  EXPECT_TRUE(keysAfter() == KeysOf({Key(8, 0, 8), Key(9, 0, 8)}));
  EXPECT_EQ(tilefix::ReadFile(path), file.substr(static_cast<size_t>(starts[8])));

  // A record starting exactly at size - keep is not kept (size - b must be below keep).
  ASSERT_TRUE(tilefix::WriteFile(path, file));
  ASSERT_TRUE(CCacheList::Compact(path.c_str(), 1000, 1360 - 952));
  EXPECT_TRUE(keysAfter() == KeysOf({Key(8, 0, 8), Key(9, 0, 8)}));

  // Not above the limit: nothing happens.
  ASSERT_TRUE(tilefix::WriteFile(path, file));
  EXPECT_FALSE(CCacheList::Compact(path.c_str(), 1360, 400));
  EXPECT_EQ(tilefix::ReadFile(path), file);

  // A torn tail is not copied.
  ASSERT_TRUE(tilefix::WriteFile(path, file + BigRecord(10, 100).substr(0, 60)));
  ASSERT_TRUE(CCacheList::Compact(path.c_str(), 1000, 460));
  EXPECT_TRUE(keysAfter() == KeysOf({Key(8, 0, 8), Key(9, 0, 8)}));
  EXPECT_EQ(tilefix::FileSize(path), 2 * 136);

  // A damaged length before the part to keep ends the walk without a start: the file stays.
  std::string damaged = file;
  damaged[static_cast<size_t>(starts[2])] = 1;
  damaged[static_cast<size_t>(starts[2]) + 1] = 0;
  ASSERT_TRUE(tilefix::WriteFile(path, damaged));
  EXPECT_FALSE(CCacheList::Compact(path.c_str(), 1000, 400));
  EXPECT_EQ(tilefix::ReadFile(path), damaged);

  // The temporary file cannot be made (a folder of its name): the original stays.
  ASSERT_TRUE(tilefix::WriteFile(path, file));
  ASSERT_EQ(::mkdir(dir.File("cache.tmp").c_str(), 0700), 0);
  EXPECT_FALSE(CCacheList::Compact(path.c_str(), 1000, 400));
  EXPECT_EQ(tilefix::ReadFile(path), file);
  ASSERT_EQ(::rmdir(dir.File("cache.tmp").c_str()), 0);
}

// A child process compacting is killed at a random moment: the cache file is then either the old
// one, byte for byte, or the whole new one.
TEST(CacheList, AKillDuringCompactionKeepsTheOldFile) {
  std::string file;
  for (int i = 0; i < 40; ++i) file += BigRecord(i, 200 * 1024);
  testsupport::TempDir dir;
  const std::string path = dir.File("cache.dat");
  ASSERT_TRUE(tilefix::WriteFile(path, file));
  const long long limit = 4 << 20, keep = 3 << 20;
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_TRUE(CCacheList::Compact(path.c_str(), limit, keep));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
  const std::string compacted = tilefix::ReadFile(path);
  std::mt19937 rng(77);
  int old = 0, replaced = 0;
  for (int round = 0; round < 8; ++round) {
    ASSERT_TRUE(tilefix::WriteFile(path, file));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CCacheList::Compact(path.c_str(), limit, keep);
      _exit(0);
    }
    // Kills spread over the time a compaction takes (the child starts later than the parent waits).
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % (3 * took.count() + 1)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string now = tilefix::ReadFile(path);
    if (now == file) {
      ++old;
    } else {
      ASSERT_EQ(now, compacted) << round;
      ++replaced;
    }
    std::remove(dir.File("cache.tmp").c_str());
  }
  std::printf("compactions killed before the replacement: %d, after: %d\n", old, replaced);
}

}  // namespace
