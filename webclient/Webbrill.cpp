// The exported entries. One client object per process, guarded by one lock; a thread that needs the
// client while another thread's transfer runs asks that transfer to end and then waits for it.
#include "webclient/Webbrill.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "webclient/WebbrillClient.h"

namespace {

std::mutex gMutex;
std::atomic<bool> gAbort{false};
webbrill::CCurlClient* gClient = nullptr;  // guarded by gMutex

class ClientLock {
 public:
  // takeOver: end another thread's running transfer instead of waiting for it.
  explicit ClientLock(bool takeOver) : mLock(gMutex, std::try_to_lock) {
    if (!mLock.owns_lock()) {
      if (takeOver) gAbort.store(true);
      mLock.lock();
    }
    gAbort.store(false);
  }

 private:
  std::unique_lock<std::mutex> mLock;
};

}  // namespace

extern "C" {

TERRAX_EXPORT void CloseConnection(void) {
  ClientLock lock(true);
  if (gClient) gClient->CloseConnection();
}

TERRAX_EXPORT void Delete(void* buffer) { std::free(buffer); }

TERRAX_EXPORT int GetErrorCode(void) {
  ClientLock lock(false);
  return gClient ? gClient->ErrorCode() : 0;
}

TERRAX_EXPORT int GetFile(const char* url, const char* localFile) {
  ClientLock lock(true);
  return gClient ? gClient->GetFile(url, localFile) : 0;
}

TERRAX_EXPORT bool GetProxy(char** host, int* port) {
  ClientLock lock(false);
  return gClient ? gClient->GetProxy(host, port) : false;
}

TERRAX_EXPORT int Init(const ProxyRecord* record) {
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  ClientLock lock(true);
  delete gClient;
  gClient = new webbrill::CCurlClient(record, &gAbort);
  return 1;
}

TERRAX_EXPORT int OpenConnection(const char* host) {
  ClientLock lock(true);
  return gClient ? (gClient->OpenConnection(host) ? 1 : 0) : 1;
}

TERRAX_EXPORT char* ReceiveData(const char* path, int* length) {
  ClientLock lock(true);
  return gClient ? gClient->ReceiveData(path, length) : nullptr;
}

TERRAX_EXPORT void SetMethod(int method, const void* body, int length) {
  ClientLock lock(true);
  if (gClient) gClient->SetMethod(method, body, length);
}

}  // extern "C"
