// A minimal HTTP server on the loopback address: one accept thread that appends each connection to
// the client list, and one poll thread that reads every client and hands each complete request to
// its client object (CClient::OnReceive), one request at a time.
//
// A request is handed over once, whole: the bytes of a connection are collected until its header
// block has ended (the first empty line; lines may end in CR LF or a bare LF). A connection that the
// peer closes, that breaks, that sends more than the request limit without ending its header block,
// or that brings no complete request within the idle time is closed and removed from the list.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/Internet.h"

class CInternetServer;

// The request name: the characters after "GET " and the one character that follows it (the
// slash), up to the next blank. False when the text holds no "GET ", or when the line ends (or the
// text) before a blank follows; the name never runs over the end of the request line.
bool GetRequestName(const char* text, std::string* name);

// The bytes of one connection, cut into requests. Leading empty lines before a request are skipped.
class CRequestBuffer {
 public:
  explicit CRequestBuffer(size_t limit) : mLimit(limit) {}

  // Appends received bytes; false when the collected bytes of the unfinished request would pass
  // the limit (the connection is then beyond help and nothing is appended).
  bool Append(const char* data, size_t n);
  // Takes the next complete request (its header block with the empty line that ends it) out of
  // the buffer; false while none is complete.
  bool Next(std::string* request);
  size_t Size() const { return mData.size(); }

 private:
  std::string mData;
  size_t mScanned = 0;    // bytes of mData known to hold no end of the header block
  size_t mLineStart = 0;  // start of the line that mScanned lies in
  size_t mLimit;
};

class CClient : public std::enable_shared_from_this<CClient> {
 public:
  CClient();
  // Closes the connection.
  virtual ~CClient();
  CClient(const CClient&) = delete;
  CClient& operator=(const CClient&) = delete;

  // One complete request, as a zero-terminated text of length bytes (on the poll thread). The base
  // answers the file "clientantwort.html" of the working folder.
  virtual void OnReceive(const char* text, int32_t length);

  // Sends the text without its terminating zero. False when the connection broke or the peer took
  // nothing for a while; the client is then closed by the poll thread.
  bool Write(const char* text);
  // "HTTP/1.1 204 No Content" and two line feeds.
  bool SendNoContent();
  // "HTTP/1.1 200 OK", the Content-Length line with the sum of the texts' lengths, the Content-type
  // line and an empty line, then the texts, each with a send of its own. Returns the body length;
  // an empty list sends nothing and returns 0.
  int32_t SendLines(const std::vector<std::string>& texts);
  // The same header lines with another status line ("HTTP/1.1 404 Not Found"), also for an empty
  // body. Returns the body length.
  int32_t SendAnswer(const char* statusLine, const std::vector<std::string>& texts);
  // The whole file, with the header lines of SendLines; 0 when it cannot be read.
  int32_t SendFile(const char* name);

  // While a client is busy, an answer of another thread is on its way: its further requests wait.
  // Ending the busy time counts as a handled request and lets the poll thread go on with the client.
  void SetBusy(bool busy);
  bool IsBusy() const { return mBusy; }
  bool IsBroken() const { return mBroken; }

  int32_t mId = 0;
  int mSocket = -1;
  CInternetServer* mServer = nullptr;
  char mPeer[32] = {};

 private:
  friend class CInternetServer;
  // Sends all bytes, waiting a bounded time while the peer's window is full; more: further parts of
  // the same answer follow at once.
  bool WriteBytes(const char* data, size_t n, bool more);

  std::atomic<bool> mBusy{false};
  std::atomic<bool> mBroken{false};
  // Poll-thread state.
  std::unique_ptr<CRequestBuffer> mRequests;
  std::atomic<uint64_t> mLastRequestTick{0};  // acceptance, or the last request handled
  bool mEnded = false;            // the peer sent its end of stream
};

class CInternetServer : public CInternet {
 public:
  static constexpr size_t kDefaultRequestLimit = 16 * 1024;
  static constexpr uint32_t kDefaultIdleMs = 60000;

  CInternetServer();
  // Stops the threads and closes every connection.
  ~CInternetServer() override;

  // Binds "127.0.0.1" and the port (0: a free one, see BoundPort), listens, and starts the accept and
  // the poll thread. False, with "error: " and the text on the standard output, when that fails.
  bool StartServer(int port, int backlog);
  // Ends both threads and closes every connection; the listening socket is closed. A derived server
  // whose client handling uses its own members calls it in its own destructor.
  void Stop();

  // A new connection object; a derived server returns its own client class.
  virtual std::unique_ptr<CClient> CreateClient();

  // The poll thread handles the client's requests again (after its busy time ended).
  void Wake();
  size_t ClientCount();

  // Settings, before StartServer.
  size_t mRequestLimit = kDefaultRequestLimit;
  uint32_t mIdleMs = kDefaultIdleMs;
  int mBacklog = 1;

 protected:
  void AcceptLoop();
  void PollLoop();

 private:
  // Reads what the client sent; false when the connection is to be closed.
  bool ReadClient(CClient& client);
  // Hands the client's complete requests over while it is not busy.
  void HandleRequests(CClient& client);

  std::mutex mClientsLock;  // the accept thread appends, the poll thread walks and removes
  std::vector<std::shared_ptr<CClient>> mClients;
  std::thread mAcceptThread;
  std::thread mPollThread;
  std::atomic<bool> mStopping{false};
  // An eventfd: new clients and ended busy times (on other threads) wake the poll thread.
  std::atomic<int> mWakeFd{-1};
};
