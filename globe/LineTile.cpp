/*
 * Fetches the polylines of a line tile, turns them into strips or ribbons on the globe and draws
 * them. AddSegmentNet requests the tile and passes a "PLY3" reply to TakeReply, which parses it,
 * builds one geometry per record, computes the bounding sphere and marks the tile loaded. Draw
 * replays a display list that it compiles when the old one is invalid, except for the dashed
 * layer. SetLayer must run before a reply is taken, because style, radii and ribbon width come
 * from the layer's row.
 */
#include "globe/LineTile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Debug.h"
#include "base/FileIO.h"
#include "globe/ReplyBytes.h"
#include "graphics/GLObject.h"
#include "graphics/Geometry.h"

// From level 3 on the divisor doubles with each level, so ribbons get thinner on the ground as the
// view comes closer.
const float gRibbonLevelScale[15] = {0.25f, 0.5f, 1.2f, 2,    4,    8,    16,  32,
                                     64,    128,  256,  512, 1024, 2048, 4096};
int gNetDebugCount = 0;

namespace {

// Metres of height per globe unit: the radius 25 stands for 6372.5 km.
constexpr double kMetresPerUnit = 254900.0;
// The longitude offset of a ribbon is divided by |cos(latitude)|; at the poles it would be infinite.
constexpr double kMinCos = 1e-6;

// A height of 2549 m at a profile scale of 1 gives a lift of 0.01 globe units.
double LiftOf(const SPly3Point& p, float profileScale) { return profileScale * p.height / kMetresPerUnit; }

// An empty folder must not add the slash, which would turn the bare name into a path from the
// root.
std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

// With both radii 25 and no lift, longitude 0 on the equator maps to (-25, 0, 0), longitude 90 to
// (0, 0, 25) and the north pole to (0, 25, 0).
void LonLatToGlobe(double longitude, double latitude, float out[3], double a, double b, double h) {
  const double lambda = longitude * DEG_TO_RAD;
  const double phi = latitude * DEG_TO_RAD;
  out[0] = static_cast<float>(-(a + h) * std::cos(phi) * std::cos(lambda));
  out[1] = static_cast<float>((b + h) * std::sin(phi));
  out[2] = static_cast<float>((a + h) * std::cos(phi) * std::sin(lambda));
}

// The count in the result stays the announced one even when records are skipped or cut off; the
// usable number is the size of polylines.
SPly3Reply ReadPly3Reply(const uint8_t* data, size_t length, int32_t minPoints, int32_t maxPoints) {
  SPly3Reply reply;
  CReplyBytes in(data, length);
  if (!in.StartsWith("PLY3")) return reply;
  reply.isPly3 = true;
  in.Skip(4);
  if (!in.I32(reply.count)) {
    reply.count = 0;
    reply.cutShort = true;
    gDebug << "***** PLY3 reply cut short in its header, bytes=" << static_cast<unsigned long>(length) << DEBUG_ENDL;
    return reply;
  }
  // An empty tile still counts as "PLY3", with no polylines; a negative count is returned as it
  // came and must not reach the reserve below.
  if (reply.count <= 0) return reply;
  // Every record takes at least 8 bytes: no more can be present than the bytes hold.
  reply.polylines.reserve(std::min<size_t>(static_cast<size_t>(reply.count), in.Left() / 8));
  for (int32_t i = 0; i < reply.count; ++i) {
    int32_t n = 0;
    int32_t id = 0;
    if (!in.I32(n) || !in.I32(id)) {
      reply.cutShort = true;
      gDebug << "***** PLY3 reply cut short at record " << i << " of " << reply.count << DEBUG_ENDL;
      break;
    }
    // Dividing the bytes left, instead of multiplying n by 12, keeps a huge n from overflowing the
    // test. With 30 bytes left, n may be 2 at most. The negative test must come first, since the
    // cast would make such an n enormous.
    if (n < 0 || static_cast<size_t>(n) > in.Left() / 12) {
      // The record's end cannot be found: nothing after it can be trusted.
      reply.cutShort = true;
      gDebug << "***** PLY3 record " << i << " (id " << id << ") announces " << n << " points, bytes left="
             << static_cast<unsigned long>(in.Left()) << DEBUG_ENDL;
      break;
    }
    // The points are known to be present here, so skipping n * 12 bytes lands exactly on the next
    // record's header.
    if (n < minPoints || n > maxPoints) {
      ++reply.skipped;
      gDebug << "***** PLY3 record " << i << " (id " << id << ") skipped, points=" << n << DEBUG_ENDL;
      in.Skip(static_cast<size_t>(n) * 12);
      continue;
    }
    SPly3Polyline line;
    line.id = id;
    line.points.resize(static_cast<size_t>(n));
    // The results of these reads need no check, as the test against the bytes left has already
    // covered all n points.
    for (SPly3Point& p : line.points) {
      in.F32(p.longitude);
      in.F32(p.latitude);
      in.F32(p.height);
    }
    reply.polylines.push_back(std::move(line));
  }
  return reply;
}

// Four numbers of at most 11 characters and 21 characters of fixed text make 65, so the buffer of
// 96 never truncates the query.
std::string LineTileRequest(const std::string& script, int layer, int level, int x, int y) {
  char query[96];
  std::snprintf(query, sizeof query, "?poly=%d&level=%d&xs=%d&ys=%d", layer, level, x, y);
  return script + query;
}

bool WriteNetDebugFile(const std::string& folder, const uint8_t* data, size_t length) {
  if (gNetDebugCount >= kMaxNetDebugFiles) return false;
  const size_t limit = std::min(length, kDumpLimit);
  // The search is bounded by limit, so the reply needs no terminating zero.
  const void* zero = data ? std::memchr(data, 0, limit) : nullptr;
  const size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : (data ? limit : 0);
  std::string text(reinterpret_cast<const char*>(data), n);
  text += "\r\n";
  const std::string name = InFolder(folder, "netdebug-" + std::to_string(gNetDebugCount) + ".txt");
  // Counting before the write means that a failed write also uses up a number, so the file limit
  // bounds the attempts as well.
  ++gNetDebugCount;
  return CFileIO::WriteFile(name.c_str(), text.data(), text.size());
}

// An unknown id leaves mLayer null: a reply is then built as strips with radius 25, and Draw shows
// nothing.
void CLineSegmentElem::SetLayer(int32_t layerId) {
  mType = layerId;
  mLayer = LineLayerOf(layerId);
}

// Layer 3 with width 1.2 at level 3 gives 0.0005 * 1.2 / 2 = 0.0003 radians, about 1.9 km on the
// ground. The clamp keeps an odd level inside the table.
double CLineSegmentElem::RibbonHalfWidth(const SLineLayer& layer, int level) {
  const int l = std::clamp(level, 0, 14);
  return 0.0005 * layer.width / gRibbonLevelScale[l];
}

// The indices simply count up, and n must not exceed kMaxStripPoints or they would wrap at 16
// bits. mIndexCount is not set, because drawing and bounds use mVertexCount for strips.
void CLineSegmentElem::BuildLineStrip(const SPly3Point* points, int32_t n, CPolyline3D& polyline,
                                      float profileScale) {
  mStyle = LINE_STYLE_STRIP;
  const double a = mLayer ? mLayer->equatorialRadius : 25.0;
  const double b = mLayer ? mLayer->polarRadius : 25.0;
  polyline.mVertexCount = n;
  polyline.mVertices.assign(3 * static_cast<size_t>(n), 0.0f);
  polyline.mIndices.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const SPly3Point& p = points[i];
    LonLatToGlobe(p.longitude, p.latitude, &polyline.mVertices[3 * i], a, b, LiftOf(p, profileScale));
    polyline.mIndices[i] = static_cast<uint16_t>(i);
  }
}

