/*
 * Performs HTTP requests over libcurl for one server at a time, through a proxy if one is set.
 * OpenConnection tests with a throwaway handle whether the server or proxy can be reached, then
 * creates the session. ReceiveData runs Perform in rounds, choosing an authentication scheme after
 * a 401 or 407, until a 200 reply or a final failure. Perform sets its options anew each round and
 * collects the body through callbacks. GetFile strings open, receive and close together. The
 * object has no lock of its own, so calls on it must not overlap; the abort flag can change during
 * one.
 */
#include "webclient/WebbrillClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace webbrill {

// Takes the first match in kOrder, not the highest bit: 0x9 (Digest and Basic) gives 0x8, but 0xA
// (Digest and NTLM) gives 0x2.
unsigned ChooseAuthScheme(unsigned offered) {
  static const unsigned kOrder[] = {kAuthNegotiate, kAuthNtlm, kAuthPassport, kAuthDigest, kAuthBasic};
  for (unsigned scheme : kOrder) {
    if (offered & scheme) return scheme;
  }
  return 0;
}

unsigned SchemesFromCurl(unsigned long curlBits) {
  unsigned schemes = 0;
  if (curlBits & CURLAUTH_BASIC) schemes |= kAuthBasic;
  if (curlBits & CURLAUTH_NTLM) schemes |= kAuthNtlm;
  if (curlBits & CURLAUTH_DIGEST) schemes |= kAuthDigest;
  if (curlBits & CURLAUTH_NEGOTIATE) schemes |= kAuthNegotiate;
  return schemes;
}

unsigned long CurlFromScheme(unsigned scheme) {
  switch (scheme) {
    case kAuthBasic: return CURLAUTH_BASIC;
    case kAuthNtlm: return CURLAUTH_NTLM;
    case kAuthDigest: return CURLAUTH_DIGEST;
    case kAuthNegotiate: return CURLAUTH_NEGOTIATE;
    default: return CURLAUTH_NONE;
  }
}

namespace {

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

}  // namespace

bool ParseHostPort(const std::string& text, HostPort* out) {
  std::string host = text;
  int port = 80;
  size_t colon = text.find(':');
  if (colon != std::string::npos) {
    host = text.substr(0, colon);
    if (!ParsePortNumber(text.substr(colon + 1), &port)) return false;
  }
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    if (!IsHostChar(c)) return false;
  }
  out->host = host;
  out->port = port;
  return true;
}

bool EncodeRequestPath(const std::string& path, std::string* target) {
  static const char kHex[] = "0123456789ABCDEF";
  static const char kUnfit[] = "\"#<>\\^`{|}";
  std::string result;
  result.reserve(path.size() + 8);
  if (path.empty() || path[0] != '/') result += '/';
  for (char ch : path) {
    // The unsigned copy keeps bytes from 0x80 up positive, both for the comparisons and as an
    // index into kHex: 0xE9 becomes "%E9".
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\r' || c == '\n') return false;
    if (c <= 0x20 || c >= 0x7F || std::strchr(kUnfit, c) != nullptr) {
      result += '%';
      result += kHex[c >> 4];
      result += kHex[c & 0xF];
    } else {
      result += ch;
    }
  }
  *target = result;
  return true;
}

bool ParseUrl(const std::string& url, std::string* host, std::string* path) {
  std::string rest = url;
  if (rest.compare(0, 7, "http://") == 0) rest.erase(0, 7);
  size_t slash = rest.find('/');
  if (slash == std::string::npos) return false;
  *host = rest.substr(0, slash);
  *path = rest.substr(slash + 1);
  return true;
}

// ---------------------------------------------------------------------------------------------

CCurlClient::CCurlClient(const ProxyRecord* record, const std::atomic<bool>* abort)
    : mAbort(abort) {
  if (record && record->mProxy && record->mProxy[0]) {
    mHasRecord = true;
    mRecordProxy = record->mProxy;
    if (record->mUser) {
      mRecordHasUser = true;
      mRecordUser = record->mUser;
      mRecordPassword = record->mPassword ? record->mPassword : "";
    }
  }
  ReadProxyConfig();
}

CCurlClient::~CCurlClient() {
  CloseConnection();
  // The password does not outlive the object in the heap.
  std::fill(mRecordPassword.begin(), mRecordPassword.end(), '\0');
}

void CCurlClient::SetProxyOptions(CURL* handle, unsigned proxyScheme) {
  if (mHasRecord) {
    std::string proxy = mRecordProxy.find("://") == std::string::npos ? "http://" + mRecordProxy
                                                                       : mRecordProxy;
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
    // An empty list overrides the no_proxy environment, so the record's proxy serves every host.
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
    // Scheme 0 means that no 407 has led to a scheme yet; the record's user and password are then
    // not handed to libcurl.
    if (proxyScheme) {
      curl_easy_setopt(handle, CURLOPT_PROXYAUTH, CurlFromScheme(proxyScheme));
      // The record's credentials; without a user, none.
      if (mRecordHasUser) {
        // Set apart, not as one "user:password" text, so that a colon in the user name does not
        // split it.
        curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, mRecordUser.c_str());
        curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, mRecordPassword.c_str());
      } else {
        curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, ":");
      }
    }
  } else if (!mSystemProxy.proxyList.empty()) {
    curl_easy_setopt(handle, CURLOPT_PROXY, mSystemProxy.proxyList.c_str());
    curl_easy_setopt(handle, CURLOPT_NOPROXY, mSystemProxy.bypassList.c_str());
    if (proxyScheme) {
      curl_easy_setopt(handle, CURLOPT_PROXYAUTH, CurlFromScheme(proxyScheme));
      // Credentials written into the setting itself are used as they are.
      if (mSystemProxy.proxyList.find('@') == std::string::npos) {
        curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, ":");
      }
    }
  } else {
    curl_easy_setopt(handle, CURLOPT_PROXY, "");  // direct; the environment is not read by libcurl
  }
}

