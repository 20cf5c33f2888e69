// Process set-up of the platform tests that start SDL's video part. SDL stays initialised until the
// process ends (as in the program), so what it and the drivers below it hold is still there at the
// leak check. SDL unloads the OpenGL libraries with its last OpenGL window; kept loaded here, their
// allocations keep their library's name and the suppressions below can name them.
#include <dlfcn.h>

namespace {

struct KeepDriversLoaded {
  KeepDriversLoaded() {
    const char* libraries[] = {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libGL.so.1",
                               "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    for (const char* name : libraries) dlopen(name, RTLD_LAZY | RTLD_NODELETE);
  }
} gKeepDriversLoaded;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n"
         "leak:libX11\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libdbus\n";
}
