// The window procedure of the globe program's only window.
#pragma once
#include "platform/messages.h"

// The program's private window messages.
enum : plat::UINT {
  WM_TERRAX_CONTROL = plat::WM_USER + 1,     // a numeric control code (wParam) with a text (lParam)
  WM_TERRAX_TILES = plat::WM_USER + 2,       // the texture worker's fetched tiles (sent)
  WM_TERRAX_CLEAR_TILES = plat::WM_USER + 4,  // clear the tile request list
  WM_TERRAX_TEXT = plat::WM_USER + 5,        // show the text (lParam), then clear the tile request list
  WM_TERRAX_TEXT_SYSTEM = plat::WM_USER + 6,  // show the text (lParam) system-modal
  WM_TERRAX_PIPE = plat::WM_USER + 7,        // a pipe command: its size (wParam) and its text (lParam)
};

// While a modal phase is in progress (gModalActive) the window only paints and refuses a close
// request; otherwise every message goes to the operation of the main globe object that handles it.
plat::LRESULT MainWndProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
