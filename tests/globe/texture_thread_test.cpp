// The texture worker and its stop protocol on the in-memory window backend, the test thread acting as
// the window thread: passes handed over through a cross-thread send, aborts at the worker's points,
// a stop that meets the pending hand-over, a worker given up while it is blocked, and the fake
// content server's faults against the real HTTP client library. Built under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TileFixtures.h"
#include "content/WinHttp.h"
#include "globe/CacheList.h"
#include "globe/TexLoadList.h"
#include "globe/TextureThread.h"
#include "platform/messages.h"
#include "platform/window_backend.h"
#include "platform/window_memory.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

constexpr plat::UINT kHandOver = plat::WM_USER + 2;

class TextureWorker;
TextureWorker* gWorkerTest = nullptr;

plat::LRESULT WorkerProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l);

class TextureWorker : public ::testing::Test {
 protected:
  void SetUp() override {
    gWorkerTest = this;
    plat::UseMemoryBackend();
    plat::WNDCLASS wc;
    wc.lpfnWndProc = &WorkerProc;
    wc.lpszClassName = "TextureWorkerTest";
    ASSERT_TRUE(plat::RegisterClass(wc));
    mWindow = plat::CreateWindow("TextureWorkerTest", "worker", plat::WS_POPUP, 0, 0, 64, 64);
    ASSERT_NE(mWindow, nullptr);
    mThread = std::make_unique<CTextureThread>();
    CTextureThread::SPass pass;
    pass.list = &mList;
    pass.fetchTile = [this](CTexLoadElem& e) { mFetch(e); };
    pass.fetchOverlays = [this] { ++mOverlayFetches; };
    pass.clearOverlays = [this] { ++mOverlayClears; };
    pass.handOver = [this](plat::Event& abort) {
      return plat::SendMessageCancellable(mWindow, kHandOver, 0, 0, abort);
    };
    pass.receive = [this](const char* path, int* length) { return mHttp ? mHttp->ReceiveData(path, length) : nullptr; };
    pass.release = [this](void* reply) {
      if (mHttp) mHttp->Delete(reply);
    };
    pass.abortTransfer = [this] {
      if (mHttp) mHttp->SetMethod(WEBBRILL_GET, nullptr, 0);
    };
    mThread->SetPass(std::move(pass));
    mThread->Start();
  }
  void TearDown() override {
    mThread.reset();  // joins every worker, before the window and the list go
    mList.clear();
    if (plat::IsWindow(mWindow)) plat::DestroyWindow(mWindow);
    plat::UseMemoryBackend();
    if (mHttp) mHttp->CloseConnection();
    mServer.Stop();
    gWorkerTest = nullptr;
  }

  friend plat::LRESULT WorkerProc(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);

  // The window thread's upload: what the current worker hands over, in order.
  void OnHandOver() {
    if (mThread->TakeHandOver()) {
      for (const CTexLoadElem& e : mList) {
        mHandedOver.push_back(e.x);
        mHadPixels.push_back(e.HasPixels());
      }
      mList.clear();
    }
    ++mHandOvers;
    mHandOverRan.Set();
  }

  // Requests for tiles x = first ... first + n - 1 of one row.
  void Request(int first, int n, int level = 6) {
    for (int x = first; x < first + n; ++x) mList.emplace_back(CSegment(x, 1, level), x, 0, 1);
  }
  // Runs the window thread's messages until the worker is idle.
  void WaitIdle() {
    plat::Event never(plat::Event::Mode::AutoReset);
    const uint64_t end = plat::TickCount() + 30000;
    while (mThread->IsBusy()) {
      ASSERT_LT(plat::TickCount(), end) << "the worker stays busy";
      plat::WaitEventRunningSent(never, 2);
    }
  }
  // Starts a pass and runs the window thread until its hand-over ran.
  void RunPass() {
    ASSERT_TRUE(mThread->StartPass(4000));
    ASSERT_TRUE(plat::WaitEventRunningSent(mHandOverRan, 30000)) << "no hand-over";
    WaitIdle();
  }

