// One map of the online atlas laid on the globe: a longitude-latitude box textured with the map
// picture and an optional alpha mask, optionally turned about its centre. The configuration and
// the pictures come from the program's document file cache, read through the host (graphics/Host.h).
#pragma once

#include "graphics/Host.h"
#include "graphics/Patch.h"

// What a patch reads of the caller's document record: the height factor that multiplies its relief
// heights. The documents' record derives from it.
struct SDocumentProfileSource {
  float mHeightFactor = 1.0f;
};

struct SLatLonBox {
  double mNorth = 0;
  double mSouth = 0;
  double mEast = 0;
  double mWest = 0;
};

class CGL_DocumentPatch : public CGL_Object, public CGL_Patch {
 public:
  CGL_DocumentPatch();
  ~CGL_DocumentPatch() override;
  CGL_DocumentPatch(const CGL_DocumentPatch&) = delete;
  CGL_DocumentPatch& operator=(const CGL_DocumentPatch&) = delete;

  // Reads the configuration "folder\configName" from the cache and chooses the grid; size is the
  // document's value that picks the grid of small boxes.
  void Init(const char* folder, const char* configName, int size, CFileCache& cache);
  // Adds offset[1] degrees of latitude and offset[0] degrees of longitude to the box.
  void Offset(const double offset[2]);
  // Loads texture and mask from the cache and builds the arrays; mLoaded tells whether it worked.
  void LoadLevel(const short* const* heights, CFileCache& cache);
  // Rebuilds the arrays from the box.
  void MakeArrays(const short* const* heights, float factor);
  void Draw() override;

  SLatLonBox mLatLonBox;  // degrees as read, radians after Init
  double mRotation = 0;   // degrees
  bool mLoaded = false;
  bool mUseProfiles = false;
  char* mFile = nullptr;   // picture name in the folder
  char* mAlpha = nullptr;  // alpha mask name, or null
  const char* mFolder = nullptr;  // the caller's, not copied
  // The document record whose height factor multiplies the heights; null for none. The caller's.
  const SDocumentProfileSource* mProfileSource = nullptr;
  int mLevel = -1;  // detail class from "_L<digit>" in the configuration name
  CVertexArrays<double>* mArrays = nullptr;
  double mLon0 = 0;
  double mLat0 = 0;
  double mLonStep = 0;
  double mLatStep = 0;

  // The grid rule of Init: columns and rows for a box of the given extents in degrees.
  static void ChooseGrid(double eastWest, double northSouth, int size, int& columns, int& rows);
  // The detail class of a configuration name.
  static int LevelOfName(const char* configName);

 private:
  void FreeNames();
};
