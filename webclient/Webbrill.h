// The HTTP client library's interface: nine flat functions over one hidden client object.
// The program binds them at run time by name (see content/WinHttp.h); the types here are shared.
#pragma once

#ifndef TERRAX_EXPORT
#define TERRAX_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// A named proxy and its credentials, narrow texts. Init copies the texts.
struct ProxyRecord {
  const char* mProxy;     // "host:port"
  const char* mUser;      // or null
  const char* mPassword;  // or null
};

// Error codes of GetErrorCode and GetFile.
enum {
  WEBBRILL_NO_CLIENT = 0,      // no client object, or no connection attempt yet
  WEBBRILL_CONNECTED = 1,      // the server (or the proxy) answered
  WEBBRILL_PROXY_REFUSED = 2,  // the proxy refused authentication twice in a row
  WEBBRILL_NO_ANSWER = 3,      // no connection could be made, or no reply came
};

// Method values of SetMethod.
enum { WEBBRILL_GET = 0, WEBBRILL_POST = 1 };

// Closes the connection; the client object and its proxy settings remain.
TERRAX_EXPORT void CloseConnection(void);
// Frees a buffer handed out by ReceiveData or GetProxy; null is allowed.
TERRAX_EXPORT void Delete(void* buffer);
TERRAX_EXPORT int GetErrorCode(void);
// Downloads "[http://]host[:port]/path", writes the body to localFile when it is not null, closes
// the connection and returns the error code.
TERRAX_EXPORT int GetFile(const char* url, const char* localFile);
// The user's proxy setting when it has the form host ":" port; *host is freed with Delete.
TERRAX_EXPORT bool GetProxy(char** host, int* port);
// Creates a new client object; record may be null. Returns 1.
TERRAX_EXPORT int Init(const ProxyRecord* record);
// Opens the connection to "host[:port]" (port 80 by default); 0 when it cannot be made.
TERRAX_EXPORT int OpenConnection(const char* host);
// Sends one request for the path and returns the body of a 200 reply (freed with Delete), its length
// in *length; null for every other outcome (*length is then left as it was).
TERRAX_EXPORT char* ReceiveData(const char* path, int* length);
// Method 0 GET, 1 POST with the body (copied).
TERRAX_EXPORT void SetMethod(int method, const void* body, int length);

}  // extern "C"

// The entries' types, for a binding that looks them up by name.
using WebbrillCloseConnectionFn = void (*)();
using WebbrillDeleteFn = void (*)(void*);
using WebbrillGetErrorCodeFn = int (*)();
using WebbrillGetFileFn = int (*)(const char*, const char*);
using WebbrillGetProxyFn = bool (*)(char**, int*);
using WebbrillInitFn = int (*)(const ProxyRecord*);
using WebbrillOpenConnectionFn = int (*)(const char*);
using WebbrillReceiveDataFn = char* (*)(const char*, int*);
using WebbrillSetMethodFn = void (*)(int, const void*, int);
