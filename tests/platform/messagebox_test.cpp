/*
 * Checks how ShowBox gets its answer and where the box's text goes. An installed handler, such as
 * the recorder's, answers first; otherwise the box goes to stderr or to the window backend,
 * depending on TERRAX_MESSAGEBOX and on whether a backend is set. Handler and backend are shared
 * by the whole process, so a test that sets one puts the old state back before it ends.
 */
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include <thread>
#include <unistd.h>

#include "tests/support/TempFiles.h"

namespace {

using namespace plat;

TEST(MessageBox, RecorderAnswersFromItsScriptThenWithTheDefault) {
  MessageBoxRecorder recorder;
  // The two scripted answers serve the first two boxes in order. The third box finds the script
  // used up and gets its first button, as do the rest: IDOK, IDYES, IDOK.
  recorder.Script({IDNO, IDCANCEL});
  int owner = 0;
  struct Case {
    unsigned flags;
    int answer;
  };
  const Case cases[] = {
      {MB_YESNO | MB_ICONQUESTION, IDNO},  // scripted
      {MB_OKCANCEL, IDCANCEL},             // scripted
      {MB_OK | MB_SYSTEMMODAL | MB_SETFOREGROUND, IDOK},
      {MB_YESNO, IDYES},
      {MB_OKCANCEL | MB_ICONWARNING, IDOK},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowBox(&owner, "Text", "Velmora Minoka-Terrax", c.flags), c.answer);
  ASSERT_EQ(recorder.Boxes().size(), 5u);
  // The owner is recorded as a bare pointer, so the address of an int will do.
  EXPECT_EQ(recorder.Boxes()[2].owner, &owner);
  EXPECT_EQ(recorder.Boxes()[2].flags, MB_OK | MB_SYSTEMMODAL | MB_SETFOREGROUND);
  EXPECT_EQ(recorder.Boxes()[0].caption, "Velmora Minoka-Terrax");
}

// The rules every box backend follows: the buttons in their order with their labels, the default
// answer (the first button) and the answer of a box closed without a button.
TEST(MessageBox, ButtonsAndAnswersOfEachBoxKind) {
  struct Case {
    unsigned flags;
    std::vector<std::pair<int, std::string>> buttons;
    int unanswered;
    int closed;
  };
  // Icon and modal bits change neither buttons nor answers. A kind outside the three handled ones
  // gets a single OK button.
  const Case cases[] = {
      {MB_OK, {{IDOK, "OK"}}, IDOK, IDOK},
      {MB_OK | MB_ICONERROR | MB_SYSTEMMODAL, {{IDOK, "OK"}}, IDOK, IDOK},
      {MB_OKCANCEL | MB_ICONWARNING, {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}}, IDOK, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {{IDYES, "Ja"}, {IDNO, "Nein"}}, IDYES, IDNO},
      {0x3 /* yes/no/cancel, not used by the programs */, {{IDOK, "OK"}}, IDOK, IDOK},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, std::string>> buttons;
    for (const BoxButton& b : BoxButtons(c.flags)) buttons.emplace_back(b.id, b.label);
    EXPECT_EQ(buttons, c.buttons) << std::hex << c.flags;
    EXPECT_EQ(DefaultBoxAnswer(c.flags), c.unanswered) << std::hex << c.flags;
    EXPECT_EQ(ClosedBoxAnswer(c.flags), c.closed) << std::hex << c.flags;
  }
}

TEST(MessageBox, RecordersNestAndBoxesMayComeFromOtherThreads) {
  MessageBoxRecorder outer;
  {
    MessageBoxRecorder inner;
    std::thread t([] { ShowBox(nullptr, "from a worker", "c", MB_OK); });
    // The join makes sure the worker's box is recorded before the list is read.
    t.join();
    ASSERT_EQ(inner.Boxes().size(), 1u);
    EXPECT_EQ(inner.Boxes()[0].text, "from a worker");
  }
  // With the inner recorder gone the outer one answers again. Its count of 1 shows that the
  // worker's box was not passed on to it.
  ShowBox(nullptr, "after", "c", MB_OK);
  ASSERT_EQ(outer.Boxes().size(), 1u);
  EXPECT_EQ(outer.Boxes()[0].text, "after");
}

TEST(MessageBox, ABoxMayShowAnotherBox) {
  MessageBoxRecorder recorder;
  // The nested text differs from "first", so the recursion stops after one level.
  auto previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
    if (r.text == "first") ShowBox(nullptr, "nested", "c", MB_OK);
    return IDOK;
  });
  // While our handler is installed the recorder is not asked; the nested call must not deadlock.
  EXPECT_EQ(ShowBox(nullptr, "first", "c", MB_OK), IDOK);
  // This puts the recorder's handler back. Of the three boxes only the last is recorded, hence the
  // count of 1.
  SetMessageBoxHandler(previous);
  ShowBox(nullptr, "recorded", "c", MB_OK);
  ASSERT_EQ(recorder.Boxes().size(), 1u);
}

// Runs ShowBox with the default handling and returns what reached stderr.
std::string StderrOfBox(const std::string& text, const std::string& caption, int* answer) {
  // Text still buffered must go to the real stderr before the descriptor is switched.
  std::fflush(stderr);
  testsupport::TempDir dir;
  const std::string file = dir / "stderr.txt";
  int saved = dup(STDERR_FILENO);
  std::FILE* f = std::fopen(file.c_str(), "wb");
  // The switch is made on the descriptor, so output is caught whether it is written through stdio
  // or directly.
  dup2(fileno(f), STDERR_FILENO);
  *answer = ShowBox(nullptr, text, caption, MB_YESNO);
  // Flushed before switching back, or buffered text would miss the file.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::fclose(f);
  // The file is read before the temporary folder goes out of scope.
  return testsupport::ReadFile(file);
}

TEST(MessageBox, DefaultPrintsToStderrInUtf8) {
  int answer = 0;
  {
    testsupport::ScopedEnv env("TERRAX_MESSAGEBOX", "stderr");
    int backendCalls = 0;
    SetMessageBoxBackend([&](const MessageBoxRequest&) {
      ++backendCalls;
      return IDNO;
    });
    // The single byte E4 comes out as the UTF-8 pair C3 A4, and the double space is kept.
    EXPECT_EQ(StderrOfBox("Bitte w\xE4hle  erst", "Velmora Minoka-Terrax", &answer),
              "[Velmora Minoka-Terrax] Bitte w\xC3\xA4hle  erst\n");
    // The answer is the first button of a yes/no box; the backend would have given IDNO.
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(backendCalls, 0) << "TERRAX_MESSAGEBOX=stderr wins over the window backend";
    // The backend refers to the local counter, so it must be removed before this block ends.
    SetMessageBoxBackend(nullptr);
  }
  {
    // Without the setting and without a window backend: stderr as well.
    testsupport::ScopedEnv env("TERRAX_MESSAGEBOX", nullptr);
    EXPECT_EQ(StderrOfBox("x", "c", &answer), "[c] x\n");
    // IDNO differs from the default IDYES, so together with the empty capture it proves that the
    // backend answered.
    SetMessageBoxBackend([](const MessageBoxRequest&) { return IDNO; });
    EXPECT_EQ(StderrOfBox("x", "c", &answer), "");
    EXPECT_EQ(answer, IDNO);
    SetMessageBoxBackend(nullptr);
  }
}

}  // namespace
