/*
 * Runs an HTTP server on the loopback address that answers map-data requests from fixed entries or
 * a world folder and can be told to misbehave. Start launches an accept thread, which gives each
 * admitted connection a thread of its own and one request to serve. On that thread Serve reads and
 * logs the request, Answer picks a challenge, a fault, a fixed reply or the protocol reply, and
 * Finish records the outcome. Settings, log and world data are shared under mMutex, which is
 * released during hangs, socket writes and the log sink. Entries set one by one win over world
 * data.
 */
#include "tools/fakeserver/FakeContentServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fakeserver {

// ---- Encoders -----------------------------------------------------------------------------------

std::string Le32(uint32_t value) {
  // Shifting instead of copying memory makes the byte order independent of the host: 0x01020304
  // becomes 04 03 02 01.
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// Sends the float's bit pattern, not a converted number: memcpy reads the bits without breaking
// aliasing rules, so 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
std::string LeFloat(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return Le32(bits);
}

// The message is an 8-byte head, magic and type, followed by the data. It carries no total length,
// so the reader has to take the end from the HTTP framing or from counts inside the data.
std::string ImsgReply(int32_t type, const std::string& data) {
  return "IMSG" + Le32(static_cast<uint32_t>(type)) + data;
}

// The version follows 12 zero bytes of data, which puts it at byte 20 of the whole message (8 +
// 12).
std::string HelloReply(uint32_t dataVersion) {
  return ImsgReply(IMESSAGE_HELLO, std::string(12, '\0') + Le32(dataVersion));
}

// The order and widths here are the wire format. The fixed part is 32 bytes: seven 4-byte fields
// and four single bytes. The name follows without a terminator, its length in bytes being the
// sixth field, so a town with a 4-letter ASCII name takes 36 bytes.
std::string TownRecord(const Town& town) {
  std::string out = Le32(static_cast<uint32_t>(town.head));
  out += LeFloat(town.longitude);
  out += LeFloat(town.latitude);
  out += LeFloat(town.height);
  out += Le32(town.population);
  out += Le32(static_cast<uint32_t>(town.name.size()));
  out += Le32(static_cast<uint32_t>(town.id));
  out += town.country[0];
  out += town.country[1];
  out += static_cast<char>(town.flags);
  out += static_cast<char>(town.sortClass);
  out += town.name;
  return out;
}

// Records stand back to back after the count, without padding. A reader finds the next one only by
// adding 32 and the name length, so a wrong length would shift every later record.
std::string TownsReply(const std::vector<Town>& towns) {
  std::string data = Le32(static_cast<uint32_t>(towns.size()));
  for (const Town& town : towns) data += TownRecord(town);
  return ImsgReply(IMESSAGE_TOWNS, data);
}

// Unlike the other segment replies this one has its own magic and no IMSG head or type. An empty
// list still gives a valid 8-byte reply with count 0.
std::string Ply3Reply(const std::vector<Polyline>& polylines) {
  std::string out = "PLY3" + Le32(static_cast<uint32_t>(polylines.size()));
  for (const Polyline& line : polylines) {
    out += Le32(static_cast<uint32_t>(line.points.size()));
    out += Le32(static_cast<uint32_t>(line.id));
    for (const auto& point : line.points) {
      for (float v : point) out += LeFloat(v);
    }
  }
  return out;
}

// Both lengths come before both blobs, so the relief starts at 8 + jpeg.size(). A tile without
// relief is sent with a second length of 0.
std::string TilePayload(const std::string& jpeg, const std::string& relief) {
  return Le32(static_cast<uint32_t>(jpeg.size())) + Le32(static_cast<uint32_t>(relief.size())) + jpeg +
         relief;
}

namespace {
// Returns -1 for anything but a hex digit, which PercentDecode uses to leave malformed escapes
// alone.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Turns "a%20b" into "a b". A '%' without two hex digits after it is copied as it stands, and '+'
// is not turned into a space. The result may hold any byte, including NUL, which SafeRelative has
// to check for.
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Takes three bytes at a time as a 24-bit number and writes it as four 6-bit digits; one or two
// bytes left over are padded with '='. So "abc" gives "YWJj", "ab" gives "YWI=" and "a" gives
// "YQ==".
std::string Base64(const std::string& bytes) {
  static const char kTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to unsigned char matter: a plain char of 0x80 or more may be negative and would
    // set the bits of its neighbours through sign extension.
    uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    out += kTable[(v >> 18) & 63];
    out += kTable[(v >> 12) & 63];
    out += kTable[(v >> 6) & 63];
    out += kTable[v & 63];
  }
  if (i + 1 == bytes.size()) {
    // One byte left, for example 'a' = 0x61: v is 0x610000, whose top two digits are 24 'Y' and 16
    // 'Q'.
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kTable[(v >> 18) & 63];
    out += kTable[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kTable[(v >> 18) & 63];
    out += kTable[(v >> 12) & 63];
    out += kTable[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// ---- Request ------------------------------------------------------------------------------------

namespace {
// Compares without regard to case, as HTTP header names require. The casts are needed because
// tolower is undefined for negative values other than EOF.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}
}  // namespace

// Gives the first header of that name. An absent header and one with an empty value both come back
// as an empty string; HasHeader tells them apart.
std::string Request::Header(const std::string& name) const {
  for (const auto& h : headers) {
    if (SameText(h.first, name)) return h.second;
  }
  return std::string();
}

bool Request::HasHeader(const std::string& name) const {
  for (const auto& h : headers) {
    if (SameText(h.first, name)) return true;
  }
  return false;
}

// ---- Server -------------------------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

// Applies while the blank line that ends the head has not arrived yet; a longer unfinished head
// drops the connection.
constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kMaxRequestBody = 16 * 1024 * 1024;
// Silence allowed while a request is being read. Each received piece starts the time anew, so a
// slow but steady client is not cut off.
constexpr int kIdleMs = 10000;
// Counts connections whose threads have not been reaped; further ones are accepted and closed at
// once.
constexpr size_t kMaxConnections = 64;
constexpr int kDrainMs = 1000;

const char kScript[] = "/cgi-bin/segloader8t";

// Repeats send because it may take only part of the data. MSG_NOSIGNAL turns a write to a client
// that has gone into an error return; otherwise SIGPIPE could end the whole process.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
bool SendAll(int fd, const std::string& text) { return SendAll(fd, text.data(), text.size()); }

// Ends a connection: no more output, then wait (bounded) for the client to close its side, so that
// the reply is not cut by a reset.
void CloseGracefully(int fd) {
  // Closes only the sending side, so the client sees the end of the reply while its remaining
  // input can still be read.
  shutdown(fd, SHUT_WR);
  auto end = Clock::now() + std::chrono::milliseconds(kDrainMs);
  char buffer[1024];
  while (Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      // 0 means the client has closed, a negative value an error. Other input is thrown away,
      // since closing a socket with unread data can make TCP send a reset.
      if (n <= 0) break;
    }
  }
  close(fd);
}

// Numbers not listed can come from SetReply or a Status fault; they still need some text in the
// status line.
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 407: return "Proxy Authentication Required";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Leaves out the blank line that ends the head, because Answer still has to add the content type
// and the framing. "Connection: close" holds for every reply, as each connection serves one
// request.
std::string Head(int status, const std::vector<std::string>& extra) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
  head += "Connection: close\r\n";
  for (const std::string& line : extra) head += line + "\r\n";
  return head;
}

// Splits at '&' and then at the first '=' only: "file=a=b&&hello" gives {file, "a=b"} and {hello,
// ""}. Order is kept because ProtocolReply takes the first name as the kind of request. Values
// stay percent-encoded, so an encoded '&' does not split a value.
std::vector<std::pair<std::string, std::string>> SplitQuery(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> params;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string item = query.substr(start, end - start);
    if (!item.empty()) {
      size_t eq = item.find('=');
      if (eq == std::string::npos) {
        params.emplace_back(item, std::string());
      } else {
        params.emplace_back(item.substr(0, eq), item.substr(eq + 1));
      }
    }
    // When no '&' is left, end is query.size() and start passes it, which ends the loop.
    start = end + 1;
  }
  return params;
}

std::string Param(const std::vector<std::pair<std::string, std::string>>& params, const std::string& key) {
  for (const auto& p : params) {
    if (p.first == key) return p.second;
  }
  return std::string();
}

// A missing or non-numeric value counts as 0, so a tile request without "xs" asks for column 0.
int IntParam(const std::vector<std::pair<std::string, std::string>>& params, const std::string& key) {
  return static_cast<int>(std::strtol(Param(params, key).c_str(), nullptr, 10));
}

// A relative path inside the data folder: no leading slash, no "..", no empty name.
bool SafeRelative(const std::string& path) {
  // A NUL can get in through "%00"; the file functions would end the path there and open another
  // name than the one checked.
  if (path.empty() || path[0] == '/' || path.find('\0') != std::string::npos) return false;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    // Compares whole path parts, so "a/../b" is refused while "a..b" passes.
    if (part == "..") return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  struct stat st;
  // Asks for a regular file first, because opening a directory as a stream can succeed on some
  // systems.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  *bytes = out.str();
  return true;
}

// Rebuilds the header that a client would send for acceptBasic and compares it exactly. With
// acceptBasic empty no credentials match, and only the demand's count can end the challenges.
bool CredentialsMatch(const AuthDemand& demand, const std::string& header) {
  return !demand.acceptBasic.empty() && header == "Basic " + Base64(demand.acceptBasic);
}

}  // namespace

// One client connection and its thread. The thread sets done as its last act, so joining a
// connection marked done takes hardly any time.
struct FakeContentServer::Connection {
  std::thread thread;
  std::atomic<bool> done{false};
};

FakeContentServer::FakeContentServer() = default;

// The threads use this object's members, so they must be joined before the members go.
FakeContentServer::~FakeContentServer() { Stop(); }

std::string FakeContentServer::HostPort() const { return "127.0.0.1:" + std::to_string(mPort); }

// Returns the port in use, or -1 on failure. Calling it while the server runs changes nothing and
// returns the present port.
int FakeContentServer::Start(int port) {
  if (mListen >= 0) return mPort;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  // Lets a restart bind the same port while connections of the earlier run still linger in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0 ||
      pipe2(mWake, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  // With port 0 the system picks a free port, so the real number has to be read back from the
  // socket.
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  mListen = fd;
  mPort = ntohs(addr.sin_port);
  // Must come before the thread starts: after an earlier Stop the flag is still true and
  // AcceptLoop would return at once.
  mStopping = false;
  mAcceptThread = std::thread([this] { AcceptLoop(); });
  return mPort;
}

// Ends the threads in a fixed order: the accept thread first, so that no connection is added after
// the last reap, then the connections, and only then the descriptors that those threads poll.
// Reading and hanging connections notice mStopping within about 50 ms.
void FakeContentServer::Stop() {
  if (mListen < 0) return;
  mStopping = true;
  char byte = 1;
  // Wakes the accept thread, whose poll has no timeout. The pipe is non-blocking, so this write
  // cannot stall.
  ssize_t ignored = write(mWake[1], &byte, 1);
  (void)ignored;
  if (mAcceptThread.joinable()) mAcceptThread.join();
  ReapConnections(true);
  close(mListen);
  close(mWake[0]);
  close(mWake[1]);
  mListen = -1;
  mWake[0] = mWake[1] = -1;
  mChanged.notify_all();
}

// Joins the finished connections, or with all set every one. They are moved out under the lock but
// joined after it is released, because a running connection needs mMutex in Serve, Answer and
// Finish; joining under the lock would deadlock.
void FakeContentServer::ReapConnections(bool all) {
  std::vector<std::unique_ptr<Connection>> ended;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto keep = std::stable_partition(mConnections.begin(), mConnections.end(),
                                      [all](const std::unique_ptr<Connection>& c) { return !all && !c->done; });
    for (auto it = keep; it != mConnections.end(); ++it) ended.push_back(std::move(*it));
    mConnections.erase(keep, mConnections.end());
  }
  for (auto& c : ended) {
    if (c->thread.joinable()) c->thread.join();
  }
}

void FakeContentServer::AcceptLoop() {
  // Counts admitted connections from 1 and starts again with each Start; a connection refused at
  // the limit uses no number.
  int number = 0;
  while (!mStopping) {
    pollfd fds[2] = {{mListen, POLLIN, 0}, {mWake[0], POLLIN, 0}};
    int ready = poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Anything on the wake pipe means Stop has been called.
    if (fds[1].revents) break;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Finished threads are collected here, whenever a new client arrives. It must run before the
    // lock below, since it takes the same mutex.
    ReapConnections(false);
    std::lock_guard<std::mutex> lock(mMutex);
    if (mConnections.size() >= kMaxConnections) {
      close(fd);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    // The thread gets a plain pointer: the object stays at its address while the vector moves its
    // unique_ptr, and it is destroyed only after the join.
    Connection* raw = connection.get();
    int n = ++number;
    raw->thread = std::thread([this, fd, n, raw] {
      Serve(fd, n);
      raw->done = true;
    });
    mConnections.push_back(std::move(connection));
  }
}

// Collects bytes until head and announced body are complete, then splits the target. Returns false
// on a closed connection, silence, Stop, a malformed head or an oversized request; the caller then
// closes without a reply.
bool FakeContentServer::ReadRequest(int fd, Request* request) {
  std::string data;
  auto idleEnd = Clock::now() + std::chrono::milliseconds(kIdleMs);
  size_t headEnd = std::string::npos;
  size_t bodyLength = 0;
  char buffer[4096];
  while (!mStopping && Clock::now() < idleEnd) {
    // Tested before waiting, so a complete request is answered at once. With the blank line at
    // byte 40 and "Content-Length: 5" it is complete at 40 + 4 + 5 = 49 bytes.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) break;
    pollfd p{fd, POLLIN, 0};
    // Short waits let the loop see mStopping and the idle limit.
    if (poll(&p, 1, 50) <= 0) continue;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.append(buffer, static_cast<size_t>(n));
    idleEnd = Clock::now() + std::chrono::milliseconds(kIdleMs);
    if (headEnd == std::string::npos) {
      // Searches all data so far, because the four bytes may be split between two reads.
      headEnd = data.find("\r\n\r\n");
      if (headEnd == std::string::npos) {
        if (data.size() > kMaxHead) return false;
        continue;
      }
      // Parse the head once it is complete.
      std::istringstream lines(data.substr(0, headEnd + 2));
      std::string line;
      if (!std::getline(lines, line)) return false;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream first(line);
      first >> request->method >> request->target >> request->version;
      if (request->method.empty() || request->target.empty()) return false;
      while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) return false;
        std::string value = line.substr(colon + 1);
        size_t lead = value.find_first_not_of(" \t");
        value = lead == std::string::npos ? std::string() : value.substr(lead);
        request->headers.emplace_back(line.substr(0, colon), value);
      }
      // Only bodies with a Content-Length can be read; a chunked one has no length to wait for.
      if (request->HasHeader("Transfer-Encoding")) return false;
      std::string length = request->Header("Content-Length");
      if (!length.empty()) {
        char* end = nullptr;
        unsigned long long value = std::strtoull(length.c_str(), &end, 10);
        // Trailing text such as "12x" is refused too. Without the header the body length stays 0.
        if (*end != '\0' || value > kMaxRequestBody) return false;
        bodyLength = static_cast<size_t>(value);
      }
    }
  }
  // The loop also ends on timeout or Stop, so completeness has to be tested again.
  if (headEnd == std::string::npos || data.size() < headEnd + 4 + bodyLength) return false;
  request->body = data.substr(headEnd + 4, bodyLength);
  std::string origin = request->target;
  if (origin.compare(0, 7, "http://") == 0) {
    request->absoluteForm = true;
    size_t slash = origin.find('/', 7);
    request->authority = origin.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
    origin = slash == std::string::npos ? "/" : origin.substr(slash);
  }
  request->origin = origin;
  size_t question = origin.find('?');
  request->path = origin.substr(0, question);
  request->query = question == std::string::npos ? std::string() : origin.substr(question + 1);
  return true;
}