namespace {

struct Sink {
  std::vector<char>* body;
  int replies;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  size_t bytes = size * count;
  // Returning fewer bytes than were given makes libcurl fail the transfer, so the round ends with
  // an error instead of a cut-off body.
  if (static_cast<long long>(sink->body->size() + bytes) > kMaxBodyBytes) return 0;
  sink->body->insert(sink->body->end(), data, data + bytes);
  return bytes;
}

// libcurl passes one header line per call, so a status line marks a new reply; the thirteenth in a
// round ends the transfer.
size_t CountReplies(char* data, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  size_t bytes = size * count;
  if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0 && ++sink->replies > kMaxRepliesPerRound) {
    return 0;
  }
  return bytes;
}

// Ends the transfer once another thread has asked for the client.
int Progress(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero result ends the transfer with CURLE_ABORTED_BY_CALLBACK, which ReceiveData does not
  // retry.
  return abort && static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

void SetCommonOptions(CURL* handle, const std::atomic<bool>* abort) {
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // A transfer that stays below 1 byte per second for 30 seconds is ended; a slow but moving one
  // has no total time limit.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(abort));
}

}  // namespace

CCurlClient::Round CCurlClient::Perform(const std::string& url, unsigned serverScheme,
                                              unsigned proxyScheme, std::vector<char>* body) {
  Round round;
  CURL* h = mSession;
  // The reset also wipes the last round's options, credentials and POST settings included, so
  // whatever this round needs must be set again below.
  curl_easy_reset(h);  // keeps the open connections
  body->clear();
  Sink sink{body, 0};
  SetCommonOptions(h, mAbort);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_USERAGENT, "winwget/1.0");
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(h, CURLOPT_UNRESTRICTED_AUTH, 0L);
  // Refuses a declared length above the limit up front; WriteBody counts what really arrives.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CountReplies);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
  struct curl_slist* headers = nullptr;
  // A name with nothing after the colon removes libcurl's own header; without Expect, a large POST
  // body does not wait for a 100 reply.
  headers = curl_slist_append(headers, "Accept:");
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  SetProxyOptions(h, proxyScheme);
  if (serverScheme) {
    // No user and no password: the only credentials the platform has for the user are none.
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, CurlFromScheme(serverScheme));
    curl_easy_setopt(h, CURLOPT_USERPWD, ":");
  }
  if (mMethod != WEBBRILL_GET) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(mBody.size()));
    // libcurl keeps only the pointer, so mBody must not change during the transfer. An empty body
    // is passed as "" because a null pointer would make libcurl ask a read callback for the data.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, mBody.empty() ? "" : mBody.data());
  }
  round.curlCode = curl_easy_perform(h);
  long status = 0;
  long serverAvail = 0;
  long proxyAvail = 0;
  // The status stays 0 when no reply came, which is how ReceiveData tells a lost connection from
  // an answer.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(h, CURLINFO_HTTPAUTH_AVAIL, &serverAvail);
  curl_easy_getinfo(h, CURLINFO_PROXYAUTH_AVAIL, &proxyAvail);
  curl_slist_free_all(headers);
  round.status = status;
  round.serverSchemes = SchemesFromCurl(static_cast<unsigned long>(serverAvail));
  round.proxySchemes = SchemesFromCurl(static_cast<unsigned long>(proxyAvail));
  return round;
}

bool CCurlClient::OpenConnection(const char* host) {
  CloseConnection();
  // Set before the checks, so that each early return below leaves this code behind.
  mErrorCode = WEBBRILL_NO_ANSWER;
  HostPort server;
  if (!host || !ParseHostPort(host, &server)) return false;
  std::string url = "http://" + server.host + ":" + std::to_string(server.port) + "/";

  // A connection is made once to learn whether the server (or the proxy) can be reached.
  CURL* check = curl_easy_init();
  if (!check) return false;
  SetCommonOptions(check, mAbort);
  curl_easy_setopt(check, CURLOPT_URL, url.c_str());
  // A connect-only connection does not carry ordinary requests, so the check has its own handle
  // and the session connects anew at its first request.
  curl_easy_setopt(check, CURLOPT_CONNECT_ONLY, 1L);
  SetProxyOptions(check, 0);
  CURLcode code = curl_easy_perform(check);
  curl_easy_cleanup(check);
  if (code != CURLE_OK) return false;

  mSession = curl_easy_init();
  if (!mSession) return false;
  mServer = server;
  mConnected = true;
  mErrorCode = WEBBRILL_CONNECTED;
  return true;
}

