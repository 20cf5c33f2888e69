// The demo content server as a user runs it: the program build/tools/fakecontentserver in a process
// of its own, serving the small demo world of the build folder on a loopback port, its request
// lines read from its output.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"

namespace e2e {

// The program folder, the demo world and the demo server program of this build.
std::string ProgramFolder();
std::string WorldFolder();
std::string DemoServerProgram();

class CDemoServer {
 public:
  // Starts the server of the world folder on the port (0: a free one) and waits until it listens;
  // Running() says whether that worked.
  explicit CDemoServer(int port = 0, const std::string& world = WorldFolder());
  ~CDemoServer();
  CDemoServer(const CDemoServer&) = delete;
  CDemoServer& operator=(const CDemoServer&) = delete;

  bool Running();
  int Port() const { return mPort; }
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(mPort); }
  // Ends the server at once (SIGKILL), as a crash or a pulled cable would.
  void Kill();
  // What the server printed: "listening on ..." and one "METHOD target -> status" line per request.
  std::string Output() const;
  // The request lines whose target contains the text.
  std::vector<std::string> Requests(const std::string& part) const;
  // Waits until at least n request lines contain the text; false after limitSeconds.
  bool WaitForRequests(const std::string& part, size_t n, int limitSeconds) const;

 private:
  testsupport::TempDir mDir;
  std::unique_ptr<apptest::CChild> mChild;
  int mPort = 0;
};

}  // namespace e2e
