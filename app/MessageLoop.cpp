/*
 * Ends the start-up's modal phase, then lets timer messages drive the frame updates.
 */
#include "app/MessageLoop.h"

#include "globe/Program.h"
#include "globe/Terrax.h"

using namespace plat;

void AcceptInput(HWND hwnd) {
  DiscardInput(hwnd);
  gModalActive = false;
  RefreshSizeLimits(hwnd);
}

WPARAM RunMessageLoop(HWND hwnd) {
  MSG msg{};
  while (GetMessage(&msg, hwnd, 0, 0) > 0) {
    if (gQuitRequested) break;
    if (msg.message == WM_TIMER) {
      if (Terrax3D) Terrax3D->TimerTick(msg.wParam, false);
      MSG next;
      // Looks at the next message of whatever kind without removing it, so another message at the
      // front ends the skipping and keeps its turn.
      while (PeekMessage(&next, hwnd, 0, 0, PM_NOREMOVE) && next.message == WM_TIMER) {
        PeekMessage(&next, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE);
      }
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return msg.wParam;
}
