/*
 * Runs a private X server as a child process, reads the display number it picks from a pipe and
 * puts it into DISPLAY for the libraries used afterwards. The destructor stops the child and waits
 * for it, so no zombie remains.
 */
#include "tests/graphics/xvfb_server.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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
  // The server ends with the test process even when that dies without its destructors (a crash, a
  // time-out), so that no X server outlives the test holding its output.
  const pid_t parent = getpid();
  mPid = fork();
  if (mPid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, its death signal would never come; a changed
    // parent id reveals that.
    if (getppid() != parent) _exit(127);
    close(fds[0]);
    execve(binary, const_cast<char**>(argv), environ);
    _exit(127);
  }
  // Without this close, a server that dies early would cause no end of file, and the loop would
  // wait out its 15 seconds.
  close(fds[1]);
  if (mPid < 0) {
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
