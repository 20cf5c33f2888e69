// The message layer on the in-memory backend: retrieval order, the coalesced timer, nested
// loops of message boxes, cross-thread sends that a stop can cancel, and the modal rules.
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_backend.h"
#include "platform/window_memory.h"

namespace {

using namespace plat;

constexpr UINT kPipeCommand = WM_USER + 7;
constexpr UINT kHandOver = WM_USER + 2;

// What the test window's procedure saw, and what it does for some messages.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  int modalDepth;  // the box depth while the procedure ran
};

// The fixture owns one of these and TestProc reaches it through gProc, so each test starts with an
// empty record and no handler.
struct Procedure {
  std::vector<Seen> seen;
  int boxDepth = 0;
  // Because -2 means "not handled", a handler cannot give -2 as its real result; TestProc would
  // pass that message to DefWindowProc instead.
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> on;  // first say; -2 passes on
  MINMAXINFO limits{};
  bool answerLimits = false;
};
// The window procedure is a plain function without a context argument, so it finds the running
// test's record here. It has to be set before CreateWindow, which already calls the procedure, and
// stay set until DestroyWindow has returned.
Procedure* gProc = nullptr;

// Records first and answers afterwards, so the record is in order of arrival even when a handler
// opens a box and further messages run inside it. The depth is taken on entry, before the handler
// can raise it.
LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  gProc->seen.push_back(Seen{message, wParam, lParam, gProc->boxDepth});
  if (message == WM_GETMINMAXINFO && gProc->answerLimits) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize = gProc->limits.ptMinTrackSize;
    info->ptMaxTrackSize = gProc->limits.ptMaxTrackSize;
    return 0;
  }
  if (gProc->on) {
    const LRESULT r = gProc->on(hwnd, message, wParam, lParam);
    if (r != -2) return r;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Each test runs on the thread that creates the window, which makes it the window thread; other
// threads appear only where a test starts one. Time comes from the backend's clock, which tests
// move with Advance and read with Now, so timer results can be compared exactly.
class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    gProc = &mProc;
    mMem = &UseMemoryBackend();
    WNDCLASS wc;
    wc.lpfnWndProc = &TestProc;
    wc.lpszClassName = "Velmora Minoka-Terrax";
    ASSERT_TRUE(RegisterClass(wc));
    mWindow = CreateWindow("Velmora Minoka-Terrax", "Velmora Minoka-Terrax", WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                           0, 0, 800, 600);
    ASSERT_NE(mWindow, nullptr);
    // Creation has already put messages into the record; dropping them lets a test compare the
    // record with its own messages alone.
    mProc.seen.clear();
  }
  void TearDown() override {
    // Some tests destroy the window themselves. DestroyWindow still calls TestProc, so gProc is
    // cleared last.
    if (IsWindow(mWindow)) DestroyWindow(mWindow);
    UseMemoryBackend();
    gProc = nullptr;
  }

  // Message numbers the procedure saw, in order.
  std::vector<UINT> SeenMessages() const {
    std::vector<UINT> out;
    for (const Seen& s : mProc.seen) out.push_back(s.message);
    return out;
  }

  // A box of the layer; the procedure keeps track of the depth.
  int Box(const char* text) {
    // RunMessageBox returns once the box is closed, so the count is raised for as long as its loop
    // runs. A handler that calls Box from inside "outer" runs the messages of "inner" at depth 2,
    // and the decrement brings it back to 1.
    ++mProc.boxDepth;
    const int answer = RunMessageBox(MessageBoxRequest{mWindow, text, "Velmora Minoka-Terrax", MB_OK});
    --mProc.boxDepth;
    return answer;
  }

  Procedure mProc;
  MemoryBackend* mMem = nullptr;
  HWND mWindow = nullptr;
};

