#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempFiles.h"

namespace {

using plat::PathKind;
using plat::ResolvePath;
using testsupport::WriteFile;

// A program folder as the working folder, with names in mixed case.
class ResolvePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(mOldCwd, sizeof mOldCwd), nullptr);
    const std::string& p = mDir.Path();
    for (const char* d : {"FontsNeu", "Settings", "SUB", "Only", "Liste.txt", "both"}) {
      ASSERT_EQ(mkdir((p + "/" + d).c_str(), 0755), 0) << d;
    }
    for (const char* f : {"FontsNeu/Alphabet.txt", "Settings/Server.txt", "Sub", "SUB/x.txt",
                          "liste.TXT", "both/a.txt", "both/A.txt"}) {
      ASSERT_TRUE(WriteFile(p + "/" + f, f)) << f;
    }
    ASSERT_EQ(chdir(p.c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(mOldCwd), 0); }

  testsupport::ScopedHome mHome;
  testsupport::TempDir mDir;
  char mOldCwd[PATH_MAX];
};

TEST(ResolvePath, BackslashesBecomeSlashes) {
  EXPECT_EQ(ResolvePath("Settings\\server.txt"), "Settings/server.txt");
  EXPECT_EQ(ResolvePath("resource-mnk/x\\y.txt"), "resource-mnk/x/y.txt");
  EXPECT_EQ(ResolvePath(""), "");
}

TEST_F(ResolvePathTest, RelativeNamesTable) {
  struct Case {
    const char* path;
    PathKind kind;
    const char* expected;
  };
  const Case cases[] = {
      {"FontsNeu\\Alphabet.txt", PathKind::File, "FontsNeu/Alphabet.txt"},  // exact
      {"fontsNeu\\Alphabet.txt", PathKind::File, "FontsNeu/Alphabet.txt"},
      {"FONTSNEU\\alphabet.TXT", PathKind::Any, "FontsNeu/Alphabet.txt"},
      {"Settings\\server.txt", PathKind::File, "Settings/Server.txt"},
      {"settings", PathKind::Folder, "Settings"},
      // A new file keeps its name but lands in the existing folder.
      {"fontsneu\\Neu.txt", PathKind::File, "FontsNeu/Neu.txt"},
      {"missing\\Neu.txt", PathKind::File, "missing/Neu.txt"},
      // The exact name wins over another spelling.
      {"both\\A.txt", PathKind::File, "both/A.txt"},
      {"both\\a.txt", PathKind::File, "both/a.txt"},
      // A folder is never chosen for a file, nor a file for a folder.
      {"Liste.txt", PathKind::File, "liste.TXT"},
      {"Liste.txt", PathKind::Any, "Liste.txt"},
      {"liste.txt", PathKind::Folder, "Liste.txt"},
      {"only", PathKind::File, "only"},
      {"only", PathKind::Folder, "Only"},
      {"sub\\x.txt", PathKind::File, "SUB/x.txt"},  // the file "Sub" is no folder
      // ".." is only mapped, never looked up.
      {"FontsNeu\\..\\settings\\server.txt", PathKind::File, "FontsNeu/../settings/server.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePath(c.path, c.kind), c.expected) << c.path;
  }
  EXPECT_EQ(ResolvePath("fontsNeu\\Alphabet.txt"), "FontsNeu/Alphabet.txt");
}

TEST_F(ResolvePathTest, AbsoluteNamesOnlyInsideTheUserFolders) {
  testsupport::TempDir data;
  testsupport::ScopedEnv env("XDG_DATA_HOME", data.Path());
  ASSERT_EQ(mkdir((data / "Velmora").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((data / "Velmora/Settings").c_str(), 0755), 0);
  ASSERT_TRUE(WriteFile(data / "Velmora/Settings/server.txt", "x"));
  EXPECT_EQ(ResolvePath(data.Path() + "\\velmora\\settings\\SERVER.TXT", PathKind::File),
            data / "Velmora/Settings/server.txt");

  // The working folder is no user folder when named by its absolute path.
  EXPECT_EQ(ResolvePath(mDir.Path() + "/fontsNeu/Alphabet.txt", PathKind::File),
            mDir.Path() + "/fontsNeu/Alphabet.txt");
}

TEST_F(ResolvePathTest, FOpenRefusesFoldersAndFindsOtherSpellings) {
  std::FILE* f = plat::FOpen("settings\\SERVER.txt", "rb");
  ASSERT_NE(f, nullptr);
  char buf[32] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf - 1, f), std::string("Settings/Server.txt").size());
  std::fclose(f);
  EXPECT_STREQ(buf, "Settings/Server.txt");

  errno = 0;
  EXPECT_EQ(plat::FOpen("Only", "rb"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(plat::FOpen("Only", "wb"), nullptr);
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  EXPECT_EQ(plat::FOpen("pipe", "rb"), nullptr);  // must not block either

  // "Liste.txt" is a folder; the file of that name in other case is opened.
  f = plat::FOpen("Liste.txt", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  // Writing a new file lands in the folder of other case.
  f = plat::FOpen("fontsneu\\Neu.txt", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  struct stat st{};
  EXPECT_EQ(stat("FontsNeu/Neu.txt", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

}  // namespace