void FakeContentServer::Serve(int fd, int number) {
  Request request;
  if (!ReadRequest(fd, &request)) {
    // A connection without a (complete) request, as a reachability check makes: not logged.
    close(fd);
    return;
  }
  request.connection = number;
  // Read before the request appears in the log: whoever sees it there and calls ReleaseHangs then
  // surely changes the number this request compares with.
  const unsigned generation = mHangGeneration;  // a release from now on ends this request's hang
  size_t index;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    index = mLog.size();
    mLog.push_back(request);
  }
  mChanged.notify_all();
  Answer(fd, index, generation, std::move(request));
}

// Stores the final status in the log, 0 standing for a connection closed without a reply, and
// passes a copy to the sink.
void FakeContentServer::Finish(size_t index, int status) {
  Request copy;
  std::function<void(const Request&)> sink;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // ClearLog may have emptied the log while the request was being answered.
    if (index < mLog.size()) {
      mLog[index].status = status;
      copy = mLog[index];
    }
    sink = mSink;
  }
  mChanged.notify_all();
  // Called without the lock, so the sink may itself use methods that take mMutex.
  if (sink) sink(copy);
}

// Holds the request until it is released, the limit passes, the client leaves or the server stops.
// True means that the reply should still be sent, which is so after a release or the time limit.
bool FakeContentServer::Hang(int fd, unsigned generation) {
  int limit;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    limit = mHangLimitMs;
  }
  auto end = Clock::now() + std::chrono::milliseconds(limit);
  while (!mStopping && mHangGeneration == generation && Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[256];
    // Input is read only to notice the end of the connection; further bytes from the client are
    // dropped and the hang goes on.
    ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mHangsEndedByClient;
      }
      mChanged.notify_all();
      return false;
    }
  }
  return !mStopping;
}

