// SDL's video part and virtual joysticks for the tests of other subsystems, without SDL's headers:
// the flight mode is steered by a joystick that a test attaches and moves, and the clipboard needs
// the video part. Window thread only.
#pragma once

namespace sdltest {

// Starts SDL's video and joystick parts (the dummy video driver of the tests); false with SDL's
// reason printed when they cannot start.
bool StartVideoAndJoysticks();
// Detaches every virtual joystick and stops both parts again.
void Stop();

// A virtual joystick of three axes (X, Y, Z) and six buttons; false when it cannot be attached.
bool AttachJoystick();
// Axis 0 to 2 in SDL's range -32768 to 32767; button 0 to 5.
void SetAxis(int axis, int value);
void SetButton(int button, bool down);
// Unplugs the joystick.
void DetachJoystick();

}  // namespace sdltest
