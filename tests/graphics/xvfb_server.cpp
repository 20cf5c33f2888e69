#include "tests/graphics/xvfb_server.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

CXvfbServer::~CXvfbServer() {
  if (mPid > 0) {
    kill(mPid, SIGTERM);
    int status = 0;
    waitpid(mPid, &status, 0);
  }
}

bool CXvfbServer::Start(std::string* reason, const char* screen) {
  const char* binary = "/usr/bin/Xvfb";
  if (access(binary, X_OK) != 0) {
    *reason = "Xvfb is not installed";
    return false;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    *reason = "no pipe";
    return false;
  }
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {binary, "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                        nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const int rc = posix_spawn(&mPid, binary, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    mPid = -1;
    *reason = "Xvfb could not be started";
    return false;
  }
  std::string display;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 15000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    display += c;
  }
  close(fds[0]);
  if (display.empty()) {
    *reason = "Xvfb reported no display";
    return false;
  }
  setenv("DISPLAY", (":" + display).c_str(), 1);
  return true;
}
