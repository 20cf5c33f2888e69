/*
 * Runs tile fetches in passes on a worker thread that can be stopped or replaced. StartPass raises
 * a request, Run moves the shared list into its own, and Pass fetches the elements and offers them
 * through handOver, during which TakeHandOver moves them back into the shared list. mLock guards
 * the marks and mChanged announces their changes. Each worker has a generation number: when Stop
 * gets no answer it starts a new worker, and the old one, no longer current, ends without touching
 * its successor's state.
 */
#include "globe/TextureThread.h"

#include <chrono>
#include <utility>

#include "base/Exception.h"

// Both pointers are set only inside Run, so on a thread that is not a worker they are null.
thread_local CTextureThread* CTextureThread::tOwner = nullptr;
thread_local CTextureThread::SWorker* CTextureThread::tWorker = nullptr;

CTextureThread::~CTextureThread() {
  {
    std::lock_guard<std::mutex> lock(mLock);
    mQuit = true;
    mAbortRequested = true;
    for (auto& w : mWorkers) w->handOverAbort.Set();
    mChanged.notify_all();
  }
  // A worker inside a transfer comes back only when the library ends it; one that was about to
  // begin a transfer when the quit mark went up is caught by the next round of this loop.
  for (;;) {
    bool running = false;
    bool transfer = false;
    {
      std::lock_guard<std::mutex> lock(mLock);
      for (auto& w : mWorkers) {
        if (w->finished) continue;
        running = true;
        transfer = transfer || w->inTransfer;
      }
    }
    if (!running) break;
    // Called without mLock, because the worker needs that lock to clear inTransfer once its
    // transfer ends.
    if (transfer && mPass.abortTransfer) mPass.abortTransfer();
    std::unique_lock<std::mutex> lock(mLock);
    mChanged.wait_for(lock, std::chrono::milliseconds(10));
  }
  for (auto& w : mWorkers) {
    if (w->thread.joinable()) w->thread.join();
  }
}

// Set the pass only while no worker is in one: Pass and Transfer read the callbacks without the
// lock.
void CTextureThread::SetPass(SPass pass) {
  std::lock_guard<std::mutex> lock(mLock);
  mPass = std::move(pass);
}

void CTextureThread::Start() {
  {
    std::lock_guard<std::mutex> lock(mLock);
    StartWorker();
    mChanged.notify_all();
  }
  // ReapFinished locks mLock itself, and a std::mutex must not be locked twice by one thread,
  // hence the block above.
  ReapFinished();
}

bool CTextureThread::Started() const {
  std::lock_guard<std::mutex> lock(mLock);
  return CurrentWorker() != nullptr;
}

bool CTextureThread::IsBusy() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mBusy || mStartRequested;
}

bool CTextureThread::StartPass(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mLock);
  if (!CurrentWorker()) return false;
  mStartRequested = true;
  mChanged.notify_all();
  // The worker clears the request and empties the shared list under one lock, so both are seen
  // together. After a timeout the request still stands and may be taken later; Stop withdraws it.
  return mChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !mStartRequested; });
}

CTextureThread::EStop CTextureThread::Stop() {
  {
    std::lock_guard<std::mutex> lock(mLock);
    ++mStops;
    if (!mBusy) {
      if (!mStartRequested) return EStop::kIdle;
      // The worker has not taken the list yet: it never will.
      mStartRequested = false;
      return EStop::kWithdrawn;
    }
  }
  // Gives the pass a chance to end by itself before it is aborted; the lock is free meanwhile so
  // that the worker can finish.
  plat::SleepMs(100);
  SWorker* worker = nullptr;
  {
    std::lock_guard<std::mutex> lock(mLock);
    if (!mBusy) return EStop::kDone;  // the pass ended meanwhile
    mAbortRequested = true;
    worker = CurrentWorker();
    worker->handOverAbort.Set();
  }
  const uint64_t deadline = plat::TickCount() + kStopWaitMs;
  for (;;) {
    // Runs the messages other threads send meanwhile: a hand-over that had already been queued
    // runs and is dropped by TakeHandOver.
    if (plat::WaitEventRunningSent(mDone, 20)) return EStop::kDone;
    bool busy = false;
    bool transfer = false;
    {
      std::lock_guard<std::mutex> lock(mLock);
      busy = mBusy && Current(worker);
      transfer = worker->inTransfer;
    }
    if (!busy) return EStop::kDone;
    // Repeated on each round, since a worker already past its abort check may enter a transfer
    // only after an earlier look at inTransfer.
    if (transfer && mPass.abortTransfer) mPass.abortTransfer();
    if (plat::TickCount() >= deadline) break;
  }
  {
    std::lock_guard<std::mutex> lock(mLock);
    CDebug log = mPass.log;
    log << "***** TextureReplaceThread gives no answer: given up, a new one starts" << DEBUG_ENDL;
    StartWorker();
    mChanged.notify_all();
  }
  ReapFinished();
  return EStop::kGivenUp;
}

