/*
 * Puts the fixed-function OpenGL state of a shared test context into a known condition, so that an
 * overlay can be drawn and its pixels checked. LookAtGlobe sets the perspective view; CurrentView
 * and Project read the matrices back from OpenGL, so both must run before Begin2D replaces them.
 * After drawing, SPixels::Read copies the frame, and Count and Near search it with the colour
 * predicates. Window points and pixel rows both start at the bottom left, so Project's results can
 * be passed straight to Near.
 */
#include "tests/globe/OverlayView.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "globe/LineTile.h"
#include "tests/graphics/file_writers.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"

namespace overlay {

void LookAtGlobe(int width, int height, double lon, double lat, double distance, double lookNorth, double turn,
                 const float clear[3]) {
  UseTestContext(width, height);
  glViewport(0, 0, width, height);
  if (clear)
    glClearColor(clear[0], clear[1], clear[2], 1);
  else
    glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The near plane follows the distance to keep depth precision: 0.1 at distance 10. The floor of
  // 0.0001 keeps it positive, which a perspective projection needs even at distance 0.
  gluPerspective(45, static_cast<double>(width) / height, std::max(distance * 0.01, 0.0001), 200);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Issued before gluLookAt, the turn is applied after it to each point, so it rotates the
  // finished picture about the view axis and not the globe.
  glRotated(turn, 0, 0, 1);
  float eye[3], centre[3];
  LonLatToGlobe(lon, lat, eye, 25 + distance, 25 + distance, 0);
  LonLatToGlobe(lon, lat + lookNorth, centre, 25, 25, 0);
  // This up vector is at right angles to the radius, so it stays valid when looking straight down
  // at a pole, where the globe's own axis would be parallel to the view.
  const double l = lon * M_PI / 180, p = lat * M_PI / 180;
  // North along the surface: the derivative of the frame's point by the latitude.
  gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], std::sin(p) * std::cos(l), std::cos(p),
            -std::sin(p) * std::sin(l));
  // The state an earlier drawing may have left in the shared context.
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DITHER);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_LINE_STIPPLE);
  glDisable(GL_BLEND);
  glDisable(GL_CLIP_PLANE0);
  glLineWidth(1);
  glColor4f(1, 1, 1, 1);
}

// A snapshot: later matrix changes do not reach the returned view. The client size is taken from
// the viewport, not from a window.
STownView CurrentView(double zoomKm, bool flightMode, float profileScale) {
  STownView v;
  glGetDoublev(GL_MODELVIEW_MATRIX, v.modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, v.projection);
  glGetIntegerv(GL_VIEWPORT, v.viewport);
  v.clientWidth = v.viewport[2];
  v.clientHeight = v.viewport[3];
  v.zoomDistanceKm = zoomKm;
  v.flightMode = flightMode;
  v.profileScale = profileScale;
  return v;
}

// A true result does not mean visible: gluProject fails only when the point cannot be divided by
// its clip w, so points behind the eye or outside the viewport pass too.
bool Project(double lon, double lat, double lift, double& x, double& y, double* depth) {
  double mv[16], pr[16];
  int vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  glGetIntegerv(GL_VIEWPORT, vp);
  float p[3];
  LonLatToGlobe(lon, lat, p, 25, 25, lift);
  double z = 0;
  const bool ok = gluProject(p[0], p[1], p[2], mv, pr, vp, &x, &y, &z) == GL_TRUE;
  if (depth) *depth = z;
  return ok;
}

// One unit becomes one pixel. Both matrices are overwritten without being pushed, so the globe
// view has to be set again afterwards.
void Begin2D(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, width, 0, height);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  // Only the blend factors are set; whether blending is on is left to the drawing code.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

SWhiteFont::SWhiteFont(int glyphW, int glyphH, int symbolSize) {
  std::vector<unsigned char> white(64 * 64 * 4, 255);
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // The default minifying filter expects mipmaps; with this single level the texture would be
  // incomplete and not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  tab.mTexture.mId = id;
  tab.mTexture.mWidth = 64;
  tab.mTexture.mHeight = 64;
  for (int c = 0; c < 256; ++c) tab.SetRect(c, 0, 0, glyphW, glyphH);
  // Must follow the loop over all 256 glyphs, which would otherwise overwrite the symbol sizes.
  for (int c = 163; c <= 169; ++c) tab.SetRect(c, 0, 0, symbolSize, symbolSize);
  tab.MakeTexCoords();
}

