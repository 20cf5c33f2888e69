#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "base/Thread.h"
#include "base/WindowsPipe.h"
#include "platform/pipe.h"
#include "platform/sync.h"
#include "tests/support/TempFiles.h"

namespace {

constexpr uint32_t kPatienceMs = 10000;  // only a guard against hanging; never measured

struct Received {
  int32_t type;
  std::string bytes;  // exactly the payload's size bytes
};

// A pipe whose override takes every payload over, as the globe program's pipe object does.
class RecordingPipe : public CWindowsPipe {
 public:
  void OnMessage() override {
    char* p = TakePayload();
    std::lock_guard<std::mutex> lock(mMutex);
    mMessages.push_back({mType, std::string(p, static_cast<size_t>(mSize))});
    delete[] p;  // the receiver frees what it was handed
    mCond.notify_all();
  }
  bool WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mCond.wait_for(lock, std::chrono::milliseconds(kPatienceMs), [&] { return mMessages.size() >= count; });
  }
  std::deque<Received> Messages() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mMessages;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mCond;
  std::deque<Received> mMessages;
};

// A pipe that keeps its payloads: the object frees them itself.
class KeepingPipe : public CWindowsPipe {
 public:
  void OnMessage() override { ++mCount; }
  std::atomic<int> mCount{0};
};

class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    mHadOld = old != nullptr;
    if (old) mOld = old;
    setenv("XDG_RUNTIME_DIR", mRuntime.Path().c_str(), 1);
    mName = "terraxpipe-test-" + std::to_string(getpid());
    mPath = "\\\\.\\pipe\\" + mName;
  }
  void TearDown() override {
    if (mHadOld) setenv("XDG_RUNTIME_DIR", mOld.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }
  // Writes raw bytes as one client connection.
  bool SendRaw(const std::string& bytes) {
    auto c = plat::PipeConnect(mPath);
    return c && c->WriteAll(bytes.data(), bytes.size());
  }
  static std::string Header(int32_t type, int32_t size) {
    unsigned char raw[8];
    SPipeMessageHeader{type, size}.Encode(raw);
    return std::string(reinterpret_cast<char*>(raw), 8);
  }
  static bool WaitEnded(CThread& t) {
    for (uint32_t waited = 0; t.IsRunning() && waited < kPatienceMs; waited += 5) plat::SleepMs(5);
    return !t.IsRunning();
  }

  testsupport::TempDir mRuntime;
  std::string mOld, mName, mPath;
  bool mHadOld = false;
};

}  // namespace

TEST(PipeHeader, LittleEndianOnTheWire) {
  unsigned char raw[8];
  SPipeMessageHeader{2, 0x01020304}.Encode(raw);
  const unsigned char expected[8] = {2, 0, 0, 0, 4, 3, 2, 1};
  EXPECT_EQ(std::memcmp(raw, expected, 8), 0);
  SPipeMessageHeader h = SPipeMessageHeader::Decode(raw);
  EXPECT_EQ(h.mType, 2);
  EXPECT_EQ(h.mSize, 0x01020304);
}

TEST_F(PipeTest, TextMessagesOfTwoClientsInTurn) {
  testing::internal::CaptureStdout();
  RecordingPipe pipe;
  ASSERT_TRUE(pipe.Create(mName.c_str()));
  const std::string first = "load?atlas=100031&page=5";
  ASSERT_TRUE(SendPipeText(mPath.c_str(), first.c_str(), static_cast<int32_t>(first.size() + 1)));
  ASSERT_TRUE(pipe.WaitFor(1));
  const std::string second = "goto?lon=7.5&lat=50.1&alt=300";
  ASSERT_TRUE(CWindowsPipe::SendDataToPipe(EPIPE_TEXT, mPath.c_str(), second.c_str(),
                                           static_cast<int32_t>(second.size() + 1)));
  ASSERT_TRUE(pipe.WaitFor(2));
  std::deque<Received> got = pipe.Messages();
  EXPECT_EQ(got[0].type, EPIPE_TEXT);
  EXPECT_EQ(got[0].bytes, first + std::string(1, '\0'));  // exactly n bytes, the last the zero
  EXPECT_EQ(got[1].bytes, second + std::string(1, '\0'));
  ASSERT_TRUE(CWindowsPipe::SendDataToPipe(EPIPE_QUIT, mPath.c_str(), nullptr, 0));
  EXPECT_TRUE(WaitEnded(pipe));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Pipe Message received:2 Size=" + std::to_string(first.size() + 1)), std::string::npos);
  EXPECT_NE(out.find("QUIT MESSAGE RECEIVED"), std::string::npos);
  EXPECT_EQ(pipe.Messages().size(), 2u);  // the quit message carried nothing to hand on
}

