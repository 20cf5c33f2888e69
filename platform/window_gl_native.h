// Inside platform/: the SDL window behind a GLWindow, and window handles without a native window
// (the in-memory message backend). Not for the layers above platform/.
#pragma once

#include "platform/window_gl.h"

struct SDL_Window;

namespace plat {

// Starts SDL's video system when it is not running; true when it runs. Without a display SDL would
// fall back to its off-screen driver, whose windows nobody sees: unless SDL_VIDEODRIVER asks for a
// driver by name, that counts as no video system.
bool StartVideoWithDisplay();
// The SDL window of the handle; null for a handle without one.
SDL_Window* NativeSdlWindow(GLWindow* window);
// A handle without a native window: the functions of window_gl.h treat it as a window of size 0
// on which no context can be made. DestroyGLWindow frees it.
GLWindow* CreateGLWindowWithoutDisplay();

}  // namespace plat
