#include "tests/graphics/pass_hooks.h"

#include "graphics/Renderer.h"

std::function<void()> gTestFeedbackPass;
std::function<void()> gTestColourPickPass;

void COpenGL::DrawFeedbackPass() {
  if (gTestFeedbackPass) gTestFeedbackPass();
}

void COpenGL::DrawColourPickPass() {
  if (gTestColourPickPass) gTestColourPickPass();
}
