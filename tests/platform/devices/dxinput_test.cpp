// The flight mode's devices on SDL without a display: virtual joysticks (attached, read, unplugged)
// and the relative mouse of the dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include "base/DxInput7.h"

namespace {

// The input code works on the global gDxInput7, so TearDown has to release it or the next test
// would start with devices already created. The release comes before the virtual joysticks are
// detached.
class DxInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void TearDown() override {
    DxInputRelease();
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
  }

  // A joystick of three axes and six buttons; its SDL handle, for setting its state.
  SDL_Joystick* Attach() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 6, 0);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_GE(index, 0) << SDL_GetError();
    mVirtual = SDL_JoystickOpen(index);  // a handle of the test's own to set the values
    return mVirtual;
  }

  SDL_Joystick* mVirtual = nullptr;
};

// SDL's range is uneven, -32768 to 32767, yet both ends have to reach the full 1000. Dividing by
// 32768 and truncating would give 999 for 32767. Small values such as -1 become 0.
TEST(DxInputScale, AxisValuesInTheRangeOfTheDevice) {
  const struct {
    int32_t raw;
    int32_t scaled;
  } cases[] = {{-32768, -1000}, {-32767, -1000}, {-16384, -500}, {-1, 0}, {0, 0}, {16384, 500}, {32767, 1000}};
  for (const auto& c : cases) EXPECT_EQ(DxInput7::ScaleAxis(c.raw), c.scaled) << c.raw;
}

TEST_F(DxInput, WithoutAJoystickIndexZeroReadsFalseAndZeroAxes) {
  ASSERT_FALSE(DxInputIsCreated());
  ASSERT_TRUE(DxInputCreate(nullptr, nullptr, DXINPUT_MOUSE | DXINPUT_JOYSTICKS));
  EXPECT_TRUE(DxInputIsCreated());
  SJoystickState s;
  // Set to 7 so that the zeros below prove that a failed read still clears the axes. A caller that
  // ignores the return value then steers straight ahead.
  s.mX = s.mY = s.mZ = 7;
  EXPECT_FALSE(DxInputGetJoystick(0, &s));
  EXPECT_EQ(s.mX, 0);
  EXPECT_EQ(s.mY, 0);
  EXPECT_EQ(s.mZ, 0);
  EXPECT_EQ(gDxInput7.JoystickCount(), 0);
}

TEST_F(DxInput, AJoystickReadsScaledAxesAndButtonBits) {
  SDL_Joystick* stick = Attach();
  ASSERT_NE(stick, nullptr);
  ASSERT_TRUE(DxInputCreate(nullptr, nullptr, DXINPUT_MOUSE | DXINPUT_JOYSTICKS));
  ASSERT_EQ(gDxInput7.JoystickCount(), 1);
  EXPECT_EQ(gDxInput7.Joysticks().Count(), 1);
  // The values are set after DxInputCreate, so the read has to fetch the current state and not one
  // kept from the start.
  SDL_JoystickSetVirtualAxis(stick, 0, -32768);  // pushed fully left
  SDL_JoystickSetVirtualAxis(stick, 1, 0);
  SDL_JoystickSetVirtualAxis(stick, 2, 32767);
  for (int b : {0, 2, 5}) SDL_JoystickSetVirtualButton(stick, b, SDL_PRESSED);
  SJoystickState s;
  ASSERT_TRUE(DxInputGetJoystick(0, &s));
  EXPECT_EQ(s.mX, -1000);
  EXPECT_EQ(s.mY, 0);
  EXPECT_EQ(s.mZ, 1000);
  // Button n is bit n: buttons 0, 2 and 5 give 1 + 4 + 32 = 37.
  EXPECT_EQ(s.mButtons, 1u | 4u | 32u);
  SJoystickState other;
  EXPECT_FALSE(DxInputGetJoystick(1, &other)) << "one joystick: index 1 does not exist";
}

TEST_F(DxInput, AJoystickUnpluggedDuringAFlightIsReleased) {
  ASSERT_NE(Attach(), nullptr);
  ASSERT_TRUE(DxInputCreate(nullptr, nullptr, DXINPUT_MOUSE | DXINPUT_JOYSTICKS));
  SJoystickState s;
  ASSERT_TRUE(DxInputGetJoystick(0, &s));
  // The test closes its own handle before it unplugs the device.
  SDL_JoystickClose(mVirtual);
  ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
  // The first read after the unplugging fails and also drops the joystick from the count. The read
  // after that takes the path for a missing index and still has to zero the axes.
  EXPECT_FALSE(DxInputGetJoystick(0, &s));
  EXPECT_EQ(gDxInput7.JoystickCount(), 0);
  s.mX = 5;
  EXPECT_FALSE(DxInputGetJoystick(0, &s));
  EXPECT_EQ(s.mX, 0);
  DxInputRelease();
  EXPECT_FALSE(DxInputIsCreated());
}

// Release has to empty the joystick list. If it did not, the count would grow from round to round
// instead of staying at 1.
TEST_F(DxInput, CreateAgainAfterReleaseListsTheJoysticksOnce) {
  ASSERT_NE(Attach(), nullptr);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(DxInputCreate(nullptr, nullptr, DXINPUT_MOUSE | DXINPUT_JOYSTICKS));
    EXPECT_TRUE(DxInputIsCreated());
    EXPECT_EQ(gDxInput7.JoystickCount(), 1);
    EXPECT_EQ(gDxInput7.Joysticks().Count(), 1) << "round " << round;
    DxInputRelease();
    EXPECT_FALSE(DxInputIsCreated());
    EXPECT_EQ(gDxInput7.Joysticks().Count(), 0);
  }
}

TEST_F(DxInput, WithoutAMouseDeviceTheMouseReadsNoMovement) {
  ASSERT_TRUE(DxInputCreate(nullptr, nullptr, DXINPUT_JOYSTICKS));
  // The 9s have to be overwritten: without DXINPUT_MOUSE the call returns 0 but still sets its
  // outputs to zero.
  int32_t dx = 9, dy = 9, wheel = 9, buttons = 9;
  EXPECT_EQ(DxInputGetMouse(&dx, &dy, &wheel, &buttons), 0);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(wheel, 0);
  EXPECT_EQ(buttons, 0);
}

TEST_F(DxInput, TheWheelOfAFlightIsTakenByTheNextReadOnly) {
  ASSERT_TRUE(DxInputCreate(nullptr, nullptr, DXINPUT_MOUSE | DXINPUT_JOYSTICKS));
  if (!plat::RelativeMouseOn()) GTEST_SKIP() << "no relative mouse on this video driver";
  // Wheel steps add up between two reads, 120 - 360 = -240, and the read that fetches the sum sets
  // it back to 0.
  plat::AddRelativeWheel(120);
  plat::AddRelativeWheel(-360);
  int32_t dx = 0, dy = 0, wheel = 0, buttons = 0;
  DxInputGetMouse(&dx, &dy, &wheel, &buttons);
  EXPECT_EQ(wheel, -240);
  DxInputGetMouse(&dx, &dy, nullptr, &buttons);  // the wheel may be left out
  DxInputGetMouse(&dx, &dy, &wheel, &buttons);
  EXPECT_EQ(wheel, 0);
  DxInputRelease();
  // The release also has to give the mouse back, or the pointer would stay captured after the
  // flight.
  EXPECT_FALSE(plat::RelativeMouseOn());
}

}  // namespace
