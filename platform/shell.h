// Starting programs (never through a shell) and opening web addresses.
#pragma once
#include <string>
#include <vector>

namespace plat {

// Starts the program at an absolute path with the arguments, in workDir when not empty. True when it
// was started.
bool StartProgram(const std::string& absolutePath, const std::vector<std::string>& args,
                  const std::string& workDir = std::string());
// Opens an http:// or https:// address in the user's browser (xdg-open, one argument); anything else
// is refused with false.
bool OpenUrl(const std::string& url);
// Opens a local file with the desktop's default program; false when the file does not exist.
bool OpenFile(const std::string& path);

}  // namespace plat
