// Feeds arbitrary bytes as "server.txt" to the reader. Whatever it reads, the password is the
// unscrambled stored text and never longer than the digits allow, and a record that the writer
// accepts reads back unchanged.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/ServerSettings.h"

namespace {

const std::string& InputPath() {
  static const std::string path = [] {
    int fd = memfd_create("server", 0);
    return fd >= 0 ? "/proc/self/fd/" + std::to_string(fd) : std::string();
  }();
  return path;
}

// The writer makes its new file beside the old one, so it needs a real folder.
const std::string& OutputPath() {
  static const std::string path = [] {
    std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm/serverfuzz-XXXXXX" : "/tmp/serverfuzz-XXXXXX";
    return mkdtemp(&folder[0]) ? folder + "/server.txt" : std::string();
  }();
  return path;
}

bool Store(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

bool Same(const CKonfigo& a, const CKonfigo& b) {
  return a.mServer == b.mServer && a.mProxyAdr == b.mProxyAdr && a.mProxyAdrPort == b.mProxyAdrPort &&
         a.mProxyName == b.mProxyName && a.mProxyPass == b.mProxyPass && a.mProxyMode == b.mProxyMode &&
         a.mProxyPort == b.mProxyPort && a.mPassword == b.mPassword;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (InputPath().empty() || OutputPath().empty() || !Store(data, size)) return 0;
  const std::string key = kDefaultScrambleKey;
  CKonfigo record;
  if (!ReadServerConfigFile(record, InputPath(), key)) std::abort();
  if (record.mHasPassword) {
    if (record.mPassword != UnscramblePassword(record.mProxyPass, key)) std::abort();
    if (record.mProxyPass.size() >= 2 && record.mPassword.size() > (record.mProxyPass.size() - 2) / 2) std::abort();
  } else if (!record.mPassword.empty()) {
    std::abort();
  }
  if (WriteServerConfigFile(record, OutputPath())) {
    CKonfigo again;
    if (!ReadServerConfigFile(again, OutputPath(), key) || !Same(record, again)) std::abort();
  }
  return 0;
}