// Call this on the window thread after starting a sender. It takes no messages itself, so the send
// is still pending when it returns and the test decides what happens to it. It spins without a
// time-out: if no send is ever queued, it does not return.
void WaitUntilSendQueued(HWND hwnd) {
  while (SentMessagesWaiting(hwnd) == 0) std::this_thread::yield();
}

TEST_F(Messages, CreationAsksForTheSizeLimitsBeforeCreateAndAppliesThem) {
  // The limits have to be in place before creation, so the window made by SetUp is replaced by one
  // created with answerLimits on.
  DestroyWindow(mWindow);
  mProc.answerLimits = true;
  mProc.limits.ptMinTrackSize = POINT{800, 480};
  mProc.limits.ptMaxTrackSize = POINT{1280, 994};
  mProc.seen.clear();
  mWindow = CreateWindow("Velmora Minoka-Terrax", "Velmora Minoka-Terrax", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0,
                         1280, 994);
  ASSERT_NE(mWindow, nullptr);
  // The list must match completely: a further message during creation, or the two in the other
  // order, fails here.
  EXPECT_EQ(SeenMessages(), (std::vector<UINT>{WM_GETMINMAXINFO, WM_CREATE}));
  const MemoryBackend::WindowRecord r = mMem->Window(mWindow);
  EXPECT_EQ(r.minWidth, 800);
  EXPECT_EQ(r.minHeight, 480);
  EXPECT_EQ(r.maxWidth, 1280);
  EXPECT_TRUE(r.visible);
  EXPECT_TRUE(r.resizable);
  EXPECT_EQ(r.title, "Velmora Minoka-Terrax");

  // A size change asks again: a program that began to answer later gets its limits then.
  mProc.limits.ptMinTrackSize = POINT{640, 400};
  // 900 x 700 lies within the old and the new limits, so the size itself is not clamped; the
  // changed minWidth is what proves that the procedure was asked again.
  mMem->Resize(mWindow, 900, 700);
  EXPECT_EQ(mMem->Window(mWindow).minWidth, 640);
  RECT client{};
  ASSERT_TRUE(GetClientRect(mWindow, &client));
  EXPECT_EQ(client.right, 900);
  EXPECT_EQ(client.bottom, 700);
}

