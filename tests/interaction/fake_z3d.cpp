// A stand-in for the UI resource library, built with and without its entry: it records the
// commands it was sent.
#include <cstdint>
#include <cstring>

#define FAKE_EXPORT __attribute__((visibility("default")))

extern "C" {

FAKE_EXPORT int FakeZ3DCalls = 0;
FAKE_EXPORT uint32_t FakeZ3DCodes[8] = {};
FAKE_EXPORT void* FakeZ3DData[8] = {};
FAKE_EXPORT char FakeZ3DPath[256] = {};

#if FAKE_HAS_ENTRY
FAKE_EXPORT int32_t SendCommand(uint32_t code, void* data) {
  if (FakeZ3DCalls < 8) {
    FakeZ3DCodes[FakeZ3DCalls] = code;
    FakeZ3DData[FakeZ3DCalls] = data;
  }
  ++FakeZ3DCalls;
  if (code == 1 && data) {
    std::strncpy(FakeZ3DPath, static_cast<const char*>(data), sizeof FakeZ3DPath - 1);
  }
  return 0;
}
#endif

}  // extern "C"
