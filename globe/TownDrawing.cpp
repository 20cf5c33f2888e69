/*
 * Turns the town records of loaded tiles into labels drawn at window coordinates, so the caller
 * must set matrices that map units to pixels first. Each frame DrawTowns filters the towns,
 * projects them with the matrices in the view, sorts them by depth, settles overlaps, and then
 * draws symbol, name and underline from the font atlas. Placements live for one call, while
 * selection, font, fade and screenRect stay in the tile's own records and carry over between
 * frames. DrawFlugh uses the same helpers for airports, with depth testing but without filter,
 * sorting or overlap test.
 */
#include "globe/TownDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "base/Debug.h"
#include "graphics/GLObject.h"
#include "graphics/Geometry.h"
#include "graphics/GreatCircle.h"

const int32_t gTownNameRaise[7] = {0, 0, 0, 1, 1, 2, 1};

namespace {

// Belongs to the radius of 25 units in ProjectTown: 25 x 254,900 is 6,372,500 metres, about the
// Earth's radius.
constexpr double kMetresPerUnit = 254900.0;
// At level 0 towns farther than this from the view centre lie on the far side of the globe.
constexpr double kLevel0MaxDistanceKm = 6000.0;
// Tied to the step of 0.02 in DrawTowns: 50 x 0.02 gives an alpha of 1, so neither can change
// alone.
constexpr int kFullFade = 50;

// The window point of a town on the globe, lifted by h units.
bool ProjectTown(const CTowns& town, double h, const STownView& view, double& x, double& y, double& depth) {
  // The y axis runs through the poles: longitude 0, latitude 0 lands at (-r, 0, 0), longitude 90
  // on the equator at (0, 0, r).
  const double r = 25.0 + h;
  const double lambda = town.longitude * DEG_TO_RAD;
  const double phi = town.latitude * DEG_TO_RAD;
  return gluProject(-r * std::cos(phi) * std::cos(lambda), r * std::sin(phi), r * std::cos(phi) * std::sin(lambda),
                    view.modelview, view.projection, view.viewport, &x, &y, &depth) == GL_TRUE;
}

// The margin of 100 pixels on the left keeps a label whose start has left the window while its
// name may still reach into it.
bool InsideWindow(double x, double y, const STownView& view) {
  return y > 0 && x > -100 && y < view.clientHeight && x < view.clientWidth;
}

// The sizes come from the font's glyph rectangles, so a font change without new metrics would
// misplace the label and its overlap rectangle.
void SetTownFont(CTowns& town, CTextureTableau* font) {
  town.font = font;
  town.CalcMetrics();
}

// The quad of one glyph of the town's font at (x, y); returns the glyph's width.
double DrawTownGlyph(const CTowns& town, unsigned char code, double x, double y, double z, float quad[4]) {
  const CRectT<int>& r = town.font->mRects[code];
  const double w = CTextureTableau::Width(r);
  const double h = CTextureTableau::Height(r);
  quad[0] = static_cast<float>(x);
  quad[1] = static_cast<float>(y);
  quad[2] = static_cast<float>(x + w);
  quad[3] = static_cast<float>(y + h);
  const float* tc = town.font->TexCoords(code);
  static const float none[4] = {0, 0, 0, 0};
  // A glyph without texture coordinates still yields a quad and a width, so the text after it
  // keeps its place.
  if (!tc) tc = none;
  DrawGlyphQuad(quad[0], quad[1], quad[2], quad[3], tc[0], tc[1], tc[2], tc[3], static_cast<float>(z));
  return w;
}

}  // namespace

void DrawGlyphQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1, float z) {
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(s0, t0);
  glVertex3f(x0, y0, z);
  glTexCoord2f(s1, t0);
  glVertex3f(x1, y0, z);
  glTexCoord2f(s0, t1);
  glVertex3f(x0, y1, z);
  glTexCoord2f(s1, t1);
  glVertex3f(x1, y1, z);
  glEnd();
}

