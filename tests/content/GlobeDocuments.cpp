/*
 * Builds small pictures, masks, descriptors and file lists in memory, puts them on a fake content
 * server, and wires a globe object to that server and to a recording interface. The fixture saves
 * the process context it changes, starts the server before the HTTP client connects to it, and
 * creates the globe last. Tests then act on the globe and read the effects back from the
 * interface's call log, the server's request log and the message box recorder. TearDown lets go of
 * the globe first, while the interface, the connection and the graphics host are still in place.
 */
#include "tests/content/GlobeDocuments.h"

#include <sys/stat.h>

#include <cstdlib>

#include "content/FileCache.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "graphics/Host.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/PictureFixtures.h"

namespace globedocs {

// Integer halves put the middle row and column of an odd size into the bottom and right quadrants:
// with w = 5, columns 0 and 1 are left, 2 to 4 right. JPEG is lossy, so decoded colours come close
// to the given ones but need not equal them.
std::string QuadrantJpeg(int w, int h, SRgb tl, SRgb tr, SRgb bl, SRgb br) {
  picfix::Bytes pixels(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const SRgb& c = y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br);
      unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  const picfix::Bytes jpeg = picfix::JpegBytes(w, h, 3, pixels, 98);
  return std::string(jpeg.begin(), jpeg.end());
}

std::string LeftHalfMask(int w, int h) {
  picfix::Bytes grey(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grey[static_cast<size_t>(y) * w + x] = x < w / 2 ? 255 : 0;
  picfix::TgaSpec spec;
  // TGA type 3 is uncompressed greyscale, which matches the one byte per pixel in grey.
  spec.imageType = 3;
  spec.depth = 8;
  spec.width = w;
  spec.height = h;
  const picfix::Bytes tga = picfix::TgaFile(spec, picfix::Bytes(), grey);
  return std::string(tga.begin(), tga.end());
}

void ServeDocumentFile(fakeserver::FakeContentServer& server, const SDocumentFile& f) {
  // atoi stops at the first underscore, so "100031_012_3a_karte" gives 100031. Codes 100750 to
  // 100762 share one folder: "100756_003_1_hessen" is served below kmz-100750/.
  const int code = std::atoi(f.file.c_str());
  const std::string folder = "kmz-" + std::to_string(code >= 100750 && code <= 100762 ? 100750 : code) + "/";
  auto number = [](double v) { return std::to_string(v); };
  std::string descriptor = "* generated\r\nnorth\t" + number(f.north) + "\r\nsouth\t" + number(f.south) + "\r\neast\t" +
                           number(f.east) + "\r\nwest\t" + number(f.west) + "\r\nrotation\t0\r\nfile\t" + f.picture +
                           "\r\n";
  // The descriptor names a mask only when one is served, so the two conditions on f.mask must stay
  // alike.
  if (!f.mask.empty()) descriptor += "alpha\t" + f.mask + "\r\n";
  server.SetFile(folder + f.file + "/" + f.file + ".txt", descriptor);
  server.SetFile(folder + f.file + "/" + f.picture, f.jpeg);
  if (!f.mask.empty()) server.SetFile(folder + f.file + "/" + f.mask, f.tga);
}

// The region is passed with its own tabs, and more is appended unchanged, so its lines must bring
// their own CR LF.
std::string FileListRecord(const std::string& name, const std::string& seite, const std::vector<std::string>& files,
                           const std::string& region, const std::string& more) {
  std::string r = "NAME\t" + name + "\r\nSEITE\t" + seite + "\r\n";
  for (const std::string& f : files) r += "FILE\t" + f + "\r\n";
  return r + "REGION\t" + region + "\r\n" + more;
}

std::vector<std::string> Switches() {
  std::vector<std::string> out;
  for (const testui::SCall& c : testui::Ui().calls) {
    if (c.code == EZ3DcomActivateKnot || c.code == EZ3DcomActivate) out.push_back("+" + c.name);
    if (c.code == EZ3DcomDeactivateKnot || c.code == EZ3DcomDeactivate) out.push_back("-" + c.name);
  }
  return out;
}

std::vector<std::string> Targets(const fakeserver::FakeContentServer& server, const std::string& prefix) {
  std::vector<std::string> out;
  // A target shorter than the prefix compares unequal, so it is left out; an empty prefix takes
  // them all.
  for (const fakeserver::Request& r : server.Requests())
    if (r.target.compare(0, prefix.size(), prefix) == 0) out.push_back(r.target);
  return out;
}

void GlobeDocuments::SetUp() {
  testsupport::UseTestContext(64, 64);
  ASSERT_FALSE(mDir.Path().empty());
  ASSERT_EQ(::mkdir(DocumentFolder().c_str(), 0700), 0);
  mSavedDocuments = gContext.mFallbeispielePath;
  mSavedScript = gContext.mServerScript;
  mSavedWidth = gContext.mWindowWidth;
  mSavedHeight = gContext.mWindowHeight;
  mSavedZoom = gContext.gZoomDistanceKm;
  gContext.mFallbeispielePath = DocumentFolder();
  gContext.mServerScript = "/cgi-bin/segloader8t";
  gContext.mWindowWidth = 640;
  gContext.mWindowHeight = 480;
  gContext.gZoomDistanceKm = 5000;

  SGraphicsHost host;
  host.findCachedFile = FindCachedFile;
  SetGraphicsHost(host);

  ASSERT_GT(mServer.Start(), 0);
  // Cleared before the connection is opened, so that a proxy set in the environment cannot divert
  // the requests from the fake server.
  unsetenv("http_proxy");
  unsetenv("all_proxy");
  unsetenv("ALL_PROXY");
  ASSERT_TRUE(mHttp.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
  ASSERT_TRUE(mHttp.OpenConnection(mServer.HostPort().c_str()));
  gWinHttp = &mHttp;
  neighbours::Reset();

  testui::ResetUi();
  testui::SRecordingUi& ui = testui::Ui();
  // Filled after ResetUi, which would otherwise come too late and act on these lists. The escape
  // \xF6 ends by itself, since the h after it is no hex digit.
  ui.placed = {"Dokulist",     "Suchlist",     "MessageText1", "MessageText2", "TranspTitleStr", "SuchErgAnzStr",
               "SortPageBt",   "SortAlphaBt",  "AlleAusBt",    "FbspLegBigBt", "FbspLegOnBt",    "FbspLegOffBt",
               "LegendeKnot",  "Legende2Knot", "DebugStr",     "StatusStr",    "TranspSliderDlg", "H\xF6heStr",
               "LongStr",      "LatiStr",      "ZoomButton1",  "ZoomButton2",  "TerraxRing"};
  ui.resources = {"verdana12", "verdana12b"};
  ui.knots = {"MessageKnot", "TranspSliderKnot", "DokulistKnot", "SuchlistKnot"};
  mUi.Bind(testui::RecordingSendCommand, &gHostBlock);
  mUi.RegisterStartupReferences();
  gReslistInterface = &mUi;
  mBoxes.reset(new plat::MessageBoxRecorder);
  Restart();
}

// The folder, server, recorded calls and message boxes stay as they are, so a test can see what a
// second start makes of the files left by the first. On the call from SetUp there is no earlier
// globe to close.
void GlobeDocuments::Restart() {
  if (mGlobe) mGlobe->CloseDocument();  // the textures, while the context is there
  mGlobe.reset(new CTestGlobe);
  mGlobe->mFlightPauseMs = 0;
  mGlobe->mServerLink.mDownloadPauseMs = 1;
  mGlobe->mDokulistPath = mDir / "dokulist.txt";
  mGlobe->mEditionAtlasCode = 100031;
  mGlobe->mSaveAtlasCode = 100756;
  mGlobe->mOpenGL->mBarHeight = 64;
  // The globe this pointer named before is deleted by now, so it has to be set anew at each
  // restart.
  Terrax3D = mGlobe.get();
}

void GlobeDocuments::TearDown() {
  if (mGlobe) mGlobe->CloseDocument();
  mGlobe.reset();
  Terrax3D = nullptr;
  mBoxes.reset();
  gReslistInterface = nullptr;
  gWinHttp = nullptr;
  mHttp.CloseConnection();
  mServer.Stop();
  SetGraphicsHost(SGraphicsHost());
  gContext.mFallbeispielePath = mSavedDocuments;
  gContext.mServerScript = mSavedScript;
  gContext.mWindowWidth = mSavedWidth;
  gContext.mWindowHeight = mSavedHeight;
  gContext.gZoomDistanceKm = mSavedZoom;
}

// The code is used as it stands, without the shared folder of ServeDocumentFile: 100756 gives
// kmz-100756/filelist-100756.txt.
void GlobeDocuments::ServeFileList(int32_t atlasCode, const std::string& text) {
  const std::string code = std::to_string(atlasCode);
  mServer.SetFile("kmz-" + code + "/filelist-" + code + ".txt", text);
}

std::vector<std::string> GlobeDocuments::Boxes() const {
  std::vector<std::string> out;
  for (const plat::MessageBoxRequest& r : mBoxes->Boxes()) out.push_back(r.text);
  return out;
}

}  // namespace globedocs
