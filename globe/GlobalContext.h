// The process context: what the whole program shares outside the main globe object. One object,
// gContext, built before the program starts and never destroyed while it runs.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/CharMap.h"
#include "globe/CacheList.h"
#include "globe/TexLoadList.h"
#include "graphics/Geometry.h"

class CKonfigo;      // the server settings record
struct ProxyRecord;  // the proxy record handed to the HTTP client library

class CGlobalContext {
 public:
  CGlobalContext();

  // User folders, set once by the user-folder set-up and never changed afterwards (empty until then).
  std::string mZeichnungenPath;    // drawings: the personal base + "\Zeichnungen"
  std::string mHistPath;           // user data + "\History"
  std::string mSettPath;           // user data + "\Settings": settings, version, server and flag files
  std::string mCachePath;          // user data + "\Cache21": tile disk cache, base maps, urban areas
  std::string mPicturePath;        // user data + "\Pictures"
  std::string mFallbeispielePath;  // user data + "\Karten"
  // The USERFILEPATH text of the settings file; none when the file names none.
  std::optional<std::string> mUserFilePath;
  // Path of the segment script on the content server; null until the start-up sets it.
  const char* mServerScript = nullptr;

  // The tile disk cache "cache.dat", shared by the texture worker (fetch and append) and the window
  // thread (lookups); it locks itself.
  CCacheList mCacheList;
  CCharMap mStringCompare;  // the character map for comparing names
  // The tile request list: filled by the window thread in a streaming round, taken by the texture
  // worker for its pass and handed back for the upload.
  CTexLoadList mTexLoadList;
  SCamera mCamera;          // the view camera

  // Size of the window in pixels.
  int32_t mWindowWidth = 0;
  int32_t mWindowHeight = 0;

  // Print mode: render off screen and write the frame to a picture file of this name and size.
  bool mPrintGL = false;
  int32_t mPrintWidth = 0;
  int32_t mPrintHeight = 0;
  std::string mPrintFile;

  // View values that the settings file sets.
  float gZoomDistanceKm = 0.0f;  // the camera's distance above the globe in km
  float gProfileScale = 1.0f;    // height scale of the relief profile (1 to 4)

  // The OpenGL texture names of the motorway texture for the line layers (0: none), set by the
  // start-up.
  unsigned mMotorwayTextures[2] = {0, 0};

  // Server state. The records are the server settings reader's; null until it has read a file.
  CKonfigo* gKonfigo = nullptr;
  ProxyRecord* gProxyRecord = nullptr;  // null when no own proxy is used
  bool gLocalServer = false;            // the named server is a local one
};

extern CGlobalContext gContext;
