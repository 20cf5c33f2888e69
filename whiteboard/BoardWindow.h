// The window side of the board: the registered window message on which the SDK announces waiting
// data, and the one call that posts it to the attached window. Both stand in for the program's
// window layer; the notifier posts nothing until a host installs one.
#pragma once
#include <functional>
#include <string>

namespace boardlink {

// The name of the SDK's registered window message.
extern const char kBoardMessageName[];

// The id of a registered window message: the same name (compared without case) gives the same id in
// this process, ids lie in 0xC000 to 0xFFFF; 0 when no id is left.
unsigned RegisterBoardMessage(const std::string& name);

// Posts a message to a window; called from the SDK's own thread. Null installs the default, which
// posts nothing. Returns the previous notifier.
using BoardWindowNotifier = std::function<void(void* window, unsigned message)>;
BoardWindowNotifier SetBoardWindowNotifier(BoardWindowNotifier notifier);
void NotifyBoardWindow(void* window, unsigned message);

}  // namespace boardlink
