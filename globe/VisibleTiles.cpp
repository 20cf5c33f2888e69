// The visible tiles of the view: candidate tiles drawn through OpenGL's feedback mode, each
// announced by its marker, the hits sorted by depth and refined level by level; and the drawing of
// the candidates for the two picking passes.
#include <algorithm>
#include <set>
#include <vector>

#include "base/Debug.h"
#include "globe/Terrax.h"
#include "graphics/FeedbackTiles.h"

namespace {

// Hits of one level that the refinement follows.
constexpr int kHitsPerLevel = 250;

// Every tile of a level, row by row.
void AllTilesOf(int level, std::vector<CSegment>& out) {
  out.clear();
  const int w = GetLevelWidth(level);
  const int h = GetLevelHeight(level);
  out.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.emplace_back(x, y, level);
}

// The tiles of the sorted hits of the last feedback pass, nearest first. A marker that names no
// drawn tile is skipped.
std::vector<CSegment> HitTiles(COpenGL& gl) {
  int count = 0;
  const SFeedbackHit* hits = gl.CheckFeedback(&count, true);
  std::vector<int> tags;
  COpenGL::CollectFeedbackHits(hits, count, tags);
  std::vector<CSegment> tiles;
  tiles.reserve(tags.size());
  for (int tag : tags) {
    if (tag >= 0 && static_cast<size_t>(tag) < gFeedbackSegments.size()) tiles.push_back(gFeedbackSegments[tag]);
  }
  return tiles;
}

}  // namespace

void C3DTerrax::GetVisibleSegments(int a) {
  gFeedbackSegments.clear();
  gFeedbackCount = 0;
  mCandidateSegments.clear();
  glClear(GL_DEPTH_BUFFER_BIT);
  mVisibleSegmentsSet.clear();
  mVisibleSegmentList.clear();
  mRejectedHitsSet.clear();
  // Only the levels of the tables can be searched (a search for another level finds nothing and
  // leaves the clip planes alone).
  if (!IsValidLevel(a) || !mErde[0] || !mErdeSegments[0]) {
    gDebug << "C3DTerrax::GetVisibleSegments: no tiles at level " << a << DEBUG_ENDL;
    return;
  }
  if (a == 0) {
    AllTilesOf(0, mCandidateSegments);
    mTestLevel = 0;
    const std::vector<CSegment> hits = HitTiles(*mOpenGL);
    // The nearest half: the tiles of the far side of the horizon come last.
    for (size_t i = 0; i < hits.size() / 2; ++i) AddVisibleSegment(hits[i]);
  } else if (a == 1) {
    AllTilesOf(1, mCandidateSegments);
    mTestLevel = 1;
    for (const CSegment& tile : HitTiles(*mOpenGL)) AddVisibleSegment(tile);
  } else {
    AllTilesOf(2, mCandidateSegments);
    SetLevelClipPlanes(mLevel);
    mTestLevel = 2;
    while (mTestLevel <= a) {
      std::vector<CSegment> hits = HitTiles(*mOpenGL);
      if (hits.size() > static_cast<size_t>(kHitsPerLevel)) hits.resize(kHitsPerLevel);
      const size_t n = hits.size();
      if (mTestLevel < a) {
        std::set<CSegment> children;
        for (const CSegment& tile : hits) AddChildSegments(tile, children);
        mCandidateSegments.assign(children.begin(), children.end());
      }
      size_t add = 0;
      if (mTestLevel == a - 2 && a >= 4) {
        add = std::min<size_t>(n, 8);
      } else if (mTestLevel == a - 1 && a >= 2) {
        add = std::min<size_t>(n, 4);
      } else if (mTestLevel == a) {
        add = n;
      }
      for (size_t i = 0; i < add; ++i) AddVisibleSegment(hits[i]);
      ++mTestLevel;
    }
  }
  gFeedbackSegments.clear();
  gFeedbackCount = 0;
  SetLevelClipPlanes(a);
  gDebug << "C3DTerrax::GetVisibleSegments OK" << DEBUG_ENDL;
}

void C3DTerrax::AddVisibleSegment(const CSegment& tile) {
  if (mRejectedSegmentsSet.count(tile)) {
    mRejectedHitsSet.insert(tile);
    return;
  }
  mVisibleSegmentsSet.insert(tile);
  mVisibleSegmentList.push_back(tile);
  if (mLevel < 10) return;
  // The neighbours, unwrapped and unclamped as the grid's edges come: a tile beyond them is asked
  // for like any other (nothing indexes with these addresses).
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const CSegment neighbour(tile.x + dx, tile.y + dy, tile.level);
      if (mVisibleSegmentsSet.insert(neighbour).second) mVisibleSegmentList.push_back(neighbour);
    }
  }
}

void C3DTerrax::AddChildSegments(const CSegment& t, std::set<CSegment>& children) {
  const int level = t.level + 1;
  if (t.level == 9) {
    // 9600 to 15360 columns: a factor of 64 / 40; the 3 x 3 blocks round each of the four base
    // tiles make one 4 x 4 block.
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 2; ++j) {
        const int bx = static_cast<int>(static_cast<int64_t>(t.x) * 64 / 40) + j;
        const int by = static_cast<int>(static_cast<int64_t>(t.y) * 64 / 40) + i;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) children.insert(CSegment(bx + dx, by + dy, level));
      }
    }
  } else if (t.level == 7) {
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) children.insert(CSegment(3 * t.x + k, 3 * t.y + j, level));
  } else {
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 2; ++k) children.insert(CSegment(2 * t.x + k, 2 * t.y + i, level));
  }
}

void C3DTerrax::DebugShowVisibleSegments() {
  for (const CSegment& s : mVisibleSegmentsSet) {
    gDebug << "x=" << s.x << " y=" << s.y << " L=" << s.level << DEBUG_ENDL;
  }
}
