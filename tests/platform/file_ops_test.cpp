/*
 * Checks the file operations behind a careful rewrite of a file: shortening it, flushing a stream
 * to disk and putting a finished file in place of an old one. Refused calls are followed by a look
 * at the file, which must be unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "platform/file_ops.h"
#include "tests/support/TempFiles.h"

namespace {

TEST(FileOps, TruncateOnlyShortens) {
  testsupport::TempDir dir;
  const std::string file = dir / "cache.dat";
  ASSERT_TRUE(testsupport::WriteFile(file, "0123456789"));
  EXPECT_TRUE(plat::TruncateFile(file, 10));  // already that long
  EXPECT_TRUE(plat::TruncateFile(file, 4));
  EXPECT_EQ(testsupport::ReadFile(file), "0123");
  EXPECT_FALSE(plat::TruncateFile(file, 5));   // nothing is added
  EXPECT_FALSE(plat::TruncateFile(file, -1));
  EXPECT_EQ(testsupport::ReadFile(file), "0123");
  EXPECT_TRUE(plat::TruncateFile(file, 0));
  EXPECT_EQ(testsupport::ReadFile(file), "");
  // A missing file is not made; a folder is no file.
  EXPECT_FALSE(plat::TruncateFile(dir / "missing.dat", 0));
  struct stat st;
  // Asks the system directly that the refused call left no empty file behind.
  EXPECT_NE(::stat((dir / "missing.dat").c_str(), &st), 0);
  EXPECT_FALSE(plat::TruncateFile(dir.Path(), 0));
}

// Follows the order a writer needs: fill the temporary file, sync it while the stream is open,
// close it, then replace the old file. Readers of the target thus find either the old or the
// complete new content.
TEST(FileOps, ReplaceAndSync) {
  testsupport::TempDir dir;
  const std::string file = dir / "cache.dat", temp = dir / "cache.tmp";
  ASSERT_TRUE(testsupport::WriteFile(file, "old"));
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  EXPECT_TRUE(plat::SyncStream(f));
  std::fclose(f);
  EXPECT_EQ(testsupport::ReadFile(temp), "new");
  EXPECT_TRUE(plat::ReplaceFile(temp, file));
  EXPECT_EQ(testsupport::ReadFile(file), "new");
  EXPECT_FALSE(plat::ReplaceFile(temp, file));  // gone with the first replacement
  EXPECT_EQ(testsupport::ReadFile(file), "new");
  EXPECT_FALSE(plat::SyncStream(nullptr));
}

}  // namespace