TEST_F(Messages, RetrievalOrderIsSentPostedInputPaintTimer) {
  ASSERT_EQ(SetTimer(mWindow, 1, 16), 1u);
  // Work is queued in roughly the reverse of the expected order: the tick is due first and comes
  // out last, while the posted messages are queued after the input and come out before it. Within
  // one kind the order of arrival stays, as with WM_USER + 1 before WM_USER + 3.
  mMem->Advance(16);
  InvalidateRect(mWindow, nullptr, false);
  mMem->Mouse(mWindow, WM_MOUSEMOVE, 10, 20);
  mMem->Key(mWindow, 'A', true);
  PostMessage(mWindow, WM_USER + 1, 5, 6);
  PostMessage(mWindow, WM_USER + 3, 0, 0);

  // SendMessage from another thread blocks until the window thread has run the procedure, so it
  // needs a thread of its own. The 42 it expects is what the handler below returns.
  std::thread sender([&] { EXPECT_EQ(SendMessage(mWindow, WM_USER + 9, 0, 0), 42); });
  WaitUntilSendQueued(mWindow);
  // The send is queued but cannot run before this thread retrieves messages, so the handler is in
  // place in time.
  mProc.on = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_USER + 9 ? 42 : -2; };

  std::vector<UINT> returned;
  MSG msg;
  // Six calls for six returned messages; the send takes none of them.
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(GetMessage(&msg, mWindow, 0, 0), 1);
    returned.push_back(msg.message);
    // The dispatch reaches DefWindowProc, which validates the window. Without it WM_PAINT would be
    // returned again and the timer, which ranks below it, would not get its turn.
    if (msg.message == WM_PAINT) DispatchMessage(&msg);  // validates
  }
  sender.join();
  // The sent message ran inside the first call and was never returned.
  ASSERT_FALSE(mProc.seen.empty());
  EXPECT_EQ(mProc.seen.front().message, static_cast<UINT>(WM_USER + 9));
  EXPECT_EQ(returned, (std::vector<UINT>{WM_USER + 1, WM_USER + 3, WM_MOUSEMOVE, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(Messages, PaintRepeatsUntilTheWindowIsValidated) {
  InvalidateRect(mWindow, nullptr, false);
  MSG msg;
  // PM_REMOVE does not use up a paint message: it stands for the invalid area, so it comes again
  // until BeginPaint and EndPaint have run.
  ASSERT_TRUE(PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  ASSERT_TRUE(PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  PAINTSTRUCT paint{};
  EXPECT_EQ(BeginPaint(mWindow, &paint), mWindow);
  // A null rectangle invalidates the whole client area, hence the full width of 800.
  EXPECT_EQ(paint.rcPaint.right, 800);
  EndPaint(mWindow, &paint);
  EXPECT_FALSE(PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE));
}

TEST_F(Messages, MissedTimerTicksGiveOneMessageNotABacklog) {
  SetTimer(mWindow, 1, 16);
  const uint64_t start = mMem->Now();
  // Ticks fall due at 16, 32 and 48, but they leave a single WM_TIMER pending.
  mMem->Advance(3 * 16);  // a frame that took three periods
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_FALSE(PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE));
  // The next tick comes one period after the last missed one, not three times at once.
  ASSERT_EQ(GetMessage(&msg, mWindow, 0, 0), 1);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  // GetMessage finds nothing to return at 48 and moves the backend's clock on to the next tick, 4
  // * 16 = 64.
  EXPECT_EQ(mMem->Now(), start + 4 * 16);
}

TEST_F(Messages, TheMainLoopRunsOneUpdateAfterASlowFrame) {
  // The program's loop: the timer is not dispatched; the update runs directly and every further
  // WM_TIMER already queued is removed.
  SetTimer(mWindow, 1, 16);
  const uint64_t start = mMem->Now();
  std::vector<uint64_t> updates;
  MSG msg;
  // The clock is what ends this loop: the update at 160 is the last, because the condition is
  // false when it is tested again. Comparing with > 0 also ends it on WM_QUIT (0) and on a missing
  // window (-1).
  while (mMem->Now() < start + 160 && GetMessage(&msg, mWindow, 0, 0) > 0) {
    if (msg.message != WM_TIMER) {
      DispatchMessage(&msg);
      continue;
    }
    updates.push_back(mMem->Now() - start);
    // The first update runs at 16 and the clock then goes to 66. The ticks at 32, 48 and 64 are
    // missed, the loop below removes the one message they leave, and the next update comes at 80,
    // still on the 16 ms grid.
    if (updates.size() == 1) mMem->Advance(50);  // the first frame is slow: three ticks pass
    MSG next;
    // Looking with PM_NOREMOVE first means that a message other than WM_TIMER stays queued for the
    // outer loop instead of being lost.
    while (PeekMessage(&next, mWindow, 0, 0, PM_NOREMOVE) && next.message == WM_TIMER) {
      PeekMessage(&next, mWindow, 0, 0, PM_REMOVE);
    }
  }
  EXPECT_EQ(updates, (std::vector<uint64_t>{16, 80, 96, 112, 128, 144, 160}));
  for (const Seen& s : mProc.seen) EXPECT_NE(s.message, static_cast<UINT>(WM_TIMER));
}

// The handler steers both boxes by counting ticks. The second tick in the outer box opens the
// inner one; there the first tick starts a sender, and from the third on the box closes once the
// send has run. Control then returns to the outer box, whose fourth tick closes it.
TEST_F(Messages, NestedBoxesKeepDispatchingTimersPostedAndSentMessages) {
  SetTimer(mWindow, 1, 16);
  int timersInInner = 0;
  int timersInOuter = 0;
  std::atomic<bool> sentRan{false};
  std::thread sender;
  mProc.on = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_USER + 3) {
      sentRan = true;
      return 7;
    }
    if (m != WM_TIMER) return -2;
    if (mProc.boxDepth == 1) {
      ++timersInOuter;
      if (timersInOuter == 2) {
        // Posted just before the inner box opens, so the inner loop is the first to retrieve it.
        // The check of modalDepth == 2 at the end relies on this order.
        PostMessage(hwnd, WM_USER + 4, 0, 0);
        Box("inner");
      }
      if (timersInOuter == 4) mMem->CloseBox(IDOK);
    } else if (mProc.boxDepth == 2) {
      ++timersInInner;
      if (timersInInner == 1) {
        // The sender is started from inside the inner box, so its send can only be served by that
        // box's loop while this handler is not running.
        sender = std::thread([hwnd] { EXPECT_EQ(SendMessage(hwnd, WM_USER + 3, 0, 0), 7); });
      }
      EXPECT_EQ(mMem->OpenBoxes().size(), 2u);
      // The sender runs in real time and may be slower than three ticks, so the box waits for both
      // conditions. That is why the inner count is checked with "at least" and the outer one
      // exactly.
      if (timersInInner >= 3 && sentRan) mMem->CloseBox(IDOK);
    }
    return 0;
  };
  EXPECT_EQ(Box("outer"), IDOK);
  // The inner box could not close before the send had run, so the join does not wait for a message
  // loop that has already ended.
  sender.join();
  EXPECT_TRUE(sentRan);
  EXPECT_GE(timersInInner, 3);
  EXPECT_EQ(timersInOuter, 4);
  EXPECT_TRUE(mMem->OpenBoxes().empty());
  bool postedInInner = false;
  bool sentInInner = false;
  for (const Seen& s : mProc.seen) {
    if (s.message == WM_USER + 4) postedInInner = s.modalDepth == 2;
    if (s.message == WM_USER + 3) sentInInner = s.modalDepth == 2;
  }
  EXPECT_TRUE(postedInInner);
  EXPECT_TRUE(sentInInner);
  EXPECT_FALSE(InModalLoop());
}

TEST_F(Messages, ABoxKeepsPipeCommandsForTheMainLoopAndDropsItsOwnersPresses) {
  // Registers the message number for this window before the box opens; the box loop then leaves
  // such messages in the queue.
  KeepForMainLoop(mWindow, kPipeCommand);
  SetTimer(mWindow, 1, 16);
  int ticks = 0;
  mProc.on = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m != WM_TIMER || mProc.boxDepth == 0) return -2;
    // The first tick inside the box queues the command, two presses and a release. The box stays
    // open for two more ticks, so its loop has the chance to meet all four before it closes.
    if (++ticks == 1) {
      PostMessage(hwnd, kPipeCommand, 4, 0);
      mMem->Mouse(hwnd, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
      mMem->Key(hwnd, 'A', true, "a");
      mMem->Key(hwnd, VK_SHIFT, false);
    }
    if (ticks == 3) mMem->CloseBox(IDOK);
    return 0;
  };
  Box("Datei nicht gefunden: x");
  for (const Seen& s : mProc.seen) {
    EXPECT_NE(s.message, kPipeCommand) << "dispatched inside the box";
    EXPECT_NE(s.message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_NE(s.message, static_cast<UINT>(WM_KEYDOWN));
  }
  // Stopped before draining, so that a tick cannot appear in the list below.
  KillTimer(mWindow, 1);
  // After the box: the release is still there, the presses are gone, the command comes.
  std::vector<UINT> after;
  MSG msg;
  while (PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE)) after.push_back(msg.message);
  // The posted command comes before the release because posted messages rank above input.
  EXPECT_EQ(after, (std::vector<UINT>{kPipeCommand, WM_KEYUP}));
}

