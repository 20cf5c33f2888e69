// The start-up picture: read as blue, green, red rows from the top, and stretched over the window
// with its corners in the window's corners, whatever the sizes (an odd row length included).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "app/StartPicture.h"
#include "graphics/GLHeaders.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"

namespace {

using testsupport::CPixels;
using testsupport::Rgb;

// A 3 x 2 picture (9 bytes a row): red, green, blue over yellow, white, dark grey. The file holds
// blue, green, red bytes, top row first.
std::string WritePicture(const testsupport::TempDir& dir) {
  const picfix::Bytes bgr = {0,   0,   255, 0,   255, 0,   255, 0,   0,  // red, green, blue
                             0,   255, 255, 255, 255, 255, 64,  64,  64};
  picfix::TgaSpec spec;
  spec.width = 3;
  spec.height = 2;
  const std::string path = dir / "hintergrund.tga";
  EXPECT_TRUE(testsupport::WriteFile(path, picfix::TgaFile(spec, {}, bgr)));
  return path;
}

TEST(StartPicture, ReadsBlueGreenRedRowsFromTheTop) {
  testsupport::TempDir dir;
  const std::string path = WritePicture(dir);
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  SStartPicture picture;
  LoadStartPicture(picture, path.c_str());
  ASSERT_NE(picture.mData, nullptr);
  EXPECT_EQ(picture.mWidth, 3);
  EXPECT_EQ(picture.mHeight, 2);
  const unsigned char* p = picture.mData;
  EXPECT_EQ((std::string{char(p[0]), char(p[1]), char(p[2])}), std::string("\0\0\xFF", 3));    // red
  EXPECT_EQ((std::string{char(p[15]), char(p[16]), char(p[17])}), std::string("\x40\x40\x40", 3));
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
  delete[] picture.mData;
}

TEST(StartPicture, AMissingOrBrokenFileGivesNoPicture) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir / "kaputt.tga", std::string("TGA?")));
  for (const std::string& name : {dir / "fehlt.tga", dir / "kaputt.tga", dir.Path()}) {
    SStartPicture picture;
    picture.mWidth = 7;
    LoadStartPicture(picture, name.c_str());
    EXPECT_EQ(picture.mData, nullptr) << name;
    EXPECT_EQ(picture.mWidth, 0);
    EXPECT_EQ(picture.mHeight, 0);
  }
}

struct Stretch {
  int width, height;
};

TEST(StartPicture, FillsTheWindowStretched) {
  testsupport::TempDir dir;
  SStartPicture picture;
  LoadStartPicture(picture, WritePicture(dir).c_str());
  ASSERT_NE(picture.mData, nullptr);
  for (const Stretch& s : {Stretch{300, 200}, Stretch{301, 97}, Stretch{3, 2}, Stretch{640, 64}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    testsupport::UseTestContext(s.width, s.height);
    glEnable(GL_DEPTH_TEST);
    DrawStartPicturePixels(picture, 0, 0, 3, 2, s.width, s.height, s.width, s.height);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));  // the caller's state stays
    glDisable(GL_DEPTH_TEST);
    CPixels pixels;
    pixels.Grab(s.width, s.height);
    const int r = s.width - 1;
    const int b = s.height - 1;
    EXPECT_EQ(Rgb(pixels.At(0, 0)), 0xFF0000u);
    EXPECT_EQ(Rgb(pixels.At(r / 2, 0)), 0x00FF00u);
    EXPECT_EQ(Rgb(pixels.At(r, 0)), 0x0000FFu);
    EXPECT_EQ(Rgb(pixels.At(0, b)), 0xFFFF00u);
    EXPECT_EQ(Rgb(pixels.At(r / 2, b)), 0xFFFFFFu);
    EXPECT_EQ(Rgb(pixels.At(r, b)), 0x404040u);
  }
  delete[] picture.mData;
}

TEST(StartPicture, WithoutAPictureTheWindowIsBlack) {
  testsupport::UseTestContext(40, 30);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SStartPicture none;
  DrawStartPicturePixels(none, 0, 0, 0, 0, 40, 30, 40, 30);
  CPixels pixels;
  pixels.Grab(40, 30);
  EXPECT_EQ(Rgb(pixels.At(0, 0)), 0u);
  EXPECT_EQ(Rgb(pixels.At(39, 29)), 0u);
  // A source rectangle larger than the picture reads only the picture.
  testsupport::TempDir dir;
  SStartPicture picture;
  LoadStartPicture(picture, WritePicture(dir).c_str());
  DrawStartPicturePixels(picture, 0, 0, 300, 200, 40, 30, 40, 30);
  pixels.Grab(40, 30);
  EXPECT_EQ(Rgb(pixels.At(0, 0)), 0xFF0000u);
  EXPECT_EQ(Rgb(pixels.At(39, 29)), 0x404040u);
  delete[] picture.mData;
}

}  // namespace
