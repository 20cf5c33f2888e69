/*
 * Turns the set of visible tiles into line arcs and label points, draws the arcs on a sphere and
 * later paints the labels in window coordinates. Draw runs in the 3D part of a frame: it rebuilds
 * the arcs and label points, draws the arcs, then projects the points into the caller's text list.
 * DrawGradnetzTexts takes that list afterwards and formats each angle only then, so it needs the
 * same level that Draw was given. The level table supplies spacing, opacities and text format to
 * both steps.
 */
#include "globe/Gradnetz.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/GLObject.h"
#include "graphics/Geometry.h"
#include "graphics/Renderer.h"
#include "globe/TownDrawing.h"

namespace {

// Indexed by level. The format follows the spacing: steps of 1/6 degree are 10 minutes and need
// minutes shown, while steps of 1/24 degree are 2 minutes 30 seconds and need seconds as well.
const SGradnetzLevel kLevels[10] = {
    {20.0, 0.2f, 0.4f, 0.2f, GRAD_DEGREES},          {10.0, 0.3f, 0.5f, 0.2f, GRAD_DEGREES},
    {5.0, 0.35f, 0.7f, 0.3f, GRAD_DEGREES},          {2.0, 0.4f, 0.7f, 0.3f, GRAD_DEGREES},
    {1.0, 0.5f, 0.8f, 0.4f, GRAD_DEGREES},           {1.0, 0.5f, 0.8f, 0.4f, GRAD_DEGREES},
    {1.0 / 6, 0.5f, 0.8f, 0.4f, GRAD_DEG_MIN},       {1.0 / 6, 0.5f, 0.8f, 0.4f, GRAD_DEG_MIN},
    {1.0 / 24, 0.5f, 0.8f, 0.4f, GRAD_DEG_MIN_SEC},  {1.0 / 24, 0.5f, 0.8f, 0.4f, GRAD_DEG_MIN_SEC},
};

constexpr unsigned char kDegreeSign = 176;
constexpr double kLatitudeLimit = 80.0;

const float kMeridianColour[3] = {0.8f, 1.0f, 0.8f};
const float kParallelColour[3] = {0.8f, 0.8f, 1.0f};
const float kMeridianLabelColour[3] = {0.9f, 1.0f, 0.9f};
const float kParallelLabelColour[3] = {0.9f, 0.9f, 1.0f};
const float kShadowColour[3] = {0.1f, 0.1f, 0.1f};

// Degrees, minutes and seconds of |value|, rounded to the nearest second.
struct SDms {
  long long d, m, s;
};
// Rounding the total before splitting lets a carry reach the minutes and degrees, so 60 seconds
// cannot appear. 7.0416667 degrees gives 25350 seconds, which splits into 7, 2 and 30.
SDms Split(double value) {
  const long long total = std::llround(std::fabs(value) * 3600.0);
  return {total / 3600, (total % 3600) / 60, total % 60};
}

// The sign survives only in the letter, and zero takes the positive one. Parts finer than the
// format are dropped, not rounded: 7.75 in whole degrees reads 7.
std::string Format(double value, char positive, char negative, EGradFormat format) {
  const SDms a = Split(value);
  const char letter = value >= 0 ? positive : negative;
  char text[48];
  const char deg = static_cast<char>(kDegreeSign);
  switch (format) {
    case GRAD_DEGREES:
      std::snprintf(text, sizeof text, "%lld%c%c", a.d, deg, letter);
      break;
    case GRAD_DEG_MIN:
      std::snprintf(text, sizeof text, "%lld%c%02lld'%c", a.d, deg, a.m, letter);
      break;
    default:
      std::snprintf(text, sizeof text, "%lld%c%02lld'%02lld%c", a.d, deg, a.m, a.s, letter);
      break;
  }
  return text;
}

}  // namespace

const SGradnetzLevel& GradnetzLevel(int level) { return kLevels[std::clamp(level, 0, 9)]; }

std::string FormatDegrees(double value, char positive, char negative) {
  return Format(value, positive, negative, GRAD_DEGREES);
}
std::string FormatDegMin(double value, char positive, char negative) {
  return Format(value, positive, negative, GRAD_DEG_MIN);
}
std::string FormatDegMinSec(double value, char positive, char negative) {
  return Format(value, positive, negative, GRAD_DEG_MIN_SEC);
}

std::string GradnetzLabelText(const SGradnetzText& label, int level) {
  const EGradFormat format = GradnetzLevel(level).format;
  if (label.kind == GRAD_MERIDIAN) return Format(label.longitude, 'O', 'W', format);
  return Format(label.latitude, 'N', 'S', format);
}

