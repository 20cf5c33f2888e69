// The tile path of the view: the streaming round (visible tiles, requests, the worker woken), the
// texture worker that fetches them, the upload of what it fetched into the texture cache, and the
// tile disk cache at start-up.
#include <string>

#include "base/Debug.h"
#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "platform/messages.h"
#include "platform/sync.h"
#include "webclient/Webbrill.h"

namespace {

// The worker's hand-over message.
constexpr plat::UINT kTextureHandOver = plat::WM_USER + 2;

// The worker's own log.
CDebug WorkerLog() {
  CDebug log;
  log.SetFileName("debug3.txt");
  return log;
}

}  // namespace

// ---- the texture worker

void C3DTerrax::StartTextureThread() {
  if (!mTextureThread.Started()) {
    CTextureThread::SPass pass;
    pass.list = &gContext.mTexLoadList;
    pass.log = WorkerLog();
    // Every transfer of a tile goes through the worker's Transfer, which the stop protocol can end.
    mTileFetch.cache = &gContext.mCacheList;
    mTileFetch.receive = &CTextureThread::Transfer;
    mTileFetch.release = &CTextureThread::Release;
    mTileFetch.log = pass.log;
    pass.fetchTile = [this](CTexLoadElem& element) {
      STileFetch fetch = mTileFetch;
      fetch.serverScript = gContext.mServerScript;
      element.ReplaceTextureNet(fetch);
    };
    pass.fetchOverlays = [this] { FetchNewOverlaySegments(); };
    pass.clearOverlays = [this] { ClearNewOverlaySegments(); };
    pass.handOver = [](plat::Event& abort) {
      return plat::SendMessageCancellable(gMainWindow.mHwnd, kTextureHandOver, 0, 0, abort);
    };
    pass.receive = [](const char* path, int* length) -> char* {
      return gWinHttp ? gWinHttp->ReceiveData(path, length) : nullptr;
    };
    pass.release = [](void* reply) {
      if (gWinHttp) gWinHttp->Delete(reply);
    };
    // Taking the client over is the library's way to end another thread's transfer; the method stays
    // GET, which is all the worker uses.
    pass.abortTransfer = [] {
      if (gWinHttp) gWinHttp->SetMethod(WEBBRILL_GET, nullptr, 0);
    };
    mTextureThread.SetPass(std::move(pass));
  }
  mTextureThread.Start();
}

void C3DTerrax::StopTextureThread() {
  const CTextureThread::EStop how = mTextureThread.Stop();
  if (how == CTextureThread::EStop::kGivenUp) {
    gDebug << "***** C3DTerrax::StopTextureThread: the worker was given up" << DEBUG_ENDL;
  }
}

bool C3DTerrax::IsLoaderBusy() { return mTextureThread.IsBusy(); }

// ---- the streaming round

bool C3DTerrax::ReloadCache2() {
  mLabelHold = false;
  mRefreshCountdown = 0;
  if (IsLoaderBusy()) return false;
  GetVisibleSegments(mLevel);
  UpdateVisibleStrings();
  gContext.mTexLoadList.clear();
  InitCacheLoading();
  gDebug << "gContext.mTexLoadList.size()=" << static_cast<int32_t>(gContext.mTexLoadList.size()) << DEBUG_ENDL;
  LoadLineSegments();
  if (IsLoaderBusy()) {
    StopTextureThread();
    plat::SleepMs(100);
  }
  // The round waits until the worker has taken the list (3000 ms, then up to 100 x 10 ms), never for
  // the end of its pass.
  mTextureThread.StartPass(4000);
  gDebug << "C3DTerrax::ReloadCache2 OK" << DEBUG_ENDL;
  return true;
}

void C3DTerrax::InitCacheLoading() {
  gDebug << "C3DTerrax::InitCacheLoading START SegmentAnz=" << static_cast<int32_t>(mVisibleSegmentsSet.size())
         << DEBUG_ENDL;
  const int limit = TileRequestLimit(gOffline, gFlightMode);
  const bool further = mTileRequests.Build(mVisibleSegmentList, mTextureCache, gContext.mTexLoadList, limit, mMapType);
  if (further) {
    mAllTilesLoaded = false;
    gStreamingRequested = true;
    mRefreshCountdown = 0;
  } else {
    mAllTilesLoaded = true;
    gStreamingRequested = false;
  }
  gDebug << "C3DTerrax::InitCacheLoading OK" << DEBUG_ENDL;
}

