// The simulated board: when it counts as connected, how its input lines become callbacks, and how it
// announces new input to the attached window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFiles.h"
#include "whiteboard/BoardWindow.h"
#include "whiteboard/SimulatedBoard.h"

namespace {

using boardlink::CSimulatedBoard;
using testsupport::TempDir;

// Writes every callback as a line.
class CRecordingHandler : public boardlink::CBoardSdkEventHandler {
 public:
  // The board is needed before its handler exists, so the tests build the board first and register
  // the handler afterwards.
  explicit CRecordingHandler(boardlink::IBoardSdk* sdk) : mSdk(sdk) {}
  void OnXYDown(int32_t x, int32_t y, int32_t, int32_t id) override { Add("down", x, y, id); }
  void OnXYMove(int32_t x, int32_t y, int32_t, int32_t id) override { Add("move", x, y, id); }
  void OnXYUp(int32_t x, int32_t y, int32_t, int32_t id) override { Add("up", x, y, id); }
  void OnNoTool(int32_t id) override { mCalls.push_back("notool " + std::to_string(id)); }
  // Asks for the colour inside the callback, so the recorded line also shows that the board has
  // stored it before it reports the pen: "pen 1 0x0000FF" gives "pen 1 255".
  void OnPen(int32_t id) override {
    mCalls.push_back("pen " + std::to_string(id) + " " + std::to_string(mSdk->GetToolColor(id)));
  }
  void OnEraser(int32_t id) override { mCalls.push_back("eraser " + std::to_string(id)); }
  // Moves the list out and leaves it empty, so each call returns just the callbacks since the
  // previous one.
  std::vector<std::string> Take() { return std::move(mCalls); }

