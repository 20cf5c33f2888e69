/*
 * Sends a message box to one of three places and returns the button id it answers with. ShowBox
 * prefers an installed handler, then the window backend unless the environment asks for stderr,
 * and otherwise prints the box. Handler and backend are process-wide slots behind one mutex, and
 * each setter swaps its slot and hands back the old value so that a caller can restore it.
 * MessageBoxRecorder uses this to put itself in front and to step back when destroyed.
 */
#include "platform/messagebox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace plat {
namespace {

// Built on first use, so a box may be shown even while other static objects are still being
// constructed.
std::mutex& HandlerMutex() {
  static std::mutex m;
  return m;
}
MessageBoxHandler& Handler() {
  static MessageBoxHandler h;
  return h;
}
MessageBoxHandler& Backend() {
  static MessageBoxHandler b;
  return b;
}

bool StderrWanted() {
  const char* mode = std::getenv("TERRAX_MESSAGEBOX");
  return mode != nullptr && std::strcmp(mode, "stderr") == 0;
}

}  // namespace

std::vector<BoxButton> BoxButtons(unsigned flags) {
  // The low four bits hold the kind, the icon and other flags lie above: MB_YESNO |
  // MB_ICONQUESTION is 0x24 and gives 4.
  switch (flags & 0xFu) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}};
    case MB_YESNO: return {{IDYES, "Ja"}, {IDNO, "Nein"}};
    default: return {{IDOK, "OK"}};
  }
}

int DefaultBoxAnswer(unsigned flags) { return BoxButtons(flags).front().id; }

int ClosedBoxAnswer(unsigned flags) {
  switch (flags & 0xFu) {
    case MB_OKCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
  }
}

int PrintBoxToStderr(const MessageBoxRequest& request) {
  std::string line = "[" + Cp1252ToUtf8(request.caption) + "] " + Cp1252ToUtf8(request.text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return DefaultBoxAnswer(request.flags);
}

int ShowBox(void* owner, const std::string& text, const std::string& caption, unsigned flags) {
  const MessageBoxRequest request{owner, text, caption, flags};
  MessageBoxHandler handler;
  MessageBoxHandler backend;
  {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    handler = Handler();
    backend = Backend();
  }
  // Called without the lock: a box may show further boxes.
  if (handler) return handler(request);
  if (backend && !StderrWanted()) return backend(request);
  return PrintBoxToStderr(request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  MessageBoxHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

MessageBoxHandler SetMessageBoxBackend(MessageBoxHandler backend) {
  std::lock_guard<std::mutex> lock(HandlerMutex());
  MessageBoxHandler previous = std::move(Backend());
  Backend() = std::move(backend);
  return previous;
}

MessageBoxRecorder::MessageBoxRecorder() {
  mPrevious = SetMessageBoxHandler([this](const MessageBoxRequest& r) { return Answer(r); });
}

// Recorders must end in the reverse order of their creation, as each puts back the handler it
// found.
MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHandler(std::move(mPrevious)); }

void MessageBoxRecorder::Script(std::vector<int> answers) {
  std::lock_guard<std::mutex> lock(mMutex);
  mAnswers = std::move(answers);
  mNext = 0;
}

int MessageBoxRecorder::Answer(const MessageBoxRequest& request) {
  std::lock_guard<std::mutex> lock(mMutex);
  mBoxes.push_back(request);
  return mNext < mAnswers.size() ? mAnswers[mNext++] : DefaultBoxAnswer(request.flags);
}

}  // namespace plat
