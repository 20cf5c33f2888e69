// The globe program's end of the named pipe: the server runs on its own thread and hands every
// request text to the window thread with a posted message.
#pragma once
#include <cstdint>

#include "base/WindowsPipe.h"
#include "platform/window_gl.h"

// WM_USER+7: a pipe command; wParam the payload size (the text and its zero byte), lParam the
// payload, a char buffer that C3DTerraxPipe::ReleasePayload frees.
constexpr uint32_t kPipeCommandMessage = 0x0400 + 7;

// The pipe's name: "\\.\pipe\terraxpipe".
constexpr const char* kTerraxPipeName = "terraxpipe";

class C3DTerraxPipe : public CWindowsPipe {
 public:
  // Frees a posted payload (the message's wParam and lParam).
  using ReleaseFn = void (*)(uintptr_t wParam, intptr_t lParam);
  // Posts a message to the window from any thread. With a release function the message owns its
  // payload from this call on: when the post is refused, or the window goes before the message is
  // taken, the poster calls it; once taken, the taker owns the payload. True when queued.
  using PostFn = bool (*)(plat::GLWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                          ReleaseFn release);

  C3DTerraxPipe(plat::GLWindow* mainWindow, PostFn post);

  // On the pipe thread, for a message of type 2 with a payload: posts kPipeCommandMessage to the
  // main window with the payload, which from then on belongs to the window thread (the pipe never
  // touches it again). Another type carries no request text and is dropped, as is every message
  // while no poster is set.
  void OnMessage() override;

  // The window thread's release of a payload it has handled (or dropped).
  static void ReleasePayload(uintptr_t wParam, intptr_t lParam);

  plat::GLWindow* mMainWindow;

 private:
  PostFn mPost;
};
