/*
 * Checks the home, XDG, documents and runtime folder lookups, and the functions that create
 * folders. Lookups run against a scoped home folder, sometimes with XDG variables or a
 * user-dirs.dirs file added, and their results are compared as exact path strings. Folder creation
 * runs in temporary folders, where the permission bits matter as much as the returned path.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempFiles.h"

namespace {

using testsupport::ScopedEnv;
using testsupport::ScopedHome;

// Uses lstat so that a link shows its own mode, not its target's. A path that cannot be read gives
// 0, which never equals an expected 0700.
mode_t ModeOf(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(Folders, ProgramDirIsTheExecutablesFolder) {
  char real[PATH_MAX];
  // ProgramDir is compared as text, so links and dots in the build's path must be resolved first.
  ASSERT_NE(realpath(TERRAX_TEST_BIN_DIR, real), nullptr);
  EXPECT_EQ(plat::ProgramDir(), real);
}

TEST(Folders, XdgFoldersFollowHome) {
  ScopedHome home;
  const std::string h = home.Path();
  EXPECT_EQ(plat::HomeDir(), h);
  EXPECT_EQ(plat::UserDataDir(), h + "/.local/share");
  EXPECT_EQ(plat::UserConfigDir(), h + "/.config");
  EXPECT_EQ(plat::DocumentsDir(), h + "/Documents");
  {
    // The trailing slash is dropped from the result, so callers can append "/name" without
    // doubling it.
    ScopedEnv data("XDG_DATA_HOME", "/srv/data/");
    ScopedEnv config("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(plat::UserDataDir(), "/srv/data");
    EXPECT_EQ(plat::UserConfigDir(), "/srv/config");
  }
  {
    // Relative settings are not valid XDG folders.
    ScopedEnv data("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(plat::UserDataDir(), h + "/.local/share");
  }
}

TEST(Folders, DocumentsFolderFromUserDirs) {
  struct Case {
    const char* text;
    bool absolute;         // else behind the home folder
    const char* expected;
  };
  // Comment lines and other keys are skipped, a final slash and carriage return are dropped, and
  // \" becomes a plain quote. The last three rows fall back to Documents: a relative value,
  // $HOMEX, which only starts like $HOME, and a file without the documents key.
  const Case cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       false, "/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"/srv/docs/\"\r\n", true, "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Meine \\\"Texte\\\"\"\n", false, "/Meine \"Texte\""},
      {"XDG_DOCUMENTS_DIR=relative\n", false, "/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEX/a\"\n", false, "/Documents"},
      {"XDG_MUSIC_DIR=\"$HOME/Musik\"\n", false, "/Documents"},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh home, because mkdir would fail on a .config left by the row before.
    ScopedHome home;
    ASSERT_EQ(mkdir((home / ".config").c_str(), 0700), 0);
    ASSERT_TRUE(testsupport::WriteFile(home / ".config/user-dirs.dirs", c.text));
    const std::string expected = c.absolute ? c.expected : home.Path() + c.expected;
    EXPECT_EQ(plat::DocumentsDir(), expected) << c.text;
  }
}

TEST(Folders, RuntimeDirMustBePrivate) {
  ScopedHome home;
  EXPECT_EQ(plat::RuntimeDir(), home.Runtime());
  // With 0755 group and others can enter the folder, so the lookup moves to a folder named after
  // the effective user id.
  ASSERT_EQ(chmod(home.Runtime().c_str(), 0755), 0);
  std::string fallback = plat::RuntimeDir();
  EXPECT_EQ(fallback, "/tmp/terrax-" + std::to_string(geteuid()));
  EXPECT_EQ(ModeOf(fallback) & 077, 0u);
}

TEST(Folders, PrivateFolderChecks) {
  testsupport::TempDir dir;
  // Missing: made with mode 0700.
  EXPECT_EQ(plat::PrivateFolder(dir / "new"), dir / "new");
  EXPECT_EQ(ModeOf(dir / "new"), 0700u);
  // Open to others, a link to a private folder, a file: refused.
  ASSERT_EQ(mkdir((dir / "open").c_str(), 0700), 0);
  // The umask can strip bits from mkdir's mode but not from chmod's, so this really gives 0755.
  ASSERT_EQ(chmod((dir / "open").c_str(), 0755), 0);
  EXPECT_EQ(plat::PrivateFolder(dir / "open"), "");
  // The target passed the check above, so only the link itself can cause the refusal.
  ASSERT_EQ(symlink((dir / "new").c_str(), (dir / "link").c_str()), 0);
  EXPECT_EQ(plat::PrivateFolder(dir / "link"), "");
  ASSERT_TRUE(testsupport::WriteFile(dir / "file", "x", 0600));
  EXPECT_EQ(plat::PrivateFolder(dir / "file"), "");
  // A missing parent is not created here, unlike with MakeDirs.
  EXPECT_EQ(plat::PrivateFolder(dir / "missing/child"), "");
}

TEST(Folders, MakeDirsMakesParents) {
  testsupport::TempDir dir;
  EXPECT_TRUE(plat::MakeDirs(dir / "a/b/c", 0700));
  EXPECT_EQ(ModeOf(dir / "a/b/c"), 0700u);
  EXPECT_TRUE(plat::MakeDirs(dir / "a/b/c"));  // exists already
  ASSERT_TRUE(testsupport::WriteFile(dir / "f", "x"));
  EXPECT_FALSE(plat::MakeDirs(dir / "f"));
  // A regular file in the middle of the path also stops the creation.
  EXPECT_FALSE(plat::MakeDirs(dir / "f/g"));
  EXPECT_FALSE(plat::MakeDirs(""));
}

}  // namespace