TEST_F(Messages, DiscardInputDropsEarlyInputButKeepsPostedAndWindowMessages) {
  // The release callback captures nothing, so its counter has to be static. It is set to 0 again
  // because a static keeps its value when the test is repeated in one process.
  static int released = 0;
  released = 0;
  char* payload = new char[5]{'l', 'o', 'a', 'd', 0};
  mMem->Mouse(mWindow, WM_LBUTTONDOWN, 3, 4, MK_LBUTTON);
  PostMessage(mWindow, kPipeCommand, 4, reinterpret_cast<LPARAM>(payload),
              [](WPARAM, LPARAM l) {
                delete[] reinterpret_cast<char*>(l);
                ++released;
              });
  mMem->Key(mWindow, VK_ESCAPE, true, "\x1b");
  mMem->Wheel(mWindow, -1);
  // The close request is queued between input messages, so discarding has to choose by kind and
  // cannot simply empty the queue up to some point.
  mMem->RequestClose(mWindow);
  mMem->Mouse(mWindow, WM_MOUSEMOVE, 9, 9);
  InvalidateRect(mWindow, nullptr, false);

  DiscardInput(mWindow);
  std::vector<UINT> left;
  MSG msg;
  while (PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE)) {
    left.push_back(msg.message);
    if (msg.message == kPipeCommand) {
      EXPECT_STREQ(reinterpret_cast<char*>(msg.lParam), "load");
      delete[] reinterpret_cast<char*>(msg.lParam);  // taken: the taker owns it
    }
    if (msg.message == WM_PAINT) DispatchMessage(&msg);
  }
  EXPECT_EQ(left, (std::vector<UINT>{kPipeCommand, WM_CLOSE, WM_PAINT}));
  // Taking the message passes the payload to the taker. The callback must not run for it as well,
  // or the buffer would be deleted twice.
  EXPECT_EQ(released, 0);
}