// Each point i becomes the vertex pair 2i and 2i + 1, pushed to the left and right of the line,
// and neighbouring pairs are joined by two triangles. Three points give 8 vertices, of which 6 are
// used, and 12 indices. With fewer than two points the polyline gets no geometry, and DrawArrays
// passes over it.
void CLineSegmentElem::BuildRibbon(const SPly3Point* points, int32_t n, CPolyline3D& polyline, double w,
                                   float profileScale) {
  mStyle = LINE_STYLE_RIBBON;
  if (n < 2) return;
  const double a = mLayer ? mLayer->equatorialRadius : 25.0;
  const double b = mLayer ? mLayer->polarRadius : 25.0;
  const int32_t vertices = 4 * n - 4;  // only the first 2n are used: left and right of each point
  polyline.mVertexCount = vertices;
  polyline.mIndexCount = 6 * n - 6;
  polyline.mVertices.assign(3 * static_cast<size_t>(vertices), 0.0f);
  polyline.mTexCoords.assign(2 * static_cast<size_t>(vertices), 0.0f);
  polyline.mIndices.assign(static_cast<size_t>(polyline.mIndexCount), 0);

  float* tc = polyline.mTexCoords.data();
  // Both vertices of a pair share the coordinate along the ribbon, while the other one runs from 0
  // to 1 across it.
  for (int32_t i = 0; i < vertices; i += 2) {
    const float t = i == vertices - 2 ? 1.0f : static_cast<float>(i) / static_cast<float>(vertices - 1);
    tc[2 * i] = 0.0f;
    tc[2 * i + 1] = t;
    tc[2 * i + 2] = 1.0f;
    tc[2 * i + 3] = t;
  }

  // The points are in degrees, so the half width is converted before it is added to them.
  const double halfWidth = w * RAD_TO_DEG;  // degrees
  double dLon = 0;
  double dLat = 0;
  uint16_t* index = polyline.mIndices.data();
  for (int32_t i = 0; i < n; ++i) {
    const SPly3Point& p = points[i];
    if (i < n - 1) {  // the last point keeps the direction of the last segment
      dLon = static_cast<double>(p.longitude) - points[i + 1].longitude;
      dLat = static_cast<double>(p.latitude) - points[i + 1].latitude;
    }
    double ox;
    double oy;
    // A segment along a meridian is offset in longitude only, with the same signs as the general
    // case gives. Two equal points also end here and get -halfWidth, so a direction always exists.
    if (std::fabs(dLon) < 0.00001) {
      ox = dLat < 0 ? halfWidth : -halfWidth;
      oy = 0;
    } else {
      // The offset is perpendicular to the segment in the longitude and latitude plane. Heading
      // east, dLon is negative and dLat 0, which gives ox = 0 and oy = -halfWidth, so the first
      // vertex lies to the north, on the left.
      const double alpha = M_PI / 2 - std::atan2(dLat, dLon);
      ox = -halfWidth * std::cos(alpha);
      oy = halfWidth * std::sin(alpha);
    }
    // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees the offset is
    // doubled to keep the width on the ground.
    ox /= std::max(std::fabs(std::cos(p.latitude * DEG_TO_RAD)), kMinCos);
    const double h = LiftOf(p, profileScale);
    LonLatToGlobe(p.longitude - ox, p.latitude - oy, &polyline.mVertices[3 * (2 * i)], a, b, h);
    LonLatToGlobe(p.longitude + ox, p.latitude + oy, &polyline.mVertices[3 * (2 * i + 1)], a, b, h);
    // A quad needs the pair of the previous point, so the first point adds none. For i = 1 the
    // triangles are 0, 3, 2 and 0, 1, 3, which wind the same way. At 32768 points the highest
    // index is 65535, the last that fits 16 bits.
    if (i > 0) {
      const uint16_t k = static_cast<uint16_t>(2 * (i - 1));
      const uint16_t pattern[6] = {k, static_cast<uint16_t>(k + 3), static_cast<uint16_t>(k + 2),
                                   k, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k + 3)};
      std::copy(pattern, pattern + 6, index + 6 * (i - 1));
    }
  }
}

