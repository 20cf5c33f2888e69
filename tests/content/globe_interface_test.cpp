// The documents and the place search against the real libZ3DResourceList.so with the program's own
// UI description: every element they address is there under the same bytes, and every knot they
// switch is one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "content/FileCache.h"
#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/Host.h"
#include "interaction/InteractionHost.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/messagebox.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

// The macro comes from the build; the UI description and both shared libraries are found relative
// to this directory.
const std::string kProgram = TERRAX_PROGRAM_DIR;

void ReportError(const char* text) {
  // The text goes through a %s format, so a percent sign inside it is printed as it stands.
  std::fprintf(stderr, "UI library error: %s", text);
  std::fflush(stderr);
}

// The real library, and what of its answers says that a name is not there.
CZ3DReslistInterface* gLibrary = nullptr;
// Spy appends one entry per failed lookup or switch, with its kind in front, and the test passes
// only if the list is still empty at the end.
std::vector<std::string> gMissing;
std::vector<std::string> gMessages;

// Stands between the globe and the real library: it forwards each command, notes a failure and
// returns the library's own result, so the caller behaves as it would without it. gLibrary must be
// set before the first command arrives.
int32_t Spy(uint32_t code, void* data) {
  const int32_t result = gLibrary->SendCommand(code, data);
  switch (code) {
    case EZ3DcomSearchChild:
    case EZ3DcomSearchResource: {
      const SZ3DcomData& r = *static_cast<SZ3DcomData*>(data);
      // A search counts as failed on a zero result and also when it reports success but leaves
      // mObject null.
      if (result == 0 || !r.mObject) gMissing.push_back("element " + r.mName);
      break;
    }
    case EZ3DcomActivateKnot:
    case EZ3DcomDeactivateKnot:
    case EZ3DcomActivate:
    case EZ3DcomDeactivate:
      // For these four codes the data is read as a zero-terminated knot name, so it must not be
      // null.
      if (result == 0) gMissing.push_back("knot " + std::string(static_cast<const char*>(data)));
      break;
    default:
      break;
  }
  return result;
}

// The string is built from the iterator range, which keeps the zero bytes a JPEG contains;
// building it from a char pointer would stop at the first one.
std::string Jpeg(int w, int h) {
  const picfix::Bytes bytes = picfix::JpegBytes(w, h, 3, picfix::Pattern(w, h, 3));
  return std::string(bytes.begin(), bytes.end());
}