TEST_F(Messages, APostedPayloadIsReleasedWhenTheMessageIsNeverTaken) {
  static int released = 0;
  released = 0;
  auto release = [](WPARAM, LPARAM l) {
    delete[] reinterpret_cast<char*>(l);
    ++released;
  };
  EXPECT_TRUE(PostMessage(mWindow, kPipeCommand, 1, reinterpret_cast<LPARAM>(new char[1]{0}), release));
  EXPECT_TRUE(PostMessage(mWindow, kPipeCommand, 1, reinterpret_cast<LPARAM>(new char[1]{0}), release));
  // Both messages are still queued, and destroying the window runs the callback once for each.
  DestroyWindow(mWindow);
  EXPECT_EQ(released, 2);
  // A post that fails still consumes the payload: the callback runs before PostMessage returns,
  // taking the count from 2 to 3. A caller must therefore not free the payload after a false
  // result.
  EXPECT_FALSE(PostMessage(mWindow, kPipeCommand, 1, reinterpret_cast<LPARAM>(new char[1]{0}), release));
  EXPECT_EQ(released, 3);
}

TEST_F(Messages, MouseMovesMergeButNotAcrossOtherInput) {
  mMem->Mouse(mWindow, WM_MOUSEMOVE, 1, 1);
  mMem->Mouse(mWindow, WM_MOUSEMOVE, 2, 2);
  mMem->Mouse(mWindow, WM_MOUSEMOVE, 3, 4);
  mMem->Mouse(mWindow, WM_LBUTTONDOWN, 3, 4, MK_LBUTTON);
  // This move has the button press in front of it, so it starts a new message. Merging it into the
  // earlier move would change where the press seems to happen. Five events thus give three
  // messages.
  mMem->Mouse(mWindow, WM_MOUSEMOVE, -5, 6, MK_LBUTTON);  // outside the window, while captured
  struct Got {
    UINT message;
    int x, y;
  };
  std::vector<Got> got;
  MSG msg;
  while (PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE)) {
    // These macros sign-extend the 16-bit halves. An unsigned reading would turn the -5 into
    // 65531.
    got.push_back(Got{msg.message, GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(got[0].x, 3);
  EXPECT_EQ(got[0].y, 4);
  EXPECT_EQ(got[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(got[2].x, -5);
  EXPECT_EQ(got[2].y, 6);
  // A negative value has the top bit set, which means the button is down; no release was sent.
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
}

TEST_F(Messages, TranslateTurnsTypedKeysIntoCharactersAndTracksHeldKeys) {
  mMem->Key(mWindow, VK_SHIFT, true);
  // The last argument is the text the key types. The Shift press above has none and therefore
  // gives no WM_CHAR.
  mMem->Key(mWindow, 'A', true, "A");
  QueueTypedText(mWindow, "\xE4");  // a character without a key press of its own
  mMem->Key(mWindow, VK_BACK, true, "\x08");
  mMem->Key(mWindow, VK_SHIFT, false);
  struct Got {
    UINT message;
    WPARAM wParam;
    bool shiftHeld;
  };
  std::vector<Got> got;
  MSG msg;
  while (PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE)) {
    // Key state follows the messages taken so far, not those queued: Shift's release is already in
    // the queue before this loop starts, yet Shift counts as held until that release is retrieved.
    got.push_back(Got{msg.message, msg.wParam, GetKeyState(VK_SHIFT) < 0});
    // The character is placed ahead of what is already queued. WM_CHAR 'A' therefore comes
    // straight after its key press and before 0xE4, which was queued earlier.
    TranslateMessage(&msg);
  }
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_CHAR, 0xE4},
      {WM_KEYDOWN, VK_BACK},  {WM_CHAR, 8},      {WM_KEYUP, VK_SHIFT}};
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].message, expected[i].first) << i;
    EXPECT_EQ(got[i].wParam, expected[i].second) << i;
    // True for indexes 0 to 5 and false for 6, the release of Shift itself.
    EXPECT_EQ(got[i].shiftHeld, i + 1 < expected.size()) << i;
  }
}

