/*
 * Checks how CGL_Texture turns picture files, cache windows and memory buffers into OpenGL
 * textures, and how it refuses what it cannot use. The tests write small generated pictures into a
 * temporary folder, load them, bind the resulting mId and read the texels and parameters back from
 * OpenGL to compare them with the source bytes. The read-back helpers work on whatever texture is
 * bound to GL_TEXTURE_2D, so a test has to bind before it calls them. The fixture makes the shared
 * context current before each test.
 */
#include "graphics/Texture.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/Graflib.h"
#include "graphics/Host.h"
#include "graphics/Model3D.h"
#include "platform/messagebox.h"
#include "tests/graphics/cache_fixture.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"

namespace {

using picfix::Bytes;

// A 24-bit TGA file of the given red, green, blue pixels, top row first.
Bytes Tga24(int w, int h, const Bytes& rgb) {
  // TGA stores a pixel as blue, green, red, so the first and third byte of each are swapped; the
  // pixel 10, 20, 30 is written as 30, 20, 10.
  Bytes bgr = rgb;
  for (size_t i = 0; i + 2 < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
  picfix::TgaSpec spec;
  spec.width = w;
  spec.height = h;
  return picfix::TgaFile(spec, {}, bgr);
}

// An uncompressed greyscale TGA (image type 3) with one byte per pixel, top row first; the loader
// turns this kind into an alpha texture.
Bytes Tga8(int w, int h, const Bytes& grey) {
  picfix::TgaSpec spec;
  spec.imageType = 3;
  spec.depth = 8;
  spec.width = w;
  spec.height = h;
  return picfix::TgaFile(spec, {}, grey);
}

// Reads level 0 of the bound texture into a buffer sized from OpenGL's own width and height.
// bytesPerPixel has to match the format, because glGetTexImage writes without knowing the size of
// the buffer.
Bytes TexImage(GLenum format, int bytesPerPixel) {
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  Bytes out(static_cast<size_t>(w) * h * bytesPerPixel);
  // With the default pack alignment of 4, a 5-pixel RGB row of 15 bytes would be padded to 16 and
  // overrun the tightly packed buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
  return out;
}

GLint TexParameter(GLenum name) {
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
  return v;
}

GLint InternalFormat() {
  GLint v = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
  return v;
}

Bytes FlipRows(const Bytes& b, int w, int h, int bpp) { return picfix::FlipRows(b, w, h, bpp); }

struct TextureTest : testing::Test {
  testsupport::TempDir dir;
  void SetUp() override { UseTestContext(); }
  // Returns a path, so it can only use EXPECT_TRUE: after a failed write the test goes on with the
  // path and its later checks fail as well.
  std::string File(const std::string& name, const Bytes& bytes) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(testsupport::WriteFile(path, bytes));
    return path;
  }
};

// Each picture kind gives its depth, format and texels (a 5-pixel row needs a row alignment of 1).
TEST_F(TextureTest, LoadTextureKinds) {
  const Bytes rgb = picfix::Pattern(5, 3, 3);
  const Bytes rgba = picfix::Pattern(4, 4, 4, 2);
  const Bytes grey = picfix::Pattern(6, 2, 1, 3);
  ASSERT_TRUE(picfix::WritePng(dir.File("rgba.png"), 4, 4, 6, 8, rgba));
  // The expected texels are in the order of the format they are read back with, so each row needs
  // its own bpp. The upper-case ".TGA" name also shows that the extension is matched without
  // regard to case.
  struct Case {
    std::string file;
    int bits;
    GLint internal;
    GLenum format;
    int bpp;
    Bytes texels;
    int w, h;
  } cases[] = {
      {File("odd.tga", Tga24(5, 3, rgb)), 24, GL_RGB, GL_RGB, 3, rgb, 5, 3},
      {dir.File("rgba.png"), 32, GL_RGBA, GL_RGBA, 4, rgba, 4, 4},
      {File("alpha.TGA", Tga8(6, 2, grey)), 8, GL_ALPHA8, GL_ALPHA, 1, grey, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (bool flip : {false, true}) {
      CGL_Texture t;
      // The fields are the minifying filter, the magnifying filter, the mipmap switch and the flip
      // switch, in that order.
      const STextureParams p = {GL_NEAREST, GL_LINEAR, false, flip};
      ASSERT_TRUE(t.LoadTexture(c.file.c_str(), &p));
      EXPECT_EQ(t.mBits, c.bits);
      EXPECT_EQ(t.mWidth, c.w);
      EXPECT_EQ(t.mHeight, c.h);
      glBindTexture(GL_TEXTURE_2D, t.mId);
      EXPECT_EQ(InternalFormat(), c.internal);
      EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
      EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
      EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
      // Without the flip the first row of the file is also the first row in the texture; with it
      // the rows are reversed while the bytes inside each row keep their order.
      EXPECT_EQ(TexImage(c.format, c.bpp), flip ? FlipRows(c.texels, c.w, c.h, c.bpp) : c.texels);
      t.DeleteTexture();
      // DeleteTexture has to reset the id as well, since 0 is how the object says that it holds no
      // texture.
      EXPECT_EQ(t.mId, 0u);
    }
  }
}

TEST_F(TextureTest, MipmapTextureAndImagesInMemory) {
  const Bytes rgb = picfix::Pattern(8, 4, 3);
  const std::string file = File("m.tga", Tga24(8, 4, rgb));
  const STextureParams mip = {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true, false};
  CGL_Texture t;
  ASSERT_TRUE(t.LoadMipmapTexture(file.c_str(), &mip));
  glBindTexture(GL_TEXTURE_2D, t.mId);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  // Level 2 exists only if the mipmaps were built: the widths run 8, 4, 2.
  GLint level2 = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &level2);
  EXPECT_EQ(level2, 2);
  EXPECT_EQ(t.mBits, 24);
  t.DeleteTexture();

  // The cast gives the null pointer a definite type for the overloaded call. The result is 1 even
  // though no texture is made, so here the id tells more than the return value.
  CDataRect* none = nullptr;
  EXPECT_EQ(t.LoadFromImage(static_cast<const CGraflib*>(none), nullptr), 1);
  EXPECT_EQ(t.mId, 0u);  // nothing created
}

TEST_F(TextureTest, RgbBuffersAndEmptyTextures) {
  const Bytes rgb = picfix::Pattern(4, 4, 3);
  CGL_Texture t;
  EXPECT_FALSE(t.CreateFromRGB(nullptr, 4, 4, nullptr));
  // Asks for mipmaps together with GL_NEAREST, a filter that uses none. The read-back below shows
  // that this minifying filter is not applied, while the clamping is.
  const STextureParams mip = {GL_NEAREST, GL_NEAREST, true, false};
  ASSERT_TRUE(t.CreateFromRGB(rgb.data(), 4, 4, &mip));
  glBindTexture(GL_TEXTURE_2D, t.mId);
  EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);  // left at the default
  EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TexImage(GL_RGB, 3), rgb);
  t.DeleteTexture();

  // Any byte count other than 3 or 4 is expected to give an alpha texture, shown by 1 and 2. mBits
  // stays 24 for all four, so it does not tell the kind of an empty texture.
  struct Case {
    int bytes;
    GLint internal;
  } cases[] = {{3, GL_RGB}, {4, GL_RGBA}, {1, GL_ALPHA}, {2, GL_ALPHA}};
  for (const Case& c : cases) {
    CGL_Texture e;
    e.CreateEmpty(4, 2, c.bytes, nullptr);
    glBindTexture(GL_TEXTURE_2D, e.mId);
    EXPECT_EQ(InternalFormat(), c.internal) << c.bytes;
    EXPECT_EQ(e.mBits, 24);
    EXPECT_EQ(e.mWidth, 4);
    // Read as RGBA whatever the internal format, so 4 x 2 texels always give 32 bytes and every
    // fourth one is the alpha.
    const Bytes texels = TexImage(GL_RGBA, 4);
    for (size_t i = 0; i < texels.size(); ++i) {
      const bool alphaByte = i % 4 == 3;
      // RGB textures read back an alpha of 255; alpha textures colour bytes of 0 anyway.
      if (c.bytes == 3 && alphaByte) continue;
      EXPECT_EQ(texels[i], 0) << c.bytes << " " << i;
    }
    e.DeleteTexture();
  }
}