// Builds the normal answer. The caller must hold mMutex, since this reads the settings and,
// through WorldPolylines, fills a cache. The path is checked before the method, so a POST to an
// unknown path gives 404 and to a known one 405.
std::string FakeContentServer::ProtocolReply(const Request& request, int* status, std::string* type) {
  *status = 200;
  *type = "application/octet-stream";
  const bool get = request.method == "GET";
  const std::string& path = request.path;
  auto params = SplitQuery(request.query);
  bool known = path == "/alive.txt" || path == "/cgi-bin/version2.pl" || path == "/cgi-bin/version.pl" ||
               path == kScript || path == "/cgi-bin/ifuserscenes";
  if (!known) {
    *status = 404;
    *type = "text/plain";
    return "not found\n";
  }
  if (!get) {
    *status = 405;
    *type = "text/plain";
    return "method not allowed\n";
  }
  if (path == "/alive.txt") {
    *type = "text/plain";
    return "OK\n";
  }
  if (path == "/cgi-bin/version2.pl" || path == "/cgi-bin/version.pl") {
    *type = "text/plain";
    return mConfig;
  }
  if (path == "/cgi-bin/ifuserscenes") {
    *type = "text/plain";
    if (Param(params, "command") != "LIST") {
      *status = 400;
      return "unknown command\n";
    }
    auto it = mSceneLists.find(PercentDecode(Param(params, "owner")));
    // An owner without an entry gets an empty but well-formed list, not an error.
    return it != mSceneLists.end() ? it->second : std::string("USERDIR\tSTART\r\nUSERDIR\tEND\r\n");
  }
  // The segment script: the first parameter names the request.
  const std::string kind = params.empty() ? std::string() : params.front().first;
  if (kind == "hello") return HelloReply(mDataVersion);
  if (kind == "file") {
    std::string name = PercentDecode(params.front().second);
    auto it = mFiles.find(name);
    // An entry from SetFile comes first, then the data folder. If both fail the HTTP status is
    // still 200 and the message type alone says that the file was not found.
    if (it != mFiles.end()) return ImsgReply(IMESSAGE_FILE, it->second);
    std::string bytes;
    if (!mDataFolder.empty() && SafeRelative(name) && ReadWholeFile(mDataFolder + "/" + name, &bytes)) {
      return ImsgReply(IMESSAGE_FILE, bytes);
    }
    return ImsgReply(IMESSAGE_FILE_NOT_FOUND, std::string());
  }
  if (kind == "find") {
    const std::string text = PercentDecode(params.front().second);
    auto it = mFind.find(text);
    // An entry set with an empty list counts as found, so it hides the matches of the world.
    if (it != mFind.end()) return TownsReply(it->second);
    std::vector<Town> found;
    for (const world::TownEntry* t : world::FindTowns(mWorldTowns, text)) found.push_back(TownOf(*t));
    return TownsReply(found);
  }
  if (kind == "combi") {
    const int combi = IntParam(params, "combi"), level = IntParam(params, "level");
    const int x = IntParam(params, "xs"), y = IntParam(params, "ys");
    auto it = mTiles.find({combi, level, x, y});
    if (it != mTiles.end()) return ImsgReply(IMESSAGE_JPEG, it->second);
    std::string payload = WorldTile(combi, level, x, y);
    return payload.empty() ? ImsgReply(IMESSAGE_FILE_NOT_FOUND, std::string()) : ImsgReply(IMESSAGE_JPEG, payload);
  }
  if (kind == "poly") {
    const int layer = IntParam(params, "poly"), level = IntParam(params, "level");
    const int x = IntParam(params, "xs"), y = IntParam(params, "ys");
    auto it = mPolylines.find({layer, level, x, y});
    return Ply3Reply(it != mPolylines.end() ? it->second : WorldPolylines(layer, level, x, y));
  }
  if (kind == "orte") {
    const int x = IntParam(params, "xs"), y = IntParam(params, "ys"), level = IntParam(params, "level");
    // The key order is x, y, level here, unlike tiles and polylines, where the level comes before
    // x and y; SetTowns uses the same order.
    auto it = mTowns.find({x, y, level});
    if (it != mTowns.end()) return TownsReply(it->second);
    std::vector<Town> towns;
    for (const world::TownEntry* t : world::SelectTowns(mWorldTowns, level, x, y)) towns.push_back(TownOf(*t));
    return TownsReply(towns);
  }
  *status = 400;
  *type = "text/plain";
  return "unknown request\n";
}

