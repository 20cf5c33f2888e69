// The settings tool's folders: in the user's folders, and beside the program in the portable mode;
// the settings folder private in both.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "settingstool/SettingsPaths.h"
#include "platform/folders.h"
#include "tests/support/TempFiles.h"

namespace {

using testsupport::ScopedHome;
using testsupport::TempDir;
using testsupport::WriteFile;

// Permission bits of a folder, or 0 when the path is missing or is something else. The mask drops
// the file type: 040700 becomes 0700. A folder without permission bits would also give 0.
mode_t FolderMode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? (st.st_mode & 07777) : 0;
}

TEST(SettingsPaths, TheUsersFolders) {
  // Must exist before InitSettingsPaths is called, so that the real home is neither read nor
  // changed.
  ScopedHome home;
  TempDir program;
  SSettingsPaths paths;
  ASSERT_TRUE(InitSettingsPaths(paths, program.Path()));
  const std::string base = home / ".local/share/Velmora Minoka-Terrax";
  EXPECT_EQ(paths.mSettings, base + "/Settings");
  EXPECT_EQ(paths.mHistory, base + "/History");
  EXPECT_EQ(paths.mCache, base + "/Cache20");
  EXPECT_EQ(paths.mPictures, base + "/Pictures");
  EXPECT_EQ(paths.mViews, home / "Documents/Velmora Terrax Online/Velmora Terrax Ansichten");
  // The settings folder and its base need exactly this mode; for the views and history folders it
  // is enough that they exist.
  EXPECT_EQ(FolderMode(paths.mSettings), 0700u);
  EXPECT_EQ(FolderMode(base), 0700u);
  EXPECT_NE(FolderMode(paths.mViews), 0u);
  EXPECT_NE(FolderMode(paths.mHistory), 0u);
  EXPECT_EQ(FolderMode(paths.mPictures), 0u);  // not made
  EXPECT_EQ(JoinSettingsPath(paths.mSettings, "server.txt"), base + "/Settings/server.txt");
}

TEST(SettingsPaths, BesideTheProgramOnAMemoryStick) {
  ScopedHome home;
  TempDir program;
  ASSERT_EQ(::mkdir((program / "Settings").c_str(), 0755), 0);
  // The file is empty: its presence beside the program is enough to choose the portable mode.
  ASSERT_TRUE(WriteFile(program / "Settings/MemoryStick.txt", ""));
  SSettingsPaths paths;
  ASSERT_TRUE(InitSettingsPaths(paths, program.Path()));
  // The settings go below AppData, not into the Settings folder that holds the stick file.
  EXPECT_EQ(paths.mSettings, program / "AppData/Settings");
  EXPECT_EQ(paths.mViews, program / "User/Velmora Terrax Ansichten");
  EXPECT_EQ(FolderMode(paths.mSettings), 0700u);
  // 0 means no such folder: the portable mode leaves nothing in the home.
  EXPECT_EQ(FolderMode(home / ".local/share/Velmora Minoka-Terrax"), 0u);
}

TEST(SettingsPaths, AFolderNamedLikeTheStickFileIsNoStick) {
  ScopedHome home;
  TempDir program;
  // Makes a folder where the stick file would be, so a test for mere existence would wrongly find
  // a stick.
  ASSERT_TRUE(plat::MakeDirs(program / "Settings/MemoryStick.txt", 0755));
  SSettingsPaths paths;
  InitSettingsPaths(paths, program.Path());
  EXPECT_EQ(paths.mSettings, home / ".local/share/Velmora Minoka-Terrax/Settings");
}

}  // namespace
