/*
 * Reads meshes from a binary file, projects their vertices onto an ellipsoid and draws them.
 * InitTriangles appends to mTriList and checks each count against the remaining bytes before it
 * allocates. MakeObject draws the list and empties it, so the file has to be read again before
 * another call can draw anything.
 */
#include "graphics/TriangleMesh.h"

#include <cmath>

#include "base/Debug.h"
#include "base/LittleEndian.h"

CTriElem::~CTriElem() {
  delete[] mVertices;
  delete[] mIndices;
}

void CGL_PolyLines::PlacePoint(float a, float b, float* out) const {
  out[0] = mRadiusX * std::cos(b) * std::cos(a);
  out[1] = mRadiusY * std::sin(b);
  out[2] = mRadiusX * std::cos(b) * std::sin(a);
}

bool CGL_TriangleObject::InitTriangles(const char* fileName, float radiusX, float radiusY) {
  CFileIO f;
  if (!fileName || !f.OpenFileRead(fileName)) return false;
  gDebug << "CGL_TriangleObject::InitTriangles " << fileName << DEBUG_ENDL;
  mRadiusX = radiusX;
  mRadiusY = radiusY;
  mLonOffset = 180;
  mLatOffset = 0;
  const float pi = static_cast<float>(M_PI);
  const float lonOffset = mLonOffset * static_cast<float>(DEG_TO_RAD);
  const float latOffset = mLatOffset * static_cast<float>(DEG_TO_RAD);

  CLEReader r(f);
  // Marks where this call's meshes begin; on failure everything from here to the tail goes, while
  // meshes of earlier calls stay.
  CTriElem* firstNew = nullptr;
  auto fail = [&](const char* why) {
    gDebug << "***** CGL_TriangleObject::InitTriangles " << why << ": " << fileName << DEBUG_ENDL;
    // Nothing of this file stays, so that a later call starts from the same list.
    while (firstNew) {
      // The link has to be read before Delete destroys the element that holds it.
      CTriElem* next = firstNew->GetNextElem();
      mTriList.Delete(firstNew);
      firstNew = next;
    }
    return false;
  };
  for (;;) {
    uint32_t n = 0;
    // One to three stray bytes at the end also count as the end, and an empty file succeeds with
    // no meshes.
    if (r.BytesLeft() < 4 || !r.U32(n)) break;  // the end of the file
    // The product needs 64 bits: n = 536870912 times 8 would wrap to 0 in 32 bits and pass the
    // test.
    if (static_cast<uint64_t>(n) * 8 > static_cast<uint64_t>(r.BytesLeft())) return fail("vertices beyond the file");
    CTriElem* mesh = mTriList.AddTail();
    if (!firstNew) firstNew = mesh;
    mesh->mVertexCount = n;
    mesh->mVertices = new float[3 * static_cast<size_t>(n) + 1];
    for (uint32_t i = 0; i < n; ++i) {
      float lon = 0, lat = 0;
      if (!r.F32(lon) || !r.F32(lat)) return fail("vertices cut short");
      // The two formulas reduce to a = -lon and b = lat in radians. With the offset of 180
      // degrees, longitude 90 on the equator gives angle pi / 2, the point (0, 0, r_x).
      const float a = -2.0f * ((lon + 180.0f) / 360.0f * pi - pi / 2.0f);
      const float b = 2.0f * ((lat + 90.0f) / 180.0f * (pi / 2.0f) - pi / 4.0f);
      PlacePoint(a + lonOffset, b + latOffset, mesh->mVertices + 3 * static_cast<size_t>(i));
    }
    uint32_t m = 0;
    if (!r.U32(m)) return fail("triangle count missing");
    if (static_cast<uint64_t>(m) * 12 > static_cast<uint64_t>(r.BytesLeft())) return fail("triangles beyond the file");
    mesh->mTriangleCount = m;
    mesh->mIndices = new uint32_t[3 * static_cast<size_t>(m) + 1];
    for (uint64_t i = 0; i < 3ULL * m; ++i) {
      if (!r.U32(mesh->mIndices[i])) return fail("triangles cut short");
      // glDrawElements does not check indices itself, so an index of n or more would make it read
      // past the vertex array.
      if (mesh->mIndices[i] >= n) return fail("vertex index out of range");
    }
  }
  gDebug << "CGL_TriangleObject::InitTriangles OK" << DEBUG_ENDL;
  return true;
}

void CGL_TriangleObject::MakeObject() {
  for (CTriElem* mesh = mTriList.mFirst; mesh; mesh = mesh->GetNextElem()) {
    if (mesh->mTriangleCount == 0) continue;
    glVertexPointer(3, GL_FLOAT, 0, mesh->mVertices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3ULL * mesh->mTriangleCount), GL_UNSIGNED_INT, mesh->mIndices);
  }
  // GL reads these arrays during glDrawElements, also while compiling a display list, so the
  // meshes may go only after the loop.
  mTriList.RemoveAll();
  glDisable(GL_BLEND);
}
