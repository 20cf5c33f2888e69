// TABL: a tableau, the texture that images cut their pictures from.
#pragma once

#include "uiresources/Z3DResource.h"
#include "uiresources/Z3DTexture.h"

namespace z3d {

class CZ3DResourceTableau : public CZ3DResource, public CGL_Texture {
 public:
  CZ3DResourceTableau() : CZ3DResource(EZ3DTabl) {}
  // Makes the texture from the picture files; true when a texture was made.
  bool Load();
  // Deletes the texture.
  void Unload();
  std::string mPath;
  std::string mAlphaPath;
  bool mHasAlpha = false;
  bool mLoaded = false;
};

}  // namespace z3d
