// The library's one object behind its three entries: the event record, the SDK object and the
// handler that turns the SDK's callbacks into the record.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "whiteboard/BoardSdk.h"
#include "whiteboard/Boardlink.h"

namespace boardlink {

// The record the handler slots write: the caller's four values, then whether the board is ready.
struct SBoardRecord {
  int32_t mEvent = BOARD_NO_EVENT;
  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mColor = 0;
  bool mReady = false;
};

// Writes the SDK's callbacks into the record: a contact sets the code and the position, a pen the
// code and its colour; the other values stay as they were.
class BoardEventHandler : public CBoardSdkEventHandler {
 public:
  BoardEventHandler(void* window, SBoardRecord* record, IBoardSdk* sdk, unsigned message)
      : mWindow(window), mRecord(record), mSdk(sdk), mMessage(message) {}

  void OnXYDown(int32_t x, int32_t y, int32_t z, int32_t pointerId) override { Contact(BOARD_CONTACT_DOWN, x, y); }
  void OnXYMove(int32_t x, int32_t y, int32_t z, int32_t pointerId) override { Contact(BOARD_CONTACT_MOVE, x, y); }
  void OnXYUp(int32_t x, int32_t y, int32_t z, int32_t pointerId) override { Contact(BOARD_CONTACT_UP, x, y); }
  void OnNoTool(int32_t pointerId) override { mRecord->mEvent = BOARD_TOOL_NONE; }
  void OnPen(int32_t pointerId) override {
    mRecord->mEvent = BOARD_TOOL_PEN;
    mRecord->mColor = mSdk->GetToolColor(pointerId);
  }
  void OnEraser(int32_t pointerId) override { mRecord->mEvent = BOARD_TOOL_ERASER; }

  void* Window() const { return mWindow; }
  unsigned Message() const { return mMessage; }

 private:
  void Contact(int32_t event, int32_t x, int32_t y) {
    mRecord->mEvent = event;
    mRecord->mX = x;
    mRecord->mY = y;
  }

  void* mWindow;
  SBoardRecord* mRecord;
  IBoardSdk* mSdk;
  unsigned mMessage;
};

class CBoardlink {
 public:
  using SdkFactory = std::function<std::unique_ptr<IBoardSdk>()>;
  explicit CBoardlink(SdkFactory factory = CreateBoardSdk);
  ~CBoardlink();
  CBoardlink(const CBoardlink&) = delete;
  CBoardlink& operator=(const CBoardlink&) = delete;

  // The three entries (Boardlink.h). A second InitSmartboard lets go of the earlier SDK object and
  // handler before it makes new ones, so the earlier board no longer writes into any record.
  int InitSmartboard(void* window);
  int GetMessageNr() const;
  int GetSmartboardMessage(void* window, unsigned message, BoardEvent* out);

 private:
  void Release();

  SdkFactory mFactory;
  std::unique_ptr<SBoardRecord> mRecord = std::make_unique<SBoardRecord>();
  std::unique_ptr<IBoardSdk> mSdk;
  std::unique_ptr<BoardEventHandler> mHandler;
};

}  // namespace boardlink
