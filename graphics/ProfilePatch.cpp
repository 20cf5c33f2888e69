/*
 * Turns a tile and its height image into a compiled display list. InitProfile stores both and, if
 * the image is usable, calls MakeObject, which asks HeightAt for the raise of each grid point,
 * fills temporary arrays and compiles the strips from them. The segment counts must be set before
 * that, because MakeObject builds nothing unless they are positive.
 */
#include "graphics/ProfilePatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Graflib.h"
#include "base/Debug.h"

CGL_ProfilePatch::CGL_ProfilePatch() { Reset(); }

void CGL_ProfilePatch::Reset() {
  mProf = nullptr;
  DeleteList();
}

void CGL_ProfilePatch::SetSegments(int lonSegments, int latSegments) {
  mLonSegments = lonSegments;
  mLatSegments = latSegments;
}

void CGL_ProfilePatch::InitProfile(const CSegment& tile, float heightScale, const CDataRect* image, int value1,
                                   int value2) {
  // The old list goes before the image is checked, so a refused image leaves no relief of the
  // previous tile on display.
  DeleteList();
  mTileX = tile.x - 1;
  mTileY = tile.y;
  mProf = image;
  mValue1 = value1;
  mValue2 = value2;
  // A picture without pixels, of a depth without heights or larger than a tile's relief is not
  // built: the server's image drives the grid and its allocations.
  const bool usable = image && image->mWidth > 0 && image->mHeight > 0 && image->mWidth <= MAX_PROFILE_SIZE &&
                      image->mHeight <= MAX_PROFILE_SIZE && image->mData;
  if (usable) {
    gDebug << "mProf->mWidth=" << image->mWidth << " mProf->mHeight=" << image->mHeight << DEBUG_ENDL;
    mHeightScale = heightScale;
    MakeObject();
  } else {
    gDebug << "***** ERROR in CGL_ProfilePatch::InitProfile W/H==0!" << DEBUG_ENDL;
  }
}

double CGL_ProfilePatch::HeightAt(int column, int row) const {
  if (!mProf) {
    gDebug << "***** mProf=NULL!" << DEBUG_ENDL;
    return 0;
  }
  const int w = mProf->mWidth;
  const int h = mProf->mHeight;
  if (w <= 0 || h <= 0 || !mProf->mData) return 0;
  // The grid has one point more per side than the image has samples, so the last column and row
  // repeat the edge sample.
  column = std::clamp(column, 0, w - 1);
  row = std::clamp(row, 0, h - 1);
  // Reads each row backwards, since grid columns run westward: with w = 4, column 0 of row 0 takes
  // sample 3 and column 3 takes sample 0.
  const size_t index = static_cast<size_t>(w) * (row + 1) - column - 1;
  if (mProf->mBits == 8) return mProf->mData[index] * 4.0;
  if (mProf->mBits == 16) {
    int16_t sample = 0;
    // Copied bytewise because the address need not be aligned for a 16-bit read.
    std::memcpy(&sample, mProf->mData + 2 * index, sizeof(sample));
    if (mHeightScale == 0) return 0;
    // Equals sample x mHeightScale / 254900: a sample of 2549 at scale 1 raises by 0.01. A scale
    // of 0 is caught above, before the division by it.
    return sample / (1000.0 / mHeightScale * 254.9);
  }
  return 0;
}

void CGL_ProfilePatch::MakeObject() {
  ResetMatrix();
  if (!mProf || mColumns <= 0 || mRows <= 0 || mLonSegments <= 0 || mLatSegments <= 0) return;
  // Whole segments per tile. The division drops a remainder, so the segment counts should be
  // multiples of mColumns and mRows.
  const int gx = mLonSegments / mColumns;
  const int gy = mLatSegments / mRows;
  const double dPsi = 2 * M_PI / mLonSegments;
  const double dTheta = M_PI / mLatSegments;
  // Each tile further on starts one tile width lower in psi: with 8 segments, gx = 1 and mTileX =
  // 2, psi0 is 2 pi - pi/2 = 3 pi/2.
  const double psi0 = 2 * M_PI - gx * dPsi * mTileX;
  const double theta0 = -(mTileY * gy * dTheta);
  const int n = mProf->mWidth;
  const int m = mProf->mHeight;
  if (n <= 0 || m <= 0) return;
  const double stepPsi = static_cast<double>(gx) / n * dPsi;
  const double stepTheta = static_cast<double>(gy) / m * dTheta;

  mPointsS = n + 1;
  mPointsT = m + 1;
  const int points = mPointsS * mPointsT;
  mArrays = new CVertexArrays<float>;
  mArrays->mVertices = new float[3 * points];
  mArrays->mNormals = new float[3 * points];
  mArrays->mTexCoords = new float[2 * points];
  // 32-bit indices, because the largest image gives 1025 x 1025 = 1050625 points, far more than 16
  // bits can number.
  mArrays->mIndices = new GLuint[2 * (m + 1)];
  mArrays->mVertexCount = points;
  mArrays->mIndexCount = 2 * (m + 1);

  int k = 0;
  for (int i = 0; i <= n; ++i) {
    const float psi = static_cast<float>(psi0 + i * stepPsi);
    const float s = 1.0f - static_cast<float>(i) / n;
    for (int j = 0; j <= m; ++j, ++k) {
      const float theta = static_cast<float>(theta0 + M_PI / 2 - j * stepTheta);
      const float h = static_cast<float>(HeightAt(i, j));
      float* v = mArrays->mVertices + 3 * k;
      v[0] = std::cos(psi) * std::cos(theta) * (mRadiusA + h);
      v[1] = std::sin(theta) * (mRadiusB + h);
      v[2] = std::sin(psi) * std::cos(theta) * (mRadiusA + h);
      const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      float* nrm = mArrays->mNormals + 3 * k;
      for (int c = 0; c < 3; ++c) nrm[c] = length > 0 ? v[c] / length : 0;
      mArrays->mTexCoords[2 * k] = s;
      mArrays->mTexCoords[2 * k + 1] = static_cast<float>(j) / m;
    }
  }

  DeleteList();
  mListId = glGenLists(1);
  // The pointer calls take effect at once and are not stored in the list; glDrawElements copies
  // the vertices into it while compiling. The client arrays therefore have to be enabled now, not
  // when the list is called.
  glNewList(mListId, GL_COMPILE);
  glVertexPointer(3, GL_FLOAT, 0, mArrays->mVertices);
  glNormalPointer(GL_FLOAT, 0, mArrays->mNormals);
  glTexCoordPointer(2, GL_FLOAT, 0, mArrays->mTexCoords);
  const GLfloat one = 1.0f;
  // This call is stored in the list and so acts on the texture bound when the list is called.
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &one);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= m; ++j) {
      mArrays->mIndices[2 * j] = static_cast<GLuint>(i * (m + 1) + j);
      mArrays->mIndices[2 * j + 1] = static_cast<GLuint>((i + 1) * (m + 1) + j);
    }
    glDrawElements(GL_TRIANGLE_STRIP, 2 * (m + 1), GL_UNSIGNED_INT, mArrays->mIndices);
  }
  glEndList();
  mFlags |= OBJ_BUILT | OBJ_VISIBLE;
  // The list holds its own copy of the points, so the arrays are no longer needed.
  delete mArrays;
  mArrays = nullptr;
  gDebug << "CGL_ProfilePatch::MakeObject ok" << DEBUG_ENDL;
}