// The small shift keeps a line on a tile edge from being lost when the float edge comes out
// slightly low. Truncation can also admit a line just outside the tile on the side nearer zero:
// west 36, width 36 and spacing 20 give 1 to 3, that is 20, 40 and 60 degrees.
void MeridianRange(double west, double width, double spacing, int& first, int& last) {
  first = static_cast<int>(std::trunc((west + 0.001) / spacing));
  last = static_cast<int>(std::trunc((west + width + 0.001) / spacing));
}

// North 90, height 36 and spacing 20 give 2 to 4, that is 40, 60 and 80 degrees. The range ignores
// the latitude limit, so Build filters the result.
void ParallelRange(double north, double height, double spacing, int& first, int& last) {
  first = static_cast<int>(std::trunc((north - height - 0.00136536) / spacing));
  last = static_cast<int>(std::trunc((north - 0.00136536) / spacing));
}

void AddGradnetzText(std::vector<SGradnetzText>& texts, int32_t kind, double longitude, double latitude,
                     const GlobeProjector& project) {
  // The list stores floats, so the value is narrowed before the comparison; a double such as 1/6
  // would not equal its stored copy.
  const float lon = static_cast<float>(longitude);
  const float lat = static_cast<float>(latitude);
  for (const SGradnetzText& t : texts) {
    if (t.kind == kind && (kind == GRAD_MERIDIAN ? t.longitude == lon : t.latitude == lat)) return;
  }
  float x = 0, y = 0;
  // A point that cannot be projected leaves no entry, so a later tile with the same line can still
  // supply the label.
  if (!project || !project(longitude, latitude, x, y)) return;
  if (kind != GRAD_MERIDIAN)
    x -= 6;
  else
    y += 6;
  texts.push_back({kind, x, y, lon, lat});
}

void CGL_GradSegmentList::Build(int level, const std::set<CSegment>& visible, const CGL_EllipsoidPatched& earth) {
  mArcs.clear();
  mLabels.clear();
  const double s = GradnetzLevel(level).spacing;
  bool haveRow = false, haveColumn = false;
  int32_t labelRow = 0, labelColumn = 0;
  int walked = 0;
  for (const CSegment& tile : visible) {
    // Entries of other levels count towards the limit too, because the level is tested afterwards.
    if (walked++ >= kMaxTiles) break;
    if (tile.level != level) continue;
    float westF, northF, widthF, heightF;
    earth.GetTileRectF(tile, westF, northF, widthF, heightF);
    const double west = westF, north = northF, width = widthF, height = heightF;
    const double top = std::clamp(north, -kLatitudeLimit, kLatitudeLimit);
    const double bottom = std::clamp(north - height, -kLatitudeLimit, kLatitudeLimit);
    // Both edges clamp to the same latitude when the tile lies wholly beyond the limit: 90 to 81
    // becomes 80 to 80, leaving no arc to draw.
    if (top == bottom) continue;

    int first, last;
    MeridianRange(west, width, s, first, last);
    for (int i = first; i <= last; ++i) {
      const double longitude = i * s;
      mArcs.push_back({GRAD_MERIDIAN, longitude, west, width, top, bottom, 1.0f});
      // The first tile that yields a meridian fixes the row whose tiles carry meridian labels, so
      // each meridian is not labelled again in every row. Parallels use the first column in the
      // same way.
      if (!haveRow) haveRow = true, labelRow = tile.y;
      if (tile.y == labelRow) mLabels.push_back({GRAD_MERIDIAN, longitude, (top + bottom) * 0.5});
    }
    ParallelRange(north, height, s, first, last);
    for (int i = first; i <= last; ++i) {
      const double latitude = i * s;
      if (latitude > kLatitudeLimit || latitude < -kLatitudeLimit) continue;
      // The finest spacing is about 0.042 degrees, so only the equator falls under this tolerance.
      mArcs.push_back({GRAD_PARALLEL, latitude, west, width, top, bottom, std::fabs(latitude) < 0.01 ? 2.0f : 1.0f});
      if (!haveColumn) haveColumn = true, labelColumn = tile.x;
      if (tile.x == labelColumn) mLabels.push_back({GRAD_PARALLEL, west + 0.3 * width, latitude});
    }
  }
}

