// Loads libWebbrill.so by absolute path and looks up its nine entries by name.
#pragma once
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "webclient/Webbrill.h"

struct WebbrillLib {
  void* handle = nullptr;
  WebbrillCloseConnectionFn CloseConnection = nullptr;
  WebbrillDeleteFn Delete = nullptr;
  WebbrillGetErrorCodeFn GetErrorCode = nullptr;
  WebbrillGetFileFn GetFile = nullptr;
  WebbrillGetProxyFn GetProxy = nullptr;
  WebbrillInitFn Init = nullptr;
  WebbrillOpenConnectionFn OpenConnection = nullptr;
  WebbrillReceiveDataFn ReceiveData = nullptr;
  WebbrillSetMethodFn SetMethod = nullptr;

  // True when every entry was found.
  bool Load(const std::string& path) {
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    CloseConnection = reinterpret_cast<WebbrillCloseConnectionFn>(dlsym(handle, "CloseConnection"));
    Delete = reinterpret_cast<WebbrillDeleteFn>(dlsym(handle, "Delete"));
    GetErrorCode = reinterpret_cast<WebbrillGetErrorCodeFn>(dlsym(handle, "GetErrorCode"));
    GetFile = reinterpret_cast<WebbrillGetFileFn>(dlsym(handle, "GetFile"));
    GetProxy = reinterpret_cast<WebbrillGetProxyFn>(dlsym(handle, "GetProxy"));
    Init = reinterpret_cast<WebbrillInitFn>(dlsym(handle, "Init"));
    OpenConnection = reinterpret_cast<WebbrillOpenConnectionFn>(dlsym(handle, "OpenConnection"));
    ReceiveData = reinterpret_cast<WebbrillReceiveDataFn>(dlsym(handle, "ReceiveData"));
    SetMethod = reinterpret_cast<WebbrillSetMethodFn>(dlsym(handle, "SetMethod"));
    return CloseConnection && Delete && GetErrorCode && GetFile && GetProxy && Init && OpenConnection &&
           ReceiveData && SetMethod;
  }

  // The library of the program folder, loaded once for the test process.
  static WebbrillLib& Program() {
    static WebbrillLib lib;
    static bool loaded = lib.Load(TERRAX_PROGRAM_DIR "/libWebbrill.so");
    (void)loaded;
    return lib;
  }
};

// Clears the proxy environment, so that no test depends on the machine's.
inline void ClearProxyEnvironment() {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY"}) {
    unsetenv(name);
  }
}
