// Frame times of the real globe program, without touching the program: a library that the
// benchmark driver preloads into the globe's process (LD_PRELOAD) only. It wraps three entries the
// program already calls: a frame begins with its first glClear after the last buffer swap and ends
// when SDL_GL_SwapWindow returns; clears of a feedback or selection pass (glRenderMode) and of a
// frame that is read back instead of shown (glReadPixels: colour picking, the measuring tools'
// position frame) start no frame. Each frame is appended to the file named by TERRAX_FRAME_TIMES as
// one line "<start> <end>", in microseconds of CLOCK_MONOTONIC.
#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

using GLenum = unsigned int;
using GLbitfield = unsigned int;
using GLint = int;
using GLsizei = int;

std::mutex gLock;
bool gInFrame = false;
bool gInPass = false;
int64_t gStart = 0;

int64_t NowMicroseconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

template <class F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void Record(int64_t start, int64_t end) {
  static std::FILE* out = [] {
    const char* path = std::getenv("TERRAX_FRAME_TIMES");
    return path ? std::fopen(path, "a") : nullptr;
  }();
  if (!out) return;
  std::fprintf(out, "%lld %lld\n", static_cast<long long>(start), static_cast<long long>(end));
  std::fflush(out);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glClear(GLbitfield mask) {
  static auto real = Next<void (*)(GLbitfield)>("glClear");
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (!gInFrame && !gInPass) {
      gInFrame = true;
      gStart = NowMicroseconds();
    }
  }
  real(mask);
}

__attribute__((visibility("default"))) GLint glRenderMode(GLenum mode) {
  static auto real = Next<GLint (*)(GLenum)>("glRenderMode");
  const GLint result = real(mode);
  std::lock_guard<std::mutex> lock(gLock);
  gInPass = mode != 0x1C00;  // GL_RENDER
  if (gInPass) gInFrame = false;
  return result;
}

__attribute__((visibility("default"))) void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height,
                                                         GLenum format, GLenum type, void* pixels) {
  static auto real = Next<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
  real(x, y, width, height, format, type, pixels);
  std::lock_guard<std::mutex> lock(gLock);
  gInFrame = false;
}

__attribute__((visibility("default"))) void SDL_GL_SwapWindow(void* window) {
  static auto real = Next<void (*)(void*)>("SDL_GL_SwapWindow");
  real(window);
  const int64_t end = NowMicroseconds();
  std::lock_guard<std::mutex> lock(gLock);
  if (gInFrame) Record(gStart, end);
  gInFrame = false;
}

}  // extern "C"
