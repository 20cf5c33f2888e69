// The main globe object's documents and place search under test: a globe object on the off-screen
// context whose neighbours are stand-ins (tests/globe/neighbour_stubs.h; downloads go to a fake
// content server through the real HTTP client library), a recording UI that knows the elements the
// documents address, a message box recorder, and generated documents on the fake server.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/WinHttp.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/messagebox.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/interaction/RecordingUi.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace globedocs {

// RGB of a solid area.
struct SRgb {
  unsigned char r, g, b;
};
// A JPEG of w x h pixels in four quadrants: top left, top right, bottom left, bottom right.
std::string QuadrantJpeg(int w, int h, SRgb tl, SRgb tr, SRgb bl, SRgb br);
// An 8-bit grey TGA mask: the left half opaque (255), the right half clear (0).
std::string LeftHalfMask(int w, int h);

// One document file of the atlas on the server: its descriptor, picture, optional mask.
struct SDocumentFile {
  std::string file;  // the FILE name, "100031_012_3a_karte"
  double north = 0, south = 0, east = 0, west = 0;
  std::string picture;  // picture name in the descriptor
  std::string jpeg;
  std::string mask;  // mask name; empty for none
  std::string tga;
};
void ServeDocumentFile(fakeserver::FakeContentServer& server, const SDocumentFile& file);
// A file list record (TAB-separated, CR LF).
std::string FileListRecord(const std::string& name, const std::string& seite, const std::vector<std::string>& files,
                           const std::string& region, const std::string& more = "");

// "+Name" for every knot or resource switched on, "-Name" for every one switched off, in order.
std::vector<std::string> Switches();
// The requests the fake server logged whose target starts with the prefix.
std::vector<std::string> Targets(const fakeserver::FakeContentServer& server, const std::string& prefix);

class GlobeDocuments : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A globe object as at a new start of the program (the one before is closed and gone).
  void Restart();
  std::string DocumentFolder() const { return mDir / "Karten"; }
  // The file list of an atlas code on the server.
  void ServeFileList(int32_t atlasCode, const std::string& text);
  // The recorded UI's texts and list lines.
  static std::string StringOf(const std::string& name) { return testui::Ui().strings[name]; }
  static std::vector<std::string> ListOf(const std::string& name) { return testui::Ui().lists[name]; }
  std::vector<std::string> Boxes() const;

  testsupport::TempDir mDir;
  fakeserver::FakeContentServer mServer;
  CWinHttp mHttp;
  CZ3DReslistInterface mUi;
  std::unique_ptr<plat::MessageBoxRecorder> mBoxes;
  std::unique_ptr<CTestGlobe> mGlobe;

 private:
  std::string mSavedDocuments;
  const char* mSavedScript = nullptr;
  int32_t mSavedWidth = 0, mSavedHeight = 0;
  float mSavedZoom = 0;
};

}  // namespace globedocs