TEST_F(TextureTest, UnknownExtensionIsShownAndRefused) {
  // Collects the message boxes in the order of the calls, so the four refused loads below match
  // the entries 0 to 3.
  plat::MessageBoxRecorder recorder;
  CGL_Texture t;
  EXPECT_FALSE(t.LoadTexture("pic.bmp", nullptr));
  EXPECT_FALSE(t.LoadMipmapTexture("pic.jpeg", nullptr));
  EXPECT_EQ(t.LoadTransparentTexture("pic.gif", nullptr, nullptr), 0);
  // The windows stay as constructed, because the type number 2 is refused before their content
  // could matter; this message names no file.
  SFileReadInfo w;
  EXPECT_EQ(t.LoadTransparentTexture("data.dat", 2, 7, w, w, nullptr), 0);
  ASSERT_EQ(recorder.Boxes().size(), 4u);
  EXPECT_EQ(recorder.Boxes()[0].text, "Texture not known: pic.bmp");
  EXPECT_EQ(recorder.Boxes()[1].text, "Texture not known: pic.jpeg");
  EXPECT_EQ(recorder.Boxes()[3].text, "CGL_Texture::LoadTransparentTexture Texture not known");
}

using TextureDeathTest = TextureTest;

// A picture that cannot be read ends the program with a failure code after its message, also for
// a PNG (whose reader throws) and for a depth the loader has no format for.
TEST_F(TextureDeathTest, UnreadablePicturesEndTheProgram) {
  // The threadsafe style starts the test program anew for each death check and runs this test
  // again up to that statement. The code before a check therefore runs in the child too, and the
  // patterns match only the end of the path, leaving the folder open.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string missing = dir.File("missing.png");
  EXPECT_EXIT(
      {
        UseTestContext();
        CGL_Texture t;
        t.LoadTexture(missing.c_str(), nullptr);
      },
      testing::ExitedWithCode(1), "Texture not found: .*missing.png");
  // Three bytes are no JPEG, so the file exists but cannot be decoded; the message is the same as
  // for a missing file.
  const std::string broken = File("broken.jpg", Bytes{1, 2, 3});
  EXPECT_EXIT(
      {
        UseTestContext();
        CGL_Texture t;
        t.LoadMipmapTexture(broken.c_str(), nullptr);
      },
      testing::ExitedWithCode(1), "Texture not found: .*broken.jpg");
  picfix::TgaSpec spec;
  spec.depth = 16;
  spec.width = 2;
  spec.height = 2;
  // A complete 2 x 2 picture of 2 bytes per pixel, 8 bytes in all, so that the depth and not a
  // short file is what stops the load. The message ends with that depth.
  const std::string sixteen = File("sixteen.tga", picfix::TgaFile(spec, {}, Bytes(8, 7)));
  EXPECT_EXIT(
      {
        UseTestContext();
        CGL_Texture t;
        t.LoadTexture(sixteen.c_str(), nullptr);
      },
      testing::ExitedWithCode(1), "Unsupported Bitformat in: .*sixteen.tga 16");
}

