#include <gtest/gtest.h>

#include "app/GlobalContext.h"
#include "app/MainWindow.h"
#include "app/StdColor.h"
#include "platform/messagebox.h"

namespace {

TEST(ShowMessageBox, ModalWhileOpenThenTheEarlierValue) {
  for (bool before : {false, true}) {
    bool modalInside = false;
    auto previous = plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest&) {
      modalInside = gModalActive;
      return plat::IDOK;
    });
    gModalActive = before;
    ShowMessageBox("Texture not found: x.tga");
    EXPECT_TRUE(modalInside);
    EXPECT_EQ(gModalActive, before);
    plat::SetMessageBoxHandler(previous);
  }
  plat::MessageBoxRecorder recorder;
  ShowMessageBox("Gr\xF6\xDF" "e");
  ASSERT_EQ(recorder.Boxes().size(), 1u);
  const plat::MessageBoxRequest& box = recorder.Boxes()[0];
  EXPECT_EQ(box.text, "Gr\xF6\xDF" "e");
  EXPECT_EQ(box.caption, "Velmora Minoka-Terrax");
  EXPECT_EQ(box.flags & 0xF, plat::MB_OK);
  EXPECT_TRUE(box.flags & plat::MB_SYSTEMMODAL);
}

TEST(StdColor, TableOfSeven) {
  const float expect[7][4] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1},
                              {0, 0, 1, 1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}};
  for (int i = 0; i < 7; ++i)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(GetStdColor(i)[c], expect[i][c]) << i;
  EXPECT_EQ(GetStdColor(7), GetStdColor(0));  // outside the table: black, never a read past it
}

TEST(GlobalContext, CameraStartsWithItsDefaults) {
  EXPECT_EQ(gContext.mCamera.mEye.z, -60);
  EXPECT_EQ(gContext.mCamera.mCenter.z, 0);
  EXPECT_EQ(gContext.mCamera.mUp.y, 1);
}

}  // namespace
