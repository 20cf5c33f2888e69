// What the graphics library needs of the program that draws with it: the main window and its client
// rectangle, the standard colours, messages to the user, the document file cache, printing and the
// drawing of the two picking passes. The library knows nothing else of the program.
//
// The program fills one table at start-up (tests fill theirs). An entry left null keeps the stand-in
// stated at it. The library never ends the process: a failure it cannot go on from goes to
// fatalError, and the library gives the operation up when that returns.
#pragma once

#include "base/FileIO.h"
#include "platform/window_gl.h"

class COpenGL;
// The program's document file cache. The library only hands it back to findCachedFile.
class CFileCache;

struct SGraphicsHost {
  // The main window (null: none).
  plat::GLWindow* (*mainWindow)() = nullptr;
  // The main window's client rectangle in window pixels (null: all 0).
  plat::RECT (*clientRect)() = nullptr;
  // Four floats red, green, blue, alpha of the standard colour of index 0 to 6 (null: opaque black).
  const float* (*stdColor)(int index) = nullptr;
  // Tells the user the text and returns when the user has read it (null: a trace line).
  void (*showMessage)(const char* text) = nullptr;
  // Tells the user the text and ends the program with a failure code (null: showMessage).
  void (*fatalError)(const char* text) = nullptr;
  // Looks the name up in the cache: the entry's index, or -1. dataFile always receives the file every
  // window of the cache refers to (null when there is none, kept by the cache); the window's offset
  // and size are set only for an entry found. (null: nothing found)
  int (*findCachedFile)(const CFileCache& cache, const char* name, SFileReadInfo* window,
                        const char** dataFile) = nullptr;
  // Shows the print dialog owned by the window and prints width x height 24-bit pixels in blue,
  // green, red order, bottom row first, under the title; nothing when the user cancels. (null: nothing
  // is printed)
  void (*printPicture)(plat::GLWindow* owner, const unsigned char* pixels, int width, int height,
                       const char* title) = nullptr;
  // The drawing of COpenGL::CheckFeedback's pass and of COpenGL::ReadPickColor's colour pass, with
  // the renderer that runs them (null: nothing is drawn).
  void (*drawFeedbackPass)(COpenGL& renderer) = nullptr;
  void (*drawColourPickPass)(COpenGL& renderer) = nullptr;
};

// Installs the table; its null entries get their stand-ins. Called on the window thread before
// anything is drawn.
void SetGraphicsHost(const SGraphicsHost& host);
// The installed table, every entry set.
const SGraphicsHost& GraphicsHost();
