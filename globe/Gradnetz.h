// The graticule: meridians and parallels drawn tile by tile over the visible tiles of the current
// level, with a spacing that shrinks from 20 degrees to 2.5 minutes, and their labels in degrees,
// minutes and seconds, collected while the lines are drawn and painted with a shadow in the frame's
// 2D phase.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "graphics/Segment.h"
#include "graphics/Ellipsoid.h"
#include "graphics/TextureTableau.h"

class COpenGL;

// One graticule label; a plain record whose fields keep this order.
struct SGradnetzText {
  int32_t kind;     // GRAD_MERIDIAN (shows the longitude) or GRAD_PARALLEL (shows the latitude)
  float x, y;       // window position of the lower left corner (origin bottom left)
  float longitude;  // degrees east
  float latitude;   // degrees north
};

enum : int32_t { GRAD_MERIDIAN = 0, GRAD_PARALLEL = 1 };

enum EGradFormat : int32_t { GRAD_DEGREES, GRAD_DEG_MIN, GRAD_DEG_MIN_SEC };

// The values of one level.
struct SGradnetzLevel {
  double spacing;  // degrees between two lines
  float lineAlpha;
  float labelAlpha;
  float shadowAlpha;
  EGradFormat format;
};

// The values of a level 0 to 9; the finer levels 10 to 14 take those of level 9.
const SGradnetzLevel& GradnetzLevel(int level);

// Label texts of an angle in degrees: its absolute value, then the degree sign (byte 176), minutes
// (two digits) and an apostrophe, seconds (two digits) as the format asks, then the hemisphere
// letter: positive for values of 0 or more, else negative. The value is rounded to the nearest
// second of arc first, so that a line at 7.4999999 degrees is labelled 7°30'.
std::string FormatDegrees(double value, char positive, char negative);
std::string FormatDegMin(double value, char positive, char negative);
std::string FormatDegMinSec(double value, char positive, char negative);
// The text of a label at a level: the longitude with "O"/"W" or the latitude with "N"/"S".
std::string GradnetzLabelText(const SGradnetzText& label, int level);

// The numbers i of the lines i x spacing that a tile draws: meridians of a tile from west over
// width degrees, parallels of a tile from north down over height degrees (truncated toward zero).
void MeridianRange(double west, double width, double spacing, int& first, int& last);
void ParallelRange(double north, double height, double spacing, int& first, int& last);

// Window x, y of a point on the globe's surface for the last frame; false when it cannot be
// projected.
using GlobeProjector = std::function<bool(double longitude, double latitude, float& x, float& y)>;

// Appends a label at the projected point, meridian labels 6 pixels up, parallel labels 6 pixels
// left. A label of the same kind and value that the list already holds is not added again: two
// tiles of the label row draw the meridian on their common edge, and it is labelled once.
void AddGradnetzText(std::vector<SGradnetzText>& texts, int32_t kind, double longitude, double latitude,
                     const GlobeProjector& project);

// The graticule lines of the visible tiles of one level and the points their labels belong to.
class CGL_GradSegmentList {
 public:
  // One arc, in the tile it is drawn for.
  struct SArc {
    int32_t kind;      // GRAD_MERIDIAN or GRAD_PARALLEL
    double value;      // the meridian's longitude or the parallel's latitude
    double west;       // the tile's west longitude and width in degrees
    double width;
    double top;        // the tile's latitudes, limited to -80 to 80
    double bottom;
    float lineWidth;   // 2 for the equator, else 1
  };
  // A label at this longitude and latitude.
  struct SLabel {
    int32_t kind;
    double longitude;
    double latitude;
  };

  static constexpr int kMaxTiles = 100;     // entries of the visible set walked
  static constexpr int kArcSegments = 32;
  static constexpr double kRadius = 25.0;

  // Computes the arcs and labels of the tiles of the visible set at the level (at most 100 entries
  // of the set are walked); the tile rectangles come from the level's earth.
  void Build(int level, const std::set<CSegment>& visible, const CGL_EllipsoidPatched& earth);
  // Draws the arcs in the meridian and parallel colours with the level's line alpha.
  void DrawArcs(int level) const;
  // The whole graticule step of a frame: GL state, back clip plane at levels 0 and 1 (with a
  // renderer), Build, the arcs, and the labels projected into texts (emptied first).
  void Draw(int level, const std::set<CSegment>& visible, const CGL_EllipsoidPatched& earth, COpenGL* renderer,
            std::vector<SGradnetzText>& texts, const GlobeProjector& project);

  std::vector<SArc> mArcs;
  std::vector<SLabel> mLabels;
};

// The labels of the frame's 2D phase: each text with its shadow one pixel right and down, then in the
// label colour of its kind, from the graticule font.
void DrawGradnetzTexts(const std::vector<SGradnetzText>& texts, int level, CTextureTableau* font);

// Glyph quads of a text at depth 0 from (x, y), advancing by each glyph's width less 4 pixels.
void DrawGlyphString(const char* text, float x, float y, CTextureTableau* font);

// Enables clip plane 0 through the globe's centre in camera space, so that lines behind the globe
// are not drawn; the caller disables it. Without an argument: with the main globe object's renderer
// (nothing before the object exists).
void SetBackClipPlane(COpenGL& renderer);
void SetBackClipPlane();