// The library never ends the process itself: a host whose fatal error returns gets the texture
// refused, with the text that would have ended the program.
TEST_F(TextureTest, AFatalErrorThatReturnsRefusesTheTexture) {
  // A lambda without captures can reach only static storage. The list outlives a run of the test,
  // so it is emptied first for the case that the test is repeated.
  static std::vector<std::string> fatal;
  fatal.clear();
  const SGraphicsHost saved = GraphicsHost();
  SGraphicsHost host = saved;
  host.fatalError = [](const char* text) { fatal.push_back(text); };
  SetGraphicsHost(host);
  picfix::TgaSpec spec;
  spec.depth = 16;
  spec.width = 2;
  spec.height = 2;
  const std::string sixteen = File("sixteen.tga", picfix::TgaFile(spec, {}, Bytes(8, 7)));
  CGL_Texture t;
  EXPECT_FALSE(t.LoadTexture(dir.File("missing.png").c_str(), nullptr));
  EXPECT_FALSE(t.LoadMipmapTexture(dir.File("missing.jpg").c_str(), nullptr));
  EXPECT_FALSE(t.LoadTexture(sixteen.c_str(), nullptr));
  // The saved host goes back before the ASSERT below, which would leave the function on failure
  // and let later tests run with the returning fatalError.
  SetGraphicsHost(saved);
  ASSERT_EQ(fatal.size(), 3u);
  EXPECT_EQ(fatal[0], "Texture not found: " + dir.File("missing.png"));
  EXPECT_EQ(fatal[1], "Texture not found: " + dir.File("missing.jpg"));
  EXPECT_EQ(fatal[2], "Unsupported Bitformat in: " + sixteen + " 16");
  EXPECT_EQ(t.mId, 0u);
}

