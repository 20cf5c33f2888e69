// The back clip plane with the main globe object's renderer, for the frame steps that draw on the
// globe (the user's drawings, the measuring legs, the graticule at the coarse levels).
#include "globe/Gradnetz.h"
#include "globe/Program.h"
#include "globe/Terrax.h"

void SetBackClipPlane() {
  if (Terrax3D && Terrax3D->mOpenGL) SetBackClipPlane(*Terrax3D->mOpenGL);
}
