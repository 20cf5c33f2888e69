// A filled area: one closed outline of 3D points turned into triangles by the GLU tessellator and
// kept as a display list.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "graphics/GLObject.h"

class CGL_TessObject : public CGL_Object {
 public:
  CGL_TessObject() = default;
  ~CGL_TessObject() override;
  CGL_TessObject(const CGL_TessObject&) = delete;
  CGL_TessObject& operator=(const CGL_TessObject&) = delete;

  // Compiles the outline (in drawing order) filled with the colour (RGB, alpha 0.5) under the
  // default odd winding rule, and sets built and visible. A list made before is deleted first.
  void CreateTess(const std::vector<const CVector3<double>*>& contour, const float* colour);
  // Deletes the display list and the tessellator, when there are.
  void DeleteTess();

  int32_t mColorIndex = -1;
  GLUtesselator* mTess = nullptr;

  // Points the tessellator made at crossings while the last list was compiled (a count for tests;
  // the points themselves are freed once the list holds them).
  int mCombineCount = 0;

 private:
  static void GLAPIENTRY OnBegin(GLenum type);
  static void GLAPIENTRY OnVertex(void* data);
  static void GLAPIENTRY OnEnd();
  static void GLAPIENTRY OnError(GLenum error);
  static void GLAPIENTRY OnCombine(GLdouble coords[3], void* data[4], GLfloat weight[4], void** out, void* polygon);

  std::deque<std::array<GLdouble, 3>> mPoints;  // the outline and the crossing points, while compiling
};

// The filled areas of the globe: owned by the globe, which deletes the areas it removes.
using CTessObjectList = std::vector<CGL_TessObject*>;
