// One earth tile as a relief: the tile's texture over a grid raised by a height image.
#pragma once

#include "graphics/Segment.h"
#include "graphics/Ellipsoid.h"

class CDataRect;

class CGL_ProfilePatch : public CGL_EllipsoidPatched, public CSegment {
 public:
  // Largest height image, in samples per side, that a patch takes.
  static constexpr int MAX_PROFILE_SIZE = 1024;

  CGL_ProfilePatch();

  // No height image, no display list.
  void Reset();
  // The segments of the whole ellipsoid (the tile grid of the tile's level: one tile, one segment).
  void SetSegments(int lonSegments, int latSegments);
  // Takes the tile and its height image (not owned) and builds the display list; an image of no
  // size, or one the patch cannot take, builds nothing.
  void InitProfile(const CSegment& tile, float heightScale, const CDataRect* image, int value1, int value2);
  void MakeObject() override;
  // The raise of grid point (column, row) in globe units.
  double HeightAt(int column, int row) const;

  int mTileX = 0;  // the tile's column minus one
  int mTileY = 0;
  float mHeightScale = 1;
  const CDataRect* mProf = nullptr;
  CVertexArrays<float>* mArrays = nullptr;  // only during MakeObject
  int mPointsS = 0;  // points of the last build: columns + 1, rows + 1
  int mPointsT = 0;
  int mValue1 = 0;
  int mValue2 = 0;
};
