/*
 * Checks how a one-character flag is read from and written to a text file of the settings folder,
 * and when a folder counts as existing. The fixture points gContext.mSettPath at a folder made for
 * the test, so the functions under test find the file through the global while the tests lay down
 * and compare its bytes directly through File(). The expectations are on exact bytes, so line ends
 * and neighbouring flags count too.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "globe/FlagFiles.h"
#include "globe/GlobalContext.h"
#include "platform/folders.h"
#include "tests/support/TempFiles.h"

namespace {

// The settings folder where the program has it: in the user's data folder (of a home of its own).
class FlagFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the assertion: googletest runs TearDown even when SetUp fails, and the global
    // must then get its old value back, not an empty string.
    mOldSettPath = gContext.mSettPath;
    mSettings = plat::UserDataDir() + "/Velmora Minoka-Terrax/Settings";
    ASSERT_TRUE(plat::MakeDirs(mSettings, 0700));
    gContext.mSettPath = mSettings;
  }
  void TearDown() override { gContext.mSettPath = mOldSettPath; }

  std::string File() const { return mSettings + "/" + kVersionTestFile; }
  bool Read() const { return ReadFlagLine(kVersionTestFile, kSkipCheckFlag); }
  void Write(bool set) const { WriteFlagLine(kVersionTestFile, kSkipCheckFlag, set); }

  testsupport::ScopedHome mHome;
  std::string mSettings;
  std::string mOldSettPath;
};

TEST_F(FlagFilesTest, WritingIntoAMissingFileMakesOneLineThenChangesOneCharacter) {
  EXPECT_FALSE(Read());
  Write(true);
  EXPECT_EQ(testsupport::ReadFile(File()), "SKIPCHECK\t1\n");
  EXPECT_TRUE(Read());
  // Both lines are 12 bytes long; only the one at offset 10, behind the TAB, differs.
  Write(false);
  EXPECT_EQ(testsupport::ReadFile(File()), "SKIPCHECK\t0\n");
  EXPECT_FALSE(Read());
  Write(true);
  EXPECT_EQ(testsupport::ReadFile(File()), "SKIPCHECK\t1\n");
}

// File contents against what reading gives and what writing the flag as set leaves.
TEST_F(FlagFilesTest, FileContentsAgainstReadAndWrite) {
  // The value is what follows the first TAB after the first occurrence of the name, with no check
  // for whole words: in XSKIPCHECKY the name starts at offset 1, and the 1 behind that line's TAB
  // makes the flag read set although the later line says 0.
  const struct {
    const char* what;
    std::string bytes;
    bool read;
    std::string afterWrite;
  } cases[] = {
      {"set", "SKIPCHECK\t1\n", true, "SKIPCHECK\t1\n"},
      {"clear", "SKIPCHECK\t0\n", false, "SKIPCHECK\t1\n"},
      {"no TAB after the name: nothing is written", "SKIPCHECK 1\n", false, "SKIPCHECK 1\n"},
      {"a value that is neither 1 nor 0 reads clear and is overwritten", "SKIPCHECK\t2\n", false, "SKIPCHECK\t1\n"},
      {"the name inside another word, first occurrence", "XSKIPCHECKY\t1\nSKIPCHECK\t0\n", true,
       "XSKIPCHECKY\t1\nSKIPCHECK\t0\n"},
      {"other flags before it", "OTHER\t1\r\nSKIPCHECK\t0\r\n", false, "OTHER\t1\r\nSKIPCHECK\t1\r\n"},
      {"the TAB is the last byte", "SKIPCHECK\t", false, "SKIPCHECK\t1"},
      {"the name is missing: a line is appended", "OTHER\t1\n", false, "OTHER\t1\nSKIPCHECK\t1\n"},
      {"empty file", "", false, "SKIPCHECK\t1\n"},
      {"bytes before it, a zero among them", std::string("\x00\xFF\n", 3) + "SKIPCHECK\t1\n", true,
       std::string("\x00\xFF\n", 3) + "SKIPCHECK\t1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(testsupport::WriteFile(File(), c.bytes));
    // Read comes first, since the write would change what it sees.
    EXPECT_EQ(Read(), c.read);
    Write(true);
    EXPECT_EQ(testsupport::ReadFile(File()), c.afterWrite);
  }
}

TEST_F(FlagFilesTest, TheFileNameIsFoundWithoutCase) {
  ASSERT_TRUE(testsupport::WriteFile(mSettings + "/versiontest.txt", "SKIPCHECK\t1\n"));
  EXPECT_TRUE(Read());
}

TEST_F(FlagFilesTest, AFolderOfTheFileNameIsNoFile) {
  ASSERT_EQ(::mkdir(File().c_str(), 0700), 0);
  EXPECT_FALSE(Read());
  Write(true);  // cannot be written; the folder stays a folder
  struct stat st;
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(DirectoryExists, FoldersFilesAndMissingPaths) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir.File("datei.txt"), "x"));
  ASSERT_EQ(::mkdir(dir.File("Ordner").c_str(), 0700), 0);
  // The working directory must be the same afterwards, however the check tests a folder.
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  EXPECT_TRUE(DirectoryExists(dir.Path().c_str()));
  EXPECT_TRUE(DirectoryExists(dir.File("Ordner").c_str()));
  EXPECT_FALSE(DirectoryExists(dir.File("datei.txt").c_str()));
  EXPECT_FALSE(DirectoryExists(dir.File("fehlt").c_str()));
  EXPECT_FALSE(DirectoryExists(nullptr));
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
  if (::geteuid() != 0) {  // root may enter any folder
    // Mode 0600 takes away the search permission, so the folder is there but cannot be entered,
    // and that counts as not existing.
    ASSERT_EQ(::chmod(dir.File("Ordner").c_str(), 0600), 0);
    EXPECT_FALSE(DirectoryExists(dir.File("Ordner").c_str()));
    ::chmod(dir.File("Ordner").c_str(), 0700);
  }
}

}  // namespace
