/*
 * Finds what lies under the screen by two passes that the host draws: a feedback pass, whose
 * returned vertices are parsed into hits, and a colour pass, from which one pixel is read back as
 * a number. The hits stay in a shared array, so a result of CheckFeedback holds only until its
 * next call.
 */
#include "base/Debug.h"
#include "graphics/Host.h"
#include "graphics/Renderer.h"

namespace {

float gFeedbackBuffer[COpenGL::FEEDBACK_BUFFER_SIZE];
SFeedbackHit gFeedbackHits[COpenGL::MAX_FEEDBACK_HITS];

}  // namespace

SFeedbackHit* COpenGL::CheckFeedback(int* hitCount, bool box) {
  gDebug << "COpenGL::CheckFeedback START" << DEBUG_ENDL;
  // OpenGL demands the buffer before feedback mode is entered.
  glFeedbackBuffer(FEEDBACK_BUFFER_SIZE, GL_3D, gFeedbackBuffer);
  SetRenderMode(GL_FEEDBACK);
  DrawFeedbackPass();
  // Leaving feedback mode returns the number of values written, or a negative number if the buffer
  // overflowed.
  const int n = SetRenderMode(GL_RENDER);
  gDebug << "COpenGL::CheckFeedback HITS=" << n << DEBUG_ENDL;
  const int count = ParseFeedback(gFeedbackBuffer, n, box, gFeedbackHits);
  if (hitCount) *hitCount = count;
  return gFeedbackHits;
}

void COpenGL::DrawFeedbackPass() { GraphicsHost().drawFeedbackPass(*this); }

void COpenGL::DrawColourPickPass() { GraphicsHost().drawColourPickPass(*this); }

unsigned COpenGL::ReadPickColor(int x, int y) {
  DrawColourPickPass();
  const plat::RECT client = GraphicsHost().clientRect();
  const int height = client.bottom - client.top;
  const int width = client.right - client.left;
  // Row y from the top is row height - 1 - y from the bottom.
  const int row = height - 1 - y;
  // Outside the window the answer is 0, the same as for a black pixel.
  if (x < 0 || x >= width || row < 0 || row >= height) return 0;
  unsigned char rgb[3] = {0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, row, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  // Red is the lowest byte: (1, 2, 0) gives 513.
  return rgb[0] + 256u * rgb[1] + 65536u * rgb[2];
}
