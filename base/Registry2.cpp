/*
 * Fetches single registry values into a caller's variable or the object's own buffer. Both getters
 * open the key, let ReadValue check the size and copy, and close the key before looking at the
 * outcome. Type, size and result code of the read stay in the fields afterwards.
 */
#include "base/Registry2.h"

#include <cstring>
#include <vector>

#include "base/Debug.h"

namespace {
// Results of a read, in the registry's own terms.
constexpr int32_t kNotFound = 2;
constexpr int32_t kMoreData = 234;
}  // namespace

bool CRegistry2::OpenPathRead(plat::RegistryRoot root, const char* path) {
  Close();
  mKey = plat::RegistryOpenKey(root, path ? path : "");
  if (!mKey) {
    gDebug << "***** Error in CRegistry2::OpenPathRead: " << path << DEBUG_ENDL;
    return false;
  }
  return true;
}

void CRegistry2::Close() {
  if (mKey) plat::RegistryCloseKey(mKey);
  mKey = nullptr;
}

bool CRegistry2::ReadValue(const char* name, uint32_t limit, unsigned char* dest) {
  std::vector<unsigned char> data;
  uint32_t type = 0;
  mSize = limit;
  if (!plat::RegistryQueryValue(mKey, name ? name : "", &type, &data)) {
    mResult = kNotFound;
    return false;
  }
  mType = type;
  // Nothing is copied when the value is too large; mSize then tells the size it would need. A
  // value of 6 bytes read with limit 4 leaves mSize at 6 and dest untouched.
  if (data.size() > limit) {
    mSize = static_cast<uint32_t>(data.size());
    mResult = kMoreData;
    return false;
  }
  mSize = static_cast<uint32_t>(data.size());
  if (!data.empty() && dest) std::memcpy(dest, data.data(), data.size());
  mResult = 0;
  return true;
}

bool CRegistry2::GetKeyValueDword(plat::RegistryRoot root, const char* path, const char* name, void* out) {
  if (!OpenPathRead(root, path)) return false;
  bool ok = ReadValue(name, 4, static_cast<unsigned char*>(out));
  Close();
  if (!ok) gDebug << "***** CRegistry2::GetKeyValueDword: " << name << DEBUG_ENDL;
  return ok;
}

const char* CRegistry2::GetKeyValue(plat::RegistryRoot root, const char* path, const char* name) {
  if (!OpenPathRead(root, path)) return nullptr;
  bool ok = ReadValue(name, kDataSize, mData);
  Close();
  // The buffer has one byte more than the limit, so a full 256-byte value still gets its zero, at
  // index 256.
  if (ok) mData[mSize] = 0;
  if (!ok) {
    gDebug << "***** Error in CRegistry2::GetKeyValue: " << name << DEBUG_ENDL;
    return nullptr;
  }
  return reinterpret_cast<const char*>(mData);
}
