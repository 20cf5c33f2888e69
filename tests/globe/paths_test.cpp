// The globe program's user folders: in the user's data and documents folders, beside the program on
// a memory stick (where the browser bridge is started), and the result when the common base cannot be
// made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "globe/GlobalContext.h"
#include "globe/Paths.h"
#include "globe/UserFolders.h"
#include "tests/support/TempFiles.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::ScopedHome;
using testsupport::TempDir;
using testsupport::WriteFile;

// Gives 0 both for a missing path and for one that is not a directory, so one number answers
// whether the folder exists and how it is protected. The mask 07777 keeps the setuid, setgid and
// sticky bits, so a comparison with 0700 fails on those too.
mode_t FolderMode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? (st.st_mode & 07777) : 0;
}

TEST(UserPaths, TheUsersFolders) {
  ScopedHome home;
  TempDir program;
  // A context of the test's own, not the global one, so no path carries over from another test.
  CGlobalContext context;
  ASSERT_TRUE(CPaths::InitUserPath(context, program.Path()));
  const std::string data = home / ".local/share/Velmora Minoka-Terrax";
  const std::string documents = home / "Documents/Velmora Minoka-Terrax";
  EXPECT_EQ(context.mHistPath, data + "/History");
  EXPECT_EQ(context.mZeichnungenPath, documents + "/Zeichnungen");
  EXPECT_EQ(context.mSettPath, data + "/Settings");
  EXPECT_EQ(context.mCachePath, data + "/Cache21");
  EXPECT_EQ(context.mPicturePath, data + "/Pictures");
  EXPECT_EQ(context.mFallbeispielePath, data + "/Karten");
  for (const std::string* folder : {&context.mHistPath, &context.mSettPath, &context.mCachePath,
                                    &context.mPicturePath, &context.mFallbeispielePath}) {
    // The whole mode is compared: one bit for group or others is enough to fail.
    EXPECT_EQ(FolderMode(*folder), 0700u) << *folder;
  }
  EXPECT_EQ(FolderMode(data), 0700u);
  // Only the existence of the drawings folder is checked here; its mode is left open.
  EXPECT_NE(FolderMode(context.mZeichnungenPath), 0u);
  EXPECT_EQ(CPaths::MakePath(context.mSettPath, "settings.txt"), data + "/Settings/settings.txt");
  EXPECT_EQ(UserDataBase(program.Path()), data);
}

TEST(UserPaths, XdgFoldersAreFollowed) {
  ScopedHome home;
  TempDir program;
  ScopedEnv data("XDG_DATA_HOME", home / "daten");
  ASSERT_TRUE(::mkdir((home / ".config").c_str(), 0700) == 0);
  // $HOME stands literally in the file, so the expected path below holds only if it is expanded to
  // the scoped home.
  ASSERT_TRUE(WriteFile(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
  CGlobalContext context;
  ASSERT_TRUE(CPaths::InitUserPath(context, program.Path()));
  EXPECT_EQ(context.mSettPath, home / "daten/Velmora Minoka-Terrax/Settings");
  EXPECT_EQ(context.mZeichnungenPath, home / "Dokumente/Velmora Minoka-Terrax/Zeichnungen");
}

TEST(UserPaths, BesideTheProgramOnAMemoryStickWithTheBridgeStarted) {
  ScopedHome home;
  TempDir program;
  ASSERT_EQ(::mkdir((program / "Settings").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((program / "files").c_str(), 0755), 0);
  ASSERT_TRUE(WriteFile(program / "Settings/MemoryStick.txt", ""));
  // A bridge that leaves a mark where it was started.
  ASSERT_TRUE(WriteFile(program / "files/VelmoraTerraxBrowserSchnittstelle",
                        "#!/bin/sh\necho gestartet > bridge-ran\n", 0755));
  CGlobalContext context;
  ASSERT_TRUE(CPaths::InitUserPath(context, program.Path()));
  EXPECT_EQ(context.mSettPath, program / "AppData/Settings");
  EXPECT_EQ(context.mCachePath, program / "AppData/Cache21");
  EXPECT_EQ(context.mZeichnungenPath, program / "User/Zeichnungen");
  EXPECT_NE(FolderMode(program / "Comm"), 0u);
  // FolderMode gives 0 here because no data folder may appear in the home when the program runs
  // from the stick.
  EXPECT_EQ(FolderMode(home / ".local/share/Velmora Minoka-Terrax"), 0u);
  // The bridge runs as a process of its own, so its mark may come after InitUserPath has returned.
  // The loop waits at most 200 x 10 ms = 2 s and ends as soon as the file exists. The script
  // writes to a relative name, so the mark also shows that it was started in the program folder
  // and not in "files".
  for (int i = 0; i < 200 && !testsupport::PathExists(program / "bridge-ran"); ++i) ::usleep(10000);
  EXPECT_EQ(ReadFile(program / "bridge-ran"), "gestartet\n");
}

TEST(UserPaths, ACommonBaseThatCannotBeMadeIsAFailure) {
  ScopedHome home;
  TempDir program;
  // The documents folder is a file: nothing can be made below it.
  ASSERT_TRUE(WriteFile(home / "Documents", "kein Ordner"));
  CGlobalContext context;
  EXPECT_FALSE(CPaths::InitUserPath(context, program.Path()));
  // The false result does not mean that nothing was done: mSettPath is filled and its folder made
  // even though the documents side failed.
  EXPECT_EQ(FolderMode(context.mSettPath), 0700u);  // the user data is still there
}

}  // namespace
