// The whiteboard input library: attaches one window to an interactive whiteboard and hands the
// board's events to the window's owner, which polls them from its window procedure. Three entries
// only; everything else stays inside the library.
#pragma once
#include <cstdint>

#ifndef TERRAX_EXPORT
#define TERRAX_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// One board event as the caller receives it.
struct BoardEvent {
  int32_t mEvent;  // a code below; 0 none
  int32_t mX;      // position of the last contact
  int32_t mY;
  int32_t mColor;  // colour of the last pen picked up
};

// Event codes.
enum {
  BOARD_NO_EVENT = 0,
  BOARD_CONTACT_DOWN = 1,
  BOARD_CONTACT_UP = 2,
  BOARD_CONTACT_MOVE = 3,
  BOARD_TOOL_NONE = 4,    // every tool is back in its tray
  BOARD_TOOL_PEN = 5,     // a pen was picked up; mColor is its colour
  BOARD_TOOL_ERASER = 6,  // the eraser was picked up
};

// Attaches the window to the board: 1 when a board is connected and the window was attached, else 0
// (the library is then not ready).
TERRAX_EXPORT int InitSmartboard(void* window);
// The window message on which the board announces waiting data, after a successful InitSmartboard;
// else -1.
TERRAX_EXPORT int GetMessageNr(void);
// For each message of the window procedure: when it is the board's message for the attached window,
// the waiting data is processed and out receives the record (the last event of the processing
// decides the code); 1 when that gave an event. 0, with out untouched, for every other message.
TERRAX_EXPORT int GetSmartboardMessage(void* window, unsigned int message, BoardEvent* out);

}  // extern "C"

// The entries' types, for a host that looks them up by name.
using BoardInitFn = int (*)(void*);
using BoardGetMessageNrFn = int (*)();
using BoardGetMessageFn = int (*)(void*, unsigned int, BoardEvent*);