  // The fake content server through the real client library; tiles of level 6, row 1, combi 2.
  void UseServer(int tiles) {
    ASSERT_GT(mServer.Start(), 0);
    mServer.SetHangLimitMs(60000);
    for (int x = 0; x < tiles; ++x)
      mServer.SetTile(2, 6, x, 1, tilefix::Payload(tilefix::SolidJpeg(256, 256, 3, 200, 80, 40)));
    mHttp = std::make_unique<CWinHttp>();
    ASSERT_TRUE(mHttp->Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    ASSERT_TRUE(mHttp->OpenConnection(mServer.HostPort().c_str()));
    mCache.Init(mDir.File("cache.dat").c_str());
    mTileFetch.cache = &mCache;
    mTileFetch.serverScript = "/cgi-bin/segloader8t";
    mTileFetch.receive = &CTextureThread::Transfer;
    mTileFetch.release = &CTextureThread::Release;
    mFetch = [this](CTexLoadElem& e) { e.ReplaceTextureNet(mTileFetch); };
  }

  plat::HWND mWindow = nullptr;
  CTexLoadList mList;
  std::unique_ptr<CTextureThread> mThread;
  std::function<void(CTexLoadElem&)> mFetch = [](CTexLoadElem& e) {
    e.mPicture.mData = new unsigned char[3]();  // freed with the element
    e.mFetch = ETileFetch::kFromCache;
  };
  std::atomic<int> mOverlayFetches{0};
  std::atomic<int> mOverlayClears{0};
  std::vector<int> mHandedOver;
  std::vector<bool> mHadPixels;
  int mHandOvers = 0;
  plat::Event mHandOverRan{plat::Event::Mode::AutoReset};

  testsupport::TempDir mDir;
  fakeserver::FakeContentServer mServer;
  std::unique_ptr<CWinHttp> mHttp;
  CCacheList mCache;
  STileFetch mTileFetch;
};

plat::LRESULT WorkerProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
  if (message == kHandOver && gWorkerTest) {
    gWorkerTest->OnHandOver();
    return 0;
  }
  return plat::DefWindowProc(hwnd, message, w, l);
}

TEST_F(TextureWorker, StoppingAnIdleWorkerTouchesNothing) {
  EXPECT_FALSE(mThread->IsBusy());
  EXPECT_EQ(mThread->Stop(), CTextureThread::EStop::kIdle);
  EXPECT_EQ(mThread->Starts(), 1);
  RunPass();  // no abort was left behind: the next pass runs whole
  EXPECT_EQ(mOverlayFetches, 1);
  EXPECT_EQ(mOverlayClears, 0);
}