// Decides and sends the reply in stages: challenge, fault that prevents a reply, content, fault
// that alters the content, then head and body. Choices are copied out under the lock, so settings
// may change while the reply is on its way.
void FakeContentServer::Answer(int fd, size_t index, unsigned generation, Request request) {
  int status = 200;
  std::string body;
  std::string type = "application/octet-stream";
  std::vector<std::string> extra;
  Reply::Framing framing = Reply::kLength;
  bool haveFault = false;
  Fault fault;
  bool challenged = false;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Authentication first: the proxy, then the server.
    struct Check {
      bool active;
      AuthDemand* demand;
      const char* credentials;
      const char* challenge;
      int status;
    } checks[] = {{mHasProxyAuth, &mProxyAuth, "Proxy-Authorization", "Proxy-Authenticate", 407},
                  {mHasServerAuth, &mServerAuth, "Authorization", "WWW-Authenticate", 401}};
    for (Check& c : checks) {
      // A count of 0 is used up and a negative one never runs out. With times = 2 two requests
      // without matching credentials are challenged and the third passes. The loop stops at the
      // first failing check, so the proxy's demand is met before the server's.
      if (!c.active || c.demand->times == 0 || CredentialsMatch(*c.demand, request.Header(c.credentials))) {
        continue;
      }
      if (c.demand->times > 0) --c.demand->times;
      status = c.status;
      for (const std::string& ch : c.demand->challenges) extra.push_back(std::string(c.challenge) + ": " + ch);
      type = "text/html";
      body = "<html>" + std::to_string(c.status) + "</html>\n";
      challenged = true;
      break;
    }
    if (!challenged) {
      // The first fault added whose prefix starts the origin and whose count is not used up wins;
      // an empty prefix matches every request. A challenged request skips this and uses up no
      // fault.
      for (Fault& f : mFaults) {
        if (f.times == 0 || request.origin.compare(0, f.prefix.size(), f.prefix) != 0) continue;
        if (f.times > 0) --f.times;
        fault = f;
        haveFault = true;
        break;
      }
    }
  }
  if (haveFault && fault.kind == FaultKind::Close) {
    Finish(index, 0);
    close(fd);
    return;
  }
  if (haveFault && fault.kind == FaultKind::Hang && !Hang(fd, generation)) {
    Finish(index, 0);
    close(fd);
    return;
  }
  // The lock is taken anew, so after a hang the reply reflects settings made meanwhile. A Status
  // fault beats a SetReply entry, which beats the protocol.
  if (!challenged) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto route = mReplies.find(request.origin);
    if (haveFault && fault.kind == FaultKind::Status) {
      status = fault.value;
      type = "text/plain";
      body = "status " + std::to_string(fault.value) + "\n";
    } else if (route != mReplies.end()) {
      status = route->second.status;
      extra = route->second.headers;
      body = route->second.body;
      framing = route->second.framing;
    } else {
      body = ProtocolReply(request, &status, &type);
    }
  }

  // How many body bytes are really sent; npos means no cut. This and announced let the stated
  // length differ from the real one, which works with kLength framing, while chunked replies use
  // neither.
  size_t sendBytes = std::string::npos;  // ShortBody
  std::string announced;
  if (haveFault) {
    switch (fault.kind) {
      case FaultKind::NotFound:
        if (request.path == kScript) {
          status = 200;
          body = ImsgReply(IMESSAGE_FILE_NOT_FOUND, std::string());
        } else {
          status = 404;
          body = "not found\n";
        }
        break;
      case FaultKind::WrongType:
        // An IMSG body gets its type bytes 4 to 7 replaced. A PLY3 body loses its magic and gets
        // an IMSG head; anything else is wrapped whole.
        if (body.compare(0, 4, "IMSG") == 0 && body.size() >= 8) {
          body.replace(4, 4, Le32(static_cast<uint32_t>(fault.value)));
        } else if (body.compare(0, 4, "PLY3") == 0) {
          body = ImsgReply(fault.value, body.substr(4));
        } else {
          body = ImsgReply(fault.value, body);
        }
        break;
      case FaultKind::WrongMagic:
        if (body.size() >= 4) {
          body.replace(0, 4, "XXXX");
        } else {
          body = "XXXX";
        }
        break;
      case FaultKind::Truncate:
        // Cuts before the length is computed, so HTTP stays consistent and only the content is too
        // short. A negative value counts as 0.
        body.resize(std::min(body.size(), static_cast<size_t>(std::max(fault.value, 0))));
        break;
      case FaultKind::ShortBody:
        // With a 100-byte body and value 40 the head announces 100 bytes, but 40 are sent before
        // the connection ends.
        sendBytes = std::min(body.size(), static_cast<size_t>(std::max(fault.value, 0)));
        break;
      case FaultKind::LongBody:
        // The length is taken before the extra bytes are added, so they lie beyond the announced
        // end.
        announced = std::to_string(body.size());
        body.append(static_cast<size_t>(std::max(fault.value, 0)), 'x');
        break;
      case FaultKind::HugeLength:
        announced = "1000000000000";
        break;
      default:
        break;
    }
  }

  std::string head = Head(status, extra);
  bool hasType = false;
  for (const std::string& line : extra) {
    // A content type given with SetReply replaces the default one, so the header is not sent
    // twice.
    if (line.size() >= 13 && SameText(line.substr(0, 13), "Content-Type:")) hasType = true;
  }
  if (!hasType) head += "Content-Type: " + type + "\r\n";
  bool ok = true;
  if (framing == Reply::kChunked) {
    head += "Transfer-Encoding: chunked\r\n\r\n";
    ok = SendAll(fd, head);
    // A body of 2500 bytes goes out as chunks of 3e8, 3e8 and 1f4 (hex). An empty body skips the
    // loop, as a chunk of size 0 would end the reply.
    for (size_t at = 0; ok && at < body.size(); at += 1000) {
      std::string chunk = body.substr(at, 1000);
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
      ok = SendAll(fd, size) && SendAll(fd, chunk) && SendAll(fd, "\r\n");
    }
    if (ok) SendAll(fd, "0\r\n\r\n");
  } else {
    // Framing other than kLength and kChunked states no length; the end of the connection then
    // marks the end of the body.
    if (framing == Reply::kLength) {
      head += "Content-Length: " + (announced.empty() ? std::to_string(body.size()) : announced) + "\r\n";
    }
    head += "\r\n";
    ok = SendAll(fd, head);
    if (ok) SendAll(fd, body.data(), std::min(body.size(), sendBytes));
  }
  // Recorded before the drain, which may last up to a second, so waiting for the client does not
  // delay the log.
  Finish(index, status);
  CloseGracefully(fd);
}

