/*
 * Starts programs directly by absolute path and hands web addresses and local files to the
 * desktop's opener. SpawnProgram launches the child and leaves reaping to its caller; StartProgram
 * builds on it and reaps in a background thread. OpenUrl and OpenFile check their input first,
 * then look up the opener and start it through StartProgram with one argument.
 */
#include "platform/shell.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/text.h"

extern char** environ;

namespace plat {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st{};
  return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

}  // namespace

int SpawnProgram(const std::string& absolutePath, const std::vector<std::string>& args,
                 const std::string& workDir) {
  if (absolutePath.empty() || absolutePath[0] != '/') return -1;
  // argv borrows the strings of absolutePath and args, which outlive the spawn call; posix_spawn
  // needs the closing null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(absolutePath.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  // The child would otherwise inherit our blocked and ignored signals; the empty mask and the full
  // default set undo both.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  bool ok = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                POSIX_SPAWN_SETSID) == 0 &&
            posix_spawnattr_setsigmask(&attr, &none) == 0 &&
            posix_spawnattr_setsigdefault(&attr, &all) == 0 &&
            posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
            (workDir.empty() || posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str()) == 0);
  pid_t pid = -1;
  if (ok && posix_spawn(&pid, absolutePath.c_str(), &actions, &attr, argv.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return ok ? pid : -1;
}

bool StartProgram(const std::string& absolutePath, const std::vector<std::string>& args,
                  const std::string& workDir) {
  const pid_t pid = SpawnProgram(absolutePath, args, workDir);
  if (pid <= 0) return false;
  // The thread copies pid because it outlives this call; without waitpid the ended child would
  // stay a zombie.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool IsWebAddress(const std::string& url) {
  size_t prefix = 0;
  if (url.size() > 7 && strncasecmp(url.c_str(), "http://", 7) == 0) prefix = 7;
  if (url.size() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0) prefix = 8;
  if (prefix == 0 || url[prefix] == '/' || url[prefix] == '?' || url[prefix] == '#') return false;
  for (char ch : url) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::string DesktopOpener() {
  const char* own = std::getenv("TERRAX_URL_OPENER");
  // A non-empty override decides alone: if it is no executable file, the result is empty and the
  // system paths are not tried.
  if (own != nullptr && own[0] != '\0') return IsExecutableFile(own) ? std::string(own) : std::string();
  for (const char* path : {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open", "/bin/xdg-open"}) {
    if (IsExecutableFile(path)) return path;
  }
  return std::string();
}

bool OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  const std::string opener = DesktopOpener();
  return !opener.empty() && StartProgram(opener, {Cp1252ToUtf8(url)});
}

bool OpenFile(const std::string& path) {
  const std::string resolved = ResolvePath(path, PathKind::File);
  char real[PATH_MAX];
  struct stat st{};
  // realpath resolves symbolic links, so the type test and the opener both get the final target; a
  // directory is refused.
  if (realpath(resolved.c_str(), real) == nullptr || stat(real, &st) != 0 || !S_ISREG(st.st_mode)) {
    return false;
  }
  const std::string opener = DesktopOpener();
  // An absolute path: the opener cannot take it for an option or an address.
  return !opener.empty() && StartProgram(opener, {real});
}

}  // namespace plat
