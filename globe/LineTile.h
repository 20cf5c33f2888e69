// Line tiles: the "PLY3" reply of the content server that lists a tile's polylines, its reader, and
// the geometry built from it: thin line strips, or ribbons of triangles whose width follows the
// level.
//
// "PLY3" reply, little-endian and packed: the four characters "PLY3", int32 count, then count
// records of int32 n, int32 polyline id and n points of three float32 (longitude and latitude in
// degrees, height in metres). Every count comes from the wire: the reader never reads past the
// reply, and a record that cannot be used is skipped with a trace line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "globe/LineLayers.h"
#include "globe/SegmentList.h"

// Width divisor of the ribbons per level 0 to 14.
extern const float gRibbonLevelScale[15];
// Numbers the dump files of unexpected line tile replies; touched by the worker alone.
extern int gNetDebugCount;

// Vertex indices are 16-bit: a strip holds at most 65536 points, a ribbon (two vertices per point)
// at most 32768.
constexpr int32_t kMaxStripPoints = 65536;
constexpr int32_t kMaxRibbonPoints = 32768;
// At most this many dump files are written per run, each holding at most kDumpLimit bytes of the
// reply: a proxy that answers every tile with an error page must not fill the disk.
constexpr int kMaxNetDebugFiles = 100;
constexpr size_t kDumpLimit = 64 * 1024;

// The position on the ellipsoid of radii a (equator) and b (poles), lifted by h:
// x = -(a + h) cos(lat) cos(lon), y = (b + h) sin(lat), z = (a + h) cos(lat) sin(lon).
void LonLatToGlobe(double longitude, double latitude, float out[3], double a, double b, double h);

// One point of a polyline record.
struct SPly3Point {
  float longitude;
  float latitude;
  float height;  // metres
};

// One polyline record of a reply.
struct SPly3Polyline {
  int32_t id = 0;
  std::vector<SPly3Point> points;
};

// The result of reading a reply.
struct SPly3Reply {
  bool isPly3 = false;      // the reply began with "PLY3"
  int32_t count = 0;        // the announced count (0 when the header is cut short)
  bool cutShort = false;    // the data ended before the announced records
  int skipped = 0;          // records skipped for their point count
  std::vector<SPly3Polyline> polylines;  // the usable records, in reply order
};

// Reads a reply. maxPoints: the largest point count a record may have (kMaxStripPoints for strip
// layers, kMaxRibbonPoints for ribbons); minPoints: the smallest (1 for strips, 2 for ribbons).
// A record with a count outside these bounds is skipped when its points are present; a negative
// count, or points beyond the end of the reply, ends the reading (the records before it are kept).
SPly3Reply ReadPly3Reply(const uint8_t* data, size_t length, int32_t minPoints, int32_t maxPoints);

// The request path of a line tile: script "?poly=" layer "&level=" level "&xs=" x "&ys=" y.
std::string LineTileRequest(const std::string& script, int layer, int level, int x, int y);

// One polyline of a line tile; everything zero after construction.
struct CPolyline3D {
  int32_t mDraw = 0;               // 1: this tile draws the polyline (MarkDrawablePolylines)
  std::vector<float> mVertices;    // 3 floats per vertex, globe coordinates
  std::vector<float> mTexCoords;   // 2 floats per vertex (ribbons), or empty
  std::vector<uint16_t> mIndices;  // vertex indices
  int32_t mVertexCount = 0;
  int32_t mIndexCount = 0;
  int32_t mPolylineId = 0;
};

// A line tile: the polylines of one layer in one tile.
class CLineSegmentElem : public CSegmentElem {
 public:
  CLineSegmentElem() = default;
  CLineSegmentElem(int32_t x, int32_t y, int32_t level) { this->x = x, this->y = y, this->level = level; }
  // Deletes the display list; the window thread removes tiles, with the context current.
  ~CLineSegmentElem() override;

  void SetLayer(int32_t layerId);

  void Draw(const GLuint* lineTextures) override;
  // Requests the tile through owner->mFetch and takes the reply over; a reply that is no "PLY3"
  // reply goes to a "netdebug-" dump file. The tile is loaded only when it got polylines.
  bool AddSegmentNet(CLineSegmentList* owner) override;
  void ReleaseData() override;

  // Takes a reply over: builds the geometry of every usable record (style of the layer) and marks the
  // tile loaded when at least one polyline was built. profileScale: the relief height scale.
  // Returns false when nothing was taken (the tile stays unloaded).
  bool TakeReply(const uint8_t* data, size_t length, float profileScale);

  void BuildLineStrip(const SPly3Point* points, int32_t n, CPolyline3D& polyline, float profileScale);
  // w: half the ribbon's width in radians. n must be 2 or more.
  void BuildRibbon(const SPly3Point* points, int32_t n, CPolyline3D& polyline, double w, float profileScale);

  // The half width of the ribbons of a layer at a level, in radians.
  static double RibbonHalfWidth(const SLineLayer& layer, int level);

  // The drawn polylines must be compiled again before the next Draw: their marks changed, or the
  // geometry was replaced.
  void InvalidateDisplayList() { mDisplayListValid = false; }

  const SLineLayer* mLayer = nullptr;
  std::vector<CPolyline3D> mPolylines;
  int32_t mPolylineCount = 0;
  int32_t mStyle = LINE_STYLE_STRIP;

  // The array draws of the polylines with mDraw 1, in their order, compiled into one display list
  // on the window thread at the first Draw after the tile was loaded or its marks changed: a frame
  // replays each tile with one call instead of one array draw per polyline. The layer's colour,
  // width and texture are set around the call, so the list holds geometry only. The dashed layer is
  // drawn from its arrays.
  GLuint mDisplayList = 0;
  bool mDisplayListValid = false;
  // A sphere around every vertex the polylines draw (globe coordinates), set with the geometry.
  float mBoundCentre[3] = {0, 0, 0};
  float mBoundRadius = 0;

 private:
  // The array draws of the polylines with mDraw 1, in their order.
  void DrawArrays(bool withTexCoords) const;
  void CompileDisplayList(bool withTexCoords);
  void ComputeBounds();
};

// Writes the unexpected reply (as text up to its first zero byte, at most kDumpLimit bytes) and a
// line end to "netdebug-<gNetDebugCount>.txt" in the folder, then counts up. False when nothing was
// written (the file limit is reached or the file cannot be written).
bool WriteNetDebugFile(const std::string& folder, const uint8_t* data, size_t length);