bool CTextureThread::TakeHandOver() {
  std::lock_guard<std::mutex> lock(mLock);
  SWorker* worker = CurrentWorker();
  if (!worker || !mHandOverWaiting || mAbortRequested || !worker->handOverList || !mPass.list) return false;
  // The list is a local of Run, valid here because the worker clears handOverList under mLock
  // before leaving Pass. Splicing moves the nodes, so the worker has nothing left to free.
  mPass.list->splice(mPass.list->end(), *worker->handOverList);
  return true;
}

// Ends a pass by an exception that Pass catches. A replaced worker throws at every check, whereas
// an abort request is used up by the first one.
void CTextureThread::CheckLoaderAbort() {
  CTextureThread* owner = tOwner;
  if (!owner) return;
  std::lock_guard<std::mutex> lock(owner->mLock);
  if (!owner->Current(tWorker)) throw CException(0, nullptr);
  if (owner->mAbortRequested) {
    owner->mAbortRequested = false;  // an auto-reset event, taken by the check
    throw CException(0, nullptr);
  }
}

char* CTextureThread::Transfer(const char* path, int* length) {
  CTextureThread* owner = tOwner;
  SWorker* worker = tWorker;
  if (!owner) return nullptr;
  CheckLoaderAbort();
  {
    std::lock_guard<std::mutex> lock(owner->mLock);
    worker->inTransfer = true;
  }
  // The transfer may block for long, so it runs unlocked; inTransfer tells Stop and the destructor
  // that there is something to abort.
  char* reply = owner->mPass.receive ? owner->mPass.receive(path, length) : nullptr;
  bool current = false;
  {
    std::lock_guard<std::mutex> lock(owner->mLock);
    worker->inTransfer = false;
    current = owner->Current(worker);
  }
  if (!current) {
    // Whatever the reply holds belongs to a round that is no longer this worker's.
    Release(reply);
    throw CException(0, nullptr);
  }
  return reply;
}

void CTextureThread::Release(void* reply) {
  CTextureThread* owner = tOwner;
  if (reply && owner && owner->mPass.release) owner->mPass.release(reply);
}

int CTextureThread::Starts() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mStarts;
}

int CTextureThread::Stops() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mStops;
}

uint64_t CTextureThread::Generation() const {
  std::lock_guard<std::mutex> lock(mLock);
  return mGeneration;
}

// The caller holds mLock. The result is null before the first start and once the destructor has
// begun.
CTextureThread::SWorker* CTextureThread::CurrentWorker() const {
  if (mQuit) return nullptr;
  for (const auto& w : mWorkers) {
    if (w->generation == mGeneration) return w.get();
  }
  return nullptr;
}

void CTextureThread::StartWorker() {
  if (SWorker* previous = CurrentWorker()) previous->handOverAbort.Set();
  auto worker = std::make_unique<SWorker>();
  worker->generation = ++mGeneration;
  // The new worker starts clean: no start, no abort and no done left from its predecessor.
  mStartRequested = false;
  mBusy = false;
  mAbortRequested = false;
  mHandOverWaiting = false;
  mDone.Reset();
  ++mStarts;
  SWorker* raw = worker.get();
  mWorkers.push_back(std::move(worker));
  // The caller holds mLock, so the new thread waits at its first lock in Run until its thread
  // member and the marks are in place.
  raw->thread = std::thread(&CTextureThread::Run, this, raw);
}