void CGL_GradSegmentList::DrawArcs(int level) const {
  const float alpha = GradnetzLevel(level).lineAlpha;
  CGL_Circle circle;
  for (const SArc& arc : mArcs) {
    glPushMatrix();
    if (arc.kind == GRAD_MERIDIAN) {
      glColor4f(kMeridianColour[0], kMeridianColour[1], kMeridianColour[2], alpha);
      glRotated(arc.value + 180, 0, 1, 0);
      circle.SetCircle(kArcSegments, kRadius, 0, 0, 0);
      circle.SetArc(arc.top, arc.bottom);
    } else {
      const GLfloat colour[4] = {kParallelColour[0], kParallelColour[1], kParallelColour[2], alpha};
      SetMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
      glLineWidth(arc.lineWidth);
      const double phi = arc.value * DEG_TO_RAD;
      // The arc starts at the tile's east edge because, after the tilt below, growing arc angles
      // run westwards.
      glRotated(arc.west + 180 + arc.width, 0, 1, 0);
      glRotated(90, 1, 0, 0);
      // The tilt points the local z axis south, so a negative shift moves northern parallels
      // north. At 60 degrees the circle has radius 12.5 and lies about 21.65 from the centre.
      glTranslated(0, 0, -kRadius * std::sin(phi));
      circle.SetCircle(kArcSegments, kRadius * std::cos(phi), 0, 0, 0);
      circle.SetArc(0, arc.width);
    }
    circle.MakeObject();
    glPopMatrix();
    // Meridians set no width of their own and would otherwise inherit the equator's 2.
    glLineWidth(1);
  }
}

void CGL_GradSegmentList::Draw(int level, const std::set<CSegment>& visible, const CGL_EllipsoidPatched& earth,
                               COpenGL* renderer, std::vector<SGradnetzText>& texts, const GlobeProjector& project) {
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_LINE_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  // Without the depth test the globe no longer hides lines on its far side, which is why the
  // coarse levels add the clip plane.
  glDisable(GL_DEPTH_TEST);
  if (level <= 1 && renderer) SetBackClipPlane(*renderer);
  texts.clear();
  Build(level, visible, earth);
  DrawArcs(level);
  for (const SLabel& label : mLabels) AddGradnetzText(texts, label.kind, label.longitude, label.latitude, project);
  glDisableClientState(GL_VERTEX_ARRAY);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glDisable(GL_CLIP_PLANE0);
  // Smoothing is for the arcs alone: left on, it would smooth the line layers and the underlines of
  // the towns only while the graticule is shown, and on this renderer it slows every triangle of
  // the frames that follow (the earth, the ribbons, the glyphs) many times over.
  glDisable(GL_LINE_SMOOTH);
}

void DrawGlyphString(const char* text, float x, float y, CTextureTableau* font) {
  if (!text || !font) return;
  static const float none[4] = {0, 0, 0, 0};
  // Bytes are read as unsigned so that the degree sign indexes rectangle 176 and not a negative
  // entry.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const CRectT<int>& r = font->mRects[*p];
    const float w = static_cast<float>(CTextureTableau::Width(r));
    const float h = static_cast<float>(CTextureTableau::Height(r));
    const float* tc = font->TexCoords(*p);
    if (!tc) tc = none;
    DrawGlyphQuad(x, y, x + w, y + h, tc[0], tc[1], tc[2], tc[3], 0);
    // Neighbouring quads overlap by 4 pixels: a glyph 20 wide puts the next one 16 further right.
    x += w - 4;
  }
}

void DrawGradnetzTexts(const std::vector<SGradnetzText>& texts, int level, CTextureTableau* font) {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  if (font) glBindTexture(GL_TEXTURE_2D, font->mTexture.mId);
  const SGradnetzLevel& values = GradnetzLevel(level);
  for (const SGradnetzText& label : texts) {
    const std::string text = GradnetzLabelText(label, level);
    glColor4f(kShadowColour[0], kShadowColour[1], kShadowColour[2], values.shadowAlpha);
    // The shadow goes first so that the label covers it, and both positions are cut to whole
    // pixels.
    DrawGlyphString(text.c_str(), std::trunc(label.x + 1), std::trunc(label.y - 1), font);
    const float* c = label.kind == GRAD_MERIDIAN ? kMeridianLabelColour : kParallelLabelColour;
    glColor4f(c[0], c[1], c[2], values.labelAlpha);
    DrawGlyphString(text.c_str(), std::trunc(label.x), std::trunc(label.y), font);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
}

void SetBackClipPlane(COpenGL& renderer) {
  glPushMatrix();
  renderer.LoadCameraMatrix();
  glTranslatef(0, 0, -10);
  static const GLdouble plane[4] = {0, 0, -1, 0};
  // OpenGL transforms the plane by the current matrix at this call and keeps the result, so
  // restoring the matrix afterwards does not move it. The half with local z at or below 0 remains.
  glClipPlane(GL_CLIP_PLANE0, plane);
  glEnable(GL_CLIP_PLANE0);
  glPopMatrix();
}
