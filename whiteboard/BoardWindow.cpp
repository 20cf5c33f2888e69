#include "whiteboard/BoardWindow.h"

#include <mutex>
#include <utility>

#include "platform/messages.h"

namespace boardlink {

const char kBoardMessageName[] = "SBSDK_NEW_MESSAGE";

namespace {

std::mutex gMutex;
BoardWindowNotifier gNotifier;  // null: the window layer's post

}  // namespace

unsigned RegisterBoardMessage(const std::string& name) { return plat::RegisterWindowMessage(name.c_str()); }

BoardWindowNotifier SetBoardWindowNotifier(BoardWindowNotifier notifier) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::swap(gNotifier, notifier);
  return notifier;
}

void NotifyBoardWindow(void* window, unsigned message) {
  BoardWindowNotifier notifier;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    notifier = gNotifier;
  }
  if (notifier) {
    notifier(window, message);
    return;
  }
  // The message carries nothing: the data waits in the SDK until the window's thread processes it.
  plat::PostMessage(static_cast<plat::HWND>(window), message, 0, 0);
}

}  // namespace boardlink
