// Message boxes. The program shows them through ShowBox; tests install a recorder that answers with
// scripted buttons, and TERRAX_MESSAGEBOX=stderr makes every box print to stderr instead (CI). Without
// a handler and without a window backend, boxes print to stderr as well.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_SYSTEMMODAL = 0x1000,
  MB_SETFOREGROUND = 0x10000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
  void* owner;
  std::string text;     // Windows-1252 bytes
  std::string caption;  // Windows-1252 bytes
  unsigned flags;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Shows a box and returns the pressed button.
int ShowBox(void* owner, const std::string& text, const std::string& caption, unsigned flags);

// Replaces the handler (null restores the default); returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The window backend's box (it runs the nested loop), used by the default handling unless
// TERRAX_MESSAGEBOX=stderr; null removes it. Returns the previous one.
MessageBoxHandler SetMessageBoxBackend(MessageBoxHandler backend);

// A box's button: the answer it gives and its label (those of a German system).
struct BoxButton {
  int id;
  const char* label;
};
// The buttons of the box kind of the flags in the order they stand: OK and "Abbrechen", "Ja" and
// "Nein", or OK alone (also for kinds the program does not use). The first is the default button.
std::vector<BoxButton> BoxButtons(unsigned flags);
// The button a box answers with when nobody presses one: the default button (IDYES for a yes/no
// box, else IDOK).
int DefaultBoxAnswer(unsigned flags);
// The answer of a box that the user closes without a button (its close box, Escape): IDCANCEL for
// an OK/Cancel box, IDNO for a yes/no box, IDOK for a box with OK alone.
int ClosedBoxAnswer(unsigned flags);

// The stderr form of a box: one line "[caption] text" in UTF-8; returns DefaultBoxAnswer.
int PrintBoxToStderr(const MessageBoxRequest& request);

// A handler for tests: records every box and answers with the scripted buttons in order, then with
// the default answer (IDOK, or IDYES for a yes/no box); it never blocks. Installs itself while it
// lives. Boxes may come from any thread; read Boxes() when they have been shown.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  // Replaces the script; the next box gets its first answer.
  void Script(std::vector<int> answers);
  const std::vector<MessageBoxRequest>& Boxes() const { return mBoxes; }

 private:
  int Answer(const MessageBoxRequest& request);

  std::mutex mMutex;
  std::vector<MessageBoxRequest> mBoxes;
  std::vector<int> mAnswers;
  size_t mNext = 0;
  MessageBoxHandler mPrevious;
};

}  // namespace plat
