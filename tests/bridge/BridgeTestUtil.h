// Helpers of the bridge tests: a raw loopback client, free ports, descriptor counts, a registry
// store of the test's own, and a pipe server stand-in of the globe program.
#pragma once
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>

#include "base/WindowsPipe.h"
#include "platform/sync.h"
#include "tests/support/TempFiles.h"

namespace bridgetest {

// Only a guard against a hanging test; never a measured time.
constexpr uint32_t kPatienceMs = 10000;

// A port that nothing listens on at the moment.
inline int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  close(fd);
  return port;
}

// A connected socket (close-on-exec), or -1.
inline int Connect(int port, const char* address = "127.0.0.1") {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address, &addr.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline bool SendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// The length of the first complete answer in the bytes (header block, then Content-Length bytes), or
// 0 while it is not complete.
inline size_t AnswerLength(const std::string& data) {
  size_t end = data.find("\n\n");
  const size_t crlf = data.find("\r\n\r\n");
  if (crlf != std::string::npos && (end == std::string::npos || crlf < end)) end = crlf + 2;
  if (end == std::string::npos) return 0;
  end += 2;
  const size_t at = data.find("Content-Length: ");
  size_t length = 0;
  if (at != std::string::npos && at < end) length = std::strtoul(data.c_str() + at + 16, nullptr, 10);
  return data.size() >= end + length ? end + length : 0;
}

// One client connection of the test.
class Client {
 public:
  explicit Client(int port, const char* address = "127.0.0.1") : mFd(Connect(port, address)) {}
  ~Client() { Close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Ok() const { return mFd >= 0; }
  int Fd() const { return mFd; }
  bool Send(const std::string& bytes) { return SendAll(mFd, bytes); }
  void Close() {
    if (mFd >= 0) close(mFd);
    mFd = -1;
  }
  // Reads until one whole answer has arrived and returns it; what arrived when the stream ended or
  // the time ran out otherwise.
  std::string Answer(uint32_t waitMs = kPatienceMs) {
    const uint64_t deadline = plat::TickCount() + waitMs;
    for (;;) {
      if (size_t n = AnswerLength(mData)) {
        std::string answer = mData.substr(0, n);
        mData.erase(0, n);
        return answer;
      }
      if (!ReadSome(deadline)) {
        std::string rest;
        rest.swap(mData);
        return rest;
      }
    }
  }
  // True when the peer ended the stream (or reset it) within the time.
  bool Ended(uint32_t waitMs = kPatienceMs) {
    const uint64_t deadline = plat::TickCount() + waitMs;
    while (ReadSome(deadline)) {
    }
    return mEnded;
  }
  // Bytes received so far that are not part of a returned answer.
  const std::string& Pending() const { return mData; }

  // Reads what arrives before the deadline; false at the end of the stream or when time ran out.
  bool ReadSome(uint64_t deadline) {
    if (mFd < 0 || mEnded) return false;
    const uint64_t now = plat::TickCount();
    if (now >= deadline) return false;
    pollfd pfd{mFd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(deadline - now)) <= 0) return false;
    char buffer[4096];
    ssize_t got = recv(mFd, buffer, sizeof buffer, 0);
    if (got <= 0) {
      mEnded = true;
      return false;
    }
    mData.append(buffer, static_cast<size_t>(got));
    return true;
  }

 private:
  int mFd;
  std::string mData;
  bool mEnded = false;
};

// One request on a connection of its own; the first answer.
inline std::string Get(int port, const std::string& target) {
  Client c(port);
  if (!c.Ok() || !c.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) return "(no connection)";
  return c.Answer();
}

inline int CountDescriptors(const std::string& pid = "self") {
  DIR* dir = opendir(("/proc/" + pid + "/fd").c_str());
  if (!dir) return -1;
  int count = 0;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count - (pid == "self" ? 1 : 0);  // the listing's own descriptor
}

// Waits until the condition holds; false when the patience ran out.
template <class F>
bool WaitUntil(F condition, uint32_t waitMs = kPatienceMs) {
  const uint64_t deadline = plat::TickCount() + waitMs;
  while (!condition()) {
    if (plat::TickCount() >= deadline) return false;
    plat::SleepMs(5);
  }
  return true;
}

struct PipeText {
  int32_t type;
  std::string bytes;  // exactly the payload's size bytes
};

// The globe program's end of the pipe, as far as the bridge sees it: a CWindowsPipe that keeps every
// message it receives.
class PipeStandIn : public CWindowsPipe {
 public:
  void OnMessage() override {
    char* p = TakePayload();
    std::lock_guard<std::mutex> lock(mMutex);
    mMessages.push_back({mType, std::string(p, static_cast<size_t>(mSize))});
    delete[] p;
    mCond.notify_all();
  }
  bool WaitFor(size_t count, uint32_t waitMs = kPatienceMs) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mCond.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return mMessages.size() >= count; });
  }
  std::deque<PipeText> Messages() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mMessages;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mCond;
  std::deque<PipeText> mMessages;
};

// A registry store of the test's own for both editions (TERRAX_REGISTRY_FILE); a value left empty
// is not written, an edition without directory not at all.
struct Editions {
  std::string schoolDirectory, schoolApp, schoolVersion;
  std::string onlineDirectory, onlineApp, onlineVersion;

  std::string Text() const {
    std::string text;
    auto key = [&](const char* name, const std::string& dir, const std::string& app, const std::string& version) {
      if (dir.empty() && app.empty() && version.empty()) return;
      text += std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane GmbH\\") + name + "]\n";
      if (!dir.empty()) text += "\"directory\"=\"" + dir + "\"\n";
      if (!app.empty()) text += "\"AppName\"=\"" + app + "\"\n";
      if (!version.empty()) text += "\"ExeVersion\"=\"" + version + "\"\n";
    };
    key("Velmora Minoka-Terrax", schoolDirectory, schoolApp, schoolVersion);
    key("Velmora Terrax Online", onlineDirectory, onlineApp, onlineVersion);
    return text;
  }
};

}  // namespace bridgetest
