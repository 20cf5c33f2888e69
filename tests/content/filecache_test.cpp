#include "content/FileCache.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
