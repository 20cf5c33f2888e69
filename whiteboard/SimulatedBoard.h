// A simulated board for tests and demonstrations: its events come from a text file that a test (or a
// person) appends lines to. The file named by TERRAX_BOARD_SIMULATION makes the library use it.
//
// One event a line, fields separated by blanks, numbers in decimal (a colour also as 0x hex):
//   down X Y [ID]      a contact at window pixel (X, Y) of pointer ID (0 when not given)
//   move X Y [ID]
//   up X Y [ID]
//   pen ID COLOUR      pointer ID picked up a pen of that colour
//   eraser ID          pointer ID picked up the eraser
//   notool ID          every tool of pointer ID is back in its tray
// Empty lines, lines beginning with '#' and lines that fit none of these are skipped. A line counts
// once it has its line feed.
//
// The board is connected when the file can be opened as a regular file. Once a window is attached, a
// watcher thread looks at the file every 10 ms and, whenever it has grown, announces the waiting
// data by posting the registered message to the window (NotifyBoardWindow); each processing then
// delivers every complete line written since the previous one, in order. A file that became shorter
// was written anew and is read again from its start.
#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "whiteboard/BoardSdk.h"

namespace boardlink {

class CSimulatedBoard : public IBoardSdk {
 public:
  explicit CSimulatedBoard(std::string inputFile);
  ~CSimulatedBoard() override;  // stops the watcher
  CSimulatedBoard(const CSimulatedBoard&) = delete;
  CSimulatedBoard& operator=(const CSimulatedBoard&) = delete;

  int GetConnectedBoardCount() override;
  void Attach(void* window) override;
  void SetEventHandler(CBoardSdkEventHandler* handler) override;
  void ProcessData() override;
  int32_t GetToolColor(int32_t pointerId) override;

 private:
  void StopWatcher();
  void Watch(void* window, unsigned message);
  void Deliver(const std::string& line);

  const std::string mInputFile;
  CBoardSdkEventHandler* mHandler = nullptr;
  std::map<int32_t, int32_t> mToolColors;

  std::mutex mMutex;  // guards the read offset and the watcher's stop flag
  std::condition_variable mStopChanged;
  long long mOffset = 0;  // bytes of the file delivered so far
  bool mStop = false;
  std::thread mWatcher;
};

}  // namespace boardlink