bool TownWanted(const CTowns& town, uint32_t options, double z, const uint8_t* townDrawState) {
  // Option bits 1 and 2 equal the flag bits for the two kinds of capital, so one AND decides. This
  // returns before the zoom limits, the class flags and TOWN_NEVER_SHOWN are looked at.
  if (options & (TOWNS_CAPITALS_ONLY | TOWNS_PROVINCES_ONLY))
    return (static_cast<uint32_t>(town.flags) & options) != 0;
  const uint32_t p = static_cast<uint32_t>(town.population);
  // The limits rise with the distance: at 300 km a town needs 50,000 inhabitants, at exactly 1000
  // km 100,000, at 1500 km 250,000. At 100 km or less only the class flags and TOWN_NEVER_SHOWN
  // decide.
  if (z > 2000 && p < 500000u) return false;
  if (z > 1000 && p < 250000u) return false;
  if (z > 500 && z <= 1000 && p < 100000u) return false;
  if (z > 200 && z <= 500 && p < 50000u) return false;
  if (z > 100 && z <= 200 && p < 5000u) return false;
  const int c = town.townClass;
  if (c < 1 || c > 6 || !townDrawState || townDrawState[c] == 0) return false;
  return (town.flags & TOWN_NEVER_SHOWN) == 0;
}

void ResolveTownOverlaps(STownPlacement* placements, size_t count) {
  auto rectOf = [](const STownPlacement& p) {
    CRectT<float> r;
    r.x0 = p.rect[0], r.y0 = p.rect[1], r.x1 = p.rect[2], r.y1 = p.rect[3];
    return r;
  };
  for (size_t a = 0; a < count; ++a) {
    STownPlacement& A = placements[a];
    if (A.overlapped) {
      A.town->fade = 0;
      continue;
    }
    const CRectT<float> ra = rectOf(A);
    for (size_t b = 0; b < a; ++b) {
      STownPlacement& B = placements[b];
      CRectT<float> overlap;
      // An earlier label that has already lost hides nobody, so a town is not suppressed by one
      // that will not be drawn.
      if (B.overlapped || !rectOf(B).Intersect(ra, overlap)) continue;
      const uint32_t pa = static_cast<uint32_t>(A.town->population);
      const uint32_t pb = static_cast<uint32_t>(B.town->population);
      if (pa < pb)
        A.overlapped = true;
      else if (pb < pa)
        B.overlapped = true;
      else if (A.depth >= B.depth)
        B.overlapped = true;
      else
        A.overlapped = true;
    }
  }
}

