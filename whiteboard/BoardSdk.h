// The board SDK as the library sees it: connected boards, attaching a window, an event handler whose
// slots the SDK calls while it processes waiting data, and the tool colour of a pointer. No vendor
// SDK exists on Linux; the SDKs behind this interface are one that finds no board and a simulated
// board (SimulatedBoard.h).
#pragma once
#include <cstdint>
#include <memory>

namespace boardlink {

// The callbacks the SDK makes inside ProcessData, on the thread that calls it. Slots that a handler
// does not override do nothing.
class CBoardSdkEventHandler {
 public:
  virtual ~CBoardSdkEventHandler() = default;
  // A contact at (x, y) of the attached window; z is the pressure where the board has one.
  virtual void OnXYDown(int32_t x, int32_t y, int32_t z, int32_t pointerId) {}
  virtual void OnXYMove(int32_t x, int32_t y, int32_t z, int32_t pointerId) {}
  virtual void OnXYUp(int32_t x, int32_t y, int32_t z, int32_t pointerId) {}
  // Tool changes of a pointer: every tool back in its tray, a pen picked up, the eraser picked up.
  virtual void OnNoTool(int32_t pointerId) {}
  virtual void OnPen(int32_t pointerId) {}
  virtual void OnEraser(int32_t pointerId) {}
};

class IBoardSdk {
 public:
  virtual ~IBoardSdk() = default;
  virtual int GetConnectedBoardCount() = 0;
  // From now on the SDK announces waiting data to the window with the registered message
  // kBoardMessageName (BoardWindow.h).
  virtual void Attach(void* window) = 0;
  // The handler is not owned; it must outlive its use, or be replaced by null first.
  virtual void SetEventHandler(CBoardSdkEventHandler* handler) = 0;
  // Calls the handler's slots for the data that waits, in order.
  virtual void ProcessData() = 0;
  virtual int32_t GetToolColor(int32_t pointerId) = 0;
};

// The SDK that finds no board.
std::unique_ptr<IBoardSdk> CreateNoBoardSdk();

// The environment setting that names the simulated board's input file (SimulatedBoard.h).
extern const char kBoardSimulationVariable[];

// The SDK of this process: the simulated board when TERRAX_BOARD_SIMULATION names its input, else
// the SDK that finds no board.
std::unique_ptr<IBoardSdk> CreateBoardSdk();

}  // namespace boardlink