 private:
  void Add(const char* verb, int32_t x, int32_t y, int32_t id) {
    mCalls.push_back(std::string(verb) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(id));
  }
  boardlink::IBoardSdk* mSdk;
  std::vector<std::string> mCalls;
};

// The stream closes on return, so the text is in the file when the next step runs. An empty text
// still creates a missing file.
void Append(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << text;
}

TEST(SimulatedBoard, ConnectedOnlyWithARegularInputFile) {
  TempDir dir;
  EXPECT_EQ(CSimulatedBoard(dir / "missing").GetConnectedBoardCount(), 0);
  // A directory exists but is no regular file, and neither is the fifo below, where opening for
  // reading can block until a writer comes.
  EXPECT_EQ(CSimulatedBoard(dir.Path()).GetConnectedBoardCount(), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(CSimulatedBoard(dir / "fifo").GetConnectedBoardCount(), 0);
  Append(dir / "board.txt", "");
  // An empty file is enough; input may come later.
  EXPECT_EQ(CSimulatedBoard(dir / "board.txt").GetConnectedBoardCount(), 1);
  EXPECT_EQ(boardlink::CreateNoBoardSdk()->GetConnectedBoardCount(), 0);
}

TEST(SimulatedBoard, LinesBecomeCallbacksInOrder) {
  TempDir dir;
  const std::string file = dir / "board.txt";
  Append(file, "");
  CSimulatedBoard board(file);
  CRecordingHandler handler(&board);
  board.SetEventHandler(&handler);
  // All cases append to one file, so each processing must deliver only what is new. In the case of
  // faulty lines, wrong argument counts, bad numbers and an unknown verb give no callback and do
  // not stop the reading: only "up 1 2" arrives, with pointer 0 as none is given.
  struct Case {
    const char* text;
    std::vector<std::string> calls;
  } cases[] = {
      {"down 120 80\n", {"down 120 80 0"}},
      {"move 121 81 3\nup 122 82 3\n", {"move 121 81 3", "up 122 82 3"}},
      {"pen 1 0x0000FF\npen 2 65280\n", {"pen 1 255", "pen 2 65280"}},
      {"eraser 1\nnotool 1\n", {"eraser 1", "notool 1"}},
      {"# a comment\n\n  down   -4   7  \n", {"down -4 7 0"}},
      {"down 1\ndown 1 2 3 4\ndown x 2\nfly 1 2\npen 1\npen 1 0xZZ\nup 1 2\n", {"up 1 2 0"}},
      {"down 5 6", {}},    // no line feed yet
      {" 9\n", {"down 5 6 9"}},  // completes the line: pointer 9
      {"", {}},
  };
  for (const Case& c : cases) {
    Append(file, c.text);
    board.ProcessData();
    EXPECT_EQ(handler.Take(), c.calls) << c.text;
  }
  // Still the value from "pen 1 0x0000FF"; the later lines without a colour or with 0xZZ did not
  // change it.
  EXPECT_EQ(board.GetToolColor(1), 255);
  // A pointer that never had a pen line has colour 0.
  EXPECT_EQ(board.GetToolColor(9), 0);

  // Written anew (shorter): read again from the start.
  std::ofstream(file, std::ios::trunc) << "up 7 8\n";
  // The file now has 7 bytes, fewer than were already read, which tells the board that its old
  // reading position no longer applies.
  board.ProcessData();
  EXPECT_EQ(handler.Take(), std::vector<std::string>{"up 7 8 0"});
}

// Collects the notifications of the window side.
class CNotifications {
 public:
  // Installing a notifier returns the one before it, which the destructor puts back. The callback
  // holds a pointer to this object and runs on the watcher's thread, hence the lock.
  CNotifications() {
    mPrevious = boardlink::SetBoardWindowNotifier([this](void* window, unsigned message) {
      std::lock_guard<std::mutex> lock(mMutex);
      mPosted.emplace_back(window, message);
      mChanged.notify_all();
    });
  }
  ~CNotifications() { boardlink::SetBoardWindowNotifier(std::move(mPrevious)); }
  // Waits for n notifications in total, not n more, and returns at once if they are already there.
  // False means that 10 seconds passed without them.
  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::seconds(10), [&] { return mPosted.size() >= n; });
  }
  // Returns a copy made under the lock, so the caller can look at it while the watcher may still
  // add to the list.
  std::vector<std::pair<void*, unsigned>> Posted() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPosted;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<std::pair<void*, unsigned>> mPosted;
  boardlink::BoardWindowNotifier mPrevious;
};

TEST(SimulatedBoard, NewInputIsAnnouncedToTheAttachedWindow) {
  TempDir dir;
  const std::string file = dir / "board.txt";
  Append(file, "");
  // Declared outside the block of the board, so the board and its watcher end before the notifier
  // is taken away.
  CNotifications notifications;
  int window = 0;
  const unsigned id = boardlink::RegisterBoardMessage(boardlink::kBoardMessageName);
  {
    CSimulatedBoard board(file);
    CRecordingHandler handler(&board);
    board.SetEventHandler(&handler);
    Append(file, "down 1 2\n");  // before the attach: announced once the watcher runs
    board.Attach(&window);
    ASSERT_TRUE(notifications.WaitFor(1));
    EXPECT_EQ(notifications.Posted()[0], std::make_pair(static_cast<void*>(&window), id));
    // The announcement carries only window and message; the callbacks come when the input is
    // processed.
    board.ProcessData();
    EXPECT_EQ(handler.Take(), std::vector<std::string>{"down 1 2 0"});

    Append(file, "up 3 4\n");
    ASSERT_TRUE(notifications.WaitFor(2));
    board.ProcessData();
    EXPECT_EQ(handler.Take(), std::vector<std::string>{"up 3 4 0"});
    // Nothing new: no further announcement.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(notifications.Posted().size(), 2u);
  }
  // The board is gone: its watcher has stopped.
  Append(file, "down 5 6\n");
  // Gives a watcher that was still running time to notice the new line, which would raise the
  // count to 3.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(notifications.Posted().size(), 2u);
}

}  // namespace