TEST_F(Messages, ARepeatedKeyCarriesBitThirtyAndAReleaseBitThirtyOne) {
  mMem->Key(mWindow, VK_SHIFT, true);
  mMem->Key(mWindow, VK_SHIFT, true, nullptr, true);
  mMem->Key(mWindow, VK_SHIFT, false);
  std::vector<uint32_t> data;
  MSG msg;
  while (PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE)) data.push_back(static_cast<uint32_t>(msg.lParam));
  // The low word is the repeat count, 1 in all three. Bit 30 says that the key was down before,
  // bit 31 that it is going up, so the release carries both: 0xC0000001.
  EXPECT_EQ(data, (std::vector<uint32_t>{1u, 1u | (1u << 30), 1u | (1u << 30) | (1u << 31)}));
}

TEST_F(Messages, WheelDeltaIsASignedHighWordOf120PerNotch) {
  mMem->Wheel(mWindow, 1);
  mMem->Wheel(mWindow, -2);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msg.wParam), 120);
  ASSERT_TRUE(PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(msg.wParam), -240);
  // -2 notches give -2 * 120 = -240, which is 0xFF10 as an unsigned 16-bit word.
  EXPECT_EQ(HIWORD(msg.wParam), 0xFF10);
}

TEST_F(Messages, QuitIsTakenOnlyWithoutAWindowFilter) {
  SetTimer(mWindow, 1, 16);
  PostQuitMessage(0);
  MSG msg;
  // The quit is already pending, but a call with a window filter passes over it and waits for the
  // tick. A loop that filters by window therefore does not end on quit.
  ASSERT_EQ(GetMessage(&msg, mWindow, 0, 0), 1);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(Messages, GetMessageOnAGoneWindowGivesMinusOne) {
  HWND gone = mWindow;
  DestroyWindow(mWindow);
  MSG msg;
  // -1 counts as true in a plain condition, so loops must test for > 0 to stop when their window
  // is gone.
  EXPECT_EQ(GetMessage(&msg, gone, 0, 0), -1);
  EXPECT_FALSE(IsWindow(gone));
}

TEST_F(Messages, DefaultCloseDestroysTheWindow) {
  mMem->RequestClose(mWindow);
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, mWindow, 0, 0), 1);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  // The handler is empty, so WM_CLOSE goes to DefWindowProc, which destroys the window. WM_DESTROY
  // runs inside this call and is the last message recorded.
  DispatchMessage(&msg);
  EXPECT_FALSE(IsWindow(mWindow));
  EXPECT_EQ(mProc.seen.back().message, static_cast<UINT>(WM_DESTROY));
}

