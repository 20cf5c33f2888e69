/*
 * Works out where the settings, history, cache, pictures and views are kept and creates folders
 * for them, for a given program folder or for that of the running program.
 */
#include "settingstool/SettingsPaths.h"

#include <sys/stat.h>

#include "globe/UserFolders.h"
#include "platform/folders.h"

namespace {

// stat follows symbolic links, so a link to a folder counts as one.
bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string JoinSettingsPath(const std::string& folder, const std::string& file) { return folder + "/" + file; }

bool InitSettingsPaths(SSettingsPaths& paths, const std::string& programDir) {
  const std::string base = UserDataBase(programDir);
  // With a programDir of "/stick" in memory stick mode, the views go to "/stick/User/Velmora
  // Terrax Ansichten".
  const std::string documents = IsMemoryStickMode(programDir)
                                    ? JoinSettingsPath(programDir, "User")
                                    : JoinSettingsPath(plat::DocumentsDir(), "Velmora Terrax Online");
  // The user's data holds the proxy password: no one else may read it. Failures are not reported
  // here; writing the file reports them.
  plat::MakeDirs(base, 0700);
  paths.mViews = JoinSettingsPath(documents, "Velmora Terrax Ansichten");
  plat::MakeDirs(paths.mViews, 0755);
  paths.mHistory = JoinSettingsPath(base, "History");
  paths.mSettings = JoinSettingsPath(base, "Settings");
  paths.mCache = JoinSettingsPath(base, "Cache20");
  paths.mPictures = JoinSettingsPath(base, "Pictures");
  plat::MakeDirs(paths.mHistory, 0700);
  plat::MakeDirs(paths.mSettings, 0700);
  plat::MakeDirs(paths.mCache, 0700);
  // The result speaks for the views folder alone; true does not mean that the settings folder
  // could be made.
  return IsFolder(paths.mViews);
}

bool InitSettingsPaths(SSettingsPaths& paths) { return InitSettingsPaths(paths, plat::ProgramDir()); }
