/*
 * Carries typed messages between processes of one user over Unix stream sockets that stand in for
 * named pipes. A pipe name becomes a socket path, which PipeCreateServer binds and PipeConnect
 * connects to; both ends compare the peer's user id before they hand out a connection. Messages
 * travel as a fixed header followed by the payload, built on ReadExact and WriteAll. A stream has
 * no message borders, so after a failed or partial read the connection is no longer aligned to a
 * header and should be dropped.
 */
#include "platform/pipe.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/folders.h"
#include "platform/sync.h"

namespace plat {
namespace {

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The terminating zero must fit too: a sun_path of 108 bytes takes at most 107 characters. An
  // empty path is refused because a leading zero byte means an abstract address on Linux, not a
  // file.
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The kernel supplies these credentials, so the peer cannot state them itself. A failed query
// counts as another user.
bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
         cred.uid == geteuid();
}

class SocketConnection : public PipeConnection {
 public:
  explicit SocketConnection(int fd) : mFd(fd) {}
  ~SocketConnection() override { close(mFd); }

  // One deadline covers the whole read, not each piece: with 5000 ms, if the first piece arrives
  // after 3000, the next poll waits at most 2000. On false, part of the data may already be in buf
  // and is gone from the stream.
  bool ReadExact(void* buf, size_t n, uint32_t timeoutMs) override {
    unsigned char* p = static_cast<unsigned char*>(buf);
    const uint64_t deadline = TickCount() + timeoutMs;
    while (n > 0) {
      int wait = -1;
      if (timeoutMs != kInfinite) {
        uint64_t now = TickCount();
        // A wait of 0 still picks up bytes that have already arrived. The cap keeps the value
        // within poll's int argument.
        wait = now >= deadline ? 0 : static_cast<int>(std::min<uint64_t>(deadline - now, INT_MAX));
      }
      pollfd pfd{mFd, POLLIN, 0};
      int r = poll(&pfd, 1, wait);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      // MSG_DONTWAIT keeps recv from blocking past the deadline if poll reported data that is not
      // there; the loop then polls again.
      ssize_t got = recv(mFd, p, n, MSG_DONTWAIT);
      if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (got <= 0) return false;
      p += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  }

  bool WriteAll(const void* buf, size_t n) override {
    const unsigned char* p = static_cast<const unsigned char*>(buf);
    while (n > 0) {
      // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would end the
      // process by default. There is no time limit here, so a peer that stops reading can block
      // the caller.
      ssize_t put = send(mFd, p, n, MSG_NOSIGNAL);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      p += put;
      n -= static_cast<size_t>(put);
    }
    return true;
  }

 private:
  int mFd;
};

class SocketServer : public PipeServer {
 public:
  SocketServer(int fd, std::string path, dev_t dev, ino_t ino)
      : mFd(fd), mPath(std::move(path)), mDev(dev), mIno(ino) {}
  ~SocketServer() override {
    close(mFd);
    // Remove the socket file only while it is still ours.
    struct stat st{};
    // Device and inode identify the file this server bound. If another server has since put its
    // own socket at the path, that one stays.
    if (lstat(mPath.c_str(), &st) == 0 && st.st_dev == mDev && st.st_ino == mIno) unlink(mPath.c_str());
  }

  std::unique_ptr<PipeConnection> Accept() override {
    for (;;) {
      int fd = accept4(mFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        // Out of descriptors or memory: pause briefly, so that a caller that waits again does not spin.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) poll(nullptr, 0, 100);
        return nullptr;
      }
      // The connection takes over fd and closes it in its destructor.
      if (PeerIsSameUser(fd)) return std::make_unique<SocketConnection>(fd);
      close(fd);
    }
  }

  // Shutting the listening socket down makes accept4 fail, which Accept reports as null. The
  // descriptor stays open until the destructor, so its number cannot be reused while another
  // thread is still in Accept.
  void Wake() override { shutdown(mFd, SHUT_RDWR); }

