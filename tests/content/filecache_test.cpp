#include "content/FileCache.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/Graflib.h"
#include "base/GraflibJpeg.h"
#include "tests/support/TempFiles.h"

namespace {

void AppendRecord(std::string& index, uint32_t offset, uint32_t size, const std::string& name) {
  for (uint32_t v : {offset, size})
    for (int b = 0; b < 4; ++b) index += static_cast<char>((v >> (8 * b)) & 0xFF);
  std::string field = name;
  field.resize(256, '\0');
  index += field;
}

TEST(FileCache, IndexRecordsAndLookups) {
  testsupport::TempDir folder;
  const std::string& dir = folder.Path();
  ASSERT_FALSE(dir.empty());
  std::string index;
  AppendRecord(index, 0, 10, "Karten\\Doc\\Doc.txt");
  AppendRecord(index, 10, 20, "Karten\\Doc\\map.jpg");
  index += std::string(72, 'x');  // 600 bytes: the partial record is not read
  ASSERT_EQ(index.size(), 600u);
  ASSERT_TRUE(testsupport::WriteFile(dir + "/kcache.idx", index));
  ASSERT_TRUE(testsupport::WriteFile(dir + "/kcache.dat", std::string(30, 'd')));  // the bytes both records name

  CFileCache cache;
  cache.Init((dir + "/kcache.idx").c_str());
  ASSERT_EQ(cache.mEntries.size(), 2u);
  EXPECT_EQ(std::string(cache.mDataFile), dir + "/kcache.dat");
  EXPECT_EQ(cache.Find("Karten\\Doc\\map.jpg"), 1);
  EXPECT_EQ(cache.Find("Karten\\Doc\\MAP.jpg"), -1);  // case counts
  EXPECT_EQ(cache.Find(nullptr), -1);

  SFileReadInfo window;
  cache.GetWindow(1, window);
  EXPECT_EQ(window.mFilePos, 10);
  EXPECT_EQ(window.mFileSize, 20);
  SFileReadInfo untouched;
  untouched.mFilePos = 5;
  cache.GetWindow(-1, untouched);
  cache.GetWindow(2, untouched);
  EXPECT_EQ(untouched.mFilePos, 5);
  EXPECT_EQ(untouched.mFileSize, 0);

  // The lookup of the graphics host: index, window and the data file in one call.
  const char* data = nullptr;
  SFileReadInfo found;
  EXPECT_EQ(FindCachedFile(cache, "Karten\\Doc\\map.jpg", &found, &data), 1);
  EXPECT_EQ(found.mFilePos, 10);
  EXPECT_EQ(found.mFileSize, 20);
  EXPECT_EQ(data, cache.mDataFile);
  SFileReadInfo none;
  data = nullptr;
  EXPECT_EQ(FindCachedFile(cache, "Karten\\Doc\\other.jpg", &none, &data), -1);
  EXPECT_EQ(none.mFileSize, 0);
  EXPECT_EQ(data, cache.mDataFile);  // the data file even when the name is not held

  // A missing index gives no entries.
  cache.Init((dir + "/missing.idx").c_str());
  EXPECT_TRUE(cache.mEntries.empty());
}

// The bytes stored under an entry, read back from the data file through its window.
std::string StoredBytes(const CFileCache& cache, int index, const std::string& data) {
  SFileReadInfo window;
  cache.GetWindow(index, window);
  if (window.mFilePos < 0 || static_cast<size_t>(window.mFilePos) + window.mFileSize > data.size()) return "<outside>";
  return data.substr(static_cast<size_t>(window.mFilePos), static_cast<size_t>(window.mFileSize));
}
std::string StoredBytes(const CFileCache& cache, int index) {
  return StoredBytes(cache, index, testsupport::ReadFile(cache.mDataFile));
}

class FileCacheFolder : public ::testing::Test {
 protected:
  std::string Index() const { return mFolder / "kcache.idx"; }
  std::string Data() const { return mFolder / "kcache.dat"; }
  testsupport::TempDir mFolder;
  const std::string& mDir = mFolder.Path();
};

TEST_F(FileCacheFolder, AppendsGiveOffsetsAndSurviveARestart) {
  CFileCache cache;
  cache.Init(Index().c_str());
  const std::string ten(10, 'a'), twenty(20, 'b');
  ASSERT_TRUE(cache.AddFile("Karten\\D\\D.txt", ten.data(), ten.size()));
  ASSERT_TRUE(cache.AddFile("Karten\\D\\map.jpg", twenty.data(), twenty.size()));
  ASSERT_TRUE(cache.AddFile("Karten\\D\\empty", "", 0));           // a record, no bytes
  ASSERT_TRUE(cache.AddFile("Karten\\D\\D.txt", "second", 6));    // the same name again
  EXPECT_EQ(std::filesystem::file_size(Data()), 36u);
  EXPECT_EQ(std::filesystem::file_size(Index()), 4u * CFileCache::RECORD_SIZE);

  CFileCache again;
  again.Init(Index().c_str());
  ASSERT_EQ(again.mEntries.size(), 4u);
  EXPECT_EQ(again.mEntries[0]->mOffset, 0u);
  EXPECT_EQ(again.mEntries[1]->mOffset, 10u);
  EXPECT_EQ(again.mEntries[2]->mOffset, 30u);
  EXPECT_EQ(again.mEntries[2]->mSize, 0u);
  EXPECT_EQ(again.Find("Karten\\D\\D.txt"), 0);  // the first copy is the one found
  EXPECT_EQ(StoredBytes(again, 0), ten);
  EXPECT_EQ(StoredBytes(again, 1), twenty);
  EXPECT_EQ(StoredBytes(again, 3), "second");
  // The bytes after a name's zero are zero.
  const std::string index = testsupport::ReadFile(Index());
  EXPECT_EQ(index.substr(8 + 14, 256 - 14), std::string(256 - 14, '\0'));
}

TEST_F(FileCacheFolder, RefusedNamesLeaveNoTrace) {
  CFileCache cache;
  cache.Init(Index().c_str());
  const std::string longest(255, 'n'), tooLong(256, 'n');
  EXPECT_TRUE(cache.AddFile(longest.c_str(), "x", 1));
  EXPECT_FALSE(cache.AddFile(tooLong.c_str(), "y", 1));
  EXPECT_FALSE(cache.AddFile(nullptr, "y", 1));
  EXPECT_FALSE(cache.AddFile("", "y", 1));
  EXPECT_EQ(cache.mEntries.size(), 1u);
  EXPECT_EQ(cache.Find(longest.c_str()), 0);
  EXPECT_EQ(std::filesystem::file_size(Data()), 1u);
  CFileCache again;
  again.Init(Index().c_str());
  ASSERT_EQ(again.mEntries.size(), 1u);
  EXPECT_EQ(std::string(again.mEntries[0]->mName), longest);
}

TEST_F(FileCacheFolder, AFailedDataWriteAddsNoEntry) {
  CFileCache cache;
  cache.Init(Index().c_str());
  ASSERT_TRUE(cache.AddFile("a", "12345", 5));
  // The data file's place is taken by a folder: nothing can be appended.
  std::filesystem::remove(Data());
  std::filesystem::create_directory(Data());
  EXPECT_FALSE(cache.AddFile("b", "678", 3));
  EXPECT_EQ(cache.mEntries.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(Index()), static_cast<uintmax_t>(CFileCache::RECORD_SIZE));
}

// An index torn or garbled behind sound records is cut there, on disk too, and appends go on behind
// the sound records.
TEST_F(FileCacheFolder, TornOrGarbledIndexIsCutOnOpen) {
  struct Case {
    const char* what;
    std::string tail;  // what follows two sound records
  };
  std::string overlong;
  AppendRecord(overlong, 30, 1, std::string(256, 'z'));  // no terminating zero
  overlong.resize(CFileCache::RECORD_SIZE);
  std::string past, back, noName, sound;
  AppendRecord(past, 30, 100, "past");  // beyond the 30 data bytes
  AppendRecord(back, 5, 2, "back");     // into the bytes of the record before
  AppendRecord(noName, 30, 0, "");
  AppendRecord(sound, 30, 0, "later");
  const Case cases[] = {
      {"partial record", std::string(100, 'x')},
      {"name without zero", overlong + sound},
      {"past the data", past + sound},
      {"back into the record before", back + sound},
      {"empty name", noName + sound},
  };
  for (const Case& c : cases) {
    std::string index;
    AppendRecord(index, 0, 10, "first");
    AppendRecord(index, 10, 20, "second");
    index += c.tail;
    ASSERT_TRUE(testsupport::WriteFile(Index(), index));
    ASSERT_TRUE(testsupport::WriteFile(Data(), std::string(10, '1') + std::string(20, '2')));
    CFileCache cache;
    cache.Init(Index().c_str());
    ASSERT_EQ(cache.mEntries.size(), 2u) << c.what;
    EXPECT_EQ(std::filesystem::file_size(Index()), 2u * CFileCache::RECORD_SIZE) << c.what;
    ASSERT_TRUE(cache.AddFile("third", "333", 3)) << c.what;
    CFileCache again;
    again.Init(Index().c_str());
    ASSERT_EQ(again.mEntries.size(), 3u) << c.what;
    EXPECT_EQ(StoredBytes(again, 2), "333") << c.what;
    EXPECT_EQ(StoredBytes(again, 1), std::string(20, '2')) << c.what;
  }
}

// A record torn while the cache is open (a write that stopped half-way) is dropped by the next
// append; an index that lost records behind the cache's back still gets whole records appended.
TEST_F(FileCacheFolder, AppendsFollowWholeRecords) {
  CFileCache cache;
  cache.Init(Index().c_str());
  ASSERT_TRUE(cache.AddFile("a", "1", 1));
  {
    std::ofstream torn(Index(), std::ios::binary | std::ios::app);
    torn << std::string(100, 'x');
  }
  ASSERT_TRUE(cache.AddFile("b", "22", 2));
  EXPECT_EQ(std::filesystem::file_size(Index()), 2u * CFileCache::RECORD_SIZE);
  std::filesystem::remove(Index());
  ASSERT_TRUE(cache.AddFile("c", "333", 3));
  EXPECT_EQ(std::filesystem::file_size(Index()), static_cast<uintmax_t>(CFileCache::RECORD_SIZE));
  CFileCache again;
  again.Init(Index().c_str());
  ASSERT_EQ(again.mEntries.size(), 1u);
  EXPECT_EQ(StoredBytes(again, 0), "333");
}

// The content of the n-th file a child appends: its name says its number and length.
std::string ChildFile(int n, size_t* length) {
  *length = 1000 + static_cast<size_t>((n * 7919) % 60000);
  std::string bytes(*length, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((n * 31 + i * 7) & 0xFF);
  return bytes;
}

// A child appends files without end and is killed at a random moment; every entry the next open
// finds must hold exactly the bytes of its file, and the index must consist of whole records.
TEST_F(FileCacheFolder, KilledDuringAppendsLosesAtMostTheFileBeingWritten) {
  std::mt19937 random(4711);
  std::uniform_int_distribution<int> delayUs(0, 40000);
  int next = 0;  // the number of the next file; the child goes on from what the cache holds
  size_t lost = 0;
  for (int round = 0; round < 12; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CFileCache cache;
      cache.Init(Index().c_str());
      for (int n = next;; ++n) {
        size_t length = 0;
        const std::string bytes = ChildFile(n, &length);
        const std::string name = "Karten\\file_" + std::to_string(n) + "_" + std::to_string(length);
        if (!cache.AddFile(name.c_str(), bytes.data(), bytes.size())) _exit(3);
      }
    }
    // Once the child has stored a file of this round, it is killed at a random moment after that.
    for (int waited = 0; waited < 5000; ++waited) {
      std::error_code ec;
      const uintmax_t size = std::filesystem::file_size(Index(), ec);
      if (!ec && size >= static_cast<uintmax_t>(next + 1) * CFileCache::RECORD_SIZE) break;
      usleep(1000);
    }
    usleep(static_cast<useconds_t>(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;

    CFileCache cache;
    cache.Init(Index().c_str());
    const std::string data = testsupport::ReadFile(Data());
    ASSERT_EQ(std::filesystem::file_size(Index()), cache.mEntries.size() * CFileCache::RECORD_SIZE);
    ASSERT_GE(static_cast<int>(cache.mEntries.size()), next) << "round " << round;
    for (size_t i = 0; i < cache.mEntries.size(); ++i) {
      int n = 0;
      size_t length = 0;
      ASSERT_EQ(std::sscanf(cache.mEntries[i]->mName, "Karten\\file_%d_%zu", &n, &length), 2);
      ASSERT_EQ(n, static_cast<int>(i));
      size_t expected = 0;
      const std::string bytes = ChildFile(n, &expected);
      ASSERT_EQ(length, expected);
      ASSERT_EQ(StoredBytes(cache, static_cast<int>(i), data), bytes) << "file " << n << " round " << round;
    }
    const uint64_t used = cache.mEntries.empty() ? 0
                                                 : cache.mEntries.back()->mOffset + uint64_t{cache.mEntries.back()->mSize};
    lost += data.size() - used;  // bytes of a file killed while written
    next = static_cast<int>(cache.mEntries.size());
  }
  EXPECT_GE(next, 12);  // every child stored at least one file before it was killed
  RecordProperty("orphan_bytes", static_cast<int>(lost));
}

TEST_F(FileCacheFolder, LoadJpegDecodesTheStoredPictureOnly) {
  // A 16 x 8 JPEG made by our writer, stored behind other bytes and followed by more.
  const std::string jpegPath = mDir + "/pic.jpg";
  std::vector<unsigned char> pixels(16 * 8 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 5);
  CGraphicsJpeg writer;
  ASSERT_TRUE(writer.WriteFile(jpegPath.c_str(), 16, 8, pixels.data(), 90));
  const std::string jpeg = testsupport::ReadFile(jpegPath);
  CFileCache cache;
  cache.Init(Index().c_str());
  ASSERT_TRUE(cache.AddFile("other", "not a picture", 13));
  ASSERT_TRUE(cache.AddFile("Karten\\Legende\\leg.jpg", jpeg.data(), jpeg.size()));
  ASSERT_TRUE(cache.AddFile("after", "trailing bytes", 14));

  CDataRect image;
  ASSERT_EQ(cache.LoadJpeg(&image, cache.Find("Karten\\Legende\\leg.jpg")), 1);
  EXPECT_EQ(image.mWidth, 16);
  EXPECT_EQ(image.mHeight, 8);
  EXPECT_EQ(image.mBits, 24);
  ASSERT_NE(image.mData, nullptr);
  delete[] image.mData;

  CDataRect none;
  EXPECT_EQ(cache.LoadJpeg(&none, -1), 0);
  EXPECT_EQ(cache.LoadJpeg(&none, 3), 0);
  EXPECT_EQ(cache.LoadJpeg(&none, cache.Find("other")), 0);  // no picture: no success
  EXPECT_EQ(none.mData, nullptr);
}

}  // namespace
