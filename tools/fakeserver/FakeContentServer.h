// A fake content server for tests: speaks the content server's HTTP protocol on 127.0.0.1, answers
// from content set by the test (or a data folder), injects faults, and keeps a log of every request.
// The same object serves as a fake HTTP proxy: a request in absolute form ("GET http://host/path") is
// answered from the same content and logged with its authority.
//
// Every connection carries one request and is closed after the reply ("Connection: close").
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/world/WorldFormat.h"

namespace fakeserver {

// Message types of the "IMSG" envelope.
enum MessageType : int32_t {
  IMESSAGE_FILE_VOID = 0,
  IMESSAGE_FILE_NOT_FOUND = 1,
  IMESSAGE_JPEG = 2,
  IMESSAGE_JPEG_PROFILE = 3,
  IMESSAGE_READ_ERROR = 4,
  IMESSAGE_WRITE_ERROR = 5,
  IMESSAGE_HELLO = 6,
  IMESSAGE_FILE = 7,
  IMESSAGE_TOWNS = 8,
  IMESSAGE_TOWN_CHANGED = 9,
  IMESSAGE_TOWN_NOTFOUND = 10,
  IMESSAGE_ORTG = 11,
  IMESSAGE_KILLTOWN = 12,
};

// ---- Reply encoders (little-endian, packed) ------------------------------------------------------

std::string Le32(uint32_t value);
std::string LeFloat(float value);
// "IMSG", the type, then the data.
std::string ImsgReply(int32_t type, const std::string& data);
// The hello reply: 12 bytes of zero after the header, then the data version (24 bytes in all).
std::string HelloReply(uint32_t dataVersion);

struct Town {
  int32_t head = 0;  // not interpreted by the client
  float longitude = 0;
  float latitude = 0;
  float height = 0;
  uint32_t population = 0;
  int32_t id = 0;
  char country[2] = {'G', 'M'};
  uint8_t flags = 0;
  uint8_t sortClass = 0;
  std::string name;
};
// One town record: 32 bytes of head, then the name (its length is written at offset 20).
std::string TownRecord(const Town& town);
// The town reply: "IMSG", type 8, the count, the records.
std::string TownsReply(const std::vector<Town>& towns);

struct Polyline {
  int32_t id = 0;
  std::vector<std::array<float, 3>> points;  // longitude, latitude, height
};
// The line tile reply: "PLY3", the count, the records.
std::string Ply3Reply(const std::vector<Polyline>& polylines);

// The data of a tile reply (type 2): JPEG length, relief length, the JPEG bytes, the relief bytes.
std::string TilePayload(const std::string& jpeg, const std::string& relief);

std::string PercentDecode(const std::string& text);
std::string Base64(const std::string& bytes);

// ---- The request log ----------------------------------------------------------------------------

struct Request {
  int connection = 0;          // number of the connection it came on, from 1
  std::string method;
  std::string target;          // as received
  std::string path;            // without the query
  std::string query;           // after the first '?', without it
  std::string version;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool absoluteForm = false;   // sent to a proxy: "http://authority/..."
  std::string authority;       // of an absolute-form target
  int status = 0;              // status answered; 0 when the connection was closed or hung instead

  std::string origin;          // origin form of the target: path and query

  // The value of a header (the first of that name, compared without case), or "".
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

// ---- Knobs --------------------------------------------------------------------------------------

enum class FaultKind {
  Status,      // answer the HTTP status `value` with a short text body
  NotFound,    // segment script: "IMSG" of type 1; any other path: 404
  WrongType,   // the reply's envelope carries type `value` (a "PLY3" reply becomes an "IMSG" one)
  WrongMagic,  // the reply's first four bytes become "XXXX"
  Truncate,    // the reply is cut to `value` bytes (its length announced truthfully)
  ShortBody,   // the full length is announced, `value` bytes are sent, then the connection closes
  LongBody,    // `value` bytes more than announced are sent
  HugeLength,  // a length of 10^12 bytes is announced, the reply is sent, then the connection closes
  Close,       // the connection is closed without any reply
  Hang,        // nothing is sent until ReleaseHangs, the hang limit or Stop; then the normal reply
};

struct Fault {
  std::string prefix;  // matched against the origin-form target ("/cgi-bin/segloader8t?file=")
  FaultKind kind = FaultKind::Status;
  int value = 0;
  int times = -1;      // the first `times` matching requests only; -1 every one
};

// An authentication demand: requests without the accepted Basic credentials are answered 401 (server)
// or 407 (proxy) with each challenge as an authenticate header.
struct AuthDemand {
  std::vector<std::string> challenges{"Basic realm=\"fake\""};
  std::string acceptBasic;  // "user:password" accepted; empty accepts nothing
  int times = -1;           // the first `times` demands only; -1 every one
};

// A scripted reply for an exact target (any method); it overrides the protocol and the faults.
struct Reply {
  enum Framing { kLength, kChunked, kClose };
  int status = 200;
  std::vector<std::string> headers;  // whole header lines without CR LF ("Location: /x")
  std::string body;
  Framing framing = kLength;
};

class FakeContentServer {
 public:
  FakeContentServer();
  ~FakeContentServer();
  FakeContentServer(const FakeContentServer&) = delete;
  FakeContentServer& operator=(const FakeContentServer&) = delete;