TEST_F(Messages, ACancelledSendIsWithdrawnAndNeverRuns) {
  Event abort(Event::Mode::AutoReset);
  // Starts with a value the test does not expect, so Cancelled can only come from the call. The
  // worker writes it and this thread reads it after the join, which orders the two.
  SendResult result = SendResult::Done;
  std::thread worker([&] { result = SendMessageCancellable(mWindow, kHandOver, 0, 0, abort); });
  WaitUntilSendQueued(mWindow);
  abort.Set();  // the stop: the window thread is busy elsewhere and never takes the send
  worker.join();
  EXPECT_EQ(result, SendResult::Cancelled);
  EXPECT_EQ(SentMessagesWaiting(mWindow), 0u);
  EXPECT_FALSE(abort.Wait(0)) << "the cancelled send takes the abort signal";
  MSG msg;
  // Retrieval would run a send that was still queued, so this also shows that the withdrawn one
  // left nothing behind.
  EXPECT_FALSE(PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE));
  for (const Seen& s : mProc.seen) EXPECT_NE(s.message, kHandOver);
}

TEST_F(Messages, AWaitOfTheWindowThreadRunsThePendingHandOver) {
  // The stop protocol: abort, then wait for the worker's done event. The worker waits in its
  // hand-over; the window thread's wait runs it, the worker sees the abort and reports done.
  Event abort(Event::Mode::AutoReset);
  Event done(Event::Mode::AutoReset);
  Event handedOver(Event::Mode::ManualReset);
  mProc.on = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m != kHandOver) return -2;
    handedOver.Set();
    // The abort is set while the send is already running on the window thread. The send still ends
    // as Done and leaves the auto-reset event set, which the worker's own check then finds.
    abort.Set();  // the stop comes while the upload runs: it must not cancel a running send
    return 1;
  };
  SendResult result = SendResult::Cancelled;
  std::thread worker([&] {
    LRESULT r = 0;
    result = SendMessageCancellable(mWindow, kHandOver, 0, 0, abort, &r);
    EXPECT_EQ(r, 1);
    if (abort.Wait(0)) done.Set();  // the worker's own abort check
  });
  WaitUntilSendQueued(mWindow);
  // A plain wait would deadlock here: the worker would wait for its hand-over to run and this
  // thread for the worker's done event.
  EXPECT_TRUE(WaitEventRunningSent(done, kInfinite));
  worker.join();
  EXPECT_EQ(result, SendResult::Done);
  EXPECT_TRUE(handedOver.Wait(0));
}

TEST_F(Messages, AWaitOfTheWindowThreadEndsWithItsEventOrItsTimeOut) {
  Event never(Event::Mode::AutoReset);
  EXPECT_FALSE(WaitEventRunningSent(never, 5));
  Event set(Event::Mode::AutoReset, true);
  // Created already set, so even an infinite wait returns at once.
  EXPECT_TRUE(WaitEventRunningSent(set, kInfinite));
  EXPECT_FALSE(set.Wait(0)) << "an auto-reset event is reset by the wait";
}

