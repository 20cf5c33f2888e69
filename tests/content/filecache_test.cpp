#include "content/FileCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string TempFolder() {
  char pattern[] = "/tmp/filecache-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir ? dir : "/tmp";
}

void AppendRecord(std::string& index, uint32_t offset, uint32_t size, const std::string& name) {
  for (uint32_t v : {offset, size})
    for (int b = 0; b < 4; ++b) index += static_cast<char>((v >> (8 * b)) & 0xFF);
  std::string field = name;
  field.resize(256, '\0');
  index += field;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(FileCache, IndexRecordsAndLookups) {
  const std::string dir = TempFolder();
  std::string index;
  AppendRecord(index, 0, 10, "Karten\\Doc\\Doc.txt");
  AppendRecord(index, 10, 20, "Karten\\Doc\\map.jpg");
  index += std::string(72, 'x');  // 600 bytes: the partial record is not read
  ASSERT_EQ(index.size(), 600u);
  WriteBytes(dir + "/kcache.idx", index);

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

  // A missing index gives no entries.
  cache.Init((dir + "/missing.idx").c_str());
  EXPECT_TRUE(cache.mEntries.empty());
  std::remove((dir + "/kcache.idx").c_str());
  std::remove(dir.c_str());
}

}  // namespace
