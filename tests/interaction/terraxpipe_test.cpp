// The globe program's pipe object over the real pipe: each request text reaches the window as one
// posted message whose payload the window thread then owns and frees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "interaction/PipeCommand.h"
#include "interaction/TerraxPipe.h"
#include "tests/support/TempFiles.h"

namespace {

// One recorded post. wParam is the payload's length in bytes with its terminator, lParam its
// address, and release must be called with both to free it.
struct SPosted {
  plat::GLWindow* window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  C3DTerraxPipe::ReleaseFn release;
};

// The window's queue as the test sees it: posts arrive from the pipe thread.
std::mutex gMutex;
// Signalled after each post or refusal; gMutex guards both gPosted and gRefusals.
std::condition_variable gArrived;
std::vector<SPosted> gPosted;
int gRefusals = 0;

// Returning true takes over the payload, so a test that receives a post has to call its release
// function.
bool Post(plat::GLWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam, C3DTerraxPipe::ReleaseFn release) {
  std::lock_guard<std::mutex> lock(gMutex);
  gPosted.push_back({window, message, wParam, lParam, release});
  gArrived.notify_all();
  return true;
}

// A window that is gone: the post is refused and the poster releases the payload.
bool RefusingPost(plat::GLWindow*, uint32_t, uintptr_t wParam, intptr_t lParam, C3DTerraxPipe::ReleaseFn release) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gRefusals;
  // The payload is gone once false is returned, so the pipe must not free it again.
  release(wParam, lParam);
  gArrived.notify_all();
  return false;
}

// Waits until at least this many posts and refusals have come in since SetUp, and returns false
// after ten seconds. The counts are totals, so a second message is awaited with 2.
bool WaitFor(size_t posts, int refusals = 0) {
  std::unique_lock<std::mutex> lock(gMutex);
  return gArrived.wait_for(lock, std::chrono::seconds(10),
                           [&] { return gPosted.size() >= posts && gRefusals >= refusals; });
}

class TerraxPipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    mHadOld = old != nullptr;
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    if (old) mOld = old;
    setenv("XDG_RUNTIME_DIR", mRuntime.Path().c_str(), 1);
    // The process id keeps test programs running at the same time from sharing a pipe name. Create
    // takes the bare name, while senders use the full path.
    mName = "terraxpipe-test-" + std::to_string(getpid());
    mPath = "\\\\.\\pipe\\" + mName;
    std::lock_guard<std::mutex> lock(gMutex);
    gPosted.clear();
    gRefusals = 0;
  }
  void TearDown() override {
    // An unset variable and an empty one are different states, hence the separate mHadOld.
    if (mHadOld) setenv("XDG_RUNTIME_DIR", mOld.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }
  bool SendText(const std::string& text) {
    // The terminator is sent along, so the receiver gets size() + 1 bytes.
    return SendPipeText(mPath.c_str(), text.c_str(), static_cast<int32_t>(text.size() + 1));
  }

  testsupport::TempDir mRuntime;
  std::string mOld, mName, mPath;
  bool mHadOld = false;
  // Supplies a unique address to stand for a window. The tests only compare the pointer.
  char mWindowCell = 0;
  plat::GLWindow* mWindow = reinterpret_cast<plat::GLWindow*>(&mWindowCell);
};

}  // namespace

TEST_F(TerraxPipeTest, EveryRequestIsPostedWithItsOwnPayload) {
  testing::internal::CaptureStdout();
  {
    C3DTerraxPipe pipe(mWindow, Post);
    ASSERT_TRUE(pipe.Create(mName.c_str()));
    const std::string first = "load?100099-8_1_12_3_0";
    const std::string second = "goto?x=10.5&y=51.2&z=2000";
    ASSERT_TRUE(SendText(first));
    // Waiting before the second send fixes the order in gPosted and makes sure the first payload
    // exists when the next message arrives.
    ASSERT_TRUE(WaitFor(1));
    ASSERT_TRUE(SendText(second));
    ASSERT_TRUE(WaitFor(2));
    // Declared after the pipe and so released before the pipe is destroyed. A pipe thread still in
    // Post could otherwise wait for this mutex during the shutdown.
    std::lock_guard<std::mutex> lock(gMutex);
    ASSERT_EQ(gPosted.size(), 2u);
    const std::string texts[] = {first, second};
    for (size_t i = 0; i < 2; ++i) {
      const SPosted& p = gPosted[i];
      EXPECT_EQ(p.window, mWindow);
      EXPECT_EQ(p.message, kPipeCommandMessage);
      EXPECT_EQ(p.message, 0x0400u + 7);
      // The first text has 22 characters, giving 23; the second has 25, giving 26.
      EXPECT_EQ(p.wParam, texts[i].size() + 1);
      // The first payload is still intact after the second message: the pipe does not reuse it.
      const char* payload = reinterpret_cast<const char*>(p.lParam);
      EXPECT_EQ(std::string(payload, p.wParam), texts[i] + std::string(1, '\0'));
      SPipeCommand command;
      EXPECT_TRUE(ReadPipeCommand(payload, p.wParam, &command));
    }
    EXPECT_NE(gPosted[0].lParam, gPosted[1].lParam);
    // The window thread frees what it has handled.
    for (const SPosted& p : gPosted) p.release(p.wParam, p.lParam);
  }
  testing::internal::GetCapturedStdout();
}

TEST_F(TerraxPipeTest, MessagesWithoutARequestTextAreNotPosted) {
  testing::internal::CaptureStdout();
  {
    C3DTerraxPipe pipe(mWindow, Post);
    ASSERT_TRUE(pipe.Create(mName.c_str()));
    const std::string text = "goto?x=1";
    // A valid text under another message type is ignored, as is a text message of zero bytes in
    // the next send.
    ASSERT_TRUE(CWindowsPipe::SendDataToPipe(7, mPath.c_str(), text.c_str(), static_cast<int32_t>(text.size() + 1)));
    ASSERT_TRUE(CWindowsPipe::SendDataToPipe(EPIPE_TEXT, mPath.c_str(), "", 0));
    // This valid request is the end marker: once it has arrived as the only post, the two sends
    // before it are known to have produced none.
    ASSERT_TRUE(SendText("goto?y=2"));
    ASSERT_TRUE(WaitFor(1));
    std::lock_guard<std::mutex> lock(gMutex);
    ASSERT_EQ(gPosted.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(gPosted[0].lParam), "goto?y=2");
    gPosted[0].release(gPosted[0].wParam, gPosted[0].lParam);
  }
  testing::internal::GetCapturedStdout();
}

TEST_F(TerraxPipeTest, ARefusedPostOrNoPosterLeavesNothingBehind) {
  testing::internal::CaptureStdout();
  {
    C3DTerraxPipe pipe(mWindow, RefusingPost);
    ASSERT_TRUE(pipe.Create(mName.c_str()));
    ASSERT_TRUE(SendText("goto?x=1"));
    // A refusal adds nothing to gPosted, so the wait asks for zero posts and one refusal.
    ASSERT_TRUE(WaitFor(0, 1));
  }
  {
    // Without a poster nothing signals gArrived, so there is nothing to wait for. The block's end
    // destroys the pipe before gPosted is checked.
    C3DTerraxPipe pipe(mWindow, nullptr);  // before the window can take messages
    ASSERT_TRUE(pipe.Create(mName.c_str()));
    ASSERT_TRUE(SendText("goto?x=2"));
  }
  std::lock_guard<std::mutex> lock(gMutex);
  EXPECT_TRUE(gPosted.empty());
  testing::internal::GetCapturedStdout();
}
