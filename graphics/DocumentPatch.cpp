#include "graphics/DocumentPatch.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/CNumbers.h"
#include "base/Database.h"
#include "base/Debug.h"

namespace {

int GridForExtent(double extent) {
  if (extent > 40) return 16;
  if (extent > 20) return 8;
  if (extent > 10) return 4;
  return 2;
}

}  // namespace

CGL_DocumentPatch::CGL_DocumentPatch() = default;

CGL_DocumentPatch::~CGL_DocumentPatch() {
  delete mArrays;
  FreeNames();
}

void CGL_DocumentPatch::FreeNames() {
  delete[] mFile;
  delete[] mAlpha;
  mFile = nullptr;
  mAlpha = nullptr;
}

void CGL_DocumentPatch::ChooseGrid(double eastWest, double northSouth, int size, int& columns, int& rows) {
  const double e = std::fabs(eastWest);
  const double n = std::fabs(northSouth);
  columns = GridForExtent(e);
  rows = GridForExtent(n);
  if (e < 6 && n < 6) {
    int g = 128;
    if (size > 64)
      g = 4;
    else if (size > 16)
      g = 32;
    else if (size > 8)
      g = 48;
    else if (size > 4)
      g = 64;
    columns = rows = g;
  }
  if (size > 200) columns = rows = 1;
}

int CGL_DocumentPatch::LevelOfName(const char* configName) {
  if (!configName) return -1;
  const char* l = std::strstr(configName, "_L");
  // Only a digit after "_L" names a class.
  if (!l || l[2] < '0' || l[2] > '9') return -1;
  return l[2] - '0';
}

void CGL_DocumentPatch::Init(const char* folder, const char* configName, int size, CFileCache& cache) {
  gDebug << "CGL_DocumentPatch::Init START" << DEBUG_ENDL;
  const std::string path = std::string(folder ? folder : "") + "\\" + (configName ? configName : "");
  mFolder = folder;
  FreeNames();
  mUseProfiles = false;

  SFileReadInfo window;
  const char* dataFile = nullptr;
  const int index = GraphicsHost().findCachedFile(cache, path.c_str(), &window, &dataFile);
  gDebug << "ConfigFile=" << path.c_str() << " Index=" << index << DEBUG_ENDL;
  if (index >= 0) {
    CDatabase2 reader;
    reader.SetWindow(&window);
    // The box and the rotation are read as texts first: a value that holds no number is refused,
    // where "%lf" would have placed the patch at 0.
    char* numbers[5] = {};
    STagEntry tags[] = {
        {"north", TAG_TEXT, &numbers[0], false}, {"south", TAG_TEXT, &numbers[1], false},
        {"east", TAG_TEXT, &numbers[2], false},  {"west", TAG_TEXT, &numbers[3], false},
        {"rotation", TAG_TEXT, &numbers[4], false}, {"file", TAG_TEXT, &mFile, false},
        {"alpha", TAG_TEXT, &mAlpha, false},     {nullptr, 0, nullptr, false},
    };
    bool ok = reader.ReadTags(dataFile, tags, '\t', false);
    double* targets[5] = {&mLatLonBox.mNorth, &mLatLonBox.mSouth, &mLatLonBox.mEast, &mLatLonBox.mWest,
                          &mRotation};
    for (int i = 0; i < 5; ++i) {
      if (!numbers[i]) continue;  // a missing tag leaves its value
      double value = 0;
      if (ok && (!cnum::ParseDouble(numbers[i], &value) || !std::isfinite(value))) ok = false;
      if (ok) *targets[i] = value;
      delete[] numbers[i];
    }
    const SLatLonBox& b = mLatLonBox;
    if (!ok) {
      // A box that is not a number places nothing: the patch gets no picture and fails to load.
      mLatLonBox = SLatLonBox();
      mRotation = 0;
      FreeNames();
    }
    if (ok) {
      gDebug << "mLatLonBox.mNorth =" << b.mNorth << DEBUG_ENDL;
      gDebug << "mLatLonBox.mSouth =" << b.mSouth << DEBUG_ENDL;
      gDebug << "mLatLonBox.mEast  =" << b.mEast << DEBUG_ENDL;
      gDebug << "mLatLonBox.mWest  =" << b.mWest << DEBUG_ENDL;
    } else {
      gDebug << "***** ParseConfigFile failed! " << path.c_str() << DEBUG_ENDL;
    }
  }

  mLevel = LevelOfName(configName);
  ChooseGrid(mLatLonBox.mEast - mLatLonBox.mWest, mLatLonBox.mNorth - mLatLonBox.mSouth, size, mPsegS, mPsegT);
  mUseProfiles = false;
  mLatLonBox.mNorth *= M_PI / 180;
  mLatLonBox.mSouth *= M_PI / 180;
  mLatLonBox.mEast *= M_PI / 180;
  mLatLonBox.mWest *= M_PI / 180;
  mRadiusA = 25.0f;
  mRadiusB = 25.0f;
  gDebug << "CGL_DocumentPatch::Init OK" << DEBUG_ENDL;
}

void CGL_DocumentPatch::Offset(const double offset[2]) {
  mLatLonBox.mNorth += offset[1] * M_PI / 180;
  mLatLonBox.mSouth += offset[1] * M_PI / 180;
  mLatLonBox.mEast += offset[0] * M_PI / 180;
  mLatLonBox.mWest += offset[0] * M_PI / 180;
}

void CGL_DocumentPatch::MakeArrays(const short* const* heights, float factor) {
  const int columns = mPsegS > 0 ? mPsegS : 1;
  const int rows = mPsegT > 0 ? mPsegT : 1;
  // With the polar angle running from pi - north and the turning angle from -east, the grid lands
  // on the frame's (-a cos phi cos lambda, b sin phi, a cos phi sin lambda).
  mLon0 = -mLatLonBox.mEast;
  mLat0 = M_PI / 2 - mLatLonBox.mNorth;
  mLatStep = (mLatLonBox.mSouth - mLatLonBox.mNorth) / rows;
  mLonStep = (mLatLonBox.mEast - mLatLonBox.mWest) / columns;
  delete mArrays;
  mArrays = new CVertexArrays<double>;
  // A document record as profile source scales the heights by its own factor.
  const double f = factor * (mProfileSource ? mProfileSource->mHeightFactor : 1.0f);
  CGL_Patch::MakeArrays(*mArrays, mLon0, mLat0, mLonStep, mLatStep, mRotation * M_PI / 180,
                        heights ? *heights : nullptr, f, false);
}

void CGL_DocumentPatch::Draw() {
  glDepthFunc(GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, mId);
  if (mLoaded && mArrays) CGL_Patch::DrawArrays(*mArrays, false);
  glBindTexture(GL_TEXTURE_2D, 0);
}
