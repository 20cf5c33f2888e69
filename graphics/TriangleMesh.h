// Triangle meshes given in longitude and latitude, placed on an ellipsoid and compiled into one
// display list (the urban areas).
//
// Triangle file, little-endian, no header: meshes until the end of the file, each a uint32 vertex
// count n, n x (float32 longitude, float32 latitude) in degrees, a uint32 triangle count m and
// m x 3 uint32 vertex indices.
#pragma once
#include <cstdint>

#include "base/List.h"
#include "graphics/GLObject.h"

class CGL_PolyLines : public CGL_Object {
 public:
  // The point of longitude a and latitude b (radians, each already increased by its offset):
  // (r_x cos b cos a, r_y sin b, r_x cos b sin a).
  void PlacePoint(float a, float b, float* out) const;

  float mLonOffset = 0;  // degrees
  float mLatOffset = 0;
  float mRadiusX = 0;
  float mRadiusY = 0;
};

struct CTriElem : public CListElem<CTriElem> {
  CTriElem() = default;
  ~CTriElem();
  CTriElem(const CTriElem&) = delete;
  CTriElem& operator=(const CTriElem&) = delete;

  float* mVertices = nullptr;  // x, y, z per vertex
  uint32_t mVertexCount = 0;
  uint32_t* mIndices = nullptr;  // three per triangle
  uint32_t mTriangleCount = 0;
};

class CTriList : public CList<CTriElem> {};

class CGL_TriangleObject : public CGL_PolyLines {
 public:
  CGL_TriangleObject() { mArrayFlags = ARRAY_VERTEX; }

  // Reads and places all meshes of the file. False when the file cannot be opened (nothing
  // changed) or when a mesh does not fit the file or names a vertex it does not have (no mesh of
  // this file is kept).
  bool InitTriangles(const char* fileName, float radiusX, float radiusY);
  // Draws every mesh with triangles, then deletes the meshes (the display list keeps them).
  void MakeObject() override;

  CTriList mTriList;
};
