/*
 * Opens, reads and releases the relative mouse and the joysticks through one global object. Create
 * takes the devices named by the flags, GetMouse and GetJoystick read them, and Release gives them
 * back. A joystick's device pointer stands both in its list entry and in mJoysticks, so code that
 * closes a device must clear both and bring mJoystickCount in line with mJoysticks.
 */
#include "base/DxInput7.h"

#include <algorithm>

#include "base/Debug.h"

DxInput7 gDxInput7;

DxInput7::~DxInput7() { Release(); }

// The 64-bit product cannot overflow for any raw value. 16384 gives 500, and -32768 gives -1000
// because the division truncates toward zero; the clamp catches values outside the axis range.
int32_t DxInput7::ScaleAxis(int32_t raw) {
  const int64_t scaled = static_cast<int64_t>(raw) * 1000 / 32767;
  return static_cast<int32_t>(std::max<int64_t>(-1000, std::min<int64_t>(1000, scaled)));
}

bool DxInput7::Create(void*, plat::HWND, uint32_t flags) {
  // A second Create starts over; without the release the joysticks would be listed and opened
  // twice.
  if (mCreated) Release();
  if (!plat::InitInputDevices()) return false;
  mCreated = true;
  if (flags & DXINPUT_MOUSE) {
    // A mouse that cannot be taken now is not reported; its reads try again.
    plat::SetRelativeMouse(true);
    mMouse = true;
  }
  // The result is ignored on purpose: having no joystick does not make Create fail.
  if (flags & DXINPUT_JOYSTICKS) CreateJoystick();
  return true;
}

bool DxInput7::CreateJoystick() {
  const int found = plat::JoystickCount();
  for (int i = 0; i < found; ++i) {
    CJoystickElem* elem = new CJoystickElem;
    if (!plat::GetJoystickInfo(i, &elem->mInstance)) {
      delete elem;
      continue;
    }
    elem->mDevice = plat::OpenJoystick(i);
    mJoystickList.AddTail(elem);
  }
  int32_t listed = 0;
  for (CJoystickElem* e = mJoystickList.GetFirst(); e; e = mJoystickList.GetNext()) {
    ++listed;
    // An entry whose device could not be opened stays in the list but gets no index. With three
    // entries and the second one closed, index 1 is the third entry.
    if (e->mDevice) mJoysticks.push_back(e->mDevice);
  }
  gDebug << "DxInput7::CreateJoystick Joysticks found:" << listed << DEBUG_ENDL;
  mJoystickCount = static_cast<int32_t>(mJoysticks.size());
  return mJoystickCount > 0;
}

void DxInput7::Release() {
  if (mMouse) plat::SetRelativeMouse(false);
  mMouse = false;
  for (plat::JoystickDevice* d : mJoysticks) plat::CloseJoystick(d);
  mJoysticks.clear();
  mJoystickCount = 0;
  // The list goes with the devices: a later Create lists the joysticks attached then, and no
  // entry keeps a released device.
  mJoystickList.RemoveAll();
  mCreated = false;
}

int32_t DxInput7::GetMouse(int32_t* dx, int32_t* dy, int32_t* wheel, int32_t* buttons) {
  plat::RelativeMouseState s;
  bool read = false;
  if (mMouse) {
    read = plat::ReadRelativeMouse(&s);
    if (!read) {
      // The mouse was taken away (the window lost the focus): take it again once.
      plat::SetRelativeMouse(true);
      read = plat::ReadRelativeMouse(&s);
    }
  }
  if (!read) s = plat::RelativeMouseState{};
  if (dx) *dx = s.dx;
  if (dy) *dy = s.dy;
  if (wheel) *wheel = s.wheel;
  if (buttons) *buttons = static_cast<int32_t>(s.buttons);
  return 0;
}

bool DxInput7::GetJoystick(int32_t index, SJoystickState* state) {
  if (!state) return false;
  if (index < 0 || index >= mJoystickCount) {
    state->mX = 0;
    state->mY = 0;
    state->mZ = 0;
    return false;
  }
  plat::JoystickDevice* device = mJoysticks[static_cast<size_t>(index)];
  plat::JoystickReading r;
  if (!plat::ReadJoystick(device, &r)) {
    // Unplugged: the device is released, its entry forgets it, later reads find no joystick.
    for (CJoystickElem* e = mJoystickList.GetFirst(); e; e = mJoystickList.GetNext()) {
      if (e->mDevice == device) e->mDevice = nullptr;
    }
    plat::CloseJoystick(device);
    // Later joysticks move down by one: after index 0 is lost, the former index 1 is read as 0.
    mJoysticks.erase(mJoysticks.begin() + index);
    mJoystickCount = static_cast<int32_t>(mJoysticks.size());
    return false;
  }
  state->mX = ScaleAxis(r.axes[0]);
  state->mY = ScaleAxis(r.axes[1]);
  state->mZ = ScaleAxis(r.axes[2]);
  state->mButtons = 0;
  // Buttons 0 and 2 held down give 1 | 4 = 5.
  for (int i = 0; i < 6; ++i) {
    if (r.buttons[i]) state->mButtons |= 1u << i;
  }
  return true;
}

bool DxInputCreate(void* instance, plat::HWND window, uint32_t flags) {
  return gDxInput7.Create(instance, window, flags);
}
void DxInputRelease() { gDxInput7.Release(); }
bool DxInputIsCreated() { return gDxInput7.IsCreated(); }
int32_t DxInputGetMouse(int32_t* dx, int32_t* dy, int32_t* wheel, int32_t* buttons) {
  return gDxInput7.GetMouse(dx, dy, wheel, buttons);
}
bool DxInputGetJoystick(int32_t index, SJoystickState* state) { return gDxInput7.GetJoystick(index, state); }