void CTextureThread::ReapFinished() {
  std::vector<std::unique_ptr<SWorker>> ended;
  {
    std::lock_guard<std::mutex> lock(mLock);
    for (auto it = mWorkers.begin(); it != mWorkers.end();) {
      if ((*it)->finished && (*it)->generation != mGeneration) {
        ended.push_back(std::move(*it));
        it = mWorkers.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& w : ended) w->thread.join();
}

void CTextureThread::Run(SWorker* worker) {
  tOwner = this;
  tWorker = worker;
  CDebug log;
  {
    std::lock_guard<std::mutex> lock(mLock);
    log = mPass.log;
    log << "TextureReplaceThread startet i=" << (mStarts - 1) << DEBUG_ENDL;
  }
  for (;;) {
    CTexLoadList mine;
    {
      std::unique_lock<std::mutex> lock(mLock);
      // A replaced worker must not clear these marks, which by then describe its successor.
      if (Current(worker)) {
        mBusy = false;
        mHandOverWaiting = false;
      }
      mChanged.notify_all();
      mChanged.wait(lock, [&] { return !Current(worker) || mStartRequested; });
      if (!Current(worker)) break;
      mStartRequested = false;
      mBusy = true;
      mDone.Reset();
      worker->handOverAbort.Reset();
      if (mPass.list) mine.splice(mine.end(), *mPass.list);
      mChanged.notify_all();
    }
    const bool handedOver = Pass(worker, mine);
    {
      std::lock_guard<std::mutex> lock(mLock);
      if (Current(worker)) {
        // Runs with mLock held, so clearOverlays must not call a method that takes this lock.
        if (!handedOver && mPass.clearOverlays) mPass.clearOverlays();
        // The pass is over: whoever sees done, or sees the worker idle, may use the list at once.
        mBusy = false;
        mHandOverWaiting = false;
        // Done answers every abort that met this pass, also one that came after its last check.
        if (!handedOver || mAbortRequested) {
          mAbortRequested = false;
          mDone.Set();
        }
      }
    }
    // What was not handed over is freed here, by the worker that fetched it.
  }
  {
    std::lock_guard<std::mutex> lock(mLock);
    worker->finished = true;
    mChanged.notify_all();
  }
  tOwner = nullptr;
  tWorker = nullptr;
}

// True only when the hand-over was delivered. The abort check after each tile lets a stop take
// effect without fetching the rest.
bool CTextureThread::Pass(SWorker* worker, CTexLoadList& mine) {
  CDebug log = mPass.log;
  try {
    for (CTexLoadElem& element : mine) {
      if (mPass.fetchTile) mPass.fetchTile(element);
      CheckLoaderAbort();
    }
    if (mPass.fetchOverlays) {
      log << "Terrax3D->mLineSegmentList.AddNewSegments();" << DEBUG_ENDL;
      log << "Terrax3D->mTextSegmentList.AddNewSegments();" << DEBUG_ENDL;
      mPass.fetchOverlays();
    }
    {
      std::lock_guard<std::mutex> lock(mLock);
      if (!Current(worker)) return false;
      worker->handOverList = &mine;
      mHandOverWaiting = true;
    }
    // No lock is held here: TakeHandOver takes mLock on the receiving side while this thread
    // waits, and would otherwise block.
    const plat::SendResult result =
        mPass.handOver ? mPass.handOver(worker->handOverAbort) : plat::SendResult::NoWindow;
    {
      std::lock_guard<std::mutex> lock(mLock);
      // The pointer is this worker's own and is cleared even after a replacement, before the list
      // it points to goes away; a late TakeHandOver then finds nothing to take.
      worker->handOverList = nullptr;
      if (Current(worker)) mHandOverWaiting = false;
    }
    return result == plat::SendResult::Done;
  } catch (const CException&) {
    return false;
  }
}

void CheckLoaderAbort() { CTextureThread::CheckLoaderAbort(); }
