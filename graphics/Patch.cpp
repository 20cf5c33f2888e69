/*
 * Samples a longitude-latitude rectangle of an ellipsoid into a point grid and hands it to OpenGL
 * as triangle strips or as the triangles of those strips. One path builds the grid in scratch
 * memory for each draw; the other has MakeArrays store it, with optional heights and a turn, for
 * DrawArrays to draw later. Points are stored column by column, so two neighbouring columns form
 * one strip, and code that fills or indexes a grid relies on that order. The grid size must not
 * change between MakeArrays and DrawArrays, because DrawArrays compares the point count with
 * mPsegS and mPsegT.
 */
#include "graphics/Patch.h"

#include <cmath>
#include <iostream>
#include <vector>

namespace {

constexpr double kHalfPi = M_PI / 2;

// A grid has one more point than cells each way: 255 x 255 cells give 256 x 256 = 65536 points,
// whose highest index 65535 is the last a GLushort holds. The product is formed in long long
// because 65536 x 65536 would already overflow an int.
bool GridFits(int columns, int rows) {
  return columns > 0 && rows > 0 &&
         static_cast<long long>(columns + 1) * (rows + 1) <= CGL_Patch::MAX_POINTS;
}

template <class T>
void Normalised(const T* v, T* n) {
  // The direction from the globe's centre serves as the normal. The zero vector has no direction
  // and yields zeros instead of a division by zero.
  const T length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0) {
    n[0] = v[0] / length;
    n[1] = v[1] / length;
    n[2] = v[2] / length;
  } else {
    n[0] = n[1] = n[2] = 0;
  }
}

// Fills the grid of the tile and document builders: column by column, each column from the
// northern row; point (i, j) has the index i (R + 1) + j. Computed in T, stored as S.
template <class T, class S = T>
void FillGrid(T a, T b, T psi0, T theta0, T dPsi, T dTheta, int columns, int rows, S* vertices, S* normals,
              float* texCoords) {
  int k = 0;
  for (int i = 0; i <= columns; ++i) {
    const T psi = psi0 + i * dPsi;
    // Columns run westward, since psi = pi - lambda, so s falls from 1 to 0 to keep the picture
    // unmirrored: four columns give 1, 0.75, 0.5, 0.25, 0.
    const float s = 1.0f - static_cast<float>(i) / columns;
    const T cp = std::cos(psi);
    const T sp = std::sin(psi);
    for (int j = 0; j <= rows; ++j, ++k) {
      // theta0 is an offset from the north pole: with theta0 = 0 the first row lies at pi/2, and
      // each row goes dTheta further south.
      const T theta = theta0 + static_cast<T>(kHalfPi) - j * dTheta;
      const T ct = std::cos(theta);
      const T v[3] = {ct * a * cp, std::sin(theta) * b, ct * a * sp};
      S* out = vertices + 3 * k;
      for (int d = 0; d < 3; ++d) out[d] = static_cast<S>(v[d]);
      if (normals) {
        T n[3];
        Normalised(v, n);
        for (int d = 0; d < 3; ++d) normals[3 * k + d] = static_cast<S>(n[d]);
      }
      if (texCoords) {
        texCoords[2 * k] = s;
        texCoords[2 * k + 1] = static_cast<float>(j) / rows;
      }
    }
  }
}

// Pairs each point of a column with its neighbour in the next one. With rows = 2 a column has 3
// points, so column 1 gives 3, 6, 4, 7, 5, 8. The buffer must hold 2 (rows + 1) entries, and
// GridFits must have passed so that no index is cut off by the cast.
void FillStrip(GLushort* strip, int column, int rows) {
  for (int j = 0; j <= rows; ++j) {
    strip[2 * j] = static_cast<GLushort>(column * (rows + 1) + j);
    strip[2 * j + 1] = static_cast<GLushort>((column + 1) * (rows + 1) + j);
  }
}

}  // namespace

