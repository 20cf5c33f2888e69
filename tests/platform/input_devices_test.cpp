#include "platform/input_devices.h"

#include <gtest/gtest.h>

namespace {

// SDL counts the buttons left 1, middle 2, right 3, side 4 and 5; the devices count left, right,
// middle, side.
TEST(InputDevices, MouseButtonsInTheDevicesOrder) {
  const struct {
    uint32_t sdlMask;
    uint32_t bits;
  } cases[] = {
      {0, 0}, {1u << 0, 1}, {1u << 2, 2}, {1u << 1, 4}, {1u << 3, 8}, {1u << 4, 0}, {(1u << 0) | (1u << 2), 3},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::MouseButtonsInDeviceOrder(c.sdlMask), c.bits) << c.sdlMask;
}

TEST(InputDevices, WithoutTheWindowSystemThereIsNoRelativeMouse) {
  plat::RelativeMouseState s;
  s.dx = 4;
  EXPECT_FALSE(plat::SetRelativeMouse(true));
  EXPECT_FALSE(plat::ReadRelativeMouse(&s));
  EXPECT_EQ(s.dx, 4);
}

}  // namespace
