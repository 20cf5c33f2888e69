/*
 * Fills an outline by running the GLU tessellator while a display list is open, so that the
 * drawing calls made in its callbacks are recorded in the list. The points sit in a deque until
 * the polygon ends, and crossings found on the way are added to it.
 */
#include "graphics/TessObject.h"

#include <iostream>
#include <string>

#include "graphics/Host.h"

CGL_TessObject::~CGL_TessObject() { DeleteTess(); }

void GLAPIENTRY CGL_TessObject::OnBegin(GLenum type) { glBegin(type); }

void GLAPIENTRY CGL_TessObject::OnVertex(void* data) { glVertex3dv(static_cast<const GLdouble*>(data)); }

void GLAPIENTRY CGL_TessObject::OnEnd() { glEnd(); }

void GLAPIENTRY CGL_TessObject::OnError(GLenum error) {
  GraphicsHost().showMessage(("***** Tesselation Error:" + std::to_string(static_cast<unsigned>(error))).c_str());
}

// GLU passes the polygon data given to gluTessBeginPolygon, which is this object. The new point is
// kept by position alone, so the weights are not needed.
void GLAPIENTRY CGL_TessObject::OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* polygon) {
  CGL_TessObject* self = static_cast<CGL_TessObject*>(polygon);
  self->mPoints.push_back({coords[0], coords[1], coords[2]});
  ++self->mCombineCount;
  *out = self->mPoints.back().data();
}

// Both handles are reset, so a second call, such as the destructor's, finds nothing to delete.
void CGL_TessObject::DeleteTess() {
  if (mListId != 0) {
    glDeleteLists(mListId, 1);
    mListId = 0;
  }
  if (mTess) {
    gluDeleteTess(mTess);
    mTess = nullptr;
  }
}

void CGL_TessObject::CreateTess(const std::vector<const CVector3<double>*>& contour, const float* colour) {
  DeleteTess();
  mCombineCount = 0;
  mListId = glGenLists(1);
  mTess = gluNewTess();
  if (!mTess) return;
  using Callback = void(GLAPIENTRY*)();
  gluTessCallback(mTess, GLU_TESS_BEGIN, reinterpret_cast<Callback>(&OnBegin));
  gluTessCallback(mTess, GLU_TESS_VERTEX, reinterpret_cast<Callback>(&OnVertex));
  gluTessCallback(mTess, GLU_TESS_END, reinterpret_cast<Callback>(&OnEnd));
  gluTessCallback(mTess, GLU_TESS_ERROR, reinterpret_cast<Callback>(&OnError));
  gluTessCallback(mTess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&OnCombine));

  // The tessellator keeps pointers to the points until the polygon ends: they live in mPoints,
  // whose elements never move.
  mPoints.clear();
  glNewList(mListId, GL_COMPILE);
  // Recorded in the list as well: calling it turns culling off for the area and on again after it.
  glDisable(GL_CULL_FACE);
  glColor4f(colour ? colour[0] : 0, colour ? colour[1] : 0, colour ? colour[2] : 0, 0.5f);
  gluTessBeginPolygon(mTess, this);
  gluTessBeginContour(mTess);
  for (const CVector3<double>* p : contour) {
    if (!p) continue;
    mPoints.push_back({p->x, p->y, p->z});
    // The first pointer gives the position to tessellate, the second is what OnVertex gets back.
    gluTessVertex(mTess, mPoints.back().data(), mPoints.back().data());
  }
  gluTessEndContour(mTess);
  gluTessEndPolygon(mTess);
  glEnable(GL_CULL_FACE);
  glEndList();
  mPoints.clear();  // the list holds the vertices now
  mFlags |= OBJ_BUILT | OBJ_VISIBLE;
  std::cout << "CGL_TessObject::CreateTess OK" << std::endl;
}