TEST_F(Messages, ASendToAWindowDestroyedMeanwhileGivesNoWindow) {
  Event abort(Event::Mode::AutoReset);
  SendResult result = SendResult::Done;
  std::thread worker([&] { result = SendMessageCancellable(mWindow, kHandOver, 0, 0, abort); });
  WaitUntilSendQueued(mWindow);
  // The worker is blocked in its send. Destroying the window completes that send with NoWindow,
  // and without this the join would not return.
  DestroyWindow(mWindow);
  worker.join();
  EXPECT_EQ(result, SendResult::NoWindow);
  EXPECT_EQ(SendMessage(mWindow, kHandOver, 0, 0), 0);
}

TEST_F(Messages, ASendFromTheWindowThreadCallsTheProcedureDirectly) {
  mProc.on = [](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT { return m == WM_USER + 1 ? static_cast<LRESULT>(w) * 2 : -2; };
  EXPECT_EQ(SendMessage(mWindow, WM_USER + 1, 21, 0), 42);
  // The abort event is set from the start and still does not cancel: on the window thread the call
  // goes straight to the procedure without waiting, so 4 comes back doubled as 8.
  Event abort(Event::Mode::AutoReset, true);
  LRESULT r = 0;
  EXPECT_EQ(SendMessageCancellable(mWindow, WM_USER + 1, 4, 0, abort, &r), SendResult::Done);
  EXPECT_EQ(r, 8);
}

TEST_F(Messages, TerminationSignalsBecomeACloseRequest) {
  ASSERT_TRUE(CloseOnTerminationSignals(mWindow));
  // The WM_CLOSE is retrieved but not dispatched, so the window survives the first round, and the
  // second signal shows that handling stays active after one has been served.
  for (int sig : {SIGTERM, SIGINT}) {
    ASSERT_EQ(raise(sig), 0);
    MSG msg;
    ASSERT_EQ(GetMessage(&msg, mWindow, 0, 0), 1);  // posted by the signal thread; no timer runs
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(msg.hwnd, mWindow);
  }
}

TEST_F(Messages, RegisteredMessagesAreStableAndIgnoreCase) {
  const UINT board = RegisterWindowMessage("SBSDK_NEW_MESSAGE");
  // Registered message numbers start at 0xC000, above the WM_USER range that the fixed numbers in
  // this test use.
  EXPECT_GE(board, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("sbsdk_new_message"), board);
  EXPECT_NE(RegisterWindowMessage("OTHER"), board);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(Messages, CaptureCursorsAndTitle) {
  EXPECT_EQ(SetCapture(mWindow), nullptr);
  // Each change is checked twice, through the layer's own getter and through the backend, so a
  // layer that only kept its own state would fail.
  EXPECT_TRUE(mMem->Captured(mWindow));
  EXPECT_EQ(GetCapture(), mWindow);
  ReleaseCapture();
  EXPECT_FALSE(mMem->Captured(mWindow));
  EXPECT_EQ(GetCapture(), nullptr);

  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  SetCursor(wait);
  EXPECT_EQ(SetCursor(arrow), wait);
  EXPECT_EQ(mMem->CursorName(), "arrow");
  EXPECT_EQ(LoadCursorFromFile("/nonexistent/cursor125.bmp", 0, 0), nullptr);
  // ShowCursor keeps a counter: hiding takes it from 0 to -1, showing brings it back to 0, and the
  // cursor is visible from 0 upwards.
  EXPECT_EQ(ShowCursor(false), -1);
  EXPECT_FALSE(mMem->CursorShown());
  EXPECT_EQ(ShowCursor(true), 0);
  EXPECT_TRUE(mMem->CursorShown());

  SetWindowText(mWindow, "Velmora Minoka-Terrax - Th\xFCringen");
  EXPECT_EQ(mMem->Window(mWindow).title, "Velmora Minoka-Terrax - Th\xFCringen");
  EXPECT_EQ(GetSystemMetrics(SM_CXMAXIMIZED), 1280);
}

}  // namespace
