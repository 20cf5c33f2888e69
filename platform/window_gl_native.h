// Inside platform/: the SDL window behind a GLWindow, and window handles without a native window
// (the in-memory message backend). Not for the layers above platform/.
#pragma once

#include "platform/window_gl.h"

struct SDL_Window;

namespace plat {

// The SDL window of the handle; null for a handle without one.
SDL_Window* NativeSdlWindow(GLWindow* window);
// A handle without a native window: the functions of window_gl.h treat it as a window of size 0
// on which no context can be made. DestroyGLWindow frees it.
GLWindow* CreateGLWindowWithoutDisplay();

}  // namespace plat
