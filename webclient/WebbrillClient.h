// The library's client object on libcurl, and the helpers it is made of (hidden from the export table).
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "webclient/SystemProxy.h"
#include "webclient/Webbrill.h"

typedef void CURL;

namespace webbrill {

// Authentication schemes as bits, numbered as WinHTTP numbers them; the choice follows their order.
enum AuthScheme : unsigned {
  kAuthBasic = 0x1,
  kAuthNtlm = 0x2,
  kAuthPassport = 0x4,
  kAuthDigest = 0x8,
  kAuthNegotiate = 0x10,
};

// The first offered of Negotiate, NTLM, Passport, Digest, Basic; 0 when none of them is offered.
unsigned ChooseAuthScheme(unsigned offered);
// Conversion between those bits and libcurl's CURLAUTH_* bits (Passport has no libcurl form).
unsigned SchemesFromCurl(unsigned long curlBits);
unsigned long CurlFromScheme(unsigned scheme);

// A server address "host" or "host:port". The host is a name or a dotted address (letters, digits,
// '.', '-', '_'); the port is 1 to 65535, 80 when not given.
struct HostPort {
  std::string host;
  int port = 80;
};
bool ParseHostPort(const std::string& text, HostPort* out);

// Builds a request target from a caller's path: it always begins with "/" (so it cannot name another
// host); space, control bytes, bytes of 0x80 and above and the bytes that cannot stand in a request
// target ("\"#<>\\^`{|}") are percent-encoded; everything else, '%' included, stays as it is. A path
// holding CR or LF is refused (false).
bool EncodeRequestPath(const std::string& path, std::string* target);

// Splits "[http://]host/path" into host and path (the text after the first slash). False when no
// slash follows the host.
bool ParseUrl(const std::string& url, std::string* host, std::string* path);

// Largest reply body kept (larger or longer bodies end the request without a result).
constexpr long long kMaxBodyBytes = 128ll * 1024 * 1024;
// Tries of one request when the connection is lost before any reply came.
constexpr int kMaxTries = 3;
// Authentication rounds of one request.
constexpr int kMaxRounds = 4;
// Replies (redirects and authentication legs included) that one round may read.
constexpr int kMaxRepliesPerRound = 12;
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kLowSpeedSeconds = 30;
constexpr int kMaxRedirects = 5;

// The library's one client object: the HTTP client on libcurl behind the nine entries.
class CCurlClient {
 public:
  // abort: set by another thread to end the running transfer.
  CCurlClient(const ProxyRecord* record, const std::atomic<bool>* abort);
  ~CCurlClient();
  CCurlClient(const CCurlClient&) = delete;
  CCurlClient& operator=(const CCurlClient&) = delete;

  void ReadProxyConfig() { mSystemProxy = ReadSystemProxy(); }
  bool OpenConnection(const char* host);
  char* ReceiveData(const char* path, int* length);
  void SetMethod(int method, const void* body, int length);
  void CloseConnection();
  bool GetProxy(char** host, int* port);
  int GetFile(const char* url, const char* localFile);
  int ErrorCode() const { return mErrorCode; }

 private:
  struct Round {
    int curlCode = 0;
    long status = 0;
    unsigned serverSchemes = 0;
    unsigned proxySchemes = 0;
  };
  Round Perform(const std::string& url, unsigned serverScheme, unsigned proxyScheme,
                std::vector<char>* body);
  void SetProxyOptions(CURL* handle, unsigned proxyScheme);

  bool mHasRecord = false;
  std::string mRecordProxy;
  bool mRecordHasUser = false;
  std::string mRecordUser;
  std::string mRecordPassword;
  SystemProxy mSystemProxy;

  CURL* mSession = nullptr;  // keeps the connection between requests
  bool mConnected = false;
  HostPort mServer;
  int mMethod = WEBBRILL_GET;
  std::vector<char> mBody;
  int mErrorCode = WEBBRILL_NO_CLIENT;
  const std::atomic<bool>* mAbort;
};

}  // namespace webbrill
