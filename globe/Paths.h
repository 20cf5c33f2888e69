// The user folders of the globe program, and the one way of forming a path in a folder.
#pragma once
#include <string>

class CGlobalContext;

class CPaths {
 public:
  // Sets up the user folders and records them in the context: on a memory stick (IsMemoryStickMode)
  // the user-data base is the program folder's "AppData", the personal base its "User" and the
  // common base its "Comm", and the browser bridge of the program folder is started; otherwise the
  // user-data base is the user's data folder's "Velmora Minoka-Terrax" and the personal and common
  // bases the documents folder's "Velmora Minoka-Terrax" (Linux has no documents folder shared by
  // all users). Then the six folders below the bases. Every folder is created when missing; the
  // user-data folders are private (mode 0700: the settings hold the proxy password). True when the
  // common base is a folder that can be entered afterwards.
  static bool InitUserPath(CGlobalContext& context, const std::string& programDir);
  static bool InitUserPath(CGlobalContext& context);  // the running program's folder

  // folder "/" name. A new text each call, so callers may keep it.
  static std::string MakePath(const std::string& folder, const std::string& name);
};
