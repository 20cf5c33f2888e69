// A stand-in for the HTTP client library, built in several forms: FAKE_MISSING_MASK leaves out the
// entries whose slot bits are set, FAKE_INIT_RESULT is what Init returns. It counts its Init calls.
#include <cstdlib>
#include <cstring>
#include <string>

#include "webclient/Webbrill.h"

#ifndef FAKE_MISSING_MASK
#define FAKE_MISSING_MASK 0
#endif
#ifndef FAKE_INIT_RESULT
#define FAKE_INIT_RESULT 1
#endif
#define FAKE_HAS(slot) (((FAKE_MISSING_MASK) & (1 << (slot))) == 0)

extern "C" {

TERRAX_EXPORT int FakeWebbrillInitCalls = 0;
TERRAX_EXPORT const ProxyRecord* FakeWebbrillLastRecord = nullptr;
TERRAX_EXPORT int FakeWebbrillCloseCalls = 0;

#if FAKE_HAS(0)
TERRAX_EXPORT void CloseConnection(void) { ++FakeWebbrillCloseCalls; }
#endif
#if FAKE_HAS(1)
TERRAX_EXPORT void Delete(void* buffer) { std::free(buffer); }
#endif
#if FAKE_HAS(2)
TERRAX_EXPORT int GetErrorCode(void) { return 1; }
#endif
#if FAKE_HAS(3)
TERRAX_EXPORT int GetFile(const char* url, const char*) { return url && std::strcmp(url, "h/x") == 0 ? 1 : 2; }
#endif
#if FAKE_HAS(4)
TERRAX_EXPORT bool GetProxy(char**, int*) { return false; }
#endif
#if FAKE_HAS(5)
TERRAX_EXPORT int Init(const ProxyRecord* record) {
  ++FakeWebbrillInitCalls;
  FakeWebbrillLastRecord = record;
  return FAKE_INIT_RESULT;
}
#endif
#if FAKE_HAS(6)
TERRAX_EXPORT int OpenConnection(const char* host) { return std::strcmp(host, "refuse") == 0 ? 0 : 1; }
#endif
#if FAKE_HAS(7)
TERRAX_EXPORT char* ReceiveData(const char* path, int* length) {
  std::string reply = std::string("fake:") + path;
  char* buffer = static_cast<char*>(std::malloc(reply.size()));
  std::memcpy(buffer, reply.data(), reply.size());
  *length = static_cast<int>(reply.size());
  return buffer;
}
#endif
#if FAKE_HAS(8)
TERRAX_EXPORT void SetMethod(int, const void*, int) {}
#endif

}  // extern "C"