void C3DTerrax::ClearTexLoadList() { gContext.mTexLoadList.clear(); }

// ---- the upload

void C3DTerrax::LoadTextureCache() {
  // Only a pass the current worker hands over is uploaded; one that a stop abandoned, or one of a
  // worker that was given up, is not this round's.
  if (!mTextureThread.TakeHandOver()) {
    gDebug << "C3DTerrax::LoadTextureCache: no pass to take over" << DEBUG_ENDL;
    return;
  }
  CTexLoadList& list = gContext.mTexLoadList;
  gDebug << "C3DTerrax::LoadTextureCache START size=" << static_cast<int32_t>(list.size()) << " Level=" << mLevel
         << DEBUG_ENDL;
  bool anyArrived = list.empty();
  for (const CTexLoadElem& e : list) anyArrived = anyArrived || e.HasPixels() || e.mFetch == ETileFetch::kMalformed;

  const int w = mTextureCache.Width();
  const int h = mTextureCache.Height();
  const CTextureCache::SUploadMarks marks =
      mTextureCache.TakeTiles(list, mRejectedSegmentsSet, [this, w, h](CTexLoadElem& e) {
        UploadTileTexture(e.mTexture, e.mPicture, w, h);
        CreateProfileTexElem(e);
      });
  gDebug << "list<CTexLoadElem>::iterator loop ok" << DEBUG_ENDL;
  gDebug << "gContext.mTexLoadList.clear(); ok" << DEBUG_ENDL;

  mViewMoved = false;
  mRefreshCountdown = 0;
  gStreamingRequested = marks.allHadPixels ? !mAllTilesLoaded : true;
  if (mLevel == 0) {
    mAllTilesLoaded = true;
    gStreamingRequested = false;
  }
  if (gStreamingRequested && !anyArrived) {
    // Nothing came (offline with an empty cache, or a server that does not answer): the next round
    // waits a little longer each time instead of searching the view again on every tick.
    gStreamingRequested = false;
    mRefreshCountdown = mRetryCountdown;
    mRetryCountdown = mRetryCountdown * 2 > kLastRetryTicks ? kLastRetryTicks : mRetryCountdown * 2;
  } else if (anyArrived) {
    mRetryCountdown = kFirstRetryTicks;
  }
  mOpenGL->mFrameComplete = mAllTilesLoaded;
  MarkDrawablePolylines();
  mTextureCache.SortByLevel();
  if (marks.reliefBuilt) UpdateDocumentProfiles();
  Redraw();
  gDebug << "C3DTerrax::LoadTextureCache OK" << DEBUG_ENDL;
}

void C3DTerrax::CreateProfileTexElem(CTexLoadElem& e) {
  gDebug << "CreateProfileTexElem START Level=" << mLevel << DEBUG_ENDL;
  if (!IsOption(OPTION_PROFILE) || !e.mRelief.mData || !mProfilePatches) return;
  STextureSlot* slot = mTextureCache.Slot(e.mSlot);
  if (!slot || e.mSlot >= kProfilePatchCount || !IsValidLevel(e.level)) return;
  gDebug << "Creating Profile.." << DEBUG_ENDL;
  CGL_ProfilePatch* relief = &mProfilePatches[e.mSlot];
  slot->relief = relief;
  if (slot->tile != static_cast<const CSegment&>(e)) gDebug << "****** Fehler: Segmente sind nicht gleich!" << DEBUG_ENDL;
  const int w = GetLevelWidth(e.level);
  const int h = GetLevelHeight(e.level);
  relief->SetSegments(w, h);
  relief->SetTileGrid(w, h);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  relief->InitProfile(e, gContext.gProfileScale, &e.mRelief, 1, 1);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  // The display list holds the geometry; the height picture goes with the element.
  relief->mProf = nullptr;
  relief->mFlags |= OBJ_VISIBLE | OBJ_BUILT;
  relief->mId = slot->texture;
  slot->flags |= kSlotRelief;
  gDebug << "OK" << DEBUG_ENDL;
}

// ---- the tile disk cache at start-up

void C3DTerrax::InitTileDiskCache() {
  const std::string file = gContext.mCachePath + "\\cache.dat";
  if (CCacheList::NeedsCompaction(file.c_str())) {
    SetText("LoadMessageStr", "Reorganisiere Cache..");
    IntroAction();
    CCacheList::Compact(file.c_str());
    SetText("LoadMessageStr", "");
    IntroAction();
  }
  gContext.mCacheList.Init(file.c_str(), 256);
}
