/*
 * Lets tests attach, move and unplug a virtual joystick on SDL. AttachJoystick keeps an open
 * handle in one file-wide pointer that SetAxis and SetButton use; without it they do nothing.
 */
#include "tests/platform/SdlTestDevices.h"

#include <SDL.h>

#include <cstdio>

namespace sdltest {

namespace {

SDL_Joystick* gStick = nullptr;  // the test's own handle, for setting the values

}  // namespace

bool StartVideoAndJoysticks() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

void DetachJoystick() {
  if (gStick) SDL_JoystickClose(gStick);
  gStick = nullptr;
  while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
}

void Stop() {
  // The handle is closed and the devices detached while SDL's joystick part is still running.
  DetachJoystick();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_VIDEO);
}

bool AttachJoystick() {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 6, 0);
  if (index < 0) return false;
  gStick = SDL_JoystickOpen(index);
  return gStick != nullptr;
}

void SetAxis(int axis, int value) {
  // SDL applies the value at its next joystick update, not at once.
  if (gStick) SDL_JoystickSetVirtualAxis(gStick, axis, static_cast<Sint16>(value));
}

void SetButton(int button, bool down) {
  if (gStick) SDL_JoystickSetVirtualButton(gStick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

}  // namespace sdltest