TEST_F(TextureTest, TransparentTextureFromTwoFiles) {
  const Bytes rgb = picfix::Pattern(4, 4, 3);
  Bytes alpha = picfix::Pattern(4, 4, 1, 5);
  // At least one alpha byte must differ from 0, because an alpha picture of zeros only is treated
  // as empty.
  alpha[0] = 9;
  ASSERT_TRUE(picfix::WritePng(dir.File("pic.png"), 4, 4, 2 /* RGB */, 8, rgb));
  const std::string alphaFile = File("alpha.tga", Tga8(4, 4, alpha));
  const std::string zeros = File("zeros.tga", Tga8(4, 4, Bytes(16, 0)));
  const std::string small = File("small.tga", Tga8(2, 2, Bytes(4, 200)));
  const std::string picture = dir.File("pic.png");

  CGL_Texture t;
  ASSERT_EQ(t.LoadTransparentTexture(picture.c_str(), alphaFile.c_str(), nullptr), 1);
  EXPECT_EQ(t.mBits, 32);
  glBindTexture(GL_TEXTURE_2D, t.mId);
  EXPECT_EQ(InternalFormat(), GL_RGBA);
  const Bytes texels = TexImage(GL_RGBA, 4);
  // The colours come from the PNG and the alpha from the TGA: texel 5 starts at byte 20, takes its
  // red from rgb[15] and its alpha from alpha[5].
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(texels[4 * i], rgb[3 * i]);
    EXPECT_EQ(texels[4 * i + 3], alpha[i]);
  }

  // An empty alpha picture gives 2 and keeps the texture the object had.
  const GLuint before = t.mId;
  EXPECT_EQ(t.LoadTransparentTexture(picture.c_str(), zeros.c_str(), nullptr), 2);
  EXPECT_EQ(t.mId, before);
  EXPECT_TRUE(glIsTexture(before));
  // A 24-bit picture with an alpha picture of another size fails; a missing alpha file too.
  EXPECT_EQ(t.LoadTransparentTexture(picture.c_str(), small.c_str(), nullptr), 0);
  EXPECT_EQ(t.LoadTransparentTexture(picture.c_str(), dir.File("none.tga").c_str(), nullptr), 0);
  EXPECT_EQ(t.LoadTransparentTexture(dir.File("none.png").c_str(), alphaFile.c_str(), nullptr), 0);
  EXPECT_EQ(t.mId, before);

  // A 32-bit picture keeps its own alpha when the alpha picture does not fit.
  const Bytes rgba = picfix::Pattern(4, 4, 4, 8);
  // Colour type 6 is RGBA, where the earlier picture used 2 for RGB.
  ASSERT_TRUE(picfix::WritePng(dir.File("rgba.png"), 4, 4, 6, 8, rgba));
  ASSERT_EQ(t.LoadTransparentTexture(dir.File("rgba.png").c_str(), small.c_str(), nullptr), 1);
  // Replaced: the old texture is gone, unless the new one was given its freed name again.
  if (t.mId != before) {
    EXPECT_FALSE(glIsTexture(before));
  }
  glBindTexture(GL_TEXTURE_2D, t.mId);
  EXPECT_EQ(TexImage(GL_RGBA, 4), rgba);

  // Without an alpha file a 24-bit picture, turned over when asked.
  const STextureParams flip = {GL_LINEAR, GL_LINEAR, false, true};
  ASSERT_EQ(t.LoadTransparentTexture(picture.c_str(), nullptr, &flip), 1);
  EXPECT_EQ(t.mBits, 24);
  glBindTexture(GL_TEXTURE_2D, t.mId);
  EXPECT_EQ(TexImage(GL_RGB, 3), FlipRows(rgb, 4, 4, 3));
  t.DeleteTexture();
}

