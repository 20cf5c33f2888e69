// The real TerraxMinoka in child processes, each in a home of its own against the fake content
// server: "-version", the single instance, print mode
// off screen without a display, bad "-print" values, and every fatal end of the start-up with its
// exact text and a non-zero exit code ("-offline" needs a display: the window tests try it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GraflibTga.h"
#include "platform/folders.h"
#include "platform/instance_lock.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

using apptest::BoxLine;
using apptest::CHome;
using apptest::ClosedPort;
using apptest::CProgramFolder;
using apptest::CServer;
using apptest::RunProgram;
using apptest::SRunResult;
using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::ScopedHome;
using testsupport::WriteFile;

const char kTitle[] = "Velmora Minoka-Terrax";
const char kMutex[] = "C91071A8-49DC-452D-BD0A-4318719DE9B9";

std::string ProgramBin() { return apptest::BuildProgramFolder() + "/TerraxMinoka"; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Program, VersionPrintsTheTitleAndEndsEvenWhileAnotherInstanceRuns) {
  CHome home("");
  plat::InstanceLock other;
  ASSERT_TRUE(other.Acquire(kMutex));
  SRunResult r = RunProgram(ProgramBin(), {"-version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Velmora Minoka-Terrax 1.0.19\n");
  // With a further word it is no version query: the program starts, and as a second instance ends.
  r = RunProgram(ProgramBin(), {"-version", "x"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
}

TEST(Program, ASecondInstanceEndsAtOnceWithoutAWindowOrAMessage) {
  CHome home("");
  plat::InstanceLock other;
  ASSERT_TRUE(other.Acquire(kMutex));
  const SRunResult r = RunProgram(ProgramBin(), {}, {}, 20);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_LT(r.seconds, 10.0);
  // It ended before the start-up: no user folder was made.
  EXPECT_FALSE(testsupport::PathExists(home.Data()));
}

TEST(Program, PrintModeWritesThePictureOffScreenWithoutADisplay) {
  CServer server;
  CHome home(server.HostPort());
  testsupport::TempDir out;
  const SRunResult r = RunProgram(ProgramBin(), {"-print", out / "bild", "320", "240"});
  ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
  CGraflibTga picture;
  ASSERT_TRUE(picture.Read((out / "bild000.tga").c_str()));
  EXPECT_EQ(picture.mWidth, 320);
  EXPECT_EQ(picture.mHeight, 240);
  EXPECT_EQ(picture.mBits, 24);
  size_t lit = 0;
  for (int i = 0; i < picture.mWidth * picture.mHeight; ++i) {
    const unsigned char* p = picture.mData + i * 3;
    if (p[0] > 30 || p[1] > 30 || p[2] > 30) ++lit;
  }
  EXPECT_GT(lit, static_cast<size_t>(320 * 240 / 10));  // the globe is in the picture
  delete[] picture.mData;
  delete[] picture.mPalette;
  // A first start: the defaults were copied byte for byte.
  const std::string program = apptest::BuildProgramFolder();
  EXPECT_EQ(ReadFile(home.Settings() + "/settings.txt"), ReadFile(program + "/Settings/Settings.txt"));
  for (int i = 2; i <= 9; ++i) {
    const std::string name = "/f" + std::to_string(i) + ".gv3";
    EXPECT_EQ(ReadFile(home.Settings() + name), ReadFile(program + "/Flugziele" + name)) << name;
  }
  // The start-up asked the server what it needs.
  bool alive = false;
  for (const fakeserver::Request& q : server.Server().Requests()) alive = alive || q.path == "/alive.txt";
  EXPECT_TRUE(alive);
}

TEST(Program, BadPrintValuesAreRefusedWithAMessage) {
  const std::vector<std::vector<std::string>> lines = {
      {"-print", "bild", "800"},           {"-print", "bild", "800", "600", "mehr"}, {"-print", "bild", "x", "600"},
      {"-print", "bild", "800", "0"},      {"-print", "bild", "-1", "600"},          {"-print", "bild", "800", "16385"},
  };
  for (const auto& line : lines) {
    CHome home("");
    const SRunResult r = RunProgram(ProgramBin(), line, {}, 20);
    EXPECT_EQ(r.exitCode, 1) << line.size();
    EXPECT_TRUE(Contains(r.err, "[Velmora Minoka-Terrax] Fehler in der Befehlszeile: ")) << r.err;
    // Refused before anything of the start-up ran.
    EXPECT_FALSE(testsupport::PathExists(home.Data()));
  }
}

// ---- every fatal end of the start-up, one child process each

struct SFatalCase {
  const char* what;
  std::set<std::string> leftOut;
  std::map<std::string, std::string> replaced;
  bool documentsIsAFile;
  bool serverClosed;
  // The box lines on stderr in their order; "%P" stands for the program copy's folder, "%S" for the
  // user's settings folder, "%C" for the closed server.
  std::vector<std::pair<std::string, std::string>> boxes;
};

std::string Fill(std::string text, const CProgramFolder& program, const CHome& home, const std::string& closed) {
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, std::string>>{{"%P", program.Path()}, {"%S", home.Settings()},
                                                       {"%C", closed}}) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
      text.replace(at, key.size(), value);
    }
  }
  return text;
}

