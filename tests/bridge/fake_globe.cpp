// A stand-in of the globe program for the bridge tests: takes the program's single-instance lock,
// serves its named pipe with a CWindowsPipe and appends every message to a record file, one line
// each: "<type> <size> <1 when the last payload byte is a zero, else 0> <text up to its zero>".
// The first line is "start". It ends on a quit message (type 3) or after its lifetime.
//
// Settings (environment): TERRAX_FAKE_GLOBE_RECORD the record file (required),
// TERRAX_FAKE_GLOBE_DELAY_MS the time before the pipe is opened (a starting program),
// TERRAX_FAKE_GLOBE_LIFETIME_MS the longest run (default 30000).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/WindowsPipe.h"
#include "bridge/TerraxIserver.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "platform/sync.h"

namespace {

const char* gRecord = nullptr;

void Append(const std::string& line) {
  if (FILE* f = std::fopen(gRecord, "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

class RecordingPipe : public CWindowsPipe {
 public:
  void OnMessage() override {
    const bool zero = mSize > 0 && mPayload[mSize - 1] == 0;
    Append(std::to_string(mType) + " " + std::to_string(mSize) + " " + (zero ? "1" : "0") + " " +
           std::string(mPayload) + "\n");
  }
};

uint32_t Setting(const char* name, uint32_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

}  // namespace

int main() {
  gRecord = std::getenv("TERRAX_FAKE_GLOBE_RECORD");
  if (!gRecord) return 2;
  plat::InstanceLock lock;
  if (!lock.Acquire(kTerraxInstanceName)) return 3;  // a second instance ends at once
  Append("start\n");
  plat::SleepMs(Setting("TERRAX_FAKE_GLOBE_DELAY_MS", 0));
  RecordingPipe pipe;
  if (!pipe.Create("terraxpipe")) plat::ExitProcess(4);
  const uint64_t end = plat::TickCount() + Setting("TERRAX_FAKE_GLOBE_LIFETIME_MS", 30000);
  while (pipe.IsRunning() && plat::TickCount() < end) plat::SleepMs(10);
  plat::ExitProcess(0);
}