// The reply is parsed in full before anything is released, so one without usable records leaves
// the tile's present geometry untouched.
bool CLineSegmentElem::TakeReply(const uint8_t* data, size_t length, float profileScale) {
  const int32_t style = mLayer ? mLayer->style : LINE_STYLE_STRIP;
  const bool ribbon = style == LINE_STYLE_RIBBON;
  SPly3Reply reply = ReadPly3Reply(data, length, ribbon ? 2 : 1, ribbon ? kMaxRibbonPoints : kMaxStripPoints);
  if (!reply.isPly3 || reply.count <= 0) return false;
  if (reply.polylines.empty()) {
    gDebug << "***** CLineSegmentElem::AddSegmentNet no usable polyline, layer=" << mType << " level=" << level
           << " x=" << x << " y=" << y << DEBUG_ENDL;
    return false;
  }
  ReleaseData();
  const double w = ribbon && mLayer ? RibbonHalfWidth(*mLayer, level) : 0.0;
  // The new polylines start with mDraw 0 and stay undrawn until they are marked.
  mPolylines.resize(reply.polylines.size());
  for (size_t i = 0; i < reply.polylines.size(); ++i) {
    const SPly3Polyline& line = reply.polylines[i];
    CPolyline3D& polyline = mPolylines[i];
    const int32_t n = static_cast<int32_t>(line.points.size());
    polyline.mPolylineId = line.id;
    polyline.mVertexCount = n;
    mPolylineIds.insert(static_cast<unsigned>(line.id));
    if (ribbon)
      BuildRibbon(line.points.data(), n, polyline, w, profileScale);
    else
      BuildLineStrip(line.points.data(), n, polyline, profileScale);
  }
  mPolylineCount = static_cast<int32_t>(mPolylines.size());
  ComputeBounds();
  // This comes after geometry and bounds are complete, since Draw tests the loaded flag before it
  // replays a ribbon.
  SetLoaded();
  return true;
}