// May be called repeatedly. mErrorCode is left alone, so GetFile can still return it after
// closing.
void CCurlClient::CloseConnection() {
  if (mSession) curl_easy_cleanup(mSession);
  mSession = nullptr;
  mConnected = false;
}

// Every value but WEBBRILL_GET makes Perform send a POST. Method and body stay in force for later
// requests, GetFile's included, until the next call.
void CCurlClient::SetMethod(int method, const void* body, int length) {
  mMethod = method;
  mBody.clear();
  if (method != WEBBRILL_GET && body && length > 0) {
    const char* bytes = static_cast<const char*>(body);
    mBody.assign(bytes, bytes + length);
  }
}

char* CCurlClient::ReceiveData(const char* path, int* length) {
  if (mMethod == WEBBRILL_GET) mBody.clear();
  if (!mConnected || !mSession || !path) return nullptr;
  std::string target;
  if (!EncodeRequestPath(path, &target)) return nullptr;
  const std::string url = "http://" + mServer.host + ":" + std::to_string(mServer.port) + target;

  std::vector<char> body;
  long previous = 0;
  unsigned serverScheme = 0;
  unsigned proxyScheme = 0;
  int failures = 0;
  bool answered = false;
  // Only rounds that end in a 401 or 407 count towards kMaxRounds; a resend after a loss does not.
  // A 407, a 401 and then a 200 take three rounds: the first sets proxyScheme, the second adds
  // serverScheme, the third returns the body.
  for (int round = 0; round < kMaxRounds;) {
    Round r = Perform(url, serverScheme, proxyScheme, &body);
    if (r.status != 0) answered = true;
    if (r.curlCode != CURLE_OK) {
      // The connection was lost before any reply: send the request again, a bounded number of times.
      bool lost = r.status == 0 && (r.curlCode == CURLE_GOT_NOTHING || r.curlCode == CURLE_SEND_ERROR ||
                                    r.curlCode == CURLE_RECV_ERROR);
      // failures counts over the whole call: the first and second loss send the request again, the
      // third gives up.
      if (lost && ++failures < kMaxTries) continue;
      break;
    }
    if (r.status == 200) {
      mErrorCode = WEBBRILL_CONNECTED;
      if (length) *length = static_cast<int>(body.size());
      // An empty 200 reply also gives null; a length of 0 and WEBBRILL_CONNECTED mark it.
      if (body.empty()) return nullptr;
      char* buffer = static_cast<char*>(std::malloc(body.size()));
      if (!buffer) {
        if (length) *length = 0;
        return nullptr;
      }
      std::memcpy(buffer, body.data(), body.size());
      return buffer;
    }
    if (r.status == 401) {
      unsigned scheme = ChooseAuthScheme(r.serverSchemes);
      // A second 401 in a row ends the request; the error code is then WEBBRILL_CONNECTED, since
      // the server did answer.
      if (previous == 401 || scheme == 0) break;
      serverScheme = scheme;
    } else if (r.status == 407) {
      if (previous == 407) {
        mErrorCode = WEBBRILL_PROXY_REFUSED;
        return nullptr;
      }
      // With no known scheme offered this is 0: the request is repeated with no scheme chosen, and
      // another 407 gives WEBBRILL_PROXY_REFUSED.
      proxyScheme = ChooseAuthScheme(r.proxySchemes);
    } else {
      break;
    }
    previous = r.status;
    ++round;
  }
  mErrorCode = answered ? WEBBRILL_CONNECTED : WEBBRILL_NO_ANSWER;
  return nullptr;
}

// Reports the environment's setting even when a record's proxy is in use; the fresh reading also
// serves later transfers made without a record.
bool CCurlClient::GetProxy(char** host, int* port) {
  ReadProxyConfig();
  if (!host || !port || mSystemProxy.proxyList.empty()) return false;
  std::string name;
  int value = 0;
  if (!SplitProxyHostPort(mSystemProxy.proxyList, &name, &value)) return false;
  char* copy = static_cast<char*>(std::malloc(name.size() + 1));
  if (!copy) return false;
  std::memcpy(copy, name.c_str(), name.size() + 1);
  *host = copy;
  *port = value;
  return true;
}

int CCurlClient::GetFile(const char* url, const char* localFile) {
  ReadProxyConfig();
  std::string host;
  std::string path;
  if (!url || !ParseUrl(url, &host, &path)) return mErrorCode;
  // The result is not needed: after a failure ReceiveData finds no session and returns null, and
  // the code stays WEBBRILL_NO_ANSWER.
  OpenConnection(host.c_str());
  int length = 0;
  char* body = ReceiveData(("/" + path).c_str(), &length);
  if (body && localFile) {
    if (std::FILE* file = std::fopen(localFile, "wb")) {
      std::fwrite(body, 1, static_cast<size_t>(length), file);
      std::fclose(file);
    }
  }
  std::free(body);
  CloseConnection();
  return mErrorCode;
}

}  // namespace webbrill
