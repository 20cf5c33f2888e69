/*
 * Connects a window to a board SDK and hands out its events on request. InitSmartboard creates the
 * record, SDK object and handler; GetMessageNr then gives the message to watch for, and
 * GetSmartboardMessage answers it by having the SDK run its callbacks into the shared record.
 * Until InitSmartboard succeeds, the two queries return -1 and 0.
 */
#include "whiteboard/BoardlinkCore.h"

#include <utility>

#include "whiteboard/BoardWindow.h"

namespace boardlink {

CBoardlink::CBoardlink(SdkFactory factory) : mFactory(std::move(factory)) {}

CBoardlink::~CBoardlink() { Release(); }

void CBoardlink::Release() {
  // The SDK goes first: once it is gone nothing calls the handler any more.
  if (mSdk) mSdk->SetEventHandler(nullptr);
  mSdk.reset();
  mHandler.reset();
}

int CBoardlink::InitSmartboard(void* window) {
  Release();
  // A fresh record has mReady false, so a failed start below leaves the queries refusing.
  mRecord = std::make_unique<SBoardRecord>();
  mSdk = mFactory ? mFactory() : nullptr;
  if (!mSdk || mSdk->GetConnectedBoardCount() <= 0) return 0;
  const unsigned message = RegisterBoardMessage(kBoardMessageName);
  mHandler = std::make_unique<BoardEventHandler>(window, mRecord.get(), mSdk.get(), message);
  mSdk->Attach(window);
  mSdk->SetEventHandler(mHandler.get());
  mRecord->mReady = true;
  return 1;
}

int CBoardlink::GetMessageNr() const {
  return mRecord->mReady ? static_cast<int>(mHandler->Message()) : -1;
}

int CBoardlink::GetSmartboardMessage(void* window, unsigned message, BoardEvent* out) {
  if (!mRecord->mReady) return 0;
  if (window != mHandler->Window() || message != mHandler->Message()) return 0;
  // Cleared first, so that a ProcessData call without a callback returns 0 instead of repeating
  // the previous event.
  mRecord->mEvent = BOARD_NO_EVENT;
  mSdk->ProcessData();
  if (out) *out = BoardEvent{mRecord->mEvent, mRecord->mX, mRecord->mY, mRecord->mColor};
  return mRecord->mEvent != BOARD_NO_EVENT ? 1 : 0;
}

}  // namespace boardlink
