/*
 * Runs the file system helpers on real files, folders, links and a pipe in a temporary folder.
 * Besides the plain results it checks what a failed call leaves behind: an emptied name list and
 * an unchanged working folder. The last test builds on its own earlier steps, so their order
 * matters.
 */
#include "platform/filesystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "tests/support/TempFiles.h"

namespace {

using plat::FileType;

TEST(FileSystem, TypesWithAndWithoutFollowingLinks) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir / "file", "abc"));
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
  // A relative target is resolved from the folder that holds the link, so it leads to the folder
  // made above.
  ASSERT_EQ(symlink("folder", (dir / "link").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool follow;
    FileType type;
  } cases[] = {
      {"file", true, FileType::File},    {"folder", true, FileType::Folder}, {"link", true, FileType::Folder},
      {"link", false, FileType::Other},  {"fifo", true, FileType::Other},    {"missing", true, FileType::None},
      {"file/x", true, FileType::None},
  };
  // A link that is not followed counts as Other, as does a pipe. "file/x" leads through a plain
  // file and gives None, the same as a missing name.
  for (const Case& c : cases) EXPECT_EQ(plat::GetFileType(dir / c.name, c.follow), c.type) << c.name;
}

TEST(FileSystem, ListingLeavesOutTheDotEntries) {
  testsupport::TempDir dir;
  for (const char* name : {"b.txt", ".hidden", "A.TXT"}) ASSERT_TRUE(testsupport::WriteFile(dir / name, ""));
  // An old entry that ListFolder has to remove; the list is replaced, not added to.
  std::vector<std::string> names{"stale"};
  ASSERT_TRUE(plat::ListFolder(dir.Path(), &names));
  // The system returns entries in no fixed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A.TXT", "b.txt"}));
  EXPECT_FALSE(plat::ListFolder(dir / "missing", &names));
  // A failed listing clears the names of the earlier one, so they cannot be mistaken for the
  // content of this folder.
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(plat::ListFolder(dir / "b.txt", &names));  // a file is not a folder
}

TEST(FileSystem, PatternsMatchWithoutCase) {
  // The pattern has to cover the whole name, so "*.txt" does not match "a.txt.bak". Case is
  // ignored inside brackets too: [ab] matches the B of "Bild".
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.txt", "A.TXT", true}, {"*.txt", "a.txt.bak", false}, {"Doc?.jpg", "doc1.JPG", true},
      {"[ab]*", "Bild", true},  {"*", "", true},               {"x", "y", false},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::MatchesNoCase(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileSystem, StreamSizeFoldersFilesAndTheWorkingFolder) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir / "five", "12345"));
  std::FILE* f = std::fopen((dir / "five").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(plat::StreamFileSize(f), 5);
  std::fclose(f);
  // -1 marks an error, since 0 is the size of an empty file.
  EXPECT_EQ(plat::StreamFileSize(nullptr), -1);

  EXPECT_TRUE(plat::MakeFolder(dir / "sub"));
  EXPECT_FALSE(plat::MakeFolder(dir / "sub"));  // already there
  // Only the last folder of a path is made; a missing parent is an error.
  EXPECT_FALSE(plat::MakeFolder(dir / "no/parent"));
  ASSERT_TRUE(testsupport::WriteFile(dir / "sub/x", ""));
  EXPECT_FALSE(plat::RemoveFolder(dir / "sub"));  // not empty
  ASSERT_EQ(symlink((dir / "sub/x").c_str(), (dir / "link").c_str()), 0);
  EXPECT_TRUE(plat::RemoveFile(dir / "link"));  // the link itself, not its target
  EXPECT_TRUE(testsupport::PathExists(dir / "sub/x"));
  EXPECT_TRUE(plat::RemoveFile(dir / "sub/x"));
  EXPECT_FALSE(plat::RemoveFile(dir / "sub/x"));
  EXPECT_TRUE(plat::RemoveFolder(dir / "sub"));

  // The working folder belongs to the whole process, so it is saved here and set back at the end,
  // before the temporary folder goes away.
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_TRUE(plat::MakeFolder(dir / "work"));
  EXPECT_FALSE(plat::SetWorkingFolder(dir / "missing"));
  EXPECT_FALSE(plat::SetWorkingFolder(""));
  char now[PATH_MAX];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_STREQ(now, before);  // unchanged after a refusal
  EXPECT_TRUE(plat::SetWorkingFolder(dir / "work"));
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  char work[PATH_MAX];
  // getcwd gives a path with links resolved, while the temporary folder may be reached through
  // one. realpath brings both into the same form.
  ASSERT_NE(realpath((dir / "work").c_str(), work), nullptr);
  EXPECT_STREQ(now, work);
  ASSERT_TRUE(plat::SetWorkingFolder(before));
}

}  // namespace
