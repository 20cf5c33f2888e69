// Stand-ins for the globe's own streaming and view steps, for the tests of the overlays that the
// real ones would get in the way of: the worker's stop is recorded (with a hook), the map switch and
// the display options are recorded, the view's projection and centre are the simplest forms.
#include <GL/glu.h>

#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/LineTile.h"
#include "globe/Terrax.h"
#include "tests/globe/neighbour_stubs.h"

using neighbours::Record;

namespace {
std::string S(int v) { return std::to_string(v); }
}  // namespace

void C3DTerrax::StopTextureThread() {
  Record("StopTextureThread");
  if (neighbours::gOnStopTextureThread) neighbours::gOnStopTextureThread();
}
void C3DTerrax::DebugShowVisibleSegments() { Record("DebugShowVisibleSegments"); }
void C3DTerrax::UpdateLonLat(int32_t*) { Record("UpdateLonLat"); }

// The view's projection of a surface point: the point of the globe's frame under the renderer's
// matrices of the last frame.
void C3DTerrax::ProjectLonLat(float lon, float lat, float* x, float* y, float* z) {
  float p[3];
  LonLatToGlobe(lon, lat, p, 25, 25, 0);
  GLdouble wx = 0, wy = 0, wz = 0;
  gluProject(p[0], p[1], p[2], mOpenGL->mModelview, mOpenGL->mProjection, mOpenGL->mViewport, &wx, &wy, &wz);
  if (x) *x = static_cast<float>(wx);
  if (y) *y = static_cast<float>(wy);
  if (z) *z = static_cast<float>(wz);
}

void SetDefaultMaterial() {
  static const GLfloat white[4] = {1, 1, 1, 1};
  static const GLfloat black[4] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  glColor4fv(white);
}

float GetLabelScale() { return gContext.gZoomDistanceKm / 90.0f; }
void C3DTerrax::SetMapType(int type) {
  Record("SetMapType " + S(type));
  mMapType = type;
}
void C3DTerrax::SetDisplayOption(int id, bool on) { Record("SetDisplayOption " + S(id) + " " + S(on)); }
