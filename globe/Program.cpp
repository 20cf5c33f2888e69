#include "globe/Program.h"

#include "globe/Edition.h"
#include "globe/Terrax.h"
#include "platform/messagebox.h"

bool gModalActive = true;
bool gQuitRequested = false;
bool gOffline = false;
bool gFlightMode = false;
bool gStreamingRequested = false;
SZ3DcomData gDraggedControl;
std::string gDebugText;
std::string gStatusText;
std::optional<std::string> gSoundFile;
C3DTerrax* Terrax3D = nullptr;
SMainWindow gMainWindow;
C3DObjectListElem* gPenObject = nullptr;
SMainWindowCalls gMainWindowCalls;
SZ3DHostBlock gHostBlock;

namespace {

// The program's box: input is blocked while it is open, and afterwards the arrow shows and no drag
// goes on.
int ProgramBox(const char* text, unsigned buttons) {
  const bool before = gModalActive;
  gModalActive = true;
  const int answer = plat::ShowBox(gMainWindow.mHwnd, text ? text : "", kProductTitle,
                                   buttons | plat::MB_SYSTEMMODAL | plat::MB_SETFOREGROUND);
  gModalActive = before;
  if (gMainWindowCalls.setCursor) gMainWindowCalls.setCursor(gMainWindow.mArrowCursor);
  if (Terrax3D) {
    Terrax3D->mRightDrag = false;
    Terrax3D->mLeftButtonDown = false;
  }
  return answer;
}

}  // namespace

void ShowMessageBox(const char* text) { ProgramBox(text, plat::MB_OK); }

bool AskYesNo(const char* text) { return ProgramBox(text, plat::MB_YESNO) == plat::IDYES; }

namespace {

const float kStdColors[7][4] = {
    {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1},
};

}  // namespace

const float* GetStdColor(int index) {
  // Only 0 to 6 are allowed; anything else gets black rather than a read past the table.
  if (index < 0 || index > 6) index = 0;
  return kStdColors[index];
}
