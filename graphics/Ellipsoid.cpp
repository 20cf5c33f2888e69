/*
 * Cuts an ellipsoid into a grid of tiles and draws them singly, all together or for picking. Grid
 * and segment counts are set first; DrawTile derives one tile's start angles and segments from
 * them and hands these to the patch base class. Draw and ArrayDraw share DrawAll, which switches
 * client arrays and binds tile textures, while DrawForPicking marks tiles so that a hit leads back
 * to its tile. The matrix set-up methods overwrite the current model-view matrix, so a caller that
 * still needs it has to save it first.
 */
#include "graphics/Ellipsoid.h"

#include <cmath>

#include "base/Debug.h"
#include "graphics/FeedbackTiles.h"

void CGL_Ellipsoid::SetShape(int lonSegments, float radiusA, int latSegments, float radiusB, const float colour[4]) {
  mLonSegments = lonSegments;
  mRadiusA = radiusA;
  mLatSegments = latSegments;
  mRadiusB = radiusB;
  for (int i = 0; i < 4; ++i) mShapeColor[i] = colour ? colour[i] : 0.0f;
}

void CGL_EllipsoidPatched::MakeObject() {
  gDebug << "***** virtual  CGL_EllipsoidPatched::MakeObject not defined" << DEBUG_ENDL;
}

void CGL_EllipsoidPatched::SetTileGrid(int columns, int rows) {
  mColumns = columns;
  mRows = rows;
  // The cast comes before the product, so the multiplication itself is done in 64 bits.
  mTileCount = static_cast<int64_t>(columns) * rows;
}

void CGL_EllipsoidPatched::SetTextures(GLuint* textures, int columns, int rows) {
  SetTileGrid(columns, rows);
  // Only the pointer is kept: the array has to hold columns times rows names and outlive the
  // drawing.
  mTileTextures = textures;
  mBits = 24;
}

void CGL_EllipsoidPatched::TurnByOneTile() {
  // 18 rows give 10 degrees. The turn is added to whatever the matrix already holds, which is why
  // ResetMatrix and InitTiles load the identity first.
  mTileDegrees = mRows > 0 ? 180.0f / mRows : 0.0f;
  Matrix4RotateYInPlace(mMatrix, mTileDegrees);
}

void CGL_EllipsoidPatched::ResetMatrix() {
  GetModelviewIdentity(mMatrix);
  TurnByOneTile();
}

void CGL_EllipsoidPatched::InitTileSteps() {
  mPsegS = mColumns > 0 ? mLonSegments / mColumns : 0;
  mPsegT = mRows > 0 ? mLatSegments / mRows : 0;
  TurnByOneTile();
}

void CGL_EllipsoidPatched::InitTiles() {
  GetModelviewIdentity(mMatrix);
  TurnByOneTile();
}

void CGL_EllipsoidPatched::DrawTile(const CSegment& tile, float anisotropy, int mode) {
  if (mColumns <= 0 || mRows <= 0 || mLonSegments <= 0 || mLatSegments <= 0) return;
  // Integer division drops a remainder, so the tiles cover the whole globe only when the segment
  // counts are multiples of the grid. With 72 segments round and 36 columns a tile has 2 segments
  // of 5 degrees, and column 3 starts at 360 - 2 * 5 * 3 = 330 degrees.
  mPsegS = mLonSegments / mColumns;
  mPsegT = mLatSegments / mRows;
  const double dPsi = 2 * M_PI / mLonSegments;
  const double dTheta = M_PI / mLatSegments;
  const double lat0 = -(mPsegT * dTheta * tile.y);
  const double lon0 = 2 * M_PI - mPsegS * dPsi * tile.x;
  mTileLat0 = static_cast<float>(lat0);
  mTileLon0 = static_cast<float>(lon0);
  if (anisotropy > 0) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
  if (mode == 0 || mode == 2) {
    CGL_Patch::Draw(lon0, lat0, dPsi, dTheta, mPsegS, mPsegT, mode);
  } else {
    CGL_Patch::DrawImmediate(mTileLon0, mTileLat0, static_cast<float>(dPsi), static_cast<float>(dTheta), mPsegS,
                             mPsegT);
  }
}

void CGL_EllipsoidPatched::DrawAll(int mode, bool unbindEachTile, const std::function<bool(const CSegment&)>& shown) {
  glEnableClientState(GL_VERTEX_ARRAY);
  if (mode == 0) {
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  } else if (mode == 2) {
    glEnableClientState(GL_NORMAL_ARRAY);
  }
  // k also advances past tiles that are not shown, so it stays y * columns + x: tile (3, 2) of 36
  // columns takes texture 75.
  int k = 0;
  for (int y = 0; y < mRows; ++y) {
    for (int x = 0; x < mColumns; ++x, ++k) {
      const CSegment tile(x, y, -1);
      if (shown && !shown(tile)) continue;
      if (mode == 0) glBindTexture(GL_TEXTURE_2D, mTileTextures ? mTileTextures[k] : 0);
      DrawTile(tile, 0, mode);
      if (mode == 0 && unbindEachTile) glBindTexture(GL_TEXTURE_2D, 0);
    }
  }
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void CGL_EllipsoidPatched::ArrayDraw(int mode, const std::function<bool(const CSegment&)>& shown) {
  DrawAll(mode, false, shown);
  gDebug << "CGL_EllipsoidPatched::ArrayDraw OK" << DEBUG_ENDL;
}

void CGL_EllipsoidPatched::Draw() { DrawAll(0, true, nullptr); }

void CGL_EllipsoidPatched::DrawForPicking(GLenum pass, const std::vector<CSegment>& tiles) {
  glDisable(GL_TEXTURE_2D);
  if (pass == GL_FEEDBACK) {
    for (const CSegment& tile : tiles) {
      // List and counter both start empty and grow together, so the marker sent is the index of
      // the tile just stored.
      gFeedbackSegments.push_back(tile);
      glPassThrough(static_cast<GLfloat>(gFeedbackCount));
      ++gFeedbackCount;
      DrawTile(tile, 0, 1);
    }
  } else if (pass == GL_SELECT) {
    unsigned k = 0;
    for (const CSegment& tile : tiles) {
      // The first tile gets 1000, which is red 232 and green 3; red + 256 * green + 65536 * blue -
      // 1000 gives k back. k restarts at 0 with each call, unlike the feedback marker.
      const unsigned code = k + 1000;
      const GLubyte colour[3] = {static_cast<GLubyte>(code & 0xFF), static_cast<GLubyte>((code >> 8) & 0xFF),
                                 static_cast<GLubyte>((code >> 16) & 0xFF)};
      glColor3ubv(colour);
      DrawTile(tile, 0, 1);
      ++k;
    }
  }
}

void CGL_EllipsoidPatched::GetTileRect(const CSegment& tile, double& west, double& north, double& width,
                                       double& height) const {
  width = mColumns > 0 ? 360.0 / mColumns : 0.0;
  height = mRows > 0 ? 180.0 / mRows : 0.0;
  // West comes to x * width - 180: with 36 columns and 18 rows, tile (20, 3) has its north-west
  // corner at longitude 20 and latitude 60.
  west = 180 - (360 - tile.x * width);
  north = 90 - tile.y * height;
}

void CGL_EllipsoidPatched::GetTileRectF(const CSegment& tile, float& west, float& north, float& width,
                                        float& height) const {
  width = mColumns > 0 ? 360.0f / mColumns : 0.0f;
  height = mRows > 0 ? 180.0f / mRows : 0.0f;
  west = 180 - (360 - tile.x * width);
  north = 90 - tile.y * height;
}
