// Feeds arbitrary bytes as the content server's replies: the hello reply, the framing of a binary
// reply, the publisher's scene list and the stored configuration "Version.txt".
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/ServerLink.h"
#include "globe/Imsg.h"
#include "platform/messagebox.h"
#include "content/SzenenListe.h"
#include "content/VTOSzene.h"

namespace {

const std::string& ConfigPath() {
  static const std::string path = [] {
    int fd = memfd_create("Version.txt", 0);
    return fd >= 0 ? "/proc/self/fd/" + std::to_string(fd) : std::string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static const bool quiet = [] {
    plat::SetMessageBoxHandler([](const plat::MessageBoxRequest&) { return plat::IDOK; });
    return true;
  }();
  (void)quiet;
  const char* data = reinterpret_cast<const char*>(bytes);
  const int32_t length = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size);

  uint32_t version = 0;
  const EHelloReply form = ReadHelloReply(data, length, &version);
  if (form == EHelloReply::HELLO_OK && size < 24) std::abort();
  SImsgReply imsg;
  if (ReadImsg(data, size, &imsg) && (imsg.size != size - 8 || size < 8)) std::abort();

  std::vector<SSzeneFile> list;
  ParseUserSceneList(data, length, list);
  for (const SSzeneFile& e : list) {
    if (!e.mPath.empty() || e.mName.size() > kSceneTextLimit) std::abort();
  }

  if (FILE* f = std::fopen(ConfigPath().c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    SServerConfig config;
    std::string server = "global";
    ApplyServerConfigFile(ConfigPath(), config, &server);
    for (const SServerAtlasInfo& a : config.mAtlasInfos) {
      if (a.mHost.find_first_of("/?#@ \t") != std::string::npos) std::abort();
    }
  }
  return 0;
}