TEST(DocumentsInterface, EveryElementTheDocumentsAddressIsInTheDescription) {
  testsupport::UseTestContext(1280, 800);
  gHostBlock.mWidth = 1280;
  gHostBlock.mHeight = 800;
  gHostBlock.mErrorCallback = ReportError;
  CZ3DReslistInterface library;
  const std::string description = kProgram + "/resource-mnk/TerraxResource.r3d";
  ASSERT_TRUE(library.InitZ3DResource(description.c_str(), &gHostBlock, kProgram + "/libZ3DResourceList.so"));
  // Sent to the library directly, so its result is not recorded by Spy.
  library.SendCommand(EZ3DcomAdjust, nullptr);
  gLibrary = &library;
  CZ3DReslistInterface spy;
  spy.Bind(Spy, &gHostBlock);
  spy.RegisterStartupReferences();
  gReslistInterface = &spy;
  SInteractionHost host;
  // A null text is stored as an empty string, so even a message without text makes the final check
  // fail.
  host.showMessage = [](const char* text, const char*) { gMessages.push_back(text ? text : ""); };
  SetInteractionHost(host);
  SGraphicsHost graphics;
  graphics.findCachedFile = FindCachedFile;
  SetGraphicsHost(graphics);
  plat::MessageBoxRecorder boxes;

  testsupport::TempDir dir;
  gContext.mFallbeispielePath = dir.Path();
  gContext.mServerScript = "/cgi-bin/segloader8t";
  gContext.mWindowWidth = 1280;
  gContext.mWindowHeight = 800;
  gContext.gZoomDistanceKm = 5000;
  const std::string file = "100031_012_3a_karte";
  neighbours::Reset();
  fakeserver::FakeContentServer server;
  ASSERT_GT(server.Start(), 0);
  // REGION holds west, south, east and north in that order: 5, 47, 15, 55 are the same bounds that
  // the map's own text file names one by one below.
  server.SetFile("kmz-100031/filelist-100031.txt",
                 "NAME\tKarte\r\nSEITE\t12-3\r\nFILE\t" + file + "\r\nREGION\t5\t47\t15\t55\r\n");
  server.SetFile("kmz-100031/" + file + "/" + file + ".txt",
                 "north\t55\r\nsouth\t47\r\neast\t15\r\nwest\t5\r\nfile\t" + file + ".jpg\r\n");
  server.SetFile("kmz-100031/" + file + "/" + file + ".jpg", Jpeg(64, 64));
  // The legend's name carries the page as 12, while the map's name pads it to 012.
  server.SetFile("Leg-100031/100031_12_3a_leg.jpg", Jpeg(300, 200));
  // A proxy set in the environment could draw the requests away from the local server, so the
  // variables go before the HTTP library is initialised.
  unsetenv("http_proxy");
  unsetenv("all_proxy");
  unsetenv("ALL_PROXY");
  CWinHttp http;
  ASSERT_TRUE(http.Init(nullptr, kProgram + "/libWebbrill.so"));
  ASSERT_TRUE(http.OpenConnection(server.HostPort().c_str()));
  gWinHttp = &http;

  {
    // The inner block ends the globe's life while the interface, the HTTP object and the server
    // still exist, and before the checks, so commands sent during its destruction are counted too.
    CTestGlobe globe;
    globe.mFlightPauseMs = 0;
    globe.mDokulistPath = dir / "dokulist.txt";
    globe.mEditionAtlasCode = 100031;
    globe.mSaveAtlasCode = 100755;
    Terrax3D = &globe;
    globe.ScanDocumentFolder();
    ASSERT_EQ(globe.mDocumentLists.mDokulistRows.size(), 1u);
    ASSERT_TRUE(globe.ActivateDokulistRow(0));
    EXPECT_EQ(globe.mDocumentPatches.size(), 1u);
    EXPECT_NE(globe.mLegendPatch, nullptr);
    globe.mLegendMode = 2;
    globe.LayoutLegend(0, 0);
    globe.CloseDocument();
    globe.PlaceSearch("Ulm");  // the server knows no such town: the list is emptied
    // The theme and federal-state buttons by the names that choose them ("BlBaw\xFC" "Bt" and
    // "BlTh\xFC" "rBt" in Windows-1252).
    for (const char* name :
         {"ThAlleBt", "ThDeutschBt", "ThEuropaBt", "ThAfrikaBt", "ThAsienBt", "ThAustralienBt", "ThAmerikaBt",
          "ThPolarBt", "BlBayernBt", "BlBaw\xFC" "Bt", "BlSchleswBt", "BlNiederBt", "BlNordrheinBt", "BlHessenBt",
          "BlRheinBt", "BlBrandBt", "BlMeckpommBt", "BlSachsenBt", "BlSachAnhBt", "BlTh\xFC" "rBt"}) {
      // A fresh record for each name keeps an object found earlier from hiding a miss. The search
      // goes through spy, so a button absent from the description lands in gMissing, while the
      // call after it checks that the globe accepts the same bytes.
      SZ3DcomData r;
      r.mName = name;
      spy.SendCommand(EZ3DcomSearchChild, &r);
      EXPECT_TRUE(globe.ChooseDocumentFilter(name)) << name;
    }
    Terrax3D = nullptr;
  }
  EXPECT_TRUE(gMissing.empty()) << ::testing::PrintToString(gMissing);
  EXPECT_TRUE(gMessages.empty()) << ::testing::PrintToString(gMessages);
  EXPECT_TRUE(boxes.Boxes().empty());
  // These globals point to locals of this test and are cleared before those go out of scope.
  gReslistInterface = nullptr;
  gWinHttp = nullptr;
  http.CloseConnection();
  SetGraphicsHost(SGraphicsHost());
  SetInteractionHost(SInteractionHost());
}

}  // namespace
