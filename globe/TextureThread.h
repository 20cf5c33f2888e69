// The texture worker: one thread that fetches the tiles of a streaming round (from the tile disk
// cache, else from the content server) and the round's new overlay tiles, then hands them to the
// window thread for the upload; and the window thread's control of it, including the stop protocol
// that every window-thread user of the HTTP client object runs before its own transfer.
//
// Ownership. The round fills the request list and starts a pass; the worker takes the list's
// elements into a list of its own for the whole pass, and the window thread takes them back only
// inside the hand-over (TakeHandOver, on WM_USER+2), while the worker waits in its send. So the
// window thread may clear or rebuild the request list whenever the worker is idle, and nothing the
// window thread owns is ever reached from a worker that was given up.
//
// The stop protocol (Stop): an idle worker is left alone; a start the worker has not taken yet is
// withdrawn. Otherwise the abort is raised; it stops the pass at the worker's next abort point (after
// each tile, before each transfer, in the overlay fetch), withdraws a hand-over that the window
// thread has not begun, and ends a running transfer through the HTTP client library. The window
// thread waits at most 4000 ms, running the messages that other threads send it; a hand-over it runs
// meanwhile is dropped (the caller is about to rebuild the list). A worker that does not answer in
// that time is given up: the generation number moves on, a new worker starts, and the old one, when
// it comes back from wherever it was blocked (an append to the disk cache is never cut short), finds
// itself superseded: it drops what it fetched, touches nothing of its successor's and ends.
//
// No thread is ever killed. The destructor raises the quit mark, ends running transfers and joins
// every worker this object started, the given-up ones too.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Debug.h"
#include "globe/TexLoadList.h"
#include "platform/messages.h"
#include "platform/sync.h"

class CTextureThread {
 public:
  // The wait of Stop for an answer before the worker is given up.
  static constexpr uint32_t kStopWaitMs = 4000;

  // What a pass does. The owner sets it once, before the first Start; every function but
  // abortTransfer runs on the worker thread.
  struct SPass {
    // The request list the round fills and the upload empties (the global context's).
    CTexLoadList* list = nullptr;
    // Fetches one element (CTexLoadElem::ReplaceTextureNet); its transfers go through Transfer.
    std::function<void(CTexLoadElem& element)> fetchTile;
    // Fetches the new overlay tiles of the round and empties the lists' vectors of new tiles; may
    // call CheckLoaderAbort and Transfer. May be empty.
    std::function<void()> fetchOverlays;
    // After an aborted pass: empties the vectors of new overlay tiles. Runs under the worker's lock,
    // so that a stop that gives the worker up at the same moment waits for it. May be empty.
    std::function<void()> clearOverlays;
    // The hand-over: sends WM_USER+2 to the main window and waits until it ran; abort withdraws a
    // send the window thread has not begun.
    std::function<plat::SendResult(plat::Event& abort)> handOver;
    // The HTTP client library's transfer (CWinHttp::ReceiveData) and the release of its reply.
    std::function<char*(const char* path, int* length)> receive;
    std::function<void(void*)> release;
    // Window thread: ends a transfer that a worker runs on the HTTP client library, through the
    // library itself; returns once that transfer ended. May be empty.
    std::function<void()> abortTransfer;
    CDebug log;  // the worker's trace log
  };

  enum class EStop {
    kIdle,       // the worker was not busy: nothing was touched
    kWithdrawn,  // a start the worker had not taken yet was taken back
    kDone,       // the worker answered the abort
    kGivenUp,    // no answer within kStopWaitMs: a new worker runs
  };

  CTextureThread() = default;
  ~CTextureThread();
  CTextureThread(const CTextureThread&) = delete;
  CTextureThread& operator=(const CTextureThread&) = delete;

  // Before the first Start.
  void SetPass(SPass pass);
  // Starts a worker (C3DTerrax::StartTextureThread): it waits, idle, for its first start; a start or
  // abort left from before does not reach it. The worker of an earlier Start is superseded.
  void Start();
  bool Started() const;

  // A pass runs or has been asked for and not yet taken (C3DTerrax::IsLoaderBusy).
  bool IsBusy() const;
  // Wakes the worker for one pass over the request list and waits at most timeoutMs until it has
  // taken the list (never for the end of the pass). True when it was taken; without a worker
  // nothing is started (false).
  bool StartPass(uint32_t timeoutMs);
  // The stop protocol (C3DTerrax::StopTextureThread). Window thread only. On return the worker is
  // not busy and the request list belongs to the window thread.
  EStop Stop();

  // Window thread, inside the hand-over (the handler of WM_USER+2): moves the pass's elements to the
  // end of the request list. False, with nothing moved, when no hand-over of the current worker
  // waits or a stop has abandoned the pass: the upload must not run then.
  bool TakeHandOver();

  // Worker thread: the abort point. Throws CException {0} when the pass is to stop: the abort was
  // raised (which it takes), the worker was given up, or the object is going. Elsewhere a no-op.
  static void CheckLoaderAbort();
  // Worker thread: one transfer on the HTTP client library, which a stop can end. An abort point
  // comes first; a reply that comes back to a worker given up meanwhile is released and the abort
  // exception thrown instead. Elsewhere it calls the library directly.
  static char* Transfer(const char* path, int* length);
  // Worker thread: the release of a reply of Transfer.
  static void Release(void* reply);

  // Workers started so far, stops asked for so far, and the number of the current worker.
  int Starts() const;
  int Stops() const;
  uint64_t Generation() const;

 private:
  struct SWorker {
    uint64_t generation = 0;
    std::thread thread;
    // Withdraws the worker's hand-over; set by a stop and when the worker is given up.
    plat::Event handOverAbort{plat::Event::Mode::AutoReset};
    bool inTransfer = false;           // inside the library's transfer
    CTexLoadList* handOverList = nullptr;  // the pass's elements while the hand-over waits
    bool finished = false;             // the thread has left its loop
  };

  void Run(SWorker* worker);
  // One pass of the worker over the elements it took; false when it ended by an abort.
  bool Pass(SWorker* worker, CTexLoadList& mine);
  bool Current(const SWorker* worker) const { return worker->generation == mGeneration && !mQuit; }
  // With mLock held: the current worker.
  SWorker* CurrentWorker() const;
  // With mLock held: a new current worker; the others are superseded.
  void StartWorker();
  // Joins the workers that have ended (never the current one).
  void ReapFinished();

  // The worker that runs on the calling thread, and its object; null on every other thread.
  static thread_local CTextureThread* tOwner;
  static thread_local SWorker* tWorker;

  SPass mPass;
  mutable std::mutex mLock;
  std::condition_variable mChanged;
  std::vector<std::unique_ptr<SWorker>> mWorkers;
  uint64_t mGeneration = 0;  // of the current worker; 0 before the first Start
  int mStarts = 0;
  int mStops = 0;
  bool mQuit = false;
  // The Part's events: start (auto-reset), busy (manual), abort (auto-reset) as marks under mLock;
  // done as an event, since the window thread waits for it while running sent messages.
  bool mStartRequested = false;
  bool mBusy = false;
  bool mAbortRequested = false;
  bool mHandOverWaiting = false;  // the current worker waits in its hand-over
  plat::Event mDone{plat::Event::Mode::AutoReset};
};

// The worker's abort point (CTextureThread::CheckLoaderAbort), for the overlay fetch.
void CheckLoaderAbort();
