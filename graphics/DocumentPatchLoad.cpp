// Loading a document patch's pictures from the document file cache.
#include <string>

#include "base/Debug.h"
#include "graphics/DocumentPatch.h"

// Needs Init first, which sets the names and turns the box into the radians MakeArrays works with.
// mLoaded is cleared at the start and set only once texture and arrays both exist, so after a
// failure Draw shows nothing, even if arrays of an earlier load remain.
void CGL_DocumentPatch::LoadLevel(const short* const* heights, CFileCache& cache) {
  mLoaded = false;
  if (!mFile) {
    // No configuration named a picture: nothing to load.
    gDebug << "***** CGL_DocumentPatch::LoadLevel: LoadTransparentTexture failed: File=(NULL)" << DEBUG_ENDL;
    return;
  }
  const std::string folder = mFolder ? mFolder : "";
  const std::string picture = folder + "\\" + mFile;
  const std::string alpha = mAlpha ? folder + "\\" + mAlpha : std::string();
  const int alphaType = mAlpha ? 4 : 7;  // TGA, or none
  gDebug << "File=" << picture.c_str() << DEBUG_ENDL;
  gDebug << "Alpha=" << alpha.c_str() << DEBUG_ENDL;
  GetModelviewIdentity(mMatrix);
  gDebug << "MatInit ok" << DEBUG_ENDL;

  SFileReadInfo pictureWindow;
  SFileReadInfo alphaWindow;
  const char* dataFile = nullptr;
  GraphicsHost().findCachedFile(cache, picture.c_str(), &pictureWindow, &dataFile);
  if (mAlpha) GraphicsHost().findCachedFile(cache, alpha.c_str(), &alphaWindow, &dataFile);
  const int result = LoadTransparentTexture(dataFile, 1, alphaType, pictureWindow, alphaWindow, nullptr);
  if (result == 1) {
    // A factor of 1 leaves the scaling to the profile source: its mHeightFactor of 2 doubles the
    // heights, and without a source they stay as given.
    MakeArrays(heights, 1);
    mLoaded = true;
  } else if (result == 2) {
    gDebug << "***** CGL_DocumentPatch::LoadLevel: Alphamaske=leer" << DEBUG_ENDL;
  } else {
    gDebug << "***** CGL_DocumentPatch::LoadLevel: LoadTransparentTexture failed: File=" << picture.c_str()
           << DEBUG_ENDL;
  }
}