// The result is true on every path, so it does not tell whether polylines arrived; the tile's
// loaded state does.
bool CLineSegmentElem::AddSegmentNet(CLineSegmentList* owner) {
  SOverlayFetch* fetch = owner ? owner->mFetch : nullptr;
  if (!fetch || !fetch->receive) {
    gDebug << "***** CLineSegmentElem::AddSegmentNet no server binding" << DEBUG_ENDL;
    return true;
  }
  const std::string path = LineTileRequest(fetch->serverScript, mType, level, x, y);
  int length = 0;
  char* reply = fetch->receive(path.c_str(), &length);
  if (!reply) return true;
  if (length > 0) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(reply);
    const size_t size = static_cast<size_t>(length);
    if (size < 4 || std::memcmp(bytes, "PLY3", 4) != 0)
      WriteNetDebugFile(fetch->dumpFolder, bytes, size);
    else
      TakeReply(bytes, size, fetch->profileScale.load());
  }
  // The reply buffer goes back even when it was empty or unusable. This may happen now because
  // TakeReply has copied the points out of it.
  if (fetch->release) fetch->release(reply);
  return true;
}

// The first pass finds the box around the used vertices and takes its middle as centre, the second
// finds the farthest vertex from there. Without any vertex the centre is the origin and the radius
// 0.0001.
void CLineSegmentElem::ComputeBounds() {
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool any = false;
  // A ribbon uses only the first two vertices of each of its points: the rest stay at the origin.
  auto usedVertices = [this](const CPolyline3D& p) {
    // A ribbon's point count is recovered from its six indices per segment: 12 indices mean 3
    // points and so 6 used vertices. Counting the unused ones would stretch the sphere towards the
    // globe's centre.
    return mStyle == LINE_STYLE_RIBBON ? (p.mIndexCount > 0 ? 2 * (p.mIndexCount / 6 + 1) : 0) : p.mVertexCount;
  };
  for (const CPolyline3D& p : mPolylines) {
    const size_t n = std::min(p.mVertices.size() / 3, static_cast<size_t>(std::max(usedVertices(p), 0)));
    for (size_t i = 0; i < n; ++i) {
      const float* v = &p.mVertices[3 * i];
      for (int k = 0; k < 3; ++k) {
        lo[k] = any ? std::min(lo[k], v[k]) : v[k];
        hi[k] = any ? std::max(hi[k], v[k]) : v[k];
      }
      any = true;
    }
  }
  float r2 = 0;
  for (int k = 0; k < 3; ++k) mBoundCentre[k] = 0.5f * (lo[k] + hi[k]);
  for (const CPolyline3D& p : mPolylines) {
    const size_t n = std::min(p.mVertices.size() / 3, static_cast<size_t>(std::max(usedVertices(p), 0)));
    for (size_t i = 0; i < n; ++i) {
      const float* v = &p.mVertices[3 * i];
      const float dx = v[0] - mBoundCentre[0], dy = v[1] - mBoundCentre[1], dz = v[2] - mBoundCentre[2];
      r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
    }
  }
  // A little more than the farthest vertex: float rounding must not cut a vertex off.
  mBoundRadius = std::sqrt(r2) * 1.0001f + 1e-4f;
}

// Only the valid mark of the display list is cleared; its name is kept and reused by the next
// compilation, so no OpenGL call is made here.
void CLineSegmentElem::ReleaseData() {
  mPolylines.clear();
  mPolylines.shrink_to_fit();
  mPolylineCount = 0;
  InvalidateDisplayList();
}

