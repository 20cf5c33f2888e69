// The earth of one level of detail: an ellipsoid cut into a grid of tiles.
//
// Tile (x, y) covers longitudes x 360 / columns - 180 to (x + 1) 360 / columns - 180 and latitudes
// 90 - (y + 1) 180 / rows to 90 - y 180 / rows. The object matrix turns the earth by one tile
// width about y; callers multiply it onto the model-view matrix before drawing tiles.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/Segment.h"
#include "graphics/Patch.h"

class CGL_Ellipsoid : public CGL_Object, public CGL_Patch {
 public:
  CGL_Ellipsoid() = default;

  void SetShape(int lonSegments, float radiusA, int latSegments, float radiusB, const float colour[4]);

  int mLatSegments = 0;  // segments of the whole ellipsoid, pole to pole
  int mLonSegments = 0;  // and once round
  float mShapeColor[4] = {0, 0, 0, 0};
};

class CGL_EllipsoidPatched : public CGL_Ellipsoid {
 public:
  CGL_EllipsoidPatched() = default;

  void MakeObject() override;
  void Draw() override;

  void SetTileGrid(int columns, int rows);
  void SetTextures(GLuint* textures, int columns, int rows);
  void ResetMatrix();
  void InitTileSteps();
  void InitTiles();
  // Draws one tile with the texture the caller bound. Mode 0: textured (vertex, normal and
  // texture-coordinate arrays); 2: vertex and normal arrays; other: immediate vertices (picking).
  void DrawTile(const CSegment& tile, float anisotropy, int mode);
  // All tiles row by row; mode 0 binds each tile's texture, mode 2 draws them lit and untextured. A
  // tile (level -1) for which shown is false is passed over.
  void ArrayDraw(int mode, const std::function<bool(const CSegment&)>& shown = nullptr);
  // The picking passes over candidate tiles: GL_FEEDBACK announces each tile with its index in
  // gFeedbackSegments, GL_SELECT draws the k-th tile in the colour k + 1000.
  void DrawForPicking(GLenum pass, const std::vector<CSegment>& tiles);
  void GetTileRect(const CSegment& tile, double& west, double& north, double& width, double& height) const;
  void GetTileRectF(const CSegment& tile, float& west, float& north, float& width, float& height) const;

  GLuint* mTileTextures = nullptr;  // one per tile from the north-west one, not owned
  float mTileDegrees = 0;           // tile height in degrees
  int mColumns = 0;
  int mRows = 0;
  int64_t mTileCount = 0;  // the finest grids hold more tiles than an int counts
  float mTileLon0 = 0;  // start angles of the tile being drawn
  float mTileLat0 = 0;

 private:
  void DrawAll(int mode, bool unbindEachTile, const std::function<bool(const CSegment&)>& shown);
  void TurnByOneTile();
};
