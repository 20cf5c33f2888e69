// The globe program's window for the tests of the interaction tools: a window on the in-memory
// backend whose procedure hands the mouse messages and the timer to the main globe object's
// handlers as the program's window procedure does, main-loop turns that run the frame tick for the
// timer, and a main globe object bound to the recording stand-in of the UI library (or to any other
// entry). Messages go through the window layer's queue, so capture, nested loops and the modal rules
// are the layer's own.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interaction/InteractionHost.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/messagebox.h"
#include "platform/messages.h"
#include "platform/window_memory.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/interaction/HarnessStandins.h"
#include "tests/interaction/RecordingUi.h"
#include "tests/support/TempFiles.h"

namespace testui {

class CTerraxHarness {
 public:
  // With the recording stand-in every name is a placed element and the twelve references are
  // registered; another entry must already have its description read.
  explicit CTerraxHarness(Z3DSendCommandFn ui = RecordingSendCommand, int width = 1280, int height = 800);
  ~CTerraxHarness();
  CTerraxHarness(const CTerraxHarness&) = delete;
  CTerraxHarness& operator=(const CTerraxHarness&) = delete;

  CTestGlobe& Globe() { return *mGlobe; }
  plat::MemoryBackend& Mem() { return *mMem; }
  plat::HWND Window() const { return mWindow; }
  CZ3DReslistInterface& Binding() { return mUi; }

  // The user's mouse at client coordinates, then the queue run. A click is a press and a release.
  void Press(int x, int y);
  void Move(int x, int y);
  void Release(int x, int y);
  void Click(int x, int y);
  // With the recording stand-in: a click that the library attributes to the element of that name
  // with these flags (bit 0 a button now pressed, bit 2 a slider), and a click that hits no element.
  void ClickElement(const std::string& name, int32_t flags = 1, int x = 600, int y = 30);
  void ClickGlobe(int x = 640, int y = 400);
  void MiddlePress(int x, int y);
  void MiddleRelease(int x, int y);
  void RightPress(int x, int y);
  void RightRelease(int x, int y);
  // Main-loop turns for what is queued: the timer runs the frame tick, all else goes to the window
  // procedure.
  void Pump();
  // Frame ticks of 16 ms.
  void Ticks(int n);

  // The documents' folder and link file, and what else a test writes; the drawings folder (the
  // scenes) inside it.
  testsupport::TempDir mFolder;
  std::string mDrawings;
  // Web pages the interaction tools opened.
  std::vector<std::string> mPages;
  // Run at every timer message the window gets, also inside nested loops.
  std::function<void()> mOnTimer;
  // The program's boxes; scripted answers, then yes / OK.
  plat::MessageBoxRecorder mBoxes;

 private:
  static plat::LRESULT Procedure(plat::HWND hwnd, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

  plat::MemoryBackend* mMem = nullptr;
  plat::HWND mWindow = nullptr;
  SZ3DHostBlock mHost;
  CZ3DReslistInterface mUi;
  std::unique_ptr<CTestGlobe> mGlobe;
};

// The harness whose pages are being recorded.
CTerraxHarness* CurrentHarness();

}  // namespace testui
