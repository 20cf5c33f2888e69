// The main globe object as the content server, scene and print tests use it: a home of its own with
// the user folders, the process context pointing at them, the fake content server behind the
// program's binding of the HTTP client library (connected), the recording stand-in of the UI library
// as the program's interface, and the documents' set-up of tests/content/GlobeDocuments. The
// neighbours' methods are the recording stand-ins of tests/globe/neighbour_stubs.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "content/FileCache.h"
#include "content/ServerSettings.h"
#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/Host.h"
#include "interaction/Z3DReslistInterface.h"
#include "tests/content/GlobeDocuments.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/interaction/RecordingUi.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

class ContentGlobe : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    unsetenv("all_proxy");
    unsetenv("ALL_PROXY");
    neighbours::Reset();
    testui::ResetUi();
    mSaved = SSavedContext{gContext.mSettPath,        gContext.mCachePath,      gContext.mFallbeispielePath,
                           gContext.mZeichnungenPath, gContext.mServerScript,   gContext.gKonfigo,
                           gContext.gLocalServer,     gContext.gZoomDistanceKm, gContext.gProfileScale,
                           gContext.mWindowWidth,     gContext.mWindowHeight};
    mSettings = mHome / "Settings";
    mCache = mHome / "Cache21";
    mDocuments = mHome / "Karten";
    mDrawings = mHome / "Zeichnungen";
    for (const std::string& d : {mSettings, mCache, mDocuments, mDrawings}) ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
    gContext.mSettPath = mSettings;
    gContext.mCachePath = mCache;
    gContext.mFallbeispielePath = mDocuments;
    gContext.mZeichnungenPath = mDrawings;
    gContext.mServerScript = "/cgi-bin/segloader8t";
    ASSERT_GT(mServer.Start(), 0);
    mKonfigo.mServer = mServer.HostPort();
    gContext.gKonfigo = &mKonfigo;
    gContext.gLocalServer = true;
    ASSERT_TRUE(mHttp.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    ASSERT_TRUE(mHttp.OpenConnection(mServer.HostPort().c_str()));
    mSavedHttp = gWinHttp;
    gWinHttp = &mHttp;
    mInterface.Bind(testui::RecordingSendCommand, &gHostBlock);
    mSavedInterface = gReslistInterface;
    gReslistInterface = &mInterface;
    mSavedModal = gModalActive;
    mGlobe.mServerLink.mDownloadPauseMs = 1;
    mGlobe.mSzenenListe.mRequestPauseMs = 1;
    // The documents: the user's atlas, whose file list the server has (ServeDocuments), and the
    // document file cache that the patches read through the graphics host.
    gContext.mWindowWidth = 640;
    gContext.mWindowHeight = 480;
    SGraphicsHost host;
    host.findCachedFile = FindCachedFile;
    SetGraphicsHost(host);
    mGlobe.mFlightPauseMs = 0;
    mGlobe.mEditionAtlasCode = 100031;
    mGlobe.mSaveAtlasCode = 100031;
    mGlobe.mDokulistPath = mHome / "dokulist.txt";
    Terrax3D = &mGlobe;
  }
  void TearDown() override {
    mGlobe.CloseDocument();  // the textures, while the context is there
    SetGraphicsHost(SGraphicsHost());
    Terrax3D = nullptr;
    gModalActive = mSavedModal;
    gReslistInterface = mSavedInterface;
    gWinHttp = mSavedHttp;
    mHttp.CloseConnection();
    gContext.mSettPath = mSaved.mSettPath;
    gContext.mCachePath = mSaved.mCachePath;
    gContext.mFallbeispielePath = mSaved.mFallbeispielePath;
    gContext.mZeichnungenPath = mSaved.mZeichnungenPath;
    gContext.mServerScript = mSaved.mServerScript;
    gContext.gKonfigo = mSaved.gKonfigo;
    gContext.gLocalServer = mSaved.gLocalServer;
    gContext.gZoomDistanceKm = mSaved.gZoomDistanceKm;
    gContext.gProfileScale = mSaved.gProfileScale;
    gContext.mWindowWidth = mSaved.mWindowWidth;
    gContext.mWindowHeight = mSaved.mWindowHeight;
  }

  // The user's atlas on the server: one map, page 12 map 3, on a box 80 to 100 E, 10 S to 10 N.
  void ServeDocuments() {
    globedocs::SDocumentFile f;
    f.file = "100031_012_3a_karte";
    f.north = 10;
    f.south = -10;
    f.east = 100;
    f.west = 80;
    f.picture = "100031_012_3a_karte.jpg";
    f.jpeg = globedocs::QuadrantJpeg(32, 32, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255});
    globedocs::ServeDocumentFile(mServer, f);
    mServer.SetFile("kmz-100031/filelist-100031.txt",
                    globedocs::FileListRecord("Deutschland physisch", "12-3", {f.file}, "80\t-10\t100\t10",
                                              "LEGENDE\t-\r\n"));
  }

  // The request targets the server was sent, in order.
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const fakeserver::Request& r : mServer.Requests()) targets.push_back(r.target);
    return targets;
  }

  testsupport::ScopedHome mHome;
  std::string mSettings, mCache, mDocuments, mDrawings;
  // What the tests change of the process context.
  struct SSavedContext {
    std::string mSettPath, mCachePath, mFallbeispielePath, mZeichnungenPath;
    const char* mServerScript;
    CKonfigo* gKonfigo;
    bool gLocalServer;
    float gZoomDistanceKm, gProfileScale;
    int32_t mWindowWidth, mWindowHeight;
  } mSaved{};
  fakeserver::FakeContentServer mServer;
  CKonfigo mKonfigo;
  CWinHttp mHttp;
  CWinHttp* mSavedHttp = nullptr;
  CZ3DReslistInterface mInterface;
  CZ3DReslistInterface* mSavedInterface = nullptr;
  bool mSavedModal = true;
  CTestGlobe mGlobe;
};
