#include <gtest/gtest.h>

#include "app/GraphicsHost.h"
#include "content/Drucker.h"
#include "content/FileCache.h"
#include "globe/Program.h"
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

// The program's entries of the graphics host: the main window record, the colour table, the
// program's message box and the main globe object's printer; the entries of the other subsystems are
// left to them.
TEST(ProgramGraphicsHost, MainWindowColoursAndMessages) {
  const SGraphicsHost host = ProgramGraphicsHost();
  gMainWindow.mClientRect = plat::RECT{3, 4, 803, 604};
  const plat::RECT client = host.clientRect();
  EXPECT_EQ(client.left, 3);
  EXPECT_EQ(client.bottom, 604);
  EXPECT_EQ(host.mainWindow(), gMainWindow.mHwnd);
  EXPECT_EQ(host.stdColor(2), GetStdColor(2));
  plat::MessageBoxRecorder recorder;
  host.showMessage("Fehler beim Schreiben der Datei x.jpg");
  ASSERT_EQ(recorder.Boxes().size(), 1u);
  EXPECT_EQ(recorder.Boxes()[0].caption, "Velmora Minoka-Terrax");
  EXPECT_EQ(host.findCachedFile, &FindCachedFile) << "the document patches read the program's file cache";
  EXPECT_EQ(host.printPicture, &PrintProgramPicture);
  EXPECT_EQ(host.drawFeedbackPass, nullptr);
  EXPECT_EQ(host.drawColourPickPass, nullptr);
  gMainWindow.mClientRect = plat::RECT{0, 0, 0, 0};
}

// A fatal error of the graphics library is shown, then the program ends with a failure code.
TEST(ProgramGraphicsHostDeathTest, FatalErrorShowsTheTextAndEndsWithCode1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ProgramGraphicsHost().fatalError("Texture not found: x.tga"), testing::ExitedWithCode(1),
              "Texture not found: x.tga");
}

}  // namespace
