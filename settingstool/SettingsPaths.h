// The folders of the settings tool: the same user folders as the globe program's, so that
// "server.txt" lands in the Settings folder the globe program reads it from.
#pragma once
#include <string>

struct SSettingsPaths {
  std::string mViews;     // the documents folder's "Velmora Terrax Ansichten"
  std::string mHistory;   // the user-data base's "History"
  std::string mSettings;  // the user-data base's "Settings": "server.txt"
  std::string mCache;     // the user-data base's "Cache20"
  std::string mPictures;  // the user-data base's "Pictures" (not created)
};

// Fills the paths and creates the folders (the user-data folders and Settings with mode 0700).
// With "Settings/MemoryStick.txt" in the program's folder (the portable mode) the user-data base is
// its "AppData" and the documents folder its "User"; otherwise the base is the user's data folder's
// "Velmora Minoka-Terrax" and the documents folder the user's documents folder's "Velmora Terrax
// Online". True when the views folder exists afterwards.
bool InitSettingsPaths(SSettingsPaths& paths, const std::string& programDir);
bool InitSettingsPaths(SSettingsPaths& paths);  // with the running program's folder

// folder "/" file.
std::string JoinSettingsPath(const std::string& folder, const std::string& file);
