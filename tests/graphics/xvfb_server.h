// Starts a private X server (Xvfb on a display it picks itself) for a window test.
#pragma once
#include <string>
#include <sys/types.h>

class CXvfbServer {
 public:
  CXvfbServer() = default;
  ~CXvfbServer();
  // Starts Xvfb with one screen of that size and depth and sets DISPLAY; false (with a reason) when
  // no X server can be started.
  bool Start(std::string* reason, const char* screen = "320x240x24");

 private:
  pid_t mPid = -1;
};
