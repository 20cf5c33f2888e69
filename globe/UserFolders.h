// Where the programs of the system keep the user's data: the rule that the globe program and the
// settings tool share, so that both find "server.txt" in the same Settings folder.
#pragma once
#include <string>

// The folder name below the user's data and documents folders.
inline constexpr const char kUserFolderName[] = "Velmora Minoka-Terrax";

// True when "Settings/MemoryStick.txt" is a file in the program's folder: the portable mode, in
// which everything of the user lies beside the program. A folder of that name does not count.
bool IsMemoryStickMode(const std::string& programDir);

// The user-data base: the program folder's "AppData" on a memory stick, else the user's data
// folder's "Velmora Minoka-Terrax". Nothing is created.
std::string UserDataBase(const std::string& programDir);
