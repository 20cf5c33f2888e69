// View motion and animated objects: the globe turned by a movement, the fly-to steps, a point of
// the surface in window coordinates, and the animated models and texture animations.
#include <cmath>
#include <cstring>

#include "base/Debug.h"
#include "globe/GlobalContext.h"
#include "globe/Terrax.h"

namespace {

struct SAnimatedModel {
  int number;
  const char* file;
  float radius;
  float scale;
  float speed;
  unsigned flags;
};

// Models under "3DObjects\": path radius in globe units (the globe's radius is 25), scale, the
// speed of their motion per tick and the flags that make them move (0x400000: they fly).
const SAnimatedModel kAnimatedModels[] = {
    {0, "3DObjects\\Boeing747Farbe.3dl", 26, 0.0025f, 0.1f, 0xe00000},
    {2, "3DObjects\\Frachter.3dl", 25, 0.0015f, 0.01f, 0xa00000},
    {8, "3DObjects\\lastwagen.3dl", 25, 0.0015f, 0.01f, 0xa00000},
    {9, "3DObjects\\shuttle.3dl", 26.5f, 0.002f, 0.1f, 0xe00000},
    {10, "3DObjects\\zeppelin.3dl", 25.3f, 0.0005f, 0.03f, 0xe00000},
    {11, "3DObjects\\aboot.3dl", 25, 0.0015f, 0.01f, 0xa00000},
    {12, "3DObjects\\auto.3dl", 25, 0.0015f, 0.02f, 0xa00000},
    {13, "3DObjects\\ufo.3dl", 26.5f, 0.0015f, 0.17f, 0xe00000},
    {14, "3DObjects\\storch.3dl", 25.2f, 0.0015f, 0.05f, 0xe00000},
    {15, "3DObjects\\pfeil.3dl", 25.1f, 0.0015f, 0.01f, 0xe00000},
    {16, "3DObjects\\Flugzeugtraeger.3dl", 25, 0.0015f, 0.01f, 0xa00000},
    {17, "3DObjects\\Entdeckerschiff.3dl", 25, 0.0015f, 0.002f, 0xa00000},
};

struct STextureAnimation {
  const char* firstFrame;
  float radius;
  float extentLon, extentLat;
  int segmentsLon, segmentsLat;
  float colour[4];
  const char* prefix;
  const char* extension;
  int frames;
  float frameStep;
};

const STextureAnimation kClouds = {"Grafiken\\WolkenGlobal\\bmb0001.jpg", 25.5f, 360, 180, 128, 128,
                                   {0.7f, 0.7f, 0.7f, 1}, "Grafiken\\WolkenGlobal\\bmb", ".jpg", 288, 0.7857143f};
const STextureAnimation kCyclone = {"Grafiken\\Wolken\\Wirbel_rechts0030.tga", 25.05f, 48, 48, 16, 8,
                                    {1, 1, 1, 1}, "Grafiken\\Wolken\\Wirbel_rechts", ".tga", 60, 0.3571429f};

char* CopyText(const char* text) {
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}

// The animation made once: its frame picture loaded as an alpha-only texture (no separate alpha
// file is given), its display list compiled, its frame sequence set. Never freed.
CGL_TextureAnimation* MakeTextureAnimation(const STextureAnimation& a) {
  auto* animation = new CGL_TextureAnimation;
  animation->Init(nullptr, a.firstFrame, a.radius, a.radius, a.extentLon, a.extentLat, a.segmentsLon, a.segmentsLat);
  animation->SetColor(a.colour[0], a.colour[1], a.colour[2], a.colour[3]);
  animation->MakeDisplayList();
  animation->mFramePrefix = CopyText(a.prefix);
  animation->mFrameExtension = CopyText(a.extension);
  animation->mFrameCount = a.frames;
  animation->mFrame = 0;
  animation->mFrameStep = a.frameStep;
  return animation;
}

}  // namespace

void WrapAngle360(double& angle) {
  if (!std::isfinite(angle)) {
    angle = 0;
    return;
  }
  angle = std::fmod(angle, 360.0);
  if (angle < 0) angle += 360.0;
  if (angle >= 360.0) angle -= 360.0;  // a tiny negative angle rounds up to 360
}

void C3DTerrax::RotateGlobe(float dx, float dy) {
  mTurnLat = dy / 2.0;
  mTurnLon = (dx / 2.0) / std::cos(mRotX * DEG_TO_RAD);
  // The steps are single-precision, computed in floats (GCC 12's -O2 drops a double-to-float
  // rounding of the two sums when they are computed in doubles).
  const float a = static_cast<float>(mRotZ * DEG_TO_RAD);
  const float c = std::cos(a), s = std::sin(a);
  const float turnLat = static_cast<float>(mTurnLat), turnLon = static_cast<float>(mTurnLon);
  const float stepLat = c * turnLat + s * turnLon;
  const float stepLon = c * turnLon - s * turnLat;
  mRotX += stepLat;
  mRotY += stepLon;
  mRotVelocityX = stepLat;
  mRotVelocityY = stepLon;
  if (mRotX > 85) mRotX = 85;
  if (mRotX < -85) mRotX = -85;
  WrapAngle360(mRotY);
  if (mRefreshCountdown == 0) mRefreshCountdown = 30;
  mViewMoved = true;
  mViewChanged = true;  // the frame tick's mark
  mAllTilesLoaded = false;
}

