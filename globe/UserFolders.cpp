/*
 * Chooses the base folder for the user's data; the marker file is looked up at each call, so no
 * mode is remembered between calls.
 */
#include "globe/UserFolders.h"

#include <sys/stat.h>

#include "platform/folders.h"

bool IsMemoryStickMode(const std::string& programDir) {
  struct stat st;
  const std::string flag = programDir + "/Settings/MemoryStick.txt";
  return ::stat(flag.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string UserDataBase(const std::string& programDir) {
  if (IsMemoryStickMode(programDir)) return programDir + "/AppData";
  return plat::UserDataDir() + "/" + kUserFolderName;
}