// ---- Settings -----------------------------------------------------------------------------------

void FakeContentServer::SetFile(const std::string& serverPath, const std::string& bytes) {
  // The key is the decoded name, compared exactly with the "file" parameter.
  std::lock_guard<std::mutex> lock(mMutex);
  mFiles[serverPath] = bytes;
}
void FakeContentServer::SetDataFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mMutex);
  mDataFolder = folder;
}
void FakeContentServer::SetConfig(const std::string& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  mConfig = text;
}
void FakeContentServer::SetDataVersion(uint32_t version) {
  std::lock_guard<std::mutex> lock(mMutex);
  mDataVersion = version;
}
void FakeContentServer::SetTile(int combi, int level, int x, int y, const std::string& payload) {
  std::lock_guard<std::mutex> lock(mMutex);
  mTiles[{combi, level, x, y}] = payload;
}
void FakeContentServer::SetPolylines(int layer, int level, int x, int y, const std::vector<Polyline>& lines) {
  std::lock_guard<std::mutex> lock(mMutex);
  mPolylines[{layer, level, x, y}] = lines;
}
void FakeContentServer::SetTowns(int x, int y, int level, const std::vector<Town>& towns) {
  std::lock_guard<std::mutex> lock(mMutex);
  mTowns[{x, y, level}] = towns;
}
void FakeContentServer::SetFind(const std::string& text, const std::vector<Town>& towns) {
  std::lock_guard<std::mutex> lock(mMutex);
  mFind[text] = towns;
}
void FakeContentServer::SetSceneList(const std::string& owner, const std::string& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSceneLists[owner] = text;
}
// The target must equal the request's origin, path and query together, to the letter; AddFault by
// contrast matches prefixes.
void FakeContentServer::SetReply(const std::string& target, const Reply& reply) {
  std::lock_guard<std::mutex> lock(mMutex);
  mReplies[target] = reply;
}
// Reads everything before taking the lock, so on failure the former settings stay whole and
// running requests are not held up by file access. On success it replaces configuration, version
// and data folder; tiles, towns, polylines and files set one by one remain and keep their
// precedence.
bool FakeContentServer::SetWorld(const std::string& folder, std::string* error) {
  std::string config, version, stamp;
  std::vector<world::TownEntry> towns;
  // The contents of world.txt are not used; that it can be read is part of the test for a complete
  // world.
  if (!world::ReadFile(folder + "/world.txt", &stamp) || !world::ReadFile(folder + "/version2.txt", &config) ||
      !world::ReadFile(folder + "/dataversion.txt", &version)) {
    *error = folder + " is no complete world (world.txt, version2.txt, dataversion.txt)";
    return false;
  }
  if (!world::ReadTownTable(folder + "/towns.txt", &towns, error)) return false;
  std::map<std::string, std::string> scenes;
  const std::string owners[] = {"velmora", "anonym"};
  for (const std::string& owner : owners) {
    std::string text;
    if (world::ReadFile(folder + "/scenes/" + owner + ".txt", &text)) scenes[owner] = text;
  }
  std::lock_guard<std::mutex> lock(mMutex);
  mWorld = folder;
  mWorldTowns = std::move(towns);
  // The cached line indexes belong to the former folder and would otherwise answer for the new
  // one.
  mWorldLines.clear();
  mDataFolder = folder + "/files";
  mConfig = config;
  mDataVersion = static_cast<uint32_t>(std::strtoul(version.c_str(), nullptr, 10));
  for (const auto& s : scenes) mSceneLists[s.first] = s.second;
  return true;
}

