#include "bridge/InternetServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/FileIO.h"
#include "platform/sync.h"
#include "platform/text.h"

namespace {

// Ids of the accepted connections, for the whole process.
std::atomic<int32_t> gNextClientId{0};

// How long a send waits while the peer takes nothing.
constexpr int kWriteWaitMs = 2000;
// The longest the poll thread sleeps; the idle time of the clients is checked at this pace.
constexpr int kPollMs = 50;

void Console(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

bool GetRequestName(const char* text, std::string* name) {
  if (!text) return false;
  const char* p = std::strstr(text, "GET ");
  if (!p) return false;
  p += 4;
  if (*p == 0 || *p == '\r' || *p == '\n') return false;
  ++p;  // the slash
  const char* end = p;
  while (*end && *end != ' ' && *end != '\r' && *end != '\n') ++end;
  if (*end != ' ') return false;
  if (name) name->assign(p, end);
  return true;
}

bool CRequestBuffer::Append(const char* data, size_t n) {
  if (n > mLimit || mData.size() > mLimit - n) return false;
  mData.append(data, n);
  return true;
}

bool CRequestBuffer::Next(std::string* request) {
  while (mScanned < mData.size()) {
    const size_t lf = mData.find('\n', mScanned);
    if (lf == std::string::npos) {
      mScanned = mData.size();
      break;
    }
    size_t lineEnd = lf;
    if (lineEnd > mLineStart && mData[lineEnd - 1] == '\r') --lineEnd;
    if (lineEnd > mLineStart) {  // a line with text: the block goes on
      mLineStart = mScanned = lf + 1;
      continue;
    }
    if (mLineStart == 0) {  // an empty line before any request line
      mData.erase(0, lf + 1);
      mLineStart = mScanned = 0;
      continue;
    }
    if (request) request->assign(mData, 0, lf + 1);
    mData.erase(0, lf + 1);
    mLineStart = mScanned = 0;
    return true;
  }
  return false;
}

// ---- CClient --------------------------------------------------------------------------------------

CClient::CClient() = default;

CClient::~CClient() {
  if (mSocket >= 0) close(mSocket);
}

void CClient::OnReceive(const char* text, int32_t length) {
  SendFile("clientantwort.html");
  std::string name;
  const bool named = GetRequestName(text, &name);
  Console("ID=" + std::to_string(mId) + " Len=" + std::to_string(length) + "\n" + std::string(text) + "\n" +
          "Request Name=" + (named ? name : std::string()) + "\n");
}

void CClient::SetBusy(bool busy) {
  if (busy) {
    mBusy = true;
    return;
  }
  mLastRequestTick = plat::TickCount();
  mBusy = false;
  if (mServer) mServer->Wake();
}

bool CClient::WriteBytes(const char* data, size_t n, bool more) {
  if (mBroken || mSocket < 0) return false;
  while (n > 0) {
    ssize_t put = send(mSocket, data, n, MSG_NOSIGNAL | (more ? MSG_MORE : 0));
    if (put > 0) {
      data += put;
      n -= static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{mSocket, POLLOUT, 0};
      int r = poll(&pfd, 1, kWriteWaitMs);
      if (r > 0 && !(pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
      if (r < 0 && errno == EINTR) continue;
    }
    mBroken = true;  // the peer is gone or takes nothing: the poll thread closes the connection
    if (mServer) mServer->Wake();
    return false;
  }
  return true;
}

bool CClient::Write(const char* text) { return text && WriteBytes(text, std::strlen(text), false); }

bool CClient::SendNoContent() {
  static const char kAnswer[] = "HTTP/1.1 204 No Content\n\n";
  return WriteBytes(kAnswer, sizeof kAnswer - 1, false);
}

int32_t CClient::SendAnswer(const char* statusLine, const std::vector<std::string>& texts) {
  size_t length = 0;
  for (const std::string& t : texts) length += t.size();
  const std::string head = std::string(statusLine) + "\n";
  const std::string lengthLine = "Content-Length: " + std::to_string(length) + "\n";
  static const char kType[] = "Content-type: text/html\n\n";
  // Every part goes with a send of its own; they leave the socket together.
  WriteBytes(head.data(), head.size(), true);
  WriteBytes(lengthLine.data(), lengthLine.size(), true);
  WriteBytes(kType, sizeof kType - 1, !texts.empty());
  for (size_t i = 0; i < texts.size(); ++i) WriteBytes(texts[i].data(), texts[i].size(), i + 1 < texts.size());
  return static_cast<int32_t>(length);
}

int32_t CClient::SendLines(const std::vector<std::string>& texts) {
  if (texts.empty()) return 0;
  return SendAnswer("HTTP/1.1 200 OK", texts);
}

int32_t CClient::SendFile(const char* name) {
  int32_t size = 0;
  std::unique_ptr<char[]> data(CFileIO::ReadWholeFile(name, &size));
  Console("DataLen=" + std::to_string(data ? size : 0) + "\n");
  if (!data) return 0;
  return SendLines({std::string(data.get(), static_cast<size_t>(size))});
}

// ---- CInternetServer ------------------------------------------------------------------------------

CInternetServer::CInternetServer() = default;

CInternetServer::~CInternetServer() { Stop(); }

std::unique_ptr<CClient> CInternetServer::CreateClient() { return std::make_unique<CClient>(); }

bool CInternetServer::StartServer(int port, int backlog) {
  if (mAcceptThread.joinable()) return false;  // one start per object
  try {
    InitWinsock();
    Console("InitWinsock ok\n");
    if (!NewSocket(INTERNET_STREAM)) return false;
    Console("NewSocket ok\n");
    // Only the loopback address: nothing outside this computer reaches the server.
    BindSocket("127.0.0.1", port);
    Console("BindSocket ok\n");
    mBacklog = backlog;
    Listen(mBacklog);
  } catch (const CInternetError& e) {
    Console(std::string("error: ") + plat::Cp1252ToUtf8(e.text()) + "\n");
    Close();
    return false;
  }
  mWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (mWakeFd < 0) {
    Close();
    return false;
  }
  mStopping = false;
  mAcceptThread = std::thread(&CInternetServer::AcceptLoop, this);
  mPollThread = std::thread(&CInternetServer::PollLoop, this);
  return true;
}

void CInternetServer::Stop() {
  mStopping = true;
  if (mSocket >= 0) shutdown(mSocket, SHUT_RDWR);  // ends a waiting accept
  Wake();
  if (mAcceptThread.joinable()) mAcceptThread.join();
  if (mPollThread.joinable()) mPollThread.join();
  std::vector<std::shared_ptr<CClient>> gone;
  {
    std::lock_guard<std::mutex> lock(mClientsLock);
    gone.swap(mClients);
  }
  gone.clear();
  Close();
  const int wake = mWakeFd.exchange(-1);
  if (wake >= 0) close(wake);
}

void CInternetServer::Wake() {
  const int wake = mWakeFd;
  if (wake < 0) return;
  const uint64_t one = 1;
  ssize_t put = write(wake, &one, sizeof one);
  (void)put;  // a full counter wakes the poll thread as well
}

size_t CInternetServer::ClientCount() {
  std::lock_guard<std::mutex> lock(mClientsLock);
  return mClients.size();
}

void CInternetServer::AcceptLoop() {
  while (!mStopping) {
    int fd = -1;
    char peer[32] = {};
    if (!Accept(&fd, peer)) {
      if (mStopping) break;
      // Out of descriptors or memory: wait a little before the next try instead of spinning.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) plat::SleepMs(100);
      continue;
    }
    std::shared_ptr<CClient> client(CreateClient());
    client->mSocket = fd;
    client->mServer = this;
    client->mId = gNextClientId++;
    std::memcpy(client->mPeer, peer, sizeof peer);
    client->mRequests = std::make_unique<CRequestBuffer>(mRequestLimit);
    client->mLastRequestTick = plat::TickCount();
    {
      std::lock_guard<std::mutex> lock(mClientsLock);
      mClients.push_back(std::move(client));
    }
    Wake();
  }
}

bool CInternetServer::ReadClient(CClient& client) {
  char buffer[4096];
  for (;;) {
    ssize_t got = recv(client.mSocket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      if (!client.mRequests->Append(buffer, static_cast<size_t>(got))) return false;  // no end of its header
      continue;
    }
    if (got == 0) {
      client.mEnded = true;
      return true;
    }
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

void CInternetServer::HandleRequests(CClient& client) {
  std::string request;
  while (!client.IsBusy() && !client.IsBroken() && !mStopping && client.mRequests->Next(&request)) {
    client.mLastRequestTick = plat::TickCount();
    client.OnReceive(request.c_str(), static_cast<int32_t>(request.size()));
  }
}

void CInternetServer::PollLoop() {
  std::vector<std::shared_ptr<CClient>> clients;
  std::vector<pollfd> fds;
  while (!mStopping) {
    {
      std::lock_guard<std::mutex> lock(mClientsLock);
      clients = mClients;
    }
    const int wake = mWakeFd;
    fds.assign(1, pollfd{wake, POLLIN, 0});
    for (const auto& c : clients) {
      // A connection whose peer has ended is not read again (it would always be readable).
      fds.push_back(pollfd{c->mEnded ? -1 : c->mSocket, POLLIN, 0});
    }
    int r = poll(fds.data(), fds.size(), kPollMs);
    if (r < 0 && errno != EINTR) plat::SleepMs(kPollMs);
    if (fds[0].revents & POLLIN) {
      uint64_t count;
      ssize_t got = read(wake, &count, sizeof count);
      (void)got;
    }
    const uint64_t now = plat::TickCount();
    std::vector<CClient*> closing;
    for (size_t i = 0; i < clients.size() && !mStopping; ++i) {
      CClient& c = *clients[i];
      bool keep = true;
      if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) keep = ReadClient(c);
      if (keep) HandleRequests(c);
      if (c.IsBroken()) keep = false;
      // A peer that has ended is closed once nothing of it waits any more.
      if (c.mEnded && !c.IsBusy()) keep = false;
      // No complete request for the idle time: a slow or silent peer gives its descriptor back.
      const uint64_t last = c.mLastRequestTick;
      if (!c.IsBusy() && now > last && now - last > mIdleMs) keep = false;
      if (!keep) closing.push_back(&c);
    }
    if (closing.empty()) continue;
    std::lock_guard<std::mutex> lock(mClientsLock);
    for (CClient* c : closing) {
      for (auto it = mClients.begin(); it != mClients.end(); ++it) {
        if (it->get() == c) {
          mClients.erase(it);  // closed here, or when the last answer on its way is sent
          break;
        }
      }
    }
  }
}
