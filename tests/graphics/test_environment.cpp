// Process set-up shared by the graphics test programs: Mesa's software renderer without a shader
// cache in the home folder, and the leaks that Mesa and LLVM keep until the process ends.
#include <cstdlib>

namespace {

struct SoftwareRenderer {
  SoftwareRenderer() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  }
} gSoftwareRenderer;

}  // namespace

// LeakSanitizer reads these before main; they name only the driver's own libraries.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n";
}