void CLineSegmentList::DrawTowns(int level, const uint8_t* townDrawState, int, int, uint32_t options,
                                 const STownView& view) {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glLineWidth(2);
  glDisable(GL_DEPTH_TEST);
  // Holds pointers into the tiles' mTowns, which go stale as soon as such a tile releases its
  // data.
  mDrawnTowns.clear();

  std::vector<STownPlacement> placements;
  const size_t maxTiles = level == 0 ? 100 : 10000;
  size_t visited = 0;
  for (CSegmentElem* elem : mSegmentList) {
    // Tiles that are skipped below count towards the limit too.
    if (visited++ >= maxTiles) break;
    const int32_t status = elem->Status();
    if (status != ELS_STATUS_VALID) {
      gDebug << "ELS_STATUS_VALID false Status=" << status << " " << elem->x << " " << elem->y << DEBUG_ENDL;
      continue;
    }
    CTextSegmentElem* tile = elem->mType == kTownTileType ? dynamic_cast<CTextSegmentElem*>(elem) : nullptr;
    if (!tile) {
      gDebug << "***** Falscher Typ in CLineSegmentList::DrawTowns: " << elem->mType << DEBUG_ENDL;
      continue;
    }
    if (tile->mTownCount == 0) gEmptyTownSegments.insert(CSegment(tile->x, tile->y, tile->level));
    for (CTowns& town : tile->mTowns) {
      if (&town == mSelectedTown) {
        // Bit 0 remembers which font is set, so the metrics are computed again only when the
        // selection changes, not in every frame.
        if (!(town.selection & 1)) {
          town.selection |= 1;
          SetTownFont(town, gTownFontSelected);
        }
      } else if (town.selection & 1) {
        town.selection &= ~1;
        SetTownFont(town, gTownFont);
      }
      town.shown = TownWanted(town, options, view.zoomDistanceKm, townDrawState) ? 1 : 0;
      if (!town.shown) {
        town.fade = 0;
        continue;
      }
      // Heights count only at levels 5 to 9: with a profile scale of 10, a town at 2549 m is
      // lifted by 0.1 units.
      const double h = level >= 5 && level <= 9 ? view.profileScale * town.height / kMetresPerUnit : 0.0;
      double x, y, depth;
      if (!ProjectTown(town, h, view, x, y, depth)) continue;
      if (level == 0 &&
          GreatCircleDistance(view.centerLon, view.centerLat, town.longitude, town.latitude) > kLevel0MaxDistanceKm)
        continue;  // the fade is kept
      // As with the distance test, the fade is kept here, so a town that returns to the window
      // does not start fading in again.
      if (!InsideWindow(x, y, view)) continue;
      STownPlacement p;
      p.town = &town;
      p.x = x - town.symbolWidth / 2;
      p.y = y - town.symbolHeight / 2;
      p.depth = depth;
      placements.push_back(p);
    }
  }

  if (!placements.empty()) {
    // Nearest first, so that the cut to kMaxTownPlacements drops the farthest towns. Equal depths
    // keep their tile order.
    std::stable_sort(placements.begin(), placements.end(),
                     [](const STownPlacement& a, const STownPlacement& b) { return a.depth < b.depth; });
    if (placements.size() > kMaxTownPlacements) placements.resize(kMaxTownPlacements);
    for (STownPlacement& p : placements) {
      p.rect[0] = static_cast<float>(p.x);
      p.rect[1] = static_cast<float>(p.y);
      p.rect[2] = static_cast<float>(p.x + p.town->textWidth);
      p.rect[3] = static_cast<float>(p.y + p.town->symbolHeight);
      std::copy(p.rect, p.rect + 4, p.town->screenRect);
      p.overlapped = false;
    }
    ResolveTownOverlaps(placements.data(), placements.size());

    std::set<int32_t> drawn;
    const CTextureTableau* bound = nullptr;
    const bool namesOff = (options & TOWNS_NO_NAMES) != 0;
    for (STownPlacement& p : placements) {
      CTowns& town = *p.town;
      // The selected town is drawn even where it lost its overlap. Any other loser restarts its
      // fade, so it comes in gradually when it wins again during a flight.
      if (p.overlapped && !(town.selection & 1)) {
        town.fade = 0;
        continue;
      }
      if (!town.font) continue;
      if (town.font != bound) {
        glBindTexture(GL_TEXTURE_2D, town.font->mTexture.mId);
        bound = town.font;
      }
      // Comes after the overlap and font tests, so a copy that is not drawn does not use up the id
      // and block the copy that is.
      if (!drawn.insert(town.id).second) continue;  // the same town from another tile
      mDrawnTowns.push_back(&town);

      float alpha = 1;
      if (town.fade < kFullFade) {
        // In flight each drawn frame adds one step: the first has alpha 0.02, the 25th 0.5, the
        // 50th 1. Outside a flight the town is at full strength at once and stays so when a flight
        // begins.
        if (view.flightMode) {
          ++town.fade;
          alpha = town.fade * 0.02f;
        } else {
          town.fade = kFullFade;
        }
      }
      glColor4f(1, 1, 1, alpha);

      double x = p.x, y = p.y, z = p.depth;
      // Whole pixels keep the glyphs aligned with the window while the view is not flying; in
      // flight the fractions stay, so labels do not jump from pixel to pixel. Any depth below 1
      // becomes 0 here.
      if (!view.flightMode) x = std::trunc(x), y = std::trunc(y), z = std::trunc(z);
      float quad[4] = {0, 0, 0, 0};
      float underlineStart[4] = {0, 0, 0, 0};
      bool hasName = false;
      const size_t glyphs = namesOff ? 1 : std::strlen(town.text);
      for (size_t i = 0; i < glyphs && town.text[i]; ++i) {
        const double w = DrawTownGlyph(town, static_cast<unsigned char>(town.text[i]), x, y, z, quad);
        // Glyphs overlap by 4 pixels: after one 20 wide, the next starts 16 further right.
        x += w - 4;
        // Applied once, after the symbol, so the whole name shares one baseline; a class 5 name
        // sits 2 pixels higher than its symbol.
        if (i == 0) y += gTownNameRaise[std::clamp(town.townClass, 0, 6)];
        if (i == 1) {
          std::copy(quad, quad + 4, underlineStart);
          hasName = true;
        }
      }
      // Only a drawn name is underlined: a town without a name has no second glyph to start from.
      const bool capital = (town.flags & TOWN_CAPITAL) != 0;
      const bool province = !capital && (town.flags & TOWN_PROVINCE_CAPITAL) != 0;
      if (!namesOff && hasName && (capital || province)) {
        // The line must not sample the font atlas. The texture stays bound meanwhile, so the value
        // in bound remains true for the next town.
        glDisable(GL_TEXTURE_2D);
        glLineWidth(2);
        glColor4f(0, 0, 0, 0.7f);
        if (province) {
          glLineStipple(1, 0xCCCC);
          glEnable(GL_LINE_STIPPLE);
        }
        glBegin(GL_LINES);
        glVertex3f(underlineStart[0], underlineStart[1], static_cast<float>(z));
        // After the loop quad holds the last glyph, so its right edge ends the line begun at the
        // name's first glyph.
        glVertex3f(quad[2], quad[1], static_cast<float>(z));
        glEnd();
        if (province) glDisable(GL_LINE_STIPPLE);
        glEnable(GL_TEXTURE_2D);
      }
    }
  }

  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  static const GLfloat white[4] = {1, 1, 1, 1};
  SetMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  // Depth testing is left off on return; later drawing that needs it has to enable it.
  glDisable(GL_DEPTH_TEST);
  glLineWidth(1);
}