CLineSegmentElem::~CLineSegmentElem() {
  // A tile that never compiled a list has the name 0 and makes no OpenGL call here.
  if (mDisplayList) glDeleteLists(mDisplayList, 1);
}

// The caller must have the vertex array enabled, and the texture coordinate array too when
// withTexCoords is set.
void CLineSegmentElem::DrawArrays(bool withTexCoords) const {
  for (const CPolyline3D& p : mPolylines) {
    if (p.mDraw != 1 || p.mVertices.empty()) continue;
    if (mStyle == LINE_STYLE_RIBBON) {
      if (p.mIndexCount <= 0) continue;
      glVertexPointer(3, GL_FLOAT, 0, p.mVertices.data());
      if (withTexCoords) {
        static const float none[2] = {0, 0};
        glTexCoordPointer(2, GL_FLOAT, 0, p.mTexCoords.empty() ? none : p.mTexCoords.data());
      }
      glDrawElements(GL_TRIANGLES, p.mIndexCount, GL_UNSIGNED_SHORT, p.mIndices.data());
    } else {
      // A strip of a single point passes the reader but has no line to draw.
      if (p.mVertexCount <= 1) continue;
      glVertexPointer(3, GL_FLOAT, 0, p.mVertices.data());
      glDrawElements(GL_LINE_STRIP, p.mVertexCount, GL_UNSIGNED_SHORT, p.mIndices.data());
    }
  }
}

// Compiling copies the array contents into the list, so later changes of marks or geometry show
// only after InvalidateDisplayList.
void CLineSegmentElem::CompileDisplayList(bool withTexCoords) {
  if (!mDisplayList) mDisplayList = glGenLists(1);
  // Without a list name the valid mark stays false, and the next Draw tries again.
  if (!mDisplayList) return;
  // The arrays are read while the list is compiled: the vertex array is on (DrawLines), the
  // texture-coordinate array only for the textured ribbons.
  glEnableClientState(GL_VERTEX_ARRAY);
  if (withTexCoords) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glNewList(mDisplayList, GL_COMPILE);
  DrawArrays(withTexCoords);
  glEndList();
  if (withTexCoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  mDisplayListValid = true;
}

// The current colour is set back to white at the end, but depth testing stays off and the line
// width stays changed for whatever is drawn next.
void CLineSegmentElem::Draw(const GLuint* lineTextures) {
  if (mPolylineCount == 0 || !mLayer) return;
  glDisable(GL_DEPTH_TEST);
  static const GLfloat white[4] = {1, 1, 1, 1};
  if (mStyle == LINE_STYLE_RIBBON) {
    if (!IsLoaded()) return;
    // Ribbons of a layer with a texture keep their texture coordinates in the list; without the
    // texture table they are drawn untextured, where the coordinates change nothing.
    const bool hasTexture = mLayer->texture >= 0 && mLayer->texture < 2;
    const bool textured = hasTexture && lineTextures;
    if (!mDisplayListValid) CompileDisplayList(hasTexture);
    if (textured) {
      glDisable(GL_LIGHTING);
      glEnable(GL_TEXTURE_2D);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glBindTexture(GL_TEXTURE_2D, lineTextures[mLayer->texture]);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    SetMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    // Ribbons take only red, green and blue from the layer; their alpha is fixed at 0.75, whatever
    // the table says.
    glColor4f(mLayer->colour[0], mLayer->colour[1], mLayer->colour[2], 0.75f);
    glCallList(mDisplayList);
    if (textured) {
      glDisable(GL_TEXTURE_2D);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glColor4fv(white);
    return;
  }
  glColor4fv(mLayer->colour);
  glLineWidth(mLayer->width);
  const bool dashed = mLayer->id == kDashedLayer;
  if (dashed) {
    glLineStipple(1, kLineStipplePattern);
    glEnable(GL_LINE_STIPPLE);
  }
  if (dashed) {
    // A compiled list may join the strips of a tile into one run of lines, which would carry the
    // dash pattern on from one polyline to the next: each dashed polyline starts its pattern anew.
    DrawArrays(false);
  } else {
    if (!mDisplayListValid) CompileDisplayList(false);
    glCallList(mDisplayList);
  }
  glColor4fv(white);
  if (dashed) glDisable(GL_LINE_STIPPLE);
}
