// Message boxes. The program shows them through ShowBox; tests install a recorder that answers with
// scripted buttons, and TERRAX_MESSAGEBOX=stderr makes every box print to stderr instead (CI).
#pragma once
#include <functional>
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

// A handler for tests: records every box and answers with the scripted buttons in order, then with
// the default answer (IDOK, or IDYES for a yes/no box). Installs itself while it lives.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  void Script(std::vector<int> answers);
  const std::vector<MessageBoxRequest>& Boxes() const { return mBoxes; }

 private:
  std::vector<MessageBoxRequest> mBoxes;
  std::vector<int> mAnswers;
  size_t mNext = 0;
  MessageBoxHandler mPrevious;
};

}  // namespace plat