bool C3DTerrax::FlyStep() {
  if (mFlyStep >= mFlySteps) return false;
  mCenterLon += mFlyLon;
  mCenterLat += mFlyLat;
  mRotY = -mCenterLon - 90.0;
  mRotX = -mCenterLat;
  mRotZ += mFlyHeading;
  mTilt += mFlyTilt;
  float& zoom = gContext.gZoomDistanceKm;
  if (mFlyZoomOutSteps > 0) {
    zoom += mFlyZoomOut;
    --mFlyZoomOutSteps;
  } else {
    zoom -= mFlyZoomIn;
  }
  mTransZ = zoom / 255.12 + gContext.mCamera.mEye.z + 25;  // 255.12 km per globe unit
  ++mFlyStep;
  if (mFlyStep >= mFlySteps) {
    Action(0, 0);
    mFlyToDocument = false;
  }
  GetLevelParams();
  mRefreshCountdown = 10;
  UpdateZoomSlider();
  SetHeading();
  return true;
}

void C3DTerrax::ProjectLonLat(float lon, float lat, float* x, float* y, float* z) {
  const double a = (360.0 - lon) * DEG_TO_RAD;
  const double b = (180.0 - lat) * DEG_TO_RAD;
  CVector3<double> point(25 * std::cos(b), 25 * std::sin(b), 0);
  RotateVec3Y(point, CVector3<double>(0, 0, 0), std::sin(a), std::cos(a));
  GLdouble wx = 0, wy = 0, wz = 0;
  gluProject(point.x, point.y, point.z, mOpenGL->mModelview, mOpenGL->mProjection, mOpenGL->mViewport, &wx, &wy,
             &wz);
  if (x) *x = static_cast<float>(wx);
  if (y) *y = static_cast<float>(wy);
  if (z) *z = static_cast<float>(wz);
}

void C3DTerrax::Activate3DObject(C3DObjectListElem** out, const char* file, float radius, float scale,
                                 const float* colour) {
  gDebug << "C3DTerrax::Activate3DObject START " << (file ? file : "") << DEBUG_ENDL;
  C3DObjectListElem* element = m3DObjectLists[0].AddNew();
  if (mActive3DObject) mActive3DObject->mFlags &= ~8u;
  element->mScale = scale;
  if (file && element->OpenFile3D(file)) {
    if (colour) element->SetOverrideColor(colour[0], colour[1], colour[2], colour[3]);
    element->MakeDisplayList();
    if (out) *out = element;
    element->mKindNumber = 3;
    element->mName = file;
    element->mRadius = radius;
    element->mFlags |= OBJ_BUILT | OBJ_ANIMATED | 8u;  // 8: the active model
    mActive3DObject = element;
  } else {
    m3DObjectLists[0].Delete(element);
    CheckFile(file);
  }
  SetOption(OPTION_3DOBJECTS, true);
  gDebug << "C3DTerrax::Activate3DObject OK" << DEBUG_ENDL;
}

void C3DTerrax::StartAnimation(int number) {
  for (const SAnimatedModel& m : kAnimatedModels) {
    if (m.number != number) continue;
    C3DObjectListElem* element = nullptr;
    Activate3DObject(&element, m.file, m.radius, m.scale, nullptr);
    if (element) {
      element->mSteps[0] = 0;
      element->mSteps[1] = m.speed;
      element->mSteps[2] = 0;
      element->mFlags |= m.flags;
      // The explorer's ship sails bow first.
      if (number == 17) CGL_MatObject<double>::Matrix4RotateZInPlace(element->mMatrix, 180);
    }
    UpdateAnimationState();
    return;
  }
  if (number == 6) {
    if (!mCloudAnimation) {
      mCloudAnimation = MakeTextureAnimation(kClouds);
      for (double& s : mCloudAnimation->mSteps) s = 0;
      CGL_MatObject<double>::Matrix4RotateYInPlace(mCloudAnimation->mMatrix, -20);
    }
    for (double& angle : mCloudAnimation->mAngles) angle = 0;
  } else if (number == 7) {
    if (!mCycloneAnimation) {
      mCycloneAnimation = MakeTextureAnimation(kCyclone);
      mCycloneAnimation->mSteps[0] = 0.01;
      mCycloneAnimation->mSteps[1] = 0.02;
      mCycloneAnimation->mSteps[2] = 0.05;
    }
    for (double& angle : mCycloneAnimation->mAngles) angle = 0;
  }
  UpdateAnimationState();
}
