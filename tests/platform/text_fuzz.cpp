// Fuzz target: the Windows-1252 / UTF-8 conversions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Every Windows-1252 text survives the way there and back.
  if (plat::Utf8ToCp1252(plat::Cp1252ToUtf8(bytes)) != bytes) __builtin_trap();
  // Any byte string converts without reading past its end; each UTF-8 sequence gives one byte at most.
  if (plat::Utf8ToCp1252(bytes).size() > bytes.size()) __builtin_trap();
  return 0;
}