// The window overload reads both pictures from one data file of the document cache.
TEST_F(TextureTest, TransparentTextureFromCacheWindows) {
  // One flat colour is enough, as JPEG is lossy and the checks below compare no colour values.
  const Bytes rgb(4 * 4 * 3, 200);
  const Bytes jpeg = picfix::JpegBytes(4, 4, 3, rgb);
  Bytes alpha = picfix::Pattern(4, 4, 1, 5);
  alpha[0] = 1;
  const Bytes tga = Tga8(4, 4, alpha);
  const Bytes zeroTga = Tga8(4, 4, Bytes(16, 0));
  const Bytes wideTga = Tga8(8, 4, Bytes(32, 3));
  CCacheFixture fixture;
  // The entries lie one after the other in the data file in this order. The 10 bytes of "pad" move
  // the picture away from offset 0, so a loader that ignored the position would fail.
  fixture.Write({{"pad", "0123456789"},
                 {"map.jpg", std::string(jpeg.begin(), jpeg.end())},
                 {"mask.tga", std::string(tga.begin(), tga.end())},
                 {"zero.tga", std::string(zeroTga.begin(), zeroTga.end())},
                 {"wide.tga", std::string(wideTga.begin(), wideTga.end())}});
  const std::string data = fixture.Folder() + "/kcache.dat";
  auto window = [](int32_t pos, int32_t size) {
    SFileReadInfo w;
    w.mFilePos = pos;
    w.mFileSize = size;
    return w;
  };
  const int32_t j = 10, js = static_cast<int32_t>(jpeg.size());
  // Each window starts where the one before it ends. The wide mask is found at a + 2 * as, which
  // holds because both 4 x 4 masks have the same encoded length.
  const int32_t a = j + js, as = static_cast<int32_t>(tga.size());
  const SFileReadInfo picture = window(j, js), mask = window(a, as), zero = window(a + as, as),
                      wide = window(a + 2 * as, static_cast<int32_t>(wideTga.size())), empty = window(0, 0);
  // Type 1 reads the picture as JPEG; alpha type 4 reads a TGA mask and 7 goes without one, giving
  // 24 bits. The result is 1 for a texture, 2 for a mask of zeros and 0 for a failure. An empty
  // mask window is fine with alpha type 7 but a failure with 4.
  struct Case {
    int type, alphaType;
    SFileReadInfo picture, alpha;
    int result, bits;
  } cases[] = {
      {1, 4, picture, mask, 1, 32}, {1, 7, picture, empty, 1, 24}, {1, 4, picture, zero, 2, 0},
      {1, 4, picture, wide, 0, 0},  {1, 4, empty, mask, 0, 0},     {1, 4, picture, empty, 0, 0},
      {3, 7, picture, empty, 0, 0},  // a PNG window cannot be read
      {1, 9, picture, mask, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.alphaType << " -> " << c.result);
    CGL_Texture t;
    EXPECT_EQ(t.LoadTransparentTexture(data.c_str(), c.type, c.alphaType, c.picture, c.alpha, nullptr), c.result);
    if (c.result == 1) {
      EXPECT_EQ(t.mBits, c.bits);
      glBindTexture(GL_TEXTURE_2D, t.mId);
      if (c.bits == 32) {
        // Byte 3 is the alpha of the first texel, which must be the mask's first byte, 1.
        EXPECT_EQ(TexImage(GL_RGBA, 4)[3], alpha[0]);
      }
      t.DeleteTexture();
    } else {
      // Every refused case, the result 2 included, leaves a fresh object without a texture.
      EXPECT_EQ(t.mId, 0u);
    }
  }
}

