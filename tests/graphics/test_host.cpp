/*
 * Static initialisation of gTestHost installs the program's graphics host with four entries
 * replaced: the two picking passes forward to whatever function a test has stored, and the printer
 * appends to the shared gTestPrints.
 */
#include "tests/graphics/test_host.h"

#include "app/GraphicsHost.h"
#include "content/FileCache.h"

std::function<void()> gTestFeedbackPass;
std::function<void()> gTestColourPickPass;
std::vector<SPrintCall> gTestPrints;

namespace {

void FeedbackPass(COpenGL&) {
  if (gTestFeedbackPass) gTestFeedbackPass();
}

void ColourPickPass(COpenGL&) {
  if (gTestColourPickPass) gTestColourPickPass();
}

void RecordPrint(plat::GLWindow* window, const unsigned char* pixels, int width, int height, const char* title) {
  // The pixels are copied as width * height * 3 tightly packed bytes, and a null title is recorded
  // as an empty string.
  gTestPrints.push_back({window, std::vector<unsigned char>(pixels, pixels + static_cast<size_t>(width) * height * 3),
                         width, height, title ? title : ""});
}

struct STestHost {
  STestHost() {
    SGraphicsHost host = ProgramGraphicsHost();
    host.findCachedFile = FindCachedFile;
    host.printPicture = RecordPrint;
    host.drawFeedbackPass = FeedbackPass;
    host.drawColourPickPass = ColourPickPass;
    SetGraphicsHost(host);
  }
} gTestHost;

}  // namespace