 private:
  int mFd;
  std::string mPath;
  dev_t mDev;
  ino_t mIno;
};

enum class Probe { Live, Stale, Other };

// Whether a server listens on the socket file.
Probe ProbeSocket(const sockaddr_un& addr) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Probe::Other;
  int r = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  // Saved at once, because close may change errno.
  int err = errno;
  close(fd);
  // EAGAIN means a full queue, which needs a listening server. Only a refused connection shows
  // that nobody listens; other errors leave the question open, and the file is then kept.
  if (r == 0 || err == EAGAIN || err == EINPROGRESS) return Probe::Live;
  return err == ECONNREFUSED ? Probe::Stale : Probe::Other;
}

// Shifting makes the byte order independent of the machine: 0x01020304 is stored as 04 03 02 01.
void StoreLE32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t LoadLE32(const unsigned char* p) {
  // Widening before the shift matters: a byte of 0x80 or more shifted by 24 would not fit a signed
  // int.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

std::string PipeNameFromPath(const std::string& fullPath) {
  static const char kPrefix[] = "\\\\.\\pipe\\";
  const size_t prefixLength = sizeof kPrefix - 1;
  std::string name = fullPath;
  // The prefix matches in any letter case: "\\.\PIPE\abc" gives "abc".
  if (fullPath.size() >= prefixLength && strncasecmp(fullPath.c_str(), kPrefix, prefixLength) == 0) {
    name = fullPath.substr(prefixLength);
  }
  // A slash or dot name would point outside the runtime folder, and an embedded zero would cut the
  // path short in sun_path.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return std::string();
  }
  return name;
}

std::string PipeSocketPath(const std::string& name) {
  std::string bare = PipeNameFromPath(name);
  if (bare.empty()) return std::string();
  std::string dir = RuntimeDir();
  if (dir.empty()) return std::string();
  std::string path = dir + "/" + bare;
  sockaddr_un addr;
  // Run here only to test the length, so a path too long for a socket address comes back empty.
  return FillAddress(path, addr) ? path : std::string();
}

std::unique_ptr<PipeServer> PipeCreateServer(const std::string& name) {
  const std::string path = PipeSocketPath(name);
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return nullptr;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  const sockaddr* sa = reinterpret_cast<const sockaddr*>(&addr);
  if (bind(fd, sa, sizeof addr) != 0) {
    struct stat st{};
    // Only a socket file whose server is gone is replaced; anything else at the name stays.
    bool stale = errno == EADDRINUSE && lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
                 ProbeSocket(addr) == Probe::Stale;
    // The file has to be unlinked before the second bind, as bind does not replace an existing
    // name.
    if (!stale || unlink(path.c_str()) != 0 || bind(fd, sa, sizeof addr) != 0) {
      close(fd);
      return nullptr;
    }
  }
  struct stat st{};
  if (listen(fd, 16) != 0 || lstat(path.c_str(), &st) != 0) {
    close(fd);
    unlink(path.c_str());
    return nullptr;
  }
  return std::make_unique<SocketServer>(fd, path, st.st_dev, st.st_ino);
}

std::unique_ptr<PipeConnection> PipeConnect(const std::string& name) {
  sockaddr_un addr;
  if (!FillAddress(PipeSocketPath(name), addr)) return nullptr;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  // Non-blocking, so that a server with a full queue refuses at once (EAGAIN) instead of blocking.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || !PeerIsSameUser(fd)) {
    close(fd);
    return nullptr;
  }
  // Back to blocking mode, since WriteAll treats EAGAIN as a failure.
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<SocketConnection>(fd);
}

void PipeEncodeHeader(int32_t type, int32_t size, unsigned char out[kPipeHeaderSize]) {
  StoreLE32(out, static_cast<uint32_t>(type));
  StoreLE32(out + 4, static_cast<uint32_t>(size));
}

void PipeDecodeHeader(const unsigned char in[kPipeHeaderSize], int32_t* type, int32_t* size) {
  if (type != nullptr) *type = static_cast<int32_t>(LoadLE32(in));
  if (size != nullptr) *size = static_cast<int32_t>(LoadLE32(in + 4));
}

bool PipePayloadSizeAllowed(int32_t size) { return size >= 0 && size <= kPipeMaxPayload; }

bool PipeReadHeader(PipeConnection& connection, int32_t* type, int32_t* size, uint32_t timeoutMs) {
  unsigned char header[kPipeHeaderSize];
  if (!connection.ReadExact(header, sizeof header, timeoutMs)) return false;
  PipeDecodeHeader(header, type, size);
  return true;
}

bool PipeReadMessage(PipeConnection& connection, PipeMessage* message, uint32_t timeoutMs) {
  const uint64_t start = TickCount();
  int32_t type = 0;
  int32_t size = 0;
  if (!PipeReadHeader(connection, &type, &size, timeoutMs)) return false;
  // Checked before the cast to size_t, which would turn -1 into a huge length.
  if (!PipePayloadSizeAllowed(size)) return false;
  std::vector<unsigned char> payload(static_cast<size_t>(size));
  uint32_t left = timeoutMs;
  if (timeoutMs != kInfinite) {
    uint64_t spent = TickCount() - start;
    // The payload gets what the header left over: 1200 of 5000 ms spent leaves 3800.
    left = spent >= timeoutMs ? 0 : static_cast<uint32_t>(timeoutMs - spent);
  }
  if (size > 0 && !connection.ReadExact(payload.data(), payload.size(), left)) return false;
  // Filled in last, so a failed read leaves the caller's message untouched.
  if (message != nullptr) {
    message->type = type;
    message->payload = std::move(payload);
  }
  return true;
}

bool PipeWriteMessage(PipeConnection& connection, int32_t type, const void* payload, int32_t size) {
  unsigned char header[kPipeHeaderSize];
  PipeEncodeHeader(type, size, header);
  if (!connection.WriteAll(header, sizeof header)) return false;
  // With nothing to send after the header, the result is already true.
  return payload == nullptr || size <= 0 || connection.WriteAll(payload, static_cast<size_t>(size));
}

}  // namespace plat
