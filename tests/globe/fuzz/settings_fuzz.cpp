// Feeds arbitrary bytes as a settings file to the parameter reader, and checks what the writer makes
// of the result: saved, loaded into fresh parameters and saved again, the file is the same.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Debug.h"
#include "globe/GlobalContext.h"
#include "globe/TerraxParameter.h"
#include "graphics/TextString.h"

namespace {

std::string MemoryFile(const char* name) {
  int fd = memfd_create(name, 0);
  return fd >= 0 ? "/proc/self/fd/" + std::to_string(fd) : std::string();
}

const std::string& InputPath() {
  static const std::string path = MemoryFile("settings");
  return path;
}
const std::string& OutputPath() {
  static const std::string path = MemoryFile("saved");
  return path;
}

bool Store(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

std::string Contents(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

void ResetContext() {
  gContext.gZoomDistanceKm = 0.0f;
  gLabelFontSize = 0.0f;
  gContext.gProfileScale = 1.0f;
  gContext.mUserFilePath.reset();
}

// Loads the file into fresh parameters and saves them; the saved text.
std::string LoadAndSave(const std::string& path) {
  ResetContext();
  CTerraxParameter p;
  p.LoadParams(path.c_str());
  if (!p.SaveParamsDb(OutputPath().c_str())) std::abort();
  return Contents(OutputPath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (InputPath().empty() || OutputPath().empty()) return 0;
  if (!Store(InputPath(), data, size)) return 0;
  const int32_t level = gDebug.Level();
  const std::string first = LoadAndSave(InputPath());
  if (!Store(InputPath(), reinterpret_cast<const uint8_t*>(first.data()), first.size())) return 0;
  const std::string second = LoadAndSave(InputPath());
  while (gDebug.Level() > level) gDebug << DEBUG_LEVEL_DOWN;
  if (first != second) {
    std::fprintf(stderr, "saved settings differ after a second load:\n%s\n----\n%s\n", first.c_str(), second.c_str());
    std::abort();
  }
  return 0;
}
