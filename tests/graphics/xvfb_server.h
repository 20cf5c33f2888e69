// Starts a private X server (Xvfb on a display it picks itself) for a window test.
#pragma once
#include <string>
#include <sys/types.h>

class CXvfbServer {
 public:
  CXvfbServer() = default;
  ~CXvfbServer();
  // Starts Xvfb and sets DISPLAY; false (with a reason) when no X server can be started.
  bool Start(std::string* reason);

 private:
  pid_t mPid = -1;
};
