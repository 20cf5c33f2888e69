// The globe program's main window: its class, its creation at the size of the screen, and the
// error callback of the UI library.
#pragma once
#include <vector>

#include "platform/messages.h"

class CGlobalContext;

// The window class and the main window's title.
inline constexpr const char kWindowClassName[] = "Velmora Minoka-Terrax";

// A picture of the program folder (the icon, the cursors: PNG) as red, green, blue, alpha bytes, rows
// from the top; false when it cannot be read or is not an RGB or RGBA picture.
bool ReadProgramPicture(const char* file, std::vector<unsigned char>* rgba, int* width, int* height);

// Registers the window class: the window procedure MainWndProc and the program's icon.
bool RegisterMainWindowClass(void* instance);

// Creates the main window at 0, 0 filling the screen's usable area (with several monitors, the
// virtual screen), records it in gMainWindow with its rectangles and cursors, and brings it to the
// front. In print mode the recorded size and rectangles are those of the print picture, whatever
// the window's own. Null when no window can be made.
plat::HWND CreateMainWindow(CGlobalContext& context);

// The UI library's error callback: the text (and a line end) replaces the content of "error.txt" in
// the program folder (in the user's settings folder when the program folder cannot be written), then
// a system-modal box without owner shows it while gModalActive is raised. The library ends the
// process afterwards.
void ReportError(const char* text);
