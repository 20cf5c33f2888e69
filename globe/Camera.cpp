// The camera step of every pass: the view camera, the view's translations and tilt with the light's
// direction, the camera matrix kept in the renderer, then the globe's turns; and the 2D projection.
#include "globe/GlobalContext.h"
#include "globe/Terrax.h"

void C3DTerrax::SetCamera() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gContext.mCamera.LookAt();
  glTranslated(mTransX, mTransY, mTransZ);
  glTranslated(0, 0, -25);
  glRotated(mTilt, 1, 0, 0);
  const GLfloat light[4] = {100, 42, -250, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glTranslated(0, 0, 25);
  glMultMatrixd(gContext.mCamera.mRotation.mMatrix);
  glGetFloatv(GL_MODELVIEW_MATRIX, mOpenGL->mCameraMatrix);
  glRotated(mRotZ, 0, 0, 1);
  glRotated(mRotX, 1, 0, 0);
  glRotated(mRotY, 0, 1, 0);
}

void C3DTerrax::Begin2D() { mOpenGL->SetOrtho2D(); }
