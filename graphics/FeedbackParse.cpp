/*
 * Turns the float stream of an OpenGL feedback buffer into a list of hits. ParseFeedback walks
 * from token to token: a pass-through marker sets the tag, the first polygon after it opens a hit,
 * and later polygons widen that hit's box and depth. Each vertex is read as three floats, x, y and
 * z, so the buffer has to be recorded in the GL_3D layout. CollectFeedbackHits then passes the
 * tags on in the order of the hits.
 */
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "base/Debug.h"
#include "graphics/Renderer.h"

namespace {

void OpenHit(SFeedbackHit& hit, int tag) {
  // The limits start inverted, so the first vertex given to Extend replaces them all. A polygon
  // hit parsed without box keeps these values and only its tag is meaningful.
  hit.mMinX = FLT_MAX;
  hit.mMinY = FLT_MAX;
  hit.mMaxX = -FLT_MAX;
  hit.mMaxY = -FLT_MAX;
  hit.mDepth = FLT_MAX;
  hit.mTag = tag;
}

void Extend(SFeedbackHit& hit, float x, float y, float z) {
  hit.mDepth = std::min(hit.mDepth, z);
  hit.mMinX = std::min(hit.mMinX, x);
  hit.mMinY = std::min(hit.mMinY, y);
  hit.mMaxX = std::max(hit.mMaxX, x);
  hit.mMaxY = std::max(hit.mMaxY, y);
}

// A buffer value as an integer, held within the range of int (the values are floats).
int ToInt(float v) {
  if (std::isnan(v)) return 0;
  // 2147483520 is the largest float below 2 to the power 31; converting a float outside the range
  // of int is undefined.
  if (v <= -2147483520.0f) return INT_MIN;
  if (v >= 2147483520.0f) return INT_MAX;
  return static_cast<int>(v);
}

}  // namespace

int COpenGL::ParseFeedback(const float* buffer, int n, bool box, SFeedbackHit* hits) {
  // glRenderMode returns a negative count when the buffer overflowed, which gives no hits here.
  // The hits array must have room for MAX_FEEDBACK_HITS entries.
  if (!buffer || !hits || n < 1) return 0;
  const int end = std::min(n, FEEDBACK_BUFFER_SIZE);
  const int lastIndex = MAX_FEEDBACK_HITS - 1;
  int index = -1;
  int tag = 0;
  bool announced = false;
  int i = 0;
  while (i < end) {
    const int token = ToInt(buffer[i]);
    switch (token) {
      case GL_PASS_THROUGH_TOKEN:
        if (i + 1 < end) tag = ToInt(buffer[i + 1]);
        announced = true;
        i += 2;
        break;
      case GL_POLYGON_TOKEN: {
        const int count = i + 1 < end ? std::min(ToInt(buffer[i + 1]), end) : 0;
        // A marker with no polygon behind it, as when its tile is clipped away, therefore leaves
        // no hit.
        if (announced) {
          if (index < lastIndex) {
            OpenHit(hits[++index], tag);
          } else {
            gDebug << "***** BUFFER OVERFLOW IN COpenGL::CheckFeedback" << DEBUG_ENDL;
          }
          announced = false;
        }
        if (box && index >= 0) {
          for (int k = 0; k < count; ++k) {
            // Token and vertex count take two floats: for a polygon at 10, vertex 1 starts at 10 +
            // 2 + 3 = 15. A triangle moves the walk on by 11.
            const int v = i + 2 + 3 * k;
            if (v + 2 >= end) break;
            Extend(hits[index], buffer[v], buffer[v + 1], buffer[v + 2]);
          }
        }
        i += 2 + 3 * std::max(count, 0);
        break;
      }
      case GL_POINT_TOKEN:
        // A point is a hit of its own, with a box of no extent and the latest tag.
        if (index < lastIndex) {
          if (i + 3 < end) {
            SFeedbackHit& hit = hits[++index];
            hit.mMinX = hit.mMaxX = buffer[i + 1];
            hit.mMinY = hit.mMaxY = buffer[i + 2];
            hit.mDepth = buffer[i + 3];
            hit.mTag = tag;
          }
        } else {
          gDebug << "***** BUFFER OVERFLOW IN COpenGL::CheckFeedback" << DEBUG_ENDL;
        }
        i += 4;
        break;
      case GL_LINE_TOKEN:
      case GL_LINE_RESET_TOKEN:
        // Tiles give polygons only; other primitives are skipped whole, so the walk keeps its place.
        gDebug << "*** Token:" << token << DEBUG_ENDL;
        i += 7;
        break;
      case GL_BITMAP_TOKEN:
      case GL_DRAW_PIXEL_TOKEN:
      case GL_COPY_PIXEL_TOKEN:
        gDebug << "*** Token:" << token << DEBUG_ENDL;
        i += 4;
        break;
      default:
        gDebug << "*** Token:" << token << DEBUG_ENDL;
        i += 1;
        break;
    }
  }
  const int count = index + 1;
  if (box) {
    // Nearest first, as window depth grows away from the viewer in the default depth range.
    std::sort(hits, hits + count,
              [](const SFeedbackHit& a, const SFeedbackHit& b) { return a.mDepth < b.mDepth; });
  }
  return count;
}

int COpenGL::CollectFeedbackHits(const SFeedbackHit* hits, int count, std::vector<int>& out) {
  for (int i = 0; i < count; ++i) out.push_back(hits[i].mTag);
  return count;
}
