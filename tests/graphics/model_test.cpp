/*
 * Tests loading, drawing and listing of 3D models, using small model files built in memory and
 * written to a temporary folder. A test opens a file through a list element, sets the scale,
 * builds the display list and then draws, checking either the polygons caught in feedback mode or
 * the colour of a pixel. Reading the file settles ids, materials and textures, so those are
 * checked before anything is drawn. The refusal tests damage single bytes or counts of a valid
 * file and check that nothing of it stays behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/Model3D.h"
#include "tests/graphics/file_writers.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/TempFiles.h"

namespace {

using fixtures::Chunk;
using fixtures::Material;
using fixtures::ModelFile;

// A 2 x 2 uncompressed 24-bit TGA of one colour (stored blue, green, red).
std::vector<uint8_t> PlainTga(uint8_t r, uint8_t g, uint8_t b) {
  fixtures::Bytes t;
  // These calls make the 18-byte TGA header: type 2, width 2, height 2, 24 bits, and 0x20 for rows
  // stored from the top. The twelve pixel bytes follow directly, as there is no id text or
  // palette.
  t.U8(0).U8(0).U8(2).Zeros(5).U16(0).U16(0).U16(2).U16(2).U8(24).U8(0x20);
  for (int i = 0; i < 4; ++i) t.U8(b).U8(g).U8(r);
  return t.Data();
}

class Models : public ::testing::Test {
 protected:
  std::string Write(const fixtures::Bytes& bytes, const std::string& name) {
    const std::string path = dir.File(name);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // method has to return the path.
    EXPECT_TRUE(testsupport::WriteFile(path, bytes.Data()));
    return path;
  }

  // Clears to black and draws the list's models unlit with alpha blending.
  static void DrawScene(C3DObjectList& list) {
    UseGlobeOrtho();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With depth testing off, models at the same place cover each other in drawing order, which
    // NewestModelIsDrawnFirst relies on.
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    list.DrawObjectList1();
  }

  // gtest makes a new fixture object for each test, so files of the same name in two tests do not
  // meet.
  testsupport::TempDir dir;
};

// The expected values fit 1 - t / 36: 9 gives 0.75 and 36 gives 0. A negative transparency counts
// as opaque, so -1 gives 1 and not 37 / 36.
TEST(ModelMaterial, AlphaFromTransparency) {
  const struct { float t, alpha; } cases[] = {{9, 0.75f}, {0, 1}, {-1, 1}, {36, 0}};
  for (const auto& c : cases) {
    S3DMaterial m{};
    const fixtures::Bytes b = ModelFile({Material{{1, 1, 1, 1}, c.t, ""}}, {});
    // The first material record starts right after the 20-byte file header.
    std::memcpy(m.mRecord, b.Data().data() + 20, S3DMaterial::RECORD_SIZE);
    EXPECT_FLOAT_EQ(m.Alpha(), c.alpha) << c.t;
  }
}

// One triangle of one material: the positions times the scale, in the material's colour with the
// alpha of its transparency; ids count up from 500000.
TEST_F(Models, OneTriangleWithOneMaterial) {
  const std::string file =
      Write(ModelFile({Material{{0.2f, 0.4f, 0.8f, 1}, 9, ""}}, {fixtures::TriangleChunk()}), "one.3dl");
  C3DObjectList list;
  C3DObjectListElem* model = list.AddTail();
  // Taken before the file is opened, because the new id is 500000 plus the count at that moment.
  const int32_t count = CGL_3DObject::sModelCount;
  ASSERT_TRUE(model->OpenFile3D(file.c_str()));
  EXPECT_EQ(model->mObjectId, 500000 + count);
  EXPECT_EQ(model->mChunkCount, 1);
  EXPECT_EQ(model->mMaterialCount, 1);
  // A material without a texture name gets -1, unlike a named picture that cannot be found, which
  // gets 0.
  EXPECT_EQ(model->mTextureIds[0], -1);
  EXPECT_EQ(model->mArrayFlags, static_cast<unsigned>(ARRAY_VERTEX | ARRAY_NORMAL));
  model->mScale = 10;
  UseGlobeOrtho();
  model->MakeDisplayList();
  EXPECT_EQ(list.FindById(500000 + count), model);
  EXPECT_EQ(list.FindById(1), nullptr);

  const SCapture c = CaptureFeedback([&] { model->Draw(); });
  ASSERT_EQ(c.polygons.size(), 1u);
  const double want[3][2] = {{-10, -10}, {10, -10}, {0, 10}};
  for (int k = 0; k < 3; ++k) {
    double got[3];
    // Feedback gives window coordinates, so they are turned back into model units before the
    // comparison with the corners, which are 10 times those in the file.
    OrthoToModel(c.polygons[0][k], got);
    EXPECT_NEAR(got[0], want[k][0], 1e-3);
    EXPECT_NEAR(got[1], want[k][1], 1e-3);
  }

  DrawScene(list);
  const unsigned pixel = ReadPixelRGB(300, 290);  // the middle of the triangle
  // Transparency 9 gives alpha 0.75, and blending over black leaves colour times alpha: red is 0.2
  // * 0.75 * 255 = 38.25. Red is the low byte of the pixel, then green, then blue.
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0.2 * 0.75 * 255, 2);
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 0.4 * 0.75 * 255, 2);
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0.8 * 0.75 * 255, 2);
  // Blending is GL state that outlasts the draw, so it is switched off for whatever uses the
  // context next.
  glDisable(GL_BLEND);

  // The file is read once: a second build emits nothing.
  const SCapture again = CaptureFeedback([&] { model->MakeObject(); });
  EXPECT_TRUE(again.polygons.empty());
  model->DeleteList();
}

// Both models are opaque and lie at the same place, so the pixel shows only the one drawn last.
// Green is added second and drawn first, and red then covers it.
TEST_F(Models, NewestModelIsDrawnFirst) {
  const std::string red = Write(ModelFile({Material{{1, 0, 0, 1}, 0, ""}}, {fixtures::TriangleChunk()}), "red.3dl");
  const std::string green = Write(ModelFile({Material{{0, 1, 0, 1}, 0, ""}}, {fixtures::TriangleChunk()}), "green.3dl");
  C3DObjectList list;
  for (const std::string& file : {red, green}) {
    C3DObjectListElem* m = list.AddTail();
    ASSERT_TRUE(m->OpenFile3D(file.c_str()));
    m->mScale = 10;
    UseGlobeOrtho();
    m->MakeDisplayList();
  }
  DrawScene(list);
  EXPECT_EQ(ReadPixelRGB(300, 290), 0x0000FFu);  // the oldest, red, ends on top
  for (C3DObjectListElem* m = list.mFirst; m; m = m->GetNextElem()) m->DeleteList();
}

// Two models naming one texture picture (a name in the program's form, relative to the model's
// folder) share its GL texture; the texture's colours arrive as they are in the picture; a missing
// picture gives texture 0.
TEST_F(Models, TexturesAreLoadedOnceAndKeepTheirColours) {
  ASSERT_EQ(mkdir(dir.File("pics").c_str(), 0700), 0);
  ASSERT_TRUE(testsupport::WriteFile(dir.File("pics/red.tga"), PlainTga(255, 0, 0)));
  Chunk chunk = fixtures::TriangleChunk();
  // The three vertices need six texture numbers, one s and t pair each.
  chunk.flags = 4;
  chunk.texcoords = {0, 0, 1, 0, 0.5f, 1};
  const fixtures::Bytes bytes =
      ModelFile({Material{{1, 1, 1, 1}, 0, "pics\\red.tga"}, Material{{1, 1, 1, 1}, 0, "none.tga"}}, {chunk});
  const std::string a = Write(bytes, "a.3dl");
  const std::string b = Write(bytes, "b.3dl");
  // Textures get their GL ids while the file is being opened, so the context has to be ready
  // before OpenFile3D and not just before drawing.
  UseGlobeOrtho();
  // The texture list is global and may already hold entries, so the test checks its growth and not
  // its size.
  const int32_t before = gTextureList.Count();
  C3DObjectList list;
  C3DObjectListElem* first = list.AddTail();
  C3DObjectListElem* second = list.AddTail();
  ASSERT_TRUE(first->OpenFile3D(a.c_str()));
  ASSERT_TRUE(second->OpenFile3D(b.c_str()));
  EXPECT_GT(first->mTextureIds[0], 0);
  EXPECT_EQ(second->mTextureIds[0], first->mTextureIds[0]);
  EXPECT_EQ(first->mTextureIds[1], 0);
  // Two models with two materials each add one entry: the red picture is shared and the missing
  // one adds none.
  EXPECT_EQ(gTextureList.Count(), before + 1);
  EXPECT_NE(first->mArrayFlags & ARRAY_TEXCOORD, 0u);

  first->mScale = 10;
  first->MakeDisplayList();
  // Remove only unlinks the element, and the caller deletes it. The red pixel below shows that the
  // shared texture still works for the first model after the second is gone.
  list.Remove(second);
  delete second;
  DrawScene(list);
  EXPECT_EQ(ReadPixelRGB(300, 290), 0x0000FFu);
  first->DeleteList();
}

// Files that do not hold what their counts and indices say are refused without an id.
TEST_F(Models, BadFilesAreRefused) {
  auto withChunk = [](Chunk c, int materials = 1) {
    std::vector<Material> m(materials);
    return ModelFile(m, {c});
  };
  Chunk badIndex = fixtures::TriangleChunk();
  // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
  badIndex.indices[2] = 3;
  // With a single material only index 0 is valid, so 1 is just past the end and -1 below is just
  // before the start.
  Chunk badMaterial = fixtures::TriangleChunk(1);
  Chunk negative = fixtures::TriangleChunk(-1);
  fixtures::Bytes cut = withChunk(fixtures::TriangleChunk());
  cut.Data().resize(cut.Size() - 1);
  fixtures::Bytes manyChunks = withChunk(fixtures::TriangleChunk());
  // The chunk count is a little-endian number in bytes 8 to 11, so changing the low byte is
  // enough. The file still holds one chunk.
  manyChunks.Data()[8] = 100;  // chunk count 100
  fixtures::Bytes longName = ModelFile({Material{{1, 1, 1, 1}, 0, std::string(300, 'x')}}, {});
  fixtures::Bytes negativeCount = ModelFile({}, {});
  // Byte 15 is the high byte of the material count in bytes 12 to 15, and 0x80 sets its sign bit.
  negativeCount.Data()[15] = 0x80;  // material count below 0
  fixtures::Bytes bigVertexCount = withChunk(fixtures::TriangleChunk());
  // The chunk starts at byte 80, after the 20-byte header and one 60-byte material. Its vertex
  // count is in its bytes 20 to 23, so the high byte turns 3 into 0x7F000003.
  bigVertexCount.Data()[20 + 60 + 23] = 0x7F;  // vertex count near 2^31

  const struct {
    const char* name;
    fixtures::Bytes bytes;
  } cases[] = {
      {"index", withChunk(badIndex)},
      {"material", withChunk(badMaterial)},
      {"negative", withChunk(negative)},
      {"cut", cut},
      {"chunks", manyChunks},
      {"name", longName},
      {"count", negativeCount},
      {"vertices", bigVertexCount},
      {"header", fixtures::Bytes().Raw("3DL")},
      {"nomaterial", withChunk(fixtures::TriangleChunk(), 0)},
  };
  for (const auto& c : cases) {
    // A refused file must not use up an id, so the count is compared before and after. The chunk
    // list must be empty too, even when the fault comes after valid data.
    const int32_t count = CGL_3DObject::sModelCount;
    C3DObjectListElem model;
    EXPECT_FALSE(model.OpenFile3D(Write(c.bytes, std::string(c.name) + ".3dl").c_str())) << c.name;
    EXPECT_EQ(CGL_3DObject::sModelCount, count);
    EXPECT_EQ(model.mChunks.Count(), 0);
  }
  C3DObjectListElem model;
  EXPECT_FALSE(model.OpenFile3D(dir.File("missing.3dl").c_str()));
}

}  // namespace
