/*
 * Defines the two picking passes of the renderer as calls to functions set by the tests, and a
 * print call that records its arguments instead of printing.
 */
#include "tests/graphics/pass_hooks.h"

#include "graphics/Renderer.h"

std::function<void()> gTestFeedbackPass;
std::function<void()> gTestColourPickPass;

void COpenGL::DrawFeedbackPass() {
  // Calling an empty std::function throws, so a pass that no test has set draws nothing.
  if (gTestFeedbackPass) gTestFeedbackPass();
}

void COpenGL::DrawColourPickPass() {
  if (gTestColourPickPass) gTestColourPickPass();
}

#include "content/Drucker.h"

std::vector<SPrintCall> gTestPrints;

void CDrucker::PrintWithDialog(plat::GLWindow* window, const unsigned char* pixels, int width, int height,
                               const char* title) {
  // The pixels are copied, three bytes each, so the record does not depend on the caller's buffer.
  gTestPrints.push_back({window, std::vector<unsigned char>(pixels, pixels + static_cast<size_t>(width) * height * 3),
                         width, height, title ? title : ""});
}
