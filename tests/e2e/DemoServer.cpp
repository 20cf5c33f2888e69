/*
 * Runs the demo content server as a child process and lets tests ask what it was requested. The
 * constructor learns the port from a file in the object's own temporary folder, and Running()
 * needs that port as well as a live child. The request queries keep no state: they filter the
 * whole output again, so counts cover the server's life so far.
 */
#include "tests/e2e/DemoServer.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace e2e {

std::string ProgramFolder() { return TERRAX_PROGRAM_DIR; }
std::string WorldFolder() { return TERRAX_E2E_WORLD; }
std::string DemoServerProgram() { return TERRAX_DEMO_SERVER; }

CDemoServer::CDemoServer(int port, const std::string& world) {
  const std::string portFile = mDir / "port";
  // The server also ends by itself when the test process is gone.
  mChild = std::make_unique<apptest::CChild>(
      DemoServerProgram(),
      std::vector<std::string>{"--world", world, "--port", std::to_string(port), "--port-file", portFile,
                               "--seconds", "900", "--parent", std::to_string(getpid())});
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Ends on a written port file, on the child's exit or after 20 seconds; in the last two cases
  // mPort stays 0, so Running() is false.
  while (std::chrono::steady_clock::now() < end && mChild->Running()) {
    const std::string text = testsupport::ReadFile(portFile);
    if (!text.empty()) {
      mPort = std::atoi(text.c_str());
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

CDemoServer::~CDemoServer() {
  // After Kill() there is normally nothing left to signal here.
  if (mChild && mChild->Running()) {
    mChild->Signal(SIGTERM);
    mChild->Wait(10);
  }
}

bool CDemoServer::Running() { return mPort > 0 && mChild && mChild->Running(); }

void CDemoServer::Kill() {
  if (!mChild) return;
  mChild->Signal(SIGKILL);
  mChild->Wait(10);
}

std::string CDemoServer::Output() const { return mChild ? mChild->Out() : std::string(); }

std::vector<std::string> CDemoServer::Requests(const std::string& part) const {
  std::vector<std::string> lines;
  std::istringstream in(Output());
  std::string line;
  while (std::getline(in, line)) {
    // Drops other output such as the "listening on" line; compare() copes with lines shorter than
    // the prefix.
    if (line.compare(0, 4, "GET ") != 0 && line.compare(0, 5, "POST ") != 0) continue;
    if (line.find(part) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

bool CDemoServer::WaitForRequests(const std::string& part, size_t n, int limitSeconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  // Counted before the clock is read, so n = 0 succeeds at once.
  while (Requests(part).size() < n) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace e2e
