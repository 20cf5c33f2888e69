// The start-up picture: "files/hintergrund.tga", shown stretched over the whole client area until
// the globe view takes over.
#pragma once

#include "base/Graflib.h"
#include "platform/window_gl.h"

// The picture's pixels: 3 bytes per pixel in blue, green, red order, rows from the top, packed
// (width x 3 bytes a row). mData is null when no picture was read; the buffer is never freed.
struct SStartPicture : CDataRect {};

extern SStartPicture gStartPicture;

// Reads the TGA picture; a missing or unreadable file (or one that is not 24-bit) leaves the picture
// without pixels and of size 0. The current folder is the same afterwards.
void LoadStartPicture(SStartPicture& picture, const char* file);

// Shows the source rectangle (0, 0, sourceWidth, sourceHeight) of the picture stretched onto
// (x, y, targetWidth, targetHeight) of the window, on black (the window's background), without
// keeping the aspect ratio. Before the program's OpenGL context exists the picture is drawn
// through a context of its own on the window; afterwards through the current one, whose state is
// left as it was. Nothing happens on a window that cannot show anything (print mode).
void DrawStartPicture(const SStartPicture& picture, plat::GLWindow* window, int x, int y, int sourceWidth,
                      int sourceHeight, int targetWidth, int targetHeight);

// The drawing itself, with the current OpenGL context, into a framebuffer of viewWidth x viewHeight
// pixels: clears it to black and draws the stretched picture; every state it changes is restored.
// No buffer swap.
void DrawStartPicturePixels(const SStartPicture& picture, int x, int y, int sourceWidth, int sourceHeight,
                            int targetWidth, int targetHeight, int viewWidth, int viewHeight);
