// The window side of the board: the registered window message on which the SDK announces waiting
// data, and the one call that posts it to the attached window. Both are the window layer's
// (platform/messages.h) of the process that attached the window: the library posts into the same
// queue its host takes its messages from, under the number the host's procedure compares.
#pragma once
#include <functional>
#include <string>

namespace boardlink {

// The name of the SDK's registered window message.
extern const char kBoardMessageName[];

// The number of a registered window message (plat::RegisterWindowMessage): the same name (compared
// without case) gives the same number in this process, numbers lie in 0xC000 to 0xFFFF; 0 when no
// number is left.
unsigned RegisterBoardMessage(const std::string& name);

// Posts a message to a window; called from the SDK's own thread. The default posts it with
// plat::PostMessage (nothing happens for a handle that is no window of the window layer); a test can
// install its own. Null installs the default. Returns the previous notifier (null for the default).
using BoardWindowNotifier = std::function<void(void* window, unsigned message)>;
BoardWindowNotifier SetBoardWindowNotifier(BoardWindowNotifier notifier);
void NotifyBoardWindow(void* window, unsigned message);

}  // namespace boardlink
