#include "platform/process.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {
std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
std::vector<FlushHook>& Hooks() {
  static std::vector<FlushHook> hooks;
  return hooks;
}
// Kernel thread id of the thread that is ending the process, 0 before.
std::atomic<pid_t> gEnding{0};
}  // namespace

void AddFlushHook(FlushHook hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  Hooks().push_back(hook);
}

void ExitProcess(int code) {
  pid_t self = gettid();
  pid_t expected = 0;
  if (!gEnding.compare_exchange_strong(expected, self)) {
    // A hook that ends the process itself ends it at once; any other thread waits for the first
    // caller, which ends the process after its flush.
    if (expected == self) _exit(code);
    for (;;) pause();
  }
  std::vector<FlushHook> hooks;
  {
    std::lock_guard<std::mutex> lock(HookMutex());
    hooks = Hooks();
  }
  for (FlushHook h : hooks) h();
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace plat
