#include "platform/paths.h"

#include <gtest/gtest.h>

TEST(ResolvePath, BackslashesBecomeSlashes) {
  EXPECT_EQ(plat::ResolvePath("Settings\\server.txt"), "Settings/server.txt");
}