void CLineSegmentList::DrawFlugh(int, const STownView& view) {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  glEnable(GL_DEPTH_TEST);
  std::vector<STownPlacement> placements;
  std::set<int32_t> drawn;
  for (CSegmentElem* elem : mSegmentList) {
    // Only published tiles are read: the worker may still be filling the others.
    CTextSegmentElem* tile = elem->IsLoaded() ? dynamic_cast<CTextSegmentElem*>(elem) : nullptr;
    if (!tile) continue;
    for (CTowns& airport : tile->mAirports) {
      SetTownFont(airport, gTownFont);
      double x, y, depth;
      if (!ProjectTown(airport, view.profileScale * airport.height / kMetresPerUnit, view, x, y, depth)) continue;
      if (InsideWindow(x, y, view)) {
        STownPlacement p;
        p.town = &airport;
        p.x = x - airport.symbolWidth / 2;
        p.y = y - airport.symbolHeight / 2;
        p.depth = depth;
        placements.push_back(p);
      }
      for (const STownPlacement& p : placements) {
        // The list is walked again after each airport, and the id set keeps those already drawn
        // from being drawn twice.
        if (!p.town->font || !drawn.insert(p.town->id).second) continue;
        glBindTexture(GL_TEXTURE_2D, p.town->font->mTexture.mId);
        double px = p.x, py = p.y, pz = p.depth;
        if (!view.flightMode) px = std::trunc(px), py = std::trunc(py), pz = std::trunc(pz);
        float quad[4];
        DrawTownGlyph(*p.town, static_cast<unsigned char>(p.town->text[0]), px, py, pz, quad);
      }
    }
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
}
