// The globe's whiteboard input: a board binding that the window procedure asks first for every
// message, and the names of the control panel's modes and fade states.
#pragma once
#include <cstdint>

#include "platform/messages.h"

// One board event as the board library hands it out: four 32-bit integers, event code, x, y (window
// pixels) and the tool colour.
struct SBoardEventRecord {
  int32_t mEvent;
  int32_t mX;
  int32_t mY;
  int32_t mColor;
};

// The board events the globe reacts to.
enum EBoardEventCode : int32_t {
  BOARDEVENT_CONTACT_DOWN = 1,
  BOARDEVENT_CONTACT_UP = 2,
  BOARDEVENT_MOVE = 3,
  BOARDEVENT_TOOL_NONE = 4,  // every tool back in its tray: the panel's back button
  BOARDEVENT_TOOL_PEN = 5,   // a pen picked up: the panel's pen button
};

// The binding of a board library: two words this program does not use, then an entry of the shape
// of the library's GetSmartboardMessage (window, message, out record): 1 when the message was the
// board's and gave an event.
struct SBoardInterface {
  intptr_t mWord1 = 0;
  intptr_t mWord2 = 0;
  int (*mGetMessage)(void* window, unsigned int message, SBoardEventRecord* out) = nullptr;
};

// The interface's entry when it is set; false without one.
bool CallGetSmartboardMessage(const SBoardInterface* board, plat::HWND window, uint32_t message,
                              SBoardEventRecord* out);

// The panel modes.
enum ESmartBoardMode : int32_t {
  SMARTBOARD_NONE = 0,
  SMARTBOARD_ZOOM = 1,
  SMARTBOARD_MOVE = 2,
  SMARTBOARD_TURN = 3,
  SMARTBOARD_TILT = 4,
};

// The fade states of the panel's control knot "SmartCtrlKnot".
enum ESmartFade : int32_t {
  ESMARTFADE_0 = 0,
  ESMARTFADE_1 = 1,
  ESMARTFADE_FADE_IN = 2,
  ESMARTFADE_FADE_OUT = 3,
  ESMARTFADE_WAIT = 4,
};

// "ESMARTFADE-0" ... "ESMARTFADE-WAIT"; "x" for -1 (no state) and anything outside the states.
const char* SmartFadeName(int32_t fade);
