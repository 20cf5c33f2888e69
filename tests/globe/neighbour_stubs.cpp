#include "tests/globe/neighbour_stubs.h"

#include <cstdio>

#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/LineTile.h"
#include "globe/Terrax.h"

namespace neighbours {

std::vector<std::string> gCalls;
std::function<void()> gOnStopTextureThread;

void Reset() { gCalls.clear(); }

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof(text), "%.9g", v);
  return text;
}

std::vector<std::string> CallsOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : gCalls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

bool Called(const std::string& line) {
  for (const std::string& c : gCalls)
    if (c == line) return true;
  return false;
}

void Record(const std::string& line) { gCalls.push_back(line); }

namespace {
[[maybe_unused]] std::string S(int v) { return std::to_string(v); }
}  // namespace

}  // namespace neighbours

CTestGlobe::~CTestGlobe() {
  for (CGL_TessObject* area : mTessObjects) delete area;
  for (int level = 0; level < kLevelCount; ++level) {
    delete mErde[level];
    delete mErdeSegments[level];
  }
  delete[] mProfilePatches;
  delete[] mBaseTextures;
  delete mOpenGL;
  for (CGL_PatchChild* marker : mMarkers) delete marker;  // the measuring mode's, when it was not left
}

using neighbours::Record;
using neighbours::S;


#ifndef TERRAX_REAL_FRAME_TICK
void C3DTerrax::Redraw() { Record("Redraw"); }
#endif

// The overlay code's clip plane through the globe's centre (the model's origin): it keeps the half
// towards the viewer (on +z) for any model view that turns the globe, its normal being the eye's z
// axis in the model's coordinates ({0, 0, 1, 0} for an unturned one).
void SetBackClipPlane() {
  Record("SetBackClipPlane");
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  const GLdouble plane[4] = {m[2], m[6], m[10], 0};
  glClipPlane(GL_CLIP_PLANE0, plane);
  glEnable(GL_CLIP_PLANE0);
}

// What no part of the program has made its own yet.
void C3DTerrax::SelectHoveredTown() {}
void C3DTerrax::Activate3DObject(const char* name, double, double) { Record(std::string("Activate3DObject ") + name); }
#ifndef TERRAX_REAL_FRAME_TICK
void C3DTerrax::Action(int zoomStep, int mode) { Record("Action " + S(zoomStep) + " " + S(mode)); }
#endif
