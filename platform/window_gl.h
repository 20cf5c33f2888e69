// A window with an OpenGL context, made through SDL2: compatibility profile, RGBA 8/8/8/8, depth 24,
// stencil 8, double buffer, no multisampling. The message system is not part of this file.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// A rectangle in window pixels, as the program's records keep it.
struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct GLWindow;
using GLContextHandle = void*;

// Sets the pixel format that the next window and context get. Called by CreateGLWindow; calling
// it again does no harm.
void SetGLWindowFormat();

// Creates a visible (or hidden) window of the given client size with OpenGL; null when the video
// system or the window cannot be created. The title is Windows-1252.
GLWindow* CreateGLWindow(const std::string& title, int x, int y, int width, int height, bool visible);
void DestroyGLWindow(GLWindow* window);

// The client size in drawable pixels.
void GetGLWindowSize(GLWindow* window, int* width, int* height);

// Creates a context on the window (not yet current); null on failure.
GLContextHandle CreateGLContext(GLWindow* window);
// Makes the context current on the calling thread with the window; (null, null) releases it.
bool MakeGLContextCurrent(GLWindow* window, GLContextHandle context);
void DeleteGLContext(GLContextHandle context);
// The window of the current context, or null.
GLWindow* GetCurrentGLWindow();
// Swaps the window's buffers; false for a null window.
bool SwapGLWindow(GLWindow* window);

// The sizes of the current context's framebuffer, as the driver made it.
struct GLFormat {
  int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0, doubleBuffer = 0, samples = 0;
};
GLFormat GetCurrentGLFormat();

}  // namespace plat
