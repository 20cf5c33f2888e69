// Fuzz target: the registry store text reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/registry_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const plat::RegistryTextValue& v : plat::ParseRegistryText(text)) {
    // A dword must carry exactly four data bytes and a string must end in a zero byte; the trap
    // turns a broken rule into a crash that the fuzzer reports.
    if (v.type == plat::REG_TYPE_DWORD && v.data.size() != 4) __builtin_trap();
    if (v.type == plat::REG_TYPE_SZ && (v.data.empty() || v.data.back() != 0)) __builtin_trap();
  }
  return 0;
}
