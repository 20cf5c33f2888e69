// Fuzz target: the envelope of the content server's replies.
#include <cstddef>
#include <cstdint>

#include "globe/Imsg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SImsgReply reply;
  if (!ReadImsg(data, size, &reply)) return 0;
  // A reply that is taken must point behind the 8-byte header and run to the input's end: 20 bytes
  // in give a payload of 12.
  if (reply.data != data + 8 || reply.size != size - 8) __builtin_trap();
  volatile unsigned sum = 0;
  for (size_t i = 0; i < reply.size; ++i) sum = sum + reply.data[i];
  volatile const char* name = ImsgTypeName(reply.type);
  (void)name;
  return 0;
}