void CGL_Patch::Draw(double psi0, double theta0, double dPsi, double dTheta, int columns, int rows, int mode) {
  if (!GridFits(columns, rows)) return;
  // Computed in doubles, handed to OpenGL in floats: the renderer keeps its vertices in single
  // precision anyway, and converting doubles on every draw is a large share of a frame.
  const size_t reserve = static_cast<size_t>(columns + 2) * (rows + 2);
  std::vector<float> vertices(3 * reserve);
  // An array the mode doesn't need stays empty; that emptiness later makes FillGrid get a null
  // pointer and skips the matching gl...Pointer call.
  std::vector<float> normals(mode == 0 || mode == 2 ? 3 * reserve : 0);
  std::vector<float> texCoords(mode == 0 ? 2 * reserve : 0);
  FillGrid<double, float>(mRadiusA, mRadiusB, psi0, theta0, dPsi, dTheta, columns, rows, vertices.data(),
                          normals.empty() ? nullptr : normals.data(), texCoords.empty() ? nullptr : texCoords.data());
  // OpenGL keeps the address and not a copy. The vectors live until the draw call below has read
  // them, so a later draw has to set its own pointers.
  glVertexPointer(3, GL_FLOAT, 0, vertices.data());
  if (!normals.empty()) glNormalPointer(GL_FLOAT, 0, normals.data());
  if (!texCoords.empty()) glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
  // The triangles of the column strips in one draw call instead of one call per column (on a
  // software renderer each call costs more than the triangles it draws): strip triangle k of a
  // column is (k, k + 1, k + 2) for even k and (k + 1, k, k + 2) for odd k, the order and winding the
  // strip itself gives them.
  const int stripLength = 2 * (rows + 1);
  std::vector<GLushort> strip(static_cast<size_t>(stripLength));
  std::vector<GLushort> triangles;
  // A strip of L indices holds L - 2 triangles: rows = 2 gives L = 6, so 4 triangles or 12 indices
  // per column.
  triangles.reserve(static_cast<size_t>(columns) * (stripLength - 2) * 3);
  for (int i = 0; i < columns; ++i) {
    FillStrip(strip.data(), i, rows);
    // With rows = 1, column 0 has the strip 0, 2, 1, 3 and yields (0, 2, 1) and (1, 2, 3). Without
    // the exchange for odd k every second triangle would face the other way and fall to back-face
    // culling.
    for (int k = 0; k + 2 < stripLength; ++k) {
      const bool odd = k & 1;
      triangles.push_back(strip[k + (odd ? 1 : 0)]);
      triangles.push_back(strip[k + (odd ? 0 : 1)]);
      triangles.push_back(strip[k + 2]);
    }
  }
  // The highest index used, 8 for a 2 x 2 grid; glDrawRangeElements requires all indices to lie
  // within the stated range.
  const GLuint last = static_cast<GLuint>((columns + 1) * (rows + 1) - 1);
  glDrawRangeElements(GL_TRIANGLES, 0, last, static_cast<GLsizei>(triangles.size()), GL_UNSIGNED_SHORT,
                      triangles.data());
}

void CGL_Patch::DrawImmediate(float psi0, float theta0, float dPsi, float dTheta, int columns, int rows) {
  if (!GridFits(columns, rows)) return;
  const size_t reserve = static_cast<size_t>(columns + 2) * (rows + 2);
  std::vector<float> vertices(3 * reserve);
  FillGrid<float, float>(mRadiusA, mRadiusB, psi0, theta0, dPsi, dTheta, columns, rows, vertices.data(), nullptr,
                  nullptr);
  // Emits the points in the same order as FillStrip, but straight from the grid and without an
  // index array.
  for (int i = 0; i < columns; ++i) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int j = 0; j <= rows; ++j) {
      glVertex3fv(&vertices[3 * (i * (rows + 1) + j)]);
      glVertex3fv(&vertices[3 * ((i + 1) * (rows + 1) + j)]);
    }
    glEnd();
  }
}

