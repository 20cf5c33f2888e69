// Closes a top-level window of the test's X server as a window manager would, for tests that must
// end a window shown by another component (an SDL message box). Xlib stays inside x11_close.cpp:
// its macros clash with the test framework.
#pragma once

namespace plattest {

// Sends WM_DELETE_WINDOW to the top-level window of that title on $DISPLAY; false while there is
// none (or no display).
bool CloseX11WindowNamed(const char* title);

}  // namespace plattest
