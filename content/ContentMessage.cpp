/*
 * Hands a message to the installed handler, or to the platform's box while none is installed; one
 * mutex guards the handler.
 */
#include "content/ContentMessage.h"

#include <mutex>
#include <utility>

#include "globe/Edition.h"
#include "platform/messagebox.h"

namespace {

std::mutex gMutex;
ContentMessageHandler gHandler;

}  // namespace

void ShowContentMessage(const std::string& text) {
  // The handler runs from a copy after the lock is released, so it may itself call either function
  // without deadlocking.
  ContentMessageHandler handler;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    handler = gHandler;
  }
  if (handler) {
    handler(text);
    return;
  }
  plat::ShowBox(nullptr, text, kProductTitle, plat::MB_OK | plat::MB_SYSTEMMODAL | plat::MB_SETFOREGROUND);
}

ContentMessageHandler SetContentMessageHandler(ContentMessageHandler handler) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::swap(gHandler, handler);
  return handler;
}