TEST_F(TextureTest, ShadowMapIsAlphaOnly) {
  // Rows of 3 bytes, so both the upload and the read-back depend on a row alignment of 1.
  const Bytes grey = picfix::Pattern(3, 2, 1, 4);
  const std::string file = File("shadow.tga", Tga8(3, 2, grey));
  CGL_Texture t;
  const STextureParams flip = {GL_LINEAR, GL_LINEAR, false, true};
  ASSERT_TRUE(t.LoadShadowMap(file.c_str(), &flip));
  EXPECT_EQ(t.mBits, 8);
  EXPECT_EQ(t.mWidth, 3);
  glBindTexture(GL_TEXTURE_2D, t.mId);
  EXPECT_EQ(InternalFormat(), GL_ALPHA8);
  EXPECT_EQ(TexImage(GL_ALPHA, 1), FlipRows(grey, 3, 2, 1));
  t.DeleteTexture();
  EXPECT_FALSE(t.LoadShadowMap(dir.File("none.tga").c_str(), nullptr));
}

// A ".c32" picture has 4 bytes per pixel whatever depth its caller asks for: the model textures
// take all four (blue, green, red, alpha as TGA stores them, uploaded as red, green, blue, alpha,
// the bottom row first), the shadow map its alpha byte.
TEST_F(TextureTest, ADotC32PictureIsUploadedWithItsFourBytesPerPixel) {
  const int w = 3, h = 2;
  const Bytes stored = picfix::Pattern(w, h, 4, 7);
  const std::string file = File("model.c32", picfix::C32File(w, h, picfix::C32Packets(stored, w, h)));
  const GLuint id = gTextureList.NewTexture(file.c_str());
  ASSERT_NE(id, 0u);
  glBindTexture(GL_TEXTURE_2D, id);
  EXPECT_EQ(InternalFormat(), GL_RGBA);
  // The rows are turned first, then bytes 0 and 2 of each pixel are swapped, while green and alpha
  // stay in place: the first expected texel is the first stored pixel of the last row, as red,
  // green, blue, alpha.
  Bytes want = FlipRows(stored, w, h, 4);
  for (size_t i = 0; i < want.size(); i += 4) std::swap(want[i], want[i + 2]);
  EXPECT_EQ(TexImage(GL_RGBA, 4), want);

  CGL_Texture shadow;
  ASSERT_TRUE(shadow.LoadShadowMap(file.c_str(), nullptr));
  glBindTexture(GL_TEXTURE_2D, shadow.mId);
  EXPECT_EQ(shadow.mWidth, w);
  EXPECT_EQ(shadow.mHeight, h);
  // The shadow map takes bytes 3, 7, 11 and so on up to 23, six in all, in stored row order:
  // unlike the model texture above, it is not turned over.
  Bytes alpha;
  for (size_t i = 3; i < stored.size(); i += 4) alpha.push_back(stored[i]);
  EXPECT_EQ(TexImage(GL_ALPHA, 1), alpha);
  shadow.DeleteTexture();
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace
