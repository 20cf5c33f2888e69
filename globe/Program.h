// The program-wide state of the globe program: the modal-phase and quit flags, the main globe
// object, the main window's record, the UI library's host block and entry, and the program's message
// box and colour table. All of it lives for the whole process and is touched on the window thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/window_gl.h"
#include "uiresources/Z3DResourceList.h"

class C3DTerrax;
class C3DObjectListElem;

// The main window's handles and rectangles.
struct SMainWindow {
  plat::GLWindow* mHwnd = nullptr;
  void* mInstance = nullptr;
  void* mArrowCursor = nullptr;
  void* mWaitCursor = nullptr;
  plat::RECT mClientRect{0, 0, 0, 0};
  plat::RECT mWindowRect{0, 0, 0, 0};
};

// What the window layer does to the main window for the program's state code. The start-up fills
// the entries when it creates the window; an entry left null does nothing.
struct SMainWindowCalls {
  // The window text; the title is Windows-1252.
  void (*setTitle)(plat::GLWindow* window, const char* title) = nullptr;
  // Shows one of the cursors of gMainWindow over the window.
  void (*setCursor)(void* cursor) = nullptr;
};

// A modal phase is in progress (start-up, a message box or a dialog): the window takes no input and
// the frame update returns at once. Raised from the start of the process.
extern bool gModalActive;
// Ends the message loop.
extern bool gQuitRequested;
// The command line was exactly "-offline": the server test of start-up is skipped.
extern bool gOffline;
// The flight mode runs: the view is drawn through the flight camera.
extern bool gFlightMode;
// A streaming pass is wanted; the frame tick starts it when the view has settled.
extern bool gStreamingRequested;
// The control a left press is dragging (the list box, scroll button or slider pressed last): its
// name and placement; an empty name and a null placement mean none.
extern SZ3DcomData gDraggedControl;
// The debug and status lines the interface shows; an empty text leaves the line shown before.
extern std::string gDebugText;
extern std::string gStatusText;
// The sound file the sound code plays; none at start.
extern std::optional<std::string> gSoundFile;
// The one main globe object; null until the start-up has made it, never deleted.
extern C3DTerrax* Terrax3D;
extern SMainWindow gMainWindow;
// The placed 3D model of the drawing pen, the first element of the globe's first 3D object list;
// made by the start-up.
extern C3DObjectListElem* gPenObject;
extern SMainWindowCalls gMainWindowCalls;
// The block handed to the UI library; the library keeps the pointer for the whole run.
extern SZ3DHostBlock gHostBlock;

// One command to the UI library through its binding (gReslistInterface); 0, and nothing done,
// while it is not bound.
int32_t InterfaceCommand(uint32_t code, void* data);

// The program's message box: owned by the main window, captioned "Velmora Minoka-Terrax", an OK
// button, system-modal and brought to the foreground. gModalActive is raised while it is open and
// gets its earlier value back; afterwards the arrow cursor shows and the main globe object's drag
// flags are cleared, so that no drag goes on after the box.
void ShowMessageBox(const char* text);
// The program's yes/no question, shown as ShowMessageBox shows its text (input blocked while it
// is open, no drag going on after it); true for yes.
bool AskYesNo(const char* text);

// RGBA of the standard colour 0 to 6: black, white, red, green, blue, black, grey.
const float* GetStdColor(int index);