// The description without the zoom slider: its name becomes another one wherever it stands alone.
std::string DescriptionWithoutZoomSlider() {
  std::string text = ReadFile(apptest::BuildProgramFolder() + "/resource-mnk/TerraxResource.r3d");
  const std::string name = "\tZoomButton2";
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const char after = at + name.size() < text.size() ? text[at + name.size()] : '\n';
    if (after == '\t' || after == '\r' || after == '\n') text.replace(at, name.size(), "\tZoomButtonOhne");
  }
  return text;
}

TEST(Program, EveryFatalEndOfTheStartUpShowsItsTextAndFails) {
  const std::string closed = ClosedPort();
  const std::vector<SFatalCase> cases = {
      {"no documents folder", {}, {}, true, false, {{kTitle, "Fehler: Benutzer-Pfad konnte nicht gefunden werden"}}},
      {"no default settings",
       {"Settings/Settings.txt"},
       {},
       false,
       false,
       {{kTitle, "Fehler beim Kopieren der Datei Settings/Settings.txt nach %S/settings.txt (Quelldatei existiert "
                 "nicht)"}}},
      {"no HTTP library",
       {"libWebbrill.so"},
       {},
       false,
       false,
       {{"CWinHttp::Init", "DLL nicht gefunden: %P/libWebbrill.so"}, {kTitle, "CWinHttp::Init fehlgeschlagen!"}}},
      {"no server", {}, {}, false, true, {{kTitle, "Verbindung zum Server %C fehlgeschlagen."}}},
      {"no UI description",
       {"resource-mnk/TerraxResource.r3d"},
       {},
       false,
       false,
       {{kTitle, "Datei nicht gefunden: resource-mnk/TerraxResource.r3d"}}},
      {"no UI library",
       {"libZ3DResourceList.so"},
       {},
       false,
       false,
       {{"CZ3DReslistInterface", "%P/libZ3DResourceList.so DLL nicht gefunden"},
        {"CZ3DReslistInterface", "InitZ3DResource() nicht gefunden"}}},
      {"no orientation globe picture",
       {"files/LevelK.tga"},
       {},
       false,
       false,
       {{kTitle, "Texture not found: files/LevelK.tga"}}},
      {"no zoom slider in the description",
       {},
       {{"resource-mnk/TerraxResource.r3d", DescriptionWithoutZoomSlider()}},
       false,
       false,
       {{kTitle, "Objekt nicht gefunden: ZoomButton2"}}},
  };
  CServer server;
  for (const SFatalCase& c : cases) {
    SCOPED_TRACE(c.what);
    CHome home(c.serverClosed ? closed : server.HostPort());
    if (c.documentsIsAFile) {
      ASSERT_TRUE(WriteFile(home / "Documents", "kein Ordner"));
    }
    CProgramFolder program(c.leftOut, c.replaced);
    testsupport::TempDir out;
    // Print mode: the start-up runs off screen, so every step is reached without a display.
    const SRunResult r = RunProgram(program.Executable(), {"-print", out / "bild", "64", "48"});
    EXPECT_EQ(r.exitCode, 1) << r.err.substr(0, 3000);
    size_t at = 0;
    for (const auto& [caption, text] : c.boxes) {
      const std::string line = BoxLine(caption, Fill(text, program, home, closed));
      const size_t found = r.err.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << r.err.substr(0, 3000);
      if (found != std::string::npos) at = found + line.size();
    }
    EXPECT_FALSE(testsupport::PathExists(out / "bild000.tga"));
  }
}

TEST(Program, AnErrorInTheDescriptionIsReportedThroughErrorTxt) {
  CServer server;
  CHome home(server.HostPort());
  CProgramFolder program({}, {{"resource-mnk/TerraxResource.r3d", "ROOT\tKeinKnoten\r\nUNBEKANNT\t1\t2\r\n"}});
  testsupport::TempDir out;
  const SRunResult r = RunProgram(program.Executable(), {"-print", out / "bild", "64", "48"});
  EXPECT_NE(r.exitCode, 0);
  const std::string report = ReadFile(program.Path() + "/error.txt");
  ASSERT_FALSE(report.empty()) << r.err.substr(0, 2000);
  ASSERT_EQ(report.back(), '\n');
  // The library's own text, in error.txt and in the box.
  EXPECT_TRUE(Contains(r.err, BoxLine(kTitle, report.substr(0, report.size() - 1)))) << report << r.err;
}

}  // namespace