// The data of a tile reply from the world's tile files; empty when the world has no such tile
// (levels beyond what the data supports, tiles outside the grid).
std::string FakeContentServer::WorldTile(int combi, int level, int x, int y) {
  if (mWorld.empty() || level < 0 || level >= world::kLevels || x < 0 || y < 0 ||
      x >= world::LevelWidth(level) || y >= world::LevelHeight(level)) {
    return std::string();
  }
  std::string jpeg, relief;
  // Without the JPEG there is no tile, while a missing relief does not stop the reply.
  if (!world::ReadFile(mWorld + "/" + world::TileJpegPath(combi, level, x, y), &jpeg)) return std::string();
  world::ReadFile(mWorld + "/" + world::TileReliefPath(combi, level, x, y), &relief);
  return TilePayload(jpeg, relief);
}

// Every polyline piece of the layer that meets the tile, whole, with its id: the globe draws a piece
// that several tiles deliver once. Levels finer than the world's finest line level use that level's
// pieces; layers without a source answer no polyline.
std::vector<Polyline> FakeContentServer::WorldPolylines(int layer, int level, int x, int y) {
  std::vector<Polyline> out;
  if (mWorld.empty() || level < 0 || level >= world::kLevels) return out;
  // The box comes from the requested level even when the pieces come from a coarser file: level 12
  // reads the level 9 file but selects by the smaller level 12 tile.
  const world::Box box = world::TileBox(level, x, y);
  const int fileLevel = std::min(level, 9);
  // Built on first use and kept until SetWorld. A file that cannot be read leaves an empty index
  // in place, so it is not tried again for each tile. The caller's lock guards this insertion.
  auto& index = mWorldLines[{layer, fileLevel}];
  if (!index) {
    index = std::make_unique<world::LineIndex>();
    std::vector<world::LinePiece> pieces;
    std::string error;
    if (world::ReadLineFile(mWorld + "/" + world::LineFilePath(layer, fileLevel), &pieces, &error)) {
      index->Build(std::move(pieces));
    }
  }
  for (const world::LinePiece* piece : index->Select(box)) {
    Polyline line;
    line.id = piece->id;
    line.points = piece->points;
    out.push_back(std::move(line));
  }
  return out;
}

