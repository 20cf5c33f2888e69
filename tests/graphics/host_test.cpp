/*
 * Checks that installing a host with empty entries still leaves callable functions behind each one
 * used here. Each test saves the current host, installs its own through SetGraphicsHost and calls
 * the entries through GraphicsHost, which returns the filled-in table.
 */
#include "graphics/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/FileCache.h"
#include "graphics/Renderer.h"

namespace {

// Restores the host of the test program when a test ends.
struct SHostGuard {
  // Copied at construction, so the guard has to be declared before the test installs its own host.
  SGraphicsHost saved = GraphicsHost();
  ~SHostGuard() { SetGraphicsHost(saved); }
};

// Global because the message lambda captures nothing; it outlives a test, so it is cleared before
// use.
std::vector<std::string> gShown;

TEST(GraphicsHost, EntriesLeftNullGetTheirStandIns) {
  SHostGuard guard;
  SetGraphicsHost(SGraphicsHost());
  const SGraphicsHost& host = GraphicsHost();
  EXPECT_EQ(host.mainWindow(), nullptr);
  const plat::RECT client = host.clientRect();
  // The OR is zero only if all four edges are zero.
  EXPECT_EQ(client.left | client.top | client.right | client.bottom, 0);
  for (int i : {0, 1, 2, 6}) {
    const float* c = host.stdColor(i);
    EXPECT_EQ(c[0] + c[1] + c[2], 0) << i;
    EXPECT_EQ(c[3], 1) << i;
  }
  CFileCache cache;
  SFileReadInfo window;
  window.mFilePos = 5;
  // A non-null start value proves that the call itself sets the pointer to null, while the window
  // position 5 must survive.
  const char* dataFile = "unchanged";
  EXPECT_EQ(host.findCachedFile(cache, "Karten\\map.jpg", &window, &dataFile), -1);
  EXPECT_EQ(dataFile, nullptr);
  EXPECT_EQ(window.mFilePos, 5);
  const unsigned char pixel[3] = {1, 2, 3};
  host.printPicture(nullptr, pixel, 1, 1, "Velmora Terrax");
  host.showMessage("a trace line only");
  host.fatalError("returns: the library gives the operation up");
  COpenGL gl;
  gl.DrawFeedbackPass();
  gl.DrawColourPickPass();
}

// Without a fatal-error entry the text still reaches the user, through the message entry.
TEST(GraphicsHost, FatalErrorFallsBackOnTheMessage) {
  SHostGuard guard;
  gShown.clear();
  SGraphicsHost host;
  host.showMessage = [](const char* text) { gShown.push_back(text); };
  SetGraphicsHost(host);
  // Called through GraphicsHost() because the local host's fatalError was never assigned.
  GraphicsHost().fatalError("Texture not found: x.tga");
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0], "Texture not found: x.tga");
}

}  // namespace
