// The flight mode's devices on SDL: relative mouse movement and joysticks. Window thread only.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// Starts SDL's joystick part (once); false when it cannot start.
bool InitInputDevices();

// ---- relative mouse
// While on, the pointer is hidden and held in the window, movement is read as deltas, and the
// window gets no mouse messages (as with an exclusively held mouse device).
bool SetRelativeMouse(bool on);
bool RelativeMouseOn();

struct RelativeMouseState {
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t wheel = 0;     // WHEEL_DELTA (120) per notch, positive away from the user
  uint32_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle, bit 3 the first side button
};
// The movement, wheel and buttons since the last read; false (state untouched) while relative
// mode is off.
bool ReadRelativeMouse(RelativeMouseState* state);
// SDL's button mask in the order above (SDL counts left, middle, right).
uint32_t MouseButtonsInDeviceOrder(uint32_t sdlButtonMask);
// Wheel movement that arrived while relative mode was on (the event pump hands it here).
void AddRelativeWheel(int32_t delta);

// ---- joysticks
struct JoystickInfo {
  std::string name;  // UTF-8, as the device reports it
  std::string guid;
  int32_t instanceId = -1;
};
// The joysticks attached now.
int JoystickCount();
bool GetJoystickInfo(int index, JoystickInfo* info);

struct JoystickDevice;
// Opens the joystick at that index; null when it cannot be opened.
JoystickDevice* OpenJoystick(int index);
void CloseJoystick(JoystickDevice* device);

struct JoystickReading {
  int32_t axes[3] = {0, 0, 0};  // X, Y, Z in SDL's range -32768..32767; 0 for an axis the device lacks
  bool buttons[6] = {};
};
// Reads the device's state now; false when the device was unplugged (the reading is untouched).
bool ReadJoystick(JoystickDevice* device, JoystickReading* reading);

}  // namespace plat
