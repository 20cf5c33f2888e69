// The message loop of the globe program and the moment it begins to accept input.
#pragma once
#include "platform/messages.h"

// Ends the start-up's modal phase: input that arrived during the start-up is dropped (posted
// messages, pipe commands among them, stay), then gModalActive is lowered and the window's size
// limits are asked for again, now that the window procedure answers.
void AcceptInput(plat::HWND hwnd);

// Takes the window's messages until GetMessage gives no more or gQuitRequested is set after a
// message was taken (that message is dropped). A WM_TIMER is not dispatched: the loop runs the
// frame update itself and removes every further WM_TIMER already due, so at most one update runs
// per turn however late the thread is. Every other message is translated and dispatched. Returns
// the wParam of the last message taken.
plat::WPARAM RunMessageLoop(plat::HWND hwnd);
