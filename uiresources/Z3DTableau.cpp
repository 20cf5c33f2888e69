/*
 * Makes and frees a tableau's texture; the alpha flag decides the reader first, then .png or .tga
 * in the path.
 */
#include "uiresources/Z3DTableau.h"

namespace z3d {

bool CZ3DResourceTableau::Load() {
  if (mLoaded) DeleteTexture();
  bool made = false;
  if (mHasAlpha)
    made = LoadTextureTga(mPath, mAlphaPath, false);
  else if (mPath.find(".png") != std::string::npos)
    made = LoadTexturePng32(mPath, false);
  else if (mPath.find(".tga") != std::string::npos)
    made = LoadTextureTgaRgb(mPath, false);
  // Set after a failed load too, where DeleteTexture has only a zero name to ignore.
  mLoaded = true;
  if (!made) Trace("***** Tableau " + mName + ": no texture from " + mPath);
  return made;
}

void CZ3DResourceTableau::Unload() {
  if (!mLoaded) return;
  DeleteTexture();
  mLoaded = false;
}

}  // namespace z3d