void CGL_Patch::MakeArrays(CVertexArrays<double>& out, double psi0, double theta0, double dPsi, double dTheta,
                           double turn, const short* heights, double factor, bool verticesOnly) {
  // Freed before the size check, so a refused grid doesn't leave the previous arrays behind.
  out.Free();
  const int columns = mPsegS;
  const int rows = mPsegT;
  if (!GridFits(columns, rows)) return;
  const int points = (columns + 1) * (rows + 1);
  out.mVertices = new double[3 * points];
  if (!verticesOnly) {
    out.mNormals = new double[3 * points];
    out.mTexCoords = new float[2 * points];
  }
  // Room for one strip only: DrawArrays refills it for each column.
  out.mIndices = new GLushort[2 * (rows + 1)];
  out.mVertexCount = points;
  out.mIndexCount = 2 * (rows + 1);

  int k = 0;
  for (int i = 0; i <= columns; ++i) {
    const double lambda = psi0 + i * dPsi;
    const float s = 1.0f - static_cast<float>(i) / columns;
    for (int j = 0; j <= rows; ++j, ++k) {
      const double theta = theta0 + kHalfPi - j * dTheta;
      // heights must hold one value per grid point, (columns + 1) x (rows + 1) in all, as k runs
      // through it along with the vertices. A height of 2549 m with factor 1 raises the point by
      // 0.01 globe units.
      const double h = heights ? heights[k] * HEIGHT_UNITS_PER_METRE * factor : 0.0;
      double* v = out.mVertices + 3 * k;
      v[0] = std::cos(lambda) * std::cos(theta) * (mRadiusA + h);
      v[1] = std::sin(theta) * (mRadiusB + h);
      v[2] = std::sin(lambda) * std::cos(theta) * (mRadiusA + h);
      if (!verticesOnly) {
        Normalised(v, out.mNormals + 3 * k);
        out.mTexCoords[2 * k] = s;
        out.mTexCoords[2 * k + 1] = static_cast<float>(j) / rows;
      }
    }
  }

  // The axis runs from the globe's centre through the middle of the patch, taken without heights.
  // The middle may fall between grid points: 5 columns put it at 2.5 steps.
  if (turn != 0) {
    const double lambda = psi0 + dPsi * columns / 2;
    const double theta = theta0 + kHalfPi - dTheta * rows / 2;
    const double c[3] = {std::cos(lambda) * std::cos(theta) * mRadiusA, std::sin(theta) * mRadiusB,
                         std::cos(theta) * std::sin(lambda) * mRadiusA};
    double axis[3];
    Normalised(c, axis);
    const double ct = std::cos(turn);
    const double st = std::sin(turn);
    for (int p = 0; p < points; ++p) {
      double* v = out.mVertices + 3 * p;
      const double dot = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
      const double cross[3] = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                               axis[0] * v[1] - axis[1] * v[0]};
      // Rodrigues' rotation: the part of v along the axis stays and the rest turns by the
      // right-hand rule. dot and cross are computed beforehand because v is overwritten component
      // by component.
      for (int d = 0; d < 3; ++d) v[d] = v[d] * ct + cross[d] * st + axis[d] * dot * (1 - ct);
    }
  }
}

void CGL_Patch::DrawArrays(const CVertexArrays<double>& arrays, bool verticesOnly) {
  const int columns = mPsegS;
  const int rows = mPsegT;
  // Arrays of another grid than the patch's are not drawn.
  if (!GridFits(columns, rows) || arrays.mVertexCount != (columns + 1) * (rows + 1) || !arrays.mVertices ||
      !arrays.mIndices || arrays.mIndexCount < 2 * (rows + 1))
    return;
  if (!verticesOnly && (!arrays.mNormals || !arrays.mTexCoords)) return;
  glVertexPointer(3, GL_DOUBLE, 0, arrays.mVertices);
  if (!verticesOnly) {
    glNormalPointer(GL_DOUBLE, 0, arrays.mNormals);
    glTexCoordPointer(2, GL_FLOAT, 0, arrays.mTexCoords);
  }
  for (int i = 0; i < columns; ++i) {
    // The one index buffer is rewritten for each column. This works because glDrawElements has
    // read the client memory by the time it returns; the const on arrays covers the pointer, not
    // the indices behind it.
    FillStrip(arrays.mIndices, i, rows);
    glDrawElements(GL_TRIANGLE_STRIP, 2 * (rows + 1), GL_UNSIGNED_SHORT, arrays.mIndices);
  }
}

void CGL_TexturePatch::MakeObject() {
  std::cout << "CGL_TexturePatch::MakeObject start" << std::endl;
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glColor3f(1, 1, 1);
  SetMaterialColor(GL_FRONT, GL_DIFFUSE, mColor);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, mId);
  // The 1 only keeps the step divisions below from dividing by zero. Draw still gets the unchanged
  // counts and draws nothing if one is not positive.
  const int lon = mPatchSegmentsLon > 0 ? mPatchSegmentsLon : 1;
  const int lat = mPatchSegmentsLat > 0 ? mPatchSegmentsLat : 1;
  // Centres the patch: psi runs from pi - extent / 2 to pi + extent / 2, which is longitude 0 in
  // the middle, and theta starts at theta0 + pi/2 = extent / 2 and ends at -extent / 2.
  CGL_Patch::Draw(M_PI - mExtentLon / 2, -(kHalfPi - mExtentLat / 2), mExtentLon / lon, mExtentLat / lat,
                  mPatchSegmentsLon, mPatchSegmentsLat, 0);
  // Texturing and blending are off afterwards, whatever their state was on entry.
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  std::cout << "CGL_TexturePatch::MakeObject OK" << std::endl;
}