  // Listens on 127.0.0.1 (port 0: a free one). Returns the port, or -1.
  int Start(int port = 0);
  // Ends every connection and joins every thread.
  void Stop();
  int Port() const { return mPort; }
  std::string HostPort() const;  // "127.0.0.1:<port>"

  // Content. Server paths of "?file=" come from SetFile, else from the data folder.
  void SetFile(const std::string& serverPath, const std::string& bytes);
  void SetDataFolder(const std::string& folder);
  void SetConfig(const std::string& text);  // "/cgi-bin/version2.pl" and "/cgi-bin/version.pl"
  void SetDataVersion(uint32_t version);    // the hello reply
  void SetTile(int combi, int level, int x, int y, const std::string& payload);
  void SetPolylines(int layer, int level, int x, int y, const std::vector<Polyline>& lines);
  void SetTowns(int x, int y, int level, const std::vector<Town>& towns);
  void SetFind(const std::string& text, const std::vector<Town>& towns);
  void SetSceneList(const std::string& owner, const std::string& text);
  void SetReply(const std::string& target, const Reply& reply);
  // Serves a world folder (tools/world/WorldFormat.h): its configuration, data version, files,
  // scene lists, tiles, line tiles, town tiles and place search. What the Set calls above give
  // takes precedence. False with a message when the folder is no complete world.
  bool SetWorld(const std::string& folder, std::string* error);

  // Faults.
  void AddFault(const Fault& fault);
  void ClearFaults();
  void SetServerAuth(const AuthDemand& demand);
  void SetProxyAuth(const AuthDemand& demand);
  void ClearAuth();
  void SetHangLimitMs(int ms);  // 20000 by default
  void ReleaseHangs();

  // The log.
  std::vector<Request> Requests() const;
  size_t RequestCount() const;
  // Waits (at most maxMs) until at least n requests have been logged.
  bool WaitForRequests(size_t n, int maxMs = 10000) const;
  // Hangs that ended because the client closed its connection.
  int HangsEndedByClient() const;
  bool WaitForHangsEndedByClient(int n, int maxMs = 10000) const;
  void ClearLog();
  // Called for every request once it is answered (the standalone program prints them).
  void SetLogSink(std::function<void(const Request&)> sink);

 private:
  struct Connection;
  void AcceptLoop();
  void Serve(int fd, int number);
  bool ReadRequest(int fd, Request* request);
  void Answer(int fd, size_t logIndex, unsigned generation, Request request);
  bool Hang(int fd, unsigned generation);
  std::string ProtocolReply(const Request& request, int* status, std::string* contentType);
  std::string WorldTile(int combi, int level, int x, int y);
  std::vector<Polyline> WorldPolylines(int layer, int level, int x, int y);
  static Town TownOf(const world::TownEntry& entry);
  void Finish(size_t logIndex, int status);
  void ReapConnections(bool all);

  int mListen = -1;
  int mWake[2] = {-1, -1};
  int mPort = -1;
  std::thread mAcceptThread;
  std::atomic<bool> mStopping{false};
  std::atomic<unsigned> mHangGeneration{0};

  mutable std::mutex mMutex;
  mutable std::condition_variable mChanged;
  std::vector<std::unique_ptr<Connection>> mConnections;
  std::vector<Request> mLog;
  int mHangsEndedByClient = 0;
  std::function<void(const Request&)> mSink;

  std::map<std::string, std::string> mFiles;
  std::string mDataFolder;
  std::string mConfig;
  uint32_t mDataVersion = 1;
  std::map<std::tuple<int, int, int, int>, std::string> mTiles;
  std::map<std::tuple<int, int, int, int>, std::vector<Polyline>> mPolylines;
  std::map<std::tuple<int, int, int>, std::vector<Town>> mTowns;
  std::map<std::string, std::vector<Town>> mFind;
  std::map<std::string, std::string> mSceneLists;
  std::map<std::string, Reply> mReplies;
  std::vector<Fault> mFaults;
  bool mHasServerAuth = false;
  AuthDemand mServerAuth;
  bool mHasProxyAuth = false;
  AuthDemand mProxyAuth;
  int mHangLimitMs = 20000;

  std::string mWorld;                           // the world folder, or empty
  std::vector<world::TownEntry> mWorldTowns;
  std::map<std::pair<int, int>, std::unique_ptr<world::LineIndex>> mWorldLines;  // loaded on first use
};

}  // namespace fakeserver
