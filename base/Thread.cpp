/*
 * Drives a worker thread through repeated passes. Start creates the events and the thread; each
 * SignalStart releases ThreadProc for one Run, after which it signals done and waits again.
 */
#include "base/Thread.h"

#include <system_error>

CThread::CThread() = default;

CThread::~CThread() {
  // The flag is set before the event, so the woken thread sees it and leaves without another Run.
  mStopRequested = true;
  if (mStartEvent) mStartEvent->Set();
  JoinThread();
}

void CThread::Run() {}

void CThread::Start() {
  if (mThread.joinable()) return;  // one thread per object
  mStartEvent = std::make_unique<plat::Event>(plat::Event::Mode::AutoReset, false);
  mDoneEvent = std::make_unique<plat::Event>(plat::Event::Mode::AutoReset, false);
  mEndRequested = false;
  mStopRequested = false;
  // Set before the thread exists, so it cannot overwrite the false that ThreadProc stores at its
  // end.
  mRunning = true;
  try {
    mThread = std::thread(&CThread::ThreadProc, this);
  } catch (const std::system_error&) {
    mRunning = false;
  }
}

void CThread::SignalStart() {
  if (mStartEvent) mStartEvent->Set();
}

void CThread::SignalDone() {
  if (mDoneEvent) mDoneEvent->Set();
}

void CThread::WaitForStart() {
  if (mStartEvent) mStartEvent->Wait(plat::kInfinite);
}

bool CThread::WaitDone(uint32_t ms) { return mDoneEvent ? mDoneEvent->Wait(ms) : false; }

void CThread::JoinThread() {
  // A thread cannot join itself.
  if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id()) mThread.join();
}

void CThread::ThreadProc() {
  mThreadId = plat::CurrentThreadId();
  for (;;) {
    WaitForStart();
    if (mStopRequested) break;
    Run();
    if (mEndRequested || mStopRequested) break;
    SignalDone();
  }
  mRunning = false;
}
