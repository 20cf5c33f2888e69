// A worker thread that runs one pass of work (Run) each time its start event is set, and sets its
// done event after each pass. Both events are auto-reset.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/sync.h"

class CThread {
 public:
  CThread();
  // Stops an idle thread and waits for it; a thread inside Run is waited for until Run returns.
  virtual ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // One pass of work, on the thread (the base does nothing).
  virtual void Run();

  // Creates both events (not set) and the thread, which waits for the start event at once.
  void Start();
  void SignalStart();
  void SignalDone();
  void WaitForStart();
  // Waits at most ms milliseconds for the done event; true when it was set.
  bool WaitDone(uint32_t ms);
  // True while the thread exists and has not ended.
  bool IsRunning() const { return mRunning; }

  int32_t mReserved = 0;
  std::atomic<uint32_t> mThreadId{0};

 protected:
  // Called from Run: the thread ends when Run returns, without setting the done event.
  void EndThread() { mEndRequested = true; }
  // Waits for the thread after it has ended (or been asked to end).
  void JoinThread();

 private:
  void ThreadProc();

  std::thread mThread;
  std::unique_ptr<plat::Event> mStartEvent;
  std::unique_ptr<plat::Event> mDoneEvent;
  std::atomic<bool> mEndRequested{false};
  std::atomic<bool> mStopRequested{false};
  std::atomic<bool> mRunning{false};
};