TEST_F(PipeTest, FaultyMessagesAreRefusedAndTheServerGoesOn) {
  testing::internal::CaptureStdout();
  RecordingPipe pipe;
  ASSERT_TRUE(pipe.Create(mName.c_str()));
  const std::string faulty[] = {
      Header(EPIPE_TEXT, plat::kPipeMaxPayload + 1) + std::string(100, 'x'),  // foreign size
      Header(EPIPE_TEXT, -5),
      Header(EPIPE_TEXT, 100) + "short",  // fewer bytes than announced
      std::string("\x02\x00\x00", 3),    // not even a header
      Header(EPIPE_TEXT, 0),             // nothing to hand on
      Header(EPIPE_QUIT, 1 << 30),       // a quit of foreign size does not end the server
  };
  for (const std::string& bytes : faulty) SendRaw(bytes);
  const char text[] = {'o', 'k'};  // a text without its zero byte
  ASSERT_TRUE(SendPipeText(mPath.c_str(), text, 2));
  ASSERT_TRUE(pipe.WaitFor(1));
  std::deque<Received> got = pipe.Messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, "ok");
  EXPECT_TRUE(pipe.IsRunning());
  testing::internal::GetCapturedStdout();
}

TEST_F(PipeTest, OneServerPerNameAndClientsWithoutServer) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(SendPipeText(mPath.c_str(), "x", 2));
  {
    KeepingPipe first, second;
    ASSERT_TRUE(first.Create(mName.c_str()));
    EXPECT_FALSE(second.Create(mName.c_str()));
    // Payloads the override does not take are freed by the object (the leak checker watches).
    ASSERT_TRUE(SendPipeText(mPath.c_str(), "one", 4));
    ASSERT_TRUE(SendPipeText(mPath.c_str(), "two", 4));
    for (uint32_t waited = 0; first.mCount < 2 && waited < kPatienceMs; waited += 5) plat::SleepMs(5);
    EXPECT_EQ(first.mCount, 2);
  }  // the destructor ends the running server
  KeepingPipe again;
  EXPECT_TRUE(again.Create(mName.c_str()));  // the name is free again
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("***** CWindowsPipe::SendDataToPipe: CreateFile failed"), std::string::npos);
}

TEST_F(PipeTest, ASecondCreateLeavesTheRunningServerAlone) {
  testing::internal::CaptureStdout();
  {
    KeepingPipe pipe;
    ASSERT_TRUE(pipe.Create(mName.c_str()));
    EXPECT_FALSE(pipe.Create(mName.c_str()));
    EXPECT_FALSE(pipe.Create((mName + "-other").c_str()));
    ASSERT_TRUE(SendPipeText(mPath.c_str(), "one", 4));
    for (uint32_t waited = 0; pipe.mCount < 1 && waited < kPatienceMs; waited += 5) plat::SleepMs(5);
    EXPECT_EQ(pipe.mCount, 1);
  }  // the destructor still reaches and ends the server
  testing::internal::GetCapturedStdout();
}

TEST_F(PipeTest, TheDestructorEndsAServerWhoseSocketFileIsGone) {
  testing::internal::CaptureStdout();
  {
    KeepingPipe pipe;
    ASSERT_TRUE(pipe.Create(mName.c_str()));
    const std::string socket = plat::PipeSocketPath(mName);
    ASSERT_FALSE(socket.empty());
    ASSERT_EQ(unlink(socket.c_str()), 0);  // as a cleaner of temporary files may do
    EXPECT_FALSE(SendPipeText(mPath.c_str(), "x", 2));
  }  // must return: no quit message can reach the server any more
  testing::internal::GetCapturedStdout();
}

namespace {

class CountingThread : public CThread {
 public:
  void Run() override {
    ++mPasses;
    if (mPasses == mEndAfter) EndThread();
  }
  std::atomic<int> mPasses{0};
  int mEndAfter = -1;
};

}  // namespace

TEST(Thread, OnePassPerStart) {
  CountingThread t;
  t.Start();
  EXPECT_FALSE(t.WaitDone(0));
  for (int i = 1; i <= 3; ++i) {
    t.SignalStart();
    ASSERT_TRUE(t.WaitDone(kPatienceMs));
    EXPECT_EQ(t.mPasses, i);
  }
  EXPECT_FALSE(t.WaitDone(0));  // auto-reset
  EXPECT_NE(t.mThreadId.load(), 0u);
}

TEST(Thread, RunMayEndTheThread) {
  CountingThread t;
  t.mEndAfter = 1;
  t.Start();
  t.SignalStart();
  for (uint32_t waited = 0; t.IsRunning() && waited < kPatienceMs; waited += 5) plat::SleepMs(5);
  EXPECT_FALSE(t.IsRunning());
  EXPECT_FALSE(t.WaitDone(0));  // an ended pass sets no done event
  t.SignalStart();
  EXPECT_EQ(t.mPasses, 1);
}
