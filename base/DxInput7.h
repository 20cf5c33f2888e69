// The flight mode's input devices: relative mouse movement with wheel and buttons, and joysticks
// with three axes of -1000 to 1000 and six buttons. One global instance, reached through the five
// flat functions; window thread only, no lock.
//
// On Linux the devices are SDL's: the relative mouse mode (the pointer is hidden and held in the
// window, and the window gets no mouse messages while it is on) and SDL joysticks, whose first
// three axes are X, Y and Z (on most joysticks Z is the throttle or the twist).
#pragma once
#include <cstdint>
#include <vector>

#include "base/List.h"
#include "platform/input_devices.h"
#include "platform/messages.h"

// The state of one joystick: axes -1000 to 1000, bit i of mButtons while button i (0 to 5) is down.
struct SJoystickState {
  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mZ = 0;
  uint32_t mButtons = 0;
};

// Device flags of DxInput7::Create; the program passes both.
enum : uint32_t { DXINPUT_MOUSE = 1, DXINPUT_JOYSTICKS = 4 };

// A joystick found at Create: what the system reported of it, and its device.
struct CJoystickElem : public CListElem<CJoystickElem> {
  plat::JoystickInfo mInstance;
  plat::JoystickDevice* mDevice = nullptr;  // owned by DxInput7, null once released
};

class CJoystickList : public CList<CJoystickElem> {};

class DxInput7 {
 public:
  DxInput7() = default;
  ~DxInput7();
  DxInput7(const DxInput7&) = delete;
  DxInput7& operator=(const DxInput7&) = delete;

  // Opens the devices of the flags. False when the input system cannot start (nothing is made).
  bool Create(void* instance, plat::HWND window, uint32_t flags);
  void Release();
  bool IsCreated() const { return mCreated; }

  // Movement since the last read (WHEEL_DELTA per notch), buttons as bits 1 left, 2 right,
  // 4 middle, 8 the first side button. Without a mouse device, or when the read fails after one
  // attempt to take the mouse again, every value is 0. Result 0 in every case.
  int32_t GetMouse(int32_t* dx, int32_t* dy, int32_t* wheel, int32_t* buttons);
  // False, with the axes 0, for an index not below the joystick count; false (state untouched)
  // when the read fails. A joystick found unplugged is released and no longer counted.
  bool GetJoystick(int32_t index, SJoystickState* state);

  int32_t JoystickCount() const { return mJoystickCount; }
  CJoystickList& Joysticks() { return mJoystickList; }

  // An SDL axis value (-32768 to 32767) in the range -1000 to 1000.
  static int32_t ScaleAxis(int32_t raw);

 private:
  bool CreateJoystick();

  bool mCreated = false;
  bool mMouse = false;
  CJoystickList mJoystickList;
  std::vector<plat::JoystickDevice*> mJoysticks;  // in list order
  int32_t mJoystickCount = 0;
};

extern DxInput7 gDxInput7;

bool DxInputCreate(void* instance, plat::HWND window, uint32_t flags);
void DxInputRelease();
bool DxInputIsCreated();
int32_t DxInputGetMouse(int32_t* dx, int32_t* dy, int32_t* wheel, int32_t* buttons);
bool DxInputGetJoystick(int32_t index, SJoystickState* state);
