// The drawing of the picking passes: the candidate tiles of the visible-tile search announced for
// the feedback pass, or in their colour codes for the colour pass of the tile under a window point;
// and the graphics host's entries that run them (the start-up puts them into the host table).
#include "base/Debug.h"
#include "globe/Program.h"
#include "globe/Terrax.h"

void C3DTerrax::DrawErdeSegmentList(GLenum renderMode) {
  gDebug << "C3DTerrax::DrawErdeSegmentList mTestLevel=" << mTestLevel << DEBUG_ENDL;
  if (!IsValidLevel(mTestLevel) || !mErde[mTestLevel] || !mErdeSegments[mTestLevel]) return;
  glPushMatrix();
  glMultMatrixd(mErde[mTestLevel]->mMatrix);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  mErdeSegments[mTestLevel]->DrawForPicking(renderMode, mCandidateSegments);
  glPopMatrix();
  gDebug << "C3DTerrax::DrawErdeSegmentList OK" << DEBUG_ENDL;
}

void DrawFeedbackPass(COpenGL& renderer) {
  if (!Terrax3D) return;
  glDisable(GL_LIGHTING);
  if (renderer.mGLRenderMode == GL_SELECT) {
    renderer.SetPerspective();
  } else {
    renderer.SetFeedbackPerspective();
  }
  Terrax3D->SetCamera();
  Terrax3D->DrawErdeSegmentList(renderer.mGLRenderMode);
}

void DrawColourPickPass(COpenGL& renderer) {
  if (!Terrax3D) return;
  // The background must read as colour 0, which names no tile.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  renderer.SetPerspective();
  Terrax3D->SetCamera();
  Terrax3D->DrawErdeSegmentList(GL_SELECT);
}