// Copies a world entry into the wire type; head and sortClass are not taken from the entry.
Town FakeContentServer::TownOf(const world::TownEntry& entry) {
  Town t;
  t.longitude = entry.longitude;
  t.latitude = entry.latitude;
  t.height = entry.height;
  t.population = entry.population;
  t.id = entry.id;
  t.country[0] = entry.country[0];
  t.country[1] = entry.country[1];
  t.flags = entry.flags;
  t.name = entry.name;
  return t;
}

void FakeContentServer::AddFault(const Fault& fault) {
  std::lock_guard<std::mutex> lock(mMutex);
  mFaults.push_back(fault);
}
// A request that has already picked its fault keeps its copy, so this does not end a running hang;
// ReleaseHangs does.
void FakeContentServer::ClearFaults() {
  std::lock_guard<std::mutex> lock(mMutex);
  mFaults.clear();
}
void FakeContentServer::SetServerAuth(const AuthDemand& demand) {
  std::lock_guard<std::mutex> lock(mMutex);
  mHasServerAuth = true;
  mServerAuth = demand;
}
void FakeContentServer::SetProxyAuth(const AuthDemand& demand) {
  std::lock_guard<std::mutex> lock(mMutex);
  mHasProxyAuth = true;
  mProxyAuth = demand;
}
void FakeContentServer::ClearAuth() {
  std::lock_guard<std::mutex> lock(mMutex);
  mHasServerAuth = mHasProxyAuth = false;
}
// Each hang reads the limit once at its start, so a change affects later hangs only.
void FakeContentServer::SetHangLimitMs(int ms) {
  std::lock_guard<std::mutex> lock(mMutex);
  mHangLimitMs = ms;
}
// Hangs compare for inequality with the number read in Serve, so one step frees all current ones,
// while requests read later hang as usual.
void FakeContentServer::ReleaseHangs() { ++mHangGeneration; }

std::vector<Request> FakeContentServer::Requests() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLog;
}
size_t FakeContentServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLog.size();
}
// Counts requests logged on arrival, so true does not mean that they have been answered. Returns
// false if the count is not reached in maxMs.
bool FakeContentServer::WaitForRequests(size_t n, int maxMs) const {
  std::unique_lock<std::mutex> lock(mMutex);
  return mChanged.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return mLog.size() >= n; });
}
int FakeContentServer::HangsEndedByClient() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mHangsEndedByClient;
}
bool FakeContentServer::WaitForHangsEndedByClient(int n, int maxMs) const {
  std::unique_lock<std::mutex> lock(mMutex);
  return mChanged.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return mHangsEndedByClient >= n; });
}
void FakeContentServer::ClearLog() {
  std::lock_guard<std::mutex> lock(mMutex);
  mLog.clear();
  mHangsEndedByClient = 0;
}
// The sink runs on the connection threads, possibly on several at once, so it must guard its own
// data. An empty function turns it off.
void FakeContentServer::SetLogSink(std::function<void(const Request&)> sink) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSink = std::move(sink);
}

}  // namespace fakeserver
