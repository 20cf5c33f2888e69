// Reading values of the registry stores: open a key of a root, read one value, close the key.
#pragma once
#include <cstdint>

#include "platform/registry.h"

class CRegistry2 {
 public:
  static constexpr uint32_t kDataSize = 256;

  CRegistry2() = default;
  ~CRegistry2() { Close(); }
  CRegistry2(const CRegistry2&) = delete;
  CRegistry2& operator=(const CRegistry2&) = delete;

  // Opens the key for reading; false, with a trace line, when it does not exist.
  bool OpenPathRead(plat::RegistryRoot root, const char* path);
  void Close();
  // Reads a value of at most 4 bytes into out (untouched on failure); the key is closed again.
  bool GetKeyValueDword(plat::RegistryRoot root, const char* path, const char* name, void* out);
  // Reads a value of at most 256 bytes into the data field and returns it, always followed by a
  // zero byte; null when the key or the value is missing or the value is larger. The key is closed
  // again; the next read of this object overwrites the field.
  const char* GetKeyValue(plat::RegistryRoot root, const char* path, const char* name);

  plat::RegistryKey mKey = nullptr;
  uint32_t mType = 0;
  unsigned char mData[kDataSize + 1] = {};
  uint32_t mSize = 0;
  int32_t mResult = 0;

 private:
  // Reads the value of the open key into dest when it holds at most limit bytes.
  bool ReadValue(const char* name, uint32_t limit, unsigned char* dest);
};
