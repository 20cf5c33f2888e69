/*
 * Wraps SDL's relative mouse mode and its joysticks behind plain structs. The mouse side needs
 * SDL's video part, which is only tested for here, while InitInputDevices starts the joystick part
 * itself. Movement and buttons come straight from SDL at each read, but wheel steps are collected
 * in gRelativeWheel by AddRelativeWheel until ReadRelativeMouse takes them. A joystick goes from
 * an index below JoystickCount through OpenJoystick to a heap-allocated JoystickDevice, which the
 * caller gives back to CloseJoystick.
 */
#include "platform/input_devices.h"

#include <SDL.h>

#include <atomic>

namespace plat {

struct JoystickDevice {
  SDL_Joystick* joystick;
};

namespace {
std::atomic<int32_t> gRelativeWheel{0};
}  // namespace

bool InitInputDevices() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) return true;
  // The joystick counts only while our window is in front, as a foreground device does; SDL
  // decides that from the keyboard focus of its windows.
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

bool SetRelativeMouse(bool on) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  // Cleared when switching either way, so notches left from an earlier phase do not turn up in the
  // first read of the next.
  gRelativeWheel = 0;
  if (on) {
    int dx = 0;
    int dy = 0;
    SDL_GetRelativeMouseState(&dx, &dy);  // start from no movement
  }
  return SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0;
}

bool RelativeMouseOn() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetRelativeMouseMode() == SDL_TRUE; }

// SDL numbers left 0, middle 1, right 2, so the right and middle bits trade places: mask 5 (left
// and right) becomes 3.
uint32_t MouseButtonsInDeviceOrder(uint32_t sdlButtonMask) {
  uint32_t bits = 0;
  if (sdlButtonMask & SDL_BUTTON_LMASK) bits |= 1;
  if (sdlButtonMask & SDL_BUTTON_RMASK) bits |= 2;
  if (sdlButtonMask & SDL_BUTTON_MMASK) bits |= 4;
  if (sdlButtonMask & SDL_BUTTON_X1MASK) bits |= 8;
  return bits;
}

bool ReadRelativeMouse(RelativeMouseState* state) {
  if (!state || !RelativeMouseOn()) return false;
  int dx = 0;
  int dy = 0;
  const uint32_t mask = SDL_GetRelativeMouseState(&dx, &dy);
  state->dx = dx;
  state->dy = dy;
  state->wheel = gRelativeWheel.exchange(0);
  state->buttons = MouseButtonsInDeviceOrder(mask);
  return true;
}

void AddRelativeWheel(int32_t delta) { gRelativeWheel += delta; }

int JoystickCount() {
  if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return 0;
  const int n = SDL_NumJoysticks();
  return n > 0 ? n : 0;
}

bool GetJoystickInfo(int index, JoystickInfo* info) {
  if (!info || index < 0 || index >= JoystickCount()) return false;
  const char* name = SDL_JoystickNameForIndex(index);
  info->name = name ? name : "";
  // 32 hexadecimal digits and the terminating null.
  char guid[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
  info->guid = guid;
  info->instanceId = SDL_JoystickGetDeviceInstanceID(index);
  return true;
}

JoystickDevice* OpenJoystick(int index) {
  if (index < 0 || index >= JoystickCount()) return nullptr;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  return joystick ? new JoystickDevice{joystick} : nullptr;
}

void CloseJoystick(JoystickDevice* device) {
  if (!device) return;
  SDL_JoystickClose(device->joystick);
  delete device;
}

bool ReadJoystick(JoystickDevice* device, JoystickReading* reading) {
  if (!device || !reading) return false;
  // Refreshes SDL's joystick state here, so the reading does not depend on when events were last
  // pumped.
  SDL_JoystickUpdate();
  if (!SDL_JoystickGetAttached(device->joystick)) return false;
  const int axes = SDL_JoystickNumAxes(device->joystick);
  for (int i = 0; i < 3; ++i) reading->axes[i] = i < axes ? SDL_JoystickGetAxis(device->joystick, i) : 0;
  const int buttons = SDL_JoystickNumButtons(device->joystick);
  for (int i = 0; i < 6; ++i) reading->buttons[i] = i < buttons && SDL_JoystickGetButton(device->joystick, i) != 0;
  return true;
}

}  // namespace plat