TEST_F(TextureWorker, APassFetchesEveryElementAndHandsThemOverInOrder) {
  Request(3, 4);
  RunPass();
  EXPECT_EQ(mHandedOver, (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(mHadPixels, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(mOverlayFetches, 1);
  // An empty list still makes a pass: the overlay tiles, and the hand-over.
  RunPass();
  EXPECT_EQ(mHandOvers, 2);
  EXPECT_EQ(mOverlayFetches, 2);
}

TEST_F(TextureWorker, AnAbortInThePassStopsItAtTheNextAbortPointWithoutAHandOver) {
  plat::Event fetching(plat::Event::Mode::ManualReset);
  mFetch = [&](CTexLoadElem& e) {
    e.mPicture.mData = new unsigned char[3]();
    if (e.x != 1) return;
    fetching.Set();
    for (;;) {
      CTextureThread::CheckLoaderAbort();  // the abort point inside a long step
      plat::SleepMs(1);
    }
  };
  Request(0, 3);
  ASSERT_TRUE(mThread->StartPass(4000));
  ASSERT_TRUE(fetching.Wait(30000));
  EXPECT_TRUE(mThread->IsBusy());
  EXPECT_EQ(mThread->Stop(), CTextureThread::EStop::kDone);
  EXPECT_FALSE(mThread->IsBusy());
  EXPECT_EQ(mHandOvers, 0);
  EXPECT_EQ(mOverlayFetches, 0);
  EXPECT_EQ(mOverlayClears, 1);  // the new overlay tiles are dropped with the pass
  EXPECT_TRUE(mList.empty()) << "the fetched elements went with the worker";
  // The abort was taken by the aborted pass: the next one runs whole.
  mFetch = [](CTexLoadElem&) {};
  Request(7, 2);
  RunPass();
  EXPECT_EQ(mHandedOver, (std::vector<int>{7, 8}));
}

TEST_F(TextureWorker, AStopThatMeetsThePendingHandOverDropsItAndReturnsWithTheWorkerIdle) {
  Request(0, 2);
  ASSERT_TRUE(mThread->StartPass(4000));
  // The window thread is busy elsewhere: the hand-over waits in its send.
  while (plat::SentMessagesWaiting(mWindow) == 0) plat::SleepMs(1);
  EXPECT_TRUE(mThread->IsBusy());
  const CTextureThread::EStop how = mThread->Stop();
  EXPECT_EQ(how, CTextureThread::EStop::kDone);
  EXPECT_FALSE(mThread->IsBusy());
  EXPECT_TRUE(mHandedOver.empty()) << "a stopped pass is not uploaded";
  EXPECT_TRUE(mList.empty());
  EXPECT_EQ(plat::SentMessagesWaiting(mWindow), 0u);
  Request(5, 1);
  RunPass();
  EXPECT_EQ(mHandedOver, (std::vector<int>{5}));
}

// A worker blocked where no abort reaches it (an append to the disk cache on a stalled disk) is
// given up after the wait; the new worker runs the next rounds, and the old one, once it comes
// back, hands nothing over and touches nothing of its successor's.
TEST_F(TextureWorker, AWorkerThatDoesNotAnswerIsGivenUpAndItsLateReturnChangesNothing) {
  plat::Event blocked(plat::Event::Mode::ManualReset);
  plat::Event release(plat::Event::Mode::ManualReset);
  plat::Event returned(plat::Event::Mode::ManualReset);
  mFetch = [&](CTexLoadElem& e) {
    e.mPicture.mData = new unsigned char[3]();  // LeakSanitizer tells when the late worker loses it
    if (e.x == 100) {
      blocked.Set();
      release.Wait();
      returned.Set();
    }
  };
  Request(100, 2);
  ASSERT_TRUE(mThread->StartPass(4000));
  ASSERT_TRUE(blocked.Wait(30000));
  EXPECT_EQ(mThread->Stop(), CTextureThread::EStop::kGivenUp);
  EXPECT_EQ(mThread->Starts(), 2);
  EXPECT_FALSE(mThread->IsBusy());
  EXPECT_EQ(mOverlayClears, 0) << "the old worker's overlay tiles are not its to clear any more";

  // The window thread owns the list again; the new worker's first pass is not cut short by the
  // abort that the old one never took.
  Request(1, 3);
  RunPass();
  EXPECT_EQ(mHandedOver, (std::vector<int>{1, 2, 3}));

  release.Set();
  ASSERT_TRUE(returned.Wait(30000));
  Request(8, 1);
  RunPass();
  mThread.reset();  // joins the old worker too
  EXPECT_EQ(mHandedOver, (std::vector<int>{1, 2, 3, 8}));
  EXPECT_EQ(mHandOvers, 2);
  EXPECT_EQ(mOverlayFetches, 2);
  EXPECT_EQ(mOverlayClears, 0);
}

TEST_F(TextureWorker, TransfersRunThroughTheClientLibraryAndCachedTilesAskNoServer) {
  UseServer(3);
  Request(0, 3);
  RunPass();
  EXPECT_EQ(mHandedOver, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(mHadPixels, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(mServer.RequestCount(), 3u);
  Request(0, 3);
  RunPass();
  EXPECT_EQ(mServer.RequestCount(), 3u) << "the second pass finds them in the disk cache";
}

// Under each fault of the server a stop comes back without giving the worker up, the window thread
// can use the list and the client at once, and the next pass fetches what the faults kept back.
TEST_F(TextureWorker, TheStopProtocolUnderEachFaultOfTheServer) {
  UseServer(16);
  const std::string prefix = "/cgi-bin/segloader8t?combi=";
  struct Case {
    const char* what;
    fakeserver::Fault fault;
  };
  const Case cases[] = {
      {"hang", {prefix, fakeserver::FaultKind::Hang, 0, -1}},
      {"cut reply", {prefix, fakeserver::FaultKind::Truncate, 100, -1}},
      {"body shorter than announced", {prefix, fakeserver::FaultKind::ShortBody, 300, -1}},
      {"close", {prefix, fakeserver::FaultKind::Close, 0, -1}},
      {"first two fail", {prefix, fakeserver::FaultKind::Status, 500, 2}},
  };
  int first = 0;
  for (const Case& c : cases) {
    mServer.ClearFaults();
    mServer.AddFault(c.fault);
    mHandedOver.clear();
    Request(first, 3);
    ASSERT_TRUE(mThread->StartPass(4000)) << c.what;
    if (c.fault.kind == fakeserver::FaultKind::Hang) {
      ASSERT_TRUE(mServer.WaitForRequests(mServer.RequestCount() + 1));
    }
    const CTextureThread::EStop how = mThread->Stop();
    EXPECT_NE(how, CTextureThread::EStop::kGivenUp) << c.what;
    EXPECT_FALSE(mThread->IsBusy()) << c.what;
    WaitIdle();
    if (c.fault.kind == fakeserver::FaultKind::Hang) {
      EXPECT_EQ(how, CTextureThread::EStop::kDone) << c.what;
      EXPECT_TRUE(mServer.WaitForHangsEndedByClient(1)) << "the transfer was ended through the library";
    }
    // The window thread's own transfer right after the stop.
    int length = 0;
    char* reply = mHttp->ReceiveData("/alive.txt", &length);
    mHttp->Delete(reply);
    // Once the server answers properly, a pass brings every tile of the round.
    mServer.ClearFaults();
    mList.clear();
    mHandedOver.clear();
    mHadPixels.clear();
    Request(first, 3);
    RunPass();
    EXPECT_EQ(mHandedOver, (std::vector<int>{first, first + 1, first + 2})) << c.what;
    EXPECT_EQ(mHadPixels, (std::vector<bool>{true, true, true})) << c.what;
    first += 3;
  }
  EXPECT_EQ(mThread->Starts(), 1) << "no worker was given up";
}

TEST_F(TextureWorker, TheFirstFailingRequestsLeaveTheirTilesWithoutPixelsAndTheRestArrive) {
  UseServer(4);
  mServer.AddFault({"/cgi-bin/segloader8t?combi=", fakeserver::FaultKind::Status, 500, 2});
  Request(0, 4);
  RunPass();
  EXPECT_EQ(mHandedOver, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(mHadPixels, (std::vector<bool>{false, false, true, true}));
}

}  // namespace