SWhiteFont::~SWhiteFont() { glDeleteTextures(1, &tab.mTexture.mId); }

bool WriteGlobeFontFiles() {
  mkdir("fonts", 0755);
  mkdir("FontsNeu", 0755);
  picfix::TgaSpec colour;
  colour.width = colour.height = 8;
  picfix::TgaSpec alpha = colour;
  // Type 3 is uncompressed greyscale, so the alpha files need one byte per pixel, 64 in all,
  // against 192 for the colour files.
  alpha.imageType = 3;
  alpha.depth = 8;
  const picfix::Bytes rgb(8 * 8 * 3, 200), grey(8 * 8, 255);
  bool ok = true;
  for (const char* name : {"arial.tga", "arial2.tga", "Font-Rivers.tga", "arial-weiss.tga", "2D-Signaturen.tga"})
    ok = testsupport::WriteFile(std::string("fonts/") + name, picfix::TgaFile(colour, {}, rgb)) && ok;
  for (const char* name : {"A_arial.tga", "A_Arial-italic.tga", "A_Arial-italic2.tga", "A_Font-Rivers.tga",
                           "A_Font-Rivers2.tga", "A_2D-Signaturen.tga"})
    ok = testsupport::WriteFile(std::string("fonts/") + name, picfix::TgaFile(alpha, {}, grey)) && ok;
  const fixtures::Bytes rects = fixtures::RectFile();
  for (const char* name : {"fonts/Rect-Arial.bin", "fonts/Rect-Arial-0-italic.bin", "fonts/Rect-Font-Rivers.bin",
                           "FontsNeu/R_Verdana10.bin", "FontsNeu/R_Verdana14.bin", "FontsNeu/R_Gradnetz.bin"})
    ok = testsupport::WriteFile(name, rects.Data()) && ok;
  for (const char* name : {"FontsNeu/Verdana10.png", "FontsNeu/Verdana14.png", "FontsNeu/Gradnetz.png"})
    ok = picfix::WritePng(name, 8, 8, 2, 8, picfix::Bytes(8 * 8 * 3, 90)) && ok;
  return ok;
}

SPixels SPixels::Read(int width, int height) {
  SPixels p;
  p.width = width;
  p.height = height;
  p.rgb.resize(3 * static_cast<size_t>(width) * height);
  // With the default alignment of 4, rows are padded: a width of 5 takes 16 bytes instead of 15
  // and would overrun the tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
  return p;
}

int SPixels::Count(const std::function<bool(const unsigned char*)>& pick, double* cx, double* cy, int x0, int y0,
                   int x1, int y1) const {
  // Upper bounds are inclusive, and a negative one stands for the last column or row.
  if (x1 < 0) x1 = width - 1;
  if (y1 < 0) y1 = height - 1;
  int n = 0;
  double sx = 0, sy = 0;
  for (int y = std::max(0, y0); y <= std::min(y1, height - 1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(x1, width - 1); ++x) {
      if (!pick(At(x, y))) continue;
      ++n;
      // Pixel centres lie at half units, as in window coordinates: columns 3 and 4 give a centroid
      // of 4.0.
      sx += x + 0.5;
      sy += y + 0.5;
    }
  }
  if (cx) *cx = n ? sx / n : -1;
  if (cy) *cy = n ? sy / n : -1;
  return n;
}

// Searches a square, not a circle: x = 4.7 with r = 1 covers columns 3 to 5.
bool SPixels::Near(double x, double y, int r, const std::function<bool(const unsigned char*)>& pick) const {
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  return Count(pick, nullptr, nullptr, cx - r, cy - r, cx + r, cy + r) > 0;
}

std::function<bool(const unsigned char*)> IsColour(int r, int g, int b, int tolerance) {
  // Captured by value, so the predicate outlives this call. The tolerance is inclusive: 200 with
  // 40 accepts 160 to 240.
  return [=](const unsigned char* p) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
  };
}

std::function<bool(const unsigned char*)> IsBrighterThan(int level) {
  return [=](const unsigned char* p) { return p[0] > level && p[1] > level && p[2] > level; };
}

}  // namespace overlay
