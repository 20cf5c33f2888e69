#include <gtest/gtest.h>

#include "globe/Program.h"
#include "base/GraflibJpeg.h"
#include "base/GraflibTga.h"
#include "graphics/Renderer.h"
#include "platform/messagebox.h"
#include "tests/graphics/test_host.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"

namespace {

// An off-screen frame of w x h: the top half red, the bottom half green, the left column blue.
struct SFrame {
  COpenGL gl;
  bool ok;
  SFrame(int w, int h, int bar) {
    ok = gl.StartRenderToBitmap(nullptr, w, h);
    gl.mBarHeight = bar;
    gMainWindow.mClientRect = plat::RECT{0, 0, w, h};
    if (!ok) return;
    gl.SetOrtho2D();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glRecti(0, h / 2, w, h);
    glColor3f(0, 0, 1);
    glRecti(0, 0, 1, h);
    glFinish();
  }
  ~SFrame() {
    gl.ReleaseContext();
    gTestPrints.clear();
  }
};

TEST(SaveFrame, JpegOfTheViewBelowTheBarInMultiplesOf16) {
  SFrame frame(1023, 700, 64);
  ASSERT_TRUE(frame.ok);
  testsupport::TempDir dir;
  const std::string file = dir.File("shot.JPG");
  ASSERT_TRUE(frame.gl.SaveFrame(file.c_str(), 0));
  CGraflibJpeg image;
  ASSERT_TRUE(image.Read(file.c_str()));
  EXPECT_EQ(image.mWidth, 1008);
  EXPECT_EQ(image.mHeight, 624);
  // Rows 0 to 623 from the bottom were read: the red half starts at row 350, so the top rows of
  // the picture are red and its bottom rows green; column 0 is blue.
  const unsigned char* top = image.mData + 3 * 20;
  const unsigned char* bottom = image.mData + 3 * (623 * 1008 + 20);
  EXPECT_GT(top[0], 200);
  EXPECT_LT(top[1], 60);
  EXPECT_LT(bottom[0], 60);
  EXPECT_GT(bottom[1], 200);
  delete[] image.mData;
}

// ".jpg" names get quality 95, any other name (".tga" too) JPEG data of quality 80.
TEST(SaveFrame, QualityByName) {
  SFrame frame(256, 128, 0);
  ASSERT_TRUE(frame.ok);
  // Noise, so that the quality shows in the size.
  std::vector<unsigned char> noise = picfix::Pattern(256, 128, 3, 9);
  glRasterPos2i(0, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDrawPixels(256, 128, GL_RGB, GL_UNSIGNED_BYTE, noise.data());
  testsupport::TempDir dir;
  ASSERT_TRUE(frame.gl.SaveFrame(dir.File("a.jpg").c_str(), 0));
  ASSERT_TRUE(frame.gl.SaveFrame(dir.File("b.tga").c_str(), 0));
  const picfix::Bytes high = testsupport::ReadBytes(dir.File("a.jpg"));
  const picfix::Bytes low = testsupport::ReadBytes(dir.File("b.tga"));
  ASSERT_GT(low.size(), 2u);
  EXPECT_EQ(low[0], 0xFF);  // JPEG data under the ".tga" name
  EXPECT_EQ(low[1], 0xD8);
  EXPECT_GT(high.size(), low.size());
}

// Nothing written is never success: a PNG name, a folder that does not exist, no view below the
// bar; each is told in a message box.
TEST(SaveFrame, FailuresAreReported) {
  SFrame frame(64, 64, 0);
  ASSERT_TRUE(frame.ok);
  testsupport::TempDir dir;
  plat::MessageBoxRecorder recorder;
  EXPECT_FALSE(frame.gl.SaveFrame(dir.File("shot.png").c_str(), 0));
  EXPECT_FALSE(testsupport::PathExists(dir.File("shot.png")));
  EXPECT_FALSE(frame.gl.SaveFrame(dir.File("none/shot.jpg").c_str(), 0));
  frame.gl.mBarHeight = 60;  // 4 rows left: rounded down to none
  EXPECT_FALSE(frame.gl.SaveFrame(dir.File("small.jpg").c_str(), 0));
  ASSERT_EQ(recorder.Boxes().size(), 3u);
  EXPECT_EQ(recorder.Boxes()[1].text, "Fehler beim Schreiben der Datei " + dir.File("none/shot.jpg"));
}

// Print mode 1: red and blue exchanged, a picture wider than high turned, handed to the printer
// with the title.
TEST(SaveFrame, PrintTurnsWidePictures) {
  SFrame frame(64, 48, 0);
  ASSERT_TRUE(frame.ok);
  gMainWindow.mHwnd = nullptr;
  EXPECT_TRUE(frame.gl.SaveFrame("ignored", 1));
  ASSERT_EQ(gTestPrints.size(), 1u);
  const SPrintCall& p = gTestPrints[0];
  EXPECT_EQ(p.title, "Velmora Terrax");
  EXPECT_EQ(p.width, 48);
  EXPECT_EQ(p.height, 64);
  // Bottom-up rows of the frame, turned: column x becomes row 63 - x, so the blue left column is
  // the last row; blue, green, red order puts blue first.
  const size_t last = 3 * (63 * 48 + 20);
  EXPECT_EQ(p.pixels[last], 255);
  EXPECT_EQ(p.pixels[last + 2], 0);
  // A green bottom-half pixel inside, in blue, green, red order.
  const size_t at = 3 * (10 * 48 + 10);
  EXPECT_EQ(p.pixels[at], 0);
  EXPECT_EQ(p.pixels[at + 1], 255);
}

// The print mode's TGA files count up from 000 and hold the frame top row first.
TEST(ScreenshotTga, NumberedFilesOfTheOffscreenFrame) {
  SFrame frame(40, 30, 64);
  ASSERT_TRUE(frame.ok);
  testsupport::TempDir dir;
  const std::string prefix = dir.File("print");
  ASSERT_TRUE(frame.gl.WriteScreenshotTga(prefix.c_str()));
  ASSERT_TRUE(frame.gl.WriteScreenshotTga(prefix.c_str()));
  EXPECT_TRUE(testsupport::PathExists(prefix + "000.tga"));
  EXPECT_TRUE(testsupport::PathExists(prefix + "001.tga"));
  CGraflibTga image;
  ASSERT_TRUE(image.Read((prefix + "001.tga").c_str()));
  EXPECT_EQ(image.mWidth, 40);
  EXPECT_EQ(image.mHeight, 30);
  EXPECT_EQ(image.mBits, 24);
  const unsigned char* top = image.mData + 3 * 5;
  const unsigned char* bottom = image.mData + 3 * (29 * 40 + 5);
  EXPECT_EQ(top[0], 255);  // red, green, blue after reading
  EXPECT_EQ(top[1], 0);
  EXPECT_EQ(bottom[1], 255);
  EXPECT_EQ(bottom[0], 0);
  EXPECT_EQ(image.mData[2], 255);  // the blue left column
  delete[] image.mData;
  // A file that cannot be written is a failure.
  EXPECT_FALSE(frame.gl.WriteScreenshotTga(dir.File("none/print").c_str()));
}

}  // namespace
