/*
 * Picks the board SDK for the process: a simulated board when the environment variable holds a
 * non-empty text, else one that reports no boards and does nothing.
 */
#include "whiteboard/BoardSdk.h"

#include <cstdlib>

#include "whiteboard/SimulatedBoard.h"

namespace boardlink {

const char kBoardSimulationVariable[] = "TERRAX_BOARD_SIMULATION";

namespace {

// With a count of 0 and empty methods, callers can use it without testing for null.
class CNoBoardSdk : public IBoardSdk {
 public:
  int GetConnectedBoardCount() override { return 0; }
  void Attach(void*) override {}
  void SetEventHandler(CBoardSdkEventHandler*) override {}
  void ProcessData() override {}
  int32_t GetToolColor(int32_t) override { return 0; }
};

}  // namespace

std::unique_ptr<IBoardSdk> CreateNoBoardSdk() { return std::make_unique<CNoBoardSdk>(); }

std::unique_ptr<IBoardSdk> CreateBoardSdk() {
  const char* input = std::getenv(kBoardSimulationVariable);
  if (input && input[0]) return std::make_unique<CSimulatedBoard>(input);
  return CreateNoBoardSdk();
}

}  // namespace boardlink
