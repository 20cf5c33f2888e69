#include "platform/process.h"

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
}  // namespace

void AddFlushHook(FlushHook hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  Hooks().push_back(hook);
}

void ExitProcess(int code) {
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
