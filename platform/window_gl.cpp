/*
 * Wraps SDL windows and their OpenGL contexts behind an opaque handle, with one pointer per thread
 * that remembers the window whose context is current. Creating a window starts the video system,
 * sets the pixel format and then opens the SDL window. A context made on that window is left
 * released, so the caller must make it current before drawing or asking for the format. Releasing
 * a context and destroying a window both depend on the per-thread pointer being kept in step.
 */
#include "platform/window_gl.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/text.h"
#include "platform/window_gl_native.h"

namespace plat {

struct GLWindow {
  SDL_Window* window = nullptr;
};

namespace {

// A context is current per thread, so this is too. It also gives a (null, null) release the window
// to pass to SDL.
thread_local GLWindow* tCurrentWindow = nullptr;

}  // namespace

void SetGLWindowFormat() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

bool StartVideoWithDisplay() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  // An empty SDL_VIDEODRIVER counts as not set. The video system is stopped again so that a later
  // call repeats this check instead of succeeding at the SDL_WasInit test.
  if (invisible && !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

GLWindow* CreateGLWindow(const std::string& title, int x, int y, int width, int height, bool visible) {
  if (width <= 0 || height <= 0) return nullptr;
  if (!StartVideoWithDisplay()) return nullptr;
  // SDL chooses the pixel format while it creates the window, so the attributes must be set before
  // that.
  SetGLWindowFormat();
  Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  SDL_Window* sdl = SDL_CreateWindow(Cp1252ToUtf8(title).c_str(), x, y, width, height, flags);
  if (!sdl) return nullptr;
  return new GLWindow{sdl};
}

void DestroyGLWindow(GLWindow* window) {
  if (!window) return;
  // Keeps GetCurrentGLWindow and the next release from using a freed handle. The pointer cleared
  // is the calling thread's own.
  if (tCurrentWindow == window) tCurrentWindow = nullptr;
  SDL_DestroyWindow(window->window);
  delete window;
}

void GetGLWindowSize(GLWindow* window, int* width, int* height) {
  int w = 0;
  int h = 0;
  if (window) SDL_GL_GetDrawableSize(window->window, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

GLContextHandle CreateGLContext(GLWindow* window) {
  if (!window) return nullptr;
  // The attributes are global to SDL, and other code may have changed them since the window was
  // made.
  SetGLWindowFormat();
  SDL_GLContext context = SDL_GL_CreateContext(window->window);
  // SDL makes a new context current; the caller decides that.
  if (context) {
    SDL_GL_MakeCurrent(window->window, nullptr);
    tCurrentWindow = nullptr;
  }
  return context;
}

bool MakeGLContextCurrent(GLWindow* window, GLContextHandle context) {
  // One null argument is enough to release. Releasing when nothing is current also counts as
  // success.
  if (!window || !context) {
    if (tCurrentWindow) SDL_GL_MakeCurrent(tCurrentWindow->window, nullptr);
    tCurrentWindow = nullptr;
    return true;
  }
  // On failure the pointer keeps the window it had.
  if (SDL_GL_MakeCurrent(window->window, static_cast<SDL_GLContext>(context)) != 0) return false;
  tCurrentWindow = window;
  return true;
}

void DeleteGLContext(GLContextHandle context) {
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

GLWindow* GetCurrentGLWindow() { return tCurrentWindow; }

bool SwapGLWindow(GLWindow* window) {
  if (!window) return false;
  SDL_GL_SwapWindow(window->window);
  return true;
}

GLFormat GetCurrentGLFormat() {
  GLFormat f;
  SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &f.red);
  SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &f.green);
  SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &f.blue);
  SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &f.alpha);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &f.depth);
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &f.stencil);
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &f.doubleBuffer);
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &f.samples);
  return f;
}

// ---- inside platform/ (window_gl_native.h)

SDL_Window* NativeSdlWindow(GLWindow* window) { return window ? window->window : nullptr; }

GLWindow* CreateGLWindowWithoutDisplay() { return new GLWindow{}; }

}  // namespace plat
