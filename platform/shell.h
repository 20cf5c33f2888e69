// Starting programs (never through a shell) and opening web addresses.
#pragma once
#include <string>
#include <vector>

namespace plat {

// Starts the program at an absolute path with the arguments, in workDir when not empty, in a session
// of its own, with default signal handling and no descriptor of ours but 0, 1 and 2. True when it was
// started; the ended program is reaped in the background.
bool StartProgram(const std::string& absolutePath, const std::vector<std::string>& args,
                  const std::string& workDir = std::string());
// StartProgram that returns the process id (-1 when it could not start); the caller reaps it.
int SpawnProgram(const std::string& absolutePath, const std::vector<std::string>& args,
                 const std::string& workDir = std::string());
// Opens an http:// or https:// address in the user's browser (xdg-open, one argument); anything else
// is refused with false. The address is a program text (Windows-1252) and goes out in UTF-8.
bool OpenUrl(const std::string& url);
// Opens a local file with the desktop's default program; false when the file does not exist.
bool OpenFile(const std::string& path);

// True for an address that OpenUrl opens: "http://" or "https://" (any case), a host, and no control
// characters.
bool IsWebAddress(const std::string& url);
// The desktop's opener: TERRAX_URL_OPENER when it names an executable by absolute path, else the
// system's xdg-open; empty when there is none.
std::string DesktopOpener();

}  // namespace plat
