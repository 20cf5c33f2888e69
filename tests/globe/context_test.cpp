/*
 * Pins one component each of the global camera's starting eye, centre and up.
 */
#include <gtest/gtest.h>

#include "globe/GlobalContext.h"

namespace {

TEST(GlobalContext, CameraStartsWithItsDefaults) {
  EXPECT_EQ(gContext.mCamera.mEye.z, -60);
  EXPECT_EQ(gContext.mCamera.mCenter.z, 0);
  EXPECT_EQ(gContext.mCamera.mUp.y, 1);
}

}  // namespace
