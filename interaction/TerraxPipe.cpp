/*
 * Passes each text request from the pipe's thread to the window thread as a posted message that
 * carries the heap buffer itself, without copying it.
 */
#include "interaction/TerraxPipe.h"

#include "base/Debug.h"

C3DTerraxPipe::C3DTerraxPipe(plat::GLWindow* mainWindow, PostFn post) : mMainWindow(mainWindow), mPost(post) {}

void C3DTerraxPipe::OnMessage() {
  // TakePayload() hands the buffer over, so each path below must either free it or post it.
  char* payload = TakePayload();
  if (!payload) return;
  if (mType != EPIPE_TEXT || mSize <= 0 || !mPost) {
    gDebug << "***** C3DTerraxPipe::OnMessage: message dropped, type " << mType << DEBUG_ENDL;
    delete[] payload;
    return;
  }
  // The poster owns the payload from here on, also when it refuses the message.
  if (!mPost(mMainWindow, kPipeCommandMessage, static_cast<uintptr_t>(mSize), reinterpret_cast<intptr_t>(payload),
             &C3DTerraxPipe::ReleasePayload)) {
    gDebug << "***** C3DTerraxPipe::OnMessage: the window took no message" << DEBUG_ENDL;
  }
}

void C3DTerraxPipe::ReleasePayload(uintptr_t, intptr_t lParam) { delete[] reinterpret_cast<char*>(lParam); }
