// Writes the seed files of the graphics fuzz targets into the folder given as argv[1]: label files
// of every record version, glyph rectangle files, models and triangle files, made by the test
// fixture writers. A folder whose path names one target ("graphics_model_fuzz") gets only its files.
#include <string>

#include "tests/graphics/file_writers.h"
#include "tests/support/TempFiles.h"

using namespace fixtures;
using testsupport::WriteFile;

namespace {

// One function per target builds records with the fixture writers and saves them in the folder;
// main runs those that Wants selects and turns the outcome into the exit code. Wants first looks
// for any target's name in the path: without one every kind is written, while a path with
// graphics_model_fuzz gets only the models. Inside a function the first failed write skips the
// files after it.
bool Wants(const std::string& dir, const char* kind) {
  bool any = false;
  for (const char* k : {"labels", "rects", "model", "triangles"})
    if (dir.find(std::string("graphics_") + k + "_fuzz") != std::string::npos) any = true;
  return !any || dir.find(std::string("graphics_") + kind + "_fuzz") != std::string::npos;
}

bool Labels(const std::string& dir) {
  LabelRecord plain = TextRecord("Nord/see", 7, 54);
  LabelRecord curved = TextRecord("Rhein", 8, 50);
  curved.flags = 0x400;
  curved.size1 = 0.05f;
  curved.stretch = 2;
  curved.ref = 1500;
  curved.curve = {{6, 47}, {8, 49}, {7, 51}, {6, 52}};
  LabelRecord right = TextRecord("ab/cd", -40, -10);
  right.flags = 0x1800 | 0x4000;
  right.dmin = 450;
  right.dmax = 900;
  LabelRecord extra = TextRecord("See", 100, 30);
  // Flag 0x10000 makes version 259 write the four extra floats; the other versions leave them out.
  extra.flags = 0x10000 | 0x20000 | 0x200;
  extra.kind = 22;
  extra.glyphs[1].rot = 15;
  bool ok = true;
  for (int version : {257, 258, 259}) {
    ok = ok && WriteFile(dir + "/labels" + std::to_string(version) + ".dat",
                         LabelFile(version, {plain, curved, right, extra}).Data());
  }
  // Version 260 gets the 258 layout, because the writer adds size2 and the extra floats for
  // exactly 259.
  return ok && WriteFile(dir + "/wrongversion.dat", LabelFile(260, {plain}).Data());
}

bool Rects(const std::string& dir) {
  return WriteFile(dir + "/R_full.bin", RectFile().Data()) && WriteFile(dir + "/R_short.bin", RectFile(5).Data());
}

bool Model(const std::string& dir) {
  Chunk textured = TriangleChunk(1);
  textured.flags = 4;
  textured.texcoords = {0, 0, 1, 0, 0.5f, 1};
  Chunk two = TriangleChunk(0);
  // The fourth vertex needs a normal as well, because the file holds one count for both arrays;
  // the second triangle, 0, 2, 3, uses it.
  two.positions.insert(two.positions.end(), {0, 0, 1});
  two.normals.insert(two.normals.end(), {0, 0, 1});
  two.indices.insert(two.indices.end(), {0, 2, 3});
  return WriteFile(dir + "/one.3dl", ModelFile({Material{{0.2f, 0.4f, 0.8f, 1}, 9, ""}}, {TriangleChunk()}).Data()) &&
         WriteFile(dir + "/textured.3dl",
                   ModelFile({Material{}, Material{{1, 1, 1, 1}, 0, "pics\\tex.tga"}}, {two, textured}).Data());
}

bool Triangles(const std::string& dir) {
  const Mesh one{{{0, 0}, {10, 0}, {0, 10}}, {0, 1, 2}};
  const Mesh quad{{{20, 40}, {21, 40}, {21, 41}, {20, 41}}, {0, 1, 2, 0, 2, 3}};
  // One vertex and no triangles: the mesh still writes both counts, 16 bytes in all.
  const Mesh empty{{{5, 5}}, {}};
  return WriteFile(dir + "/sprawls.tri", TriangleFile({one, quad, empty}).Data());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  bool ok = true;
  // The call stands before ok, so a failure in one kind does not keep the later kinds from being
  // written.
  if (Wants(dir, "labels")) ok = Labels(dir) && ok;
  if (Wants(dir, "rects")) ok = Rects(dir) && ok;
  if (Wants(dir, "model")) ok = Model(dir) && ok;
  if (Wants(dir, "triangles")) ok = Triangles(dir) && ok;
  return ok ? 0 : 1;
}
