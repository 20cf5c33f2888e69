// The drawables that load their textures from picture files.
#include "graphics/GLObject.h"
#include "graphics/Patch.h"

void CGL_Sphere::CreateTexturedSphere(float radius, int slices, int stacks, const char* file,
                                      const char* alphaFile) {
  InitQuadric(GLU_OUTSIDE, GLU_FILL, GLU_SMOOTH, true);
  // The alpha picture decides whether the sphere gets OBJ_ALPHA; the colour picture only selects
  // how that alpha picture is loaded.
  if (alphaFile && file) {
    LoadTransparentTexture(file, alphaFile, nullptr);
    mFlags |= OBJ_ALPHA;
  } else if (alphaFile) {
    LoadShadowMap(alphaFile, nullptr);
    mFlags |= OBJ_ALPHA;
  } else {
    LoadMipmapTexture(file, nullptr);
  }
  mRadius = radius;
  mSlices = slices;
  mStacks = stacks;
  mTextured = true;
}

void CGL_TexturePatch::Init(const char* file, const char* alphaFile, float radiusA, float radiusB,
                            float extentLon, float extentLat, int segmentsLon, int segmentsLat) {
  static int sPatchNumber = 0;  // running over all texture patches of the run
  // The colour picture is tested first here, so a null file requires alphaFile to be given. Unlike
  // the textured sphere, this method sets no OBJ_ALPHA itself.
  if (!file) {
    LoadShadowMap(alphaFile, nullptr);
  } else if (alphaFile) {
    LoadTransparentTexture(file, alphaFile, nullptr);
  } else {
    LoadMipmapTexture(file, nullptr);
  }
  mRadiusA = radiusA;
  mRadiusB = radiusB;
  // Extents arrive in degrees and are kept in radians: 180 becomes about 3.14159.
  mExtentLon = static_cast<float>(extentLon * DEG_TO_RAD);
  mExtentLat = static_cast<float>(extentLat * DEG_TO_RAD);
  mPatchSegmentsLon = segmentsLon;
  mPatchSegmentsLat = segmentsLat;
  // The first patch gets 700000 and the next 700001; calling Init again on the same patch uses up
  // another number.
  mObjectId = 700000 + sPatchNumber++;
}
