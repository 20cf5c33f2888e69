/*
 * Starts the shared context with an initialised camera and identity rotation.
 */
#include "globe/GlobalContext.h"

CGlobalContext gContext;

CGlobalContext::CGlobalContext() {
  mCamera.Init();
  CGL_MatObject<double>::Matrix4Identity(mCamera.mRotation.mMatrix);
}
