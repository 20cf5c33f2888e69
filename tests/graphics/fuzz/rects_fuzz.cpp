// Fuzz target: glyph rectangle files and the rectangle operations on what they hold.
#include "graphics/TextureTableau.h"
#include "tests/graphics/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzinput::Store(data, size)) return 0;
  CTextureTableau t;
  t.LoadRects(fuzzinput::Path().c_str(), 3);
  t.mTexture.mWidth = 512;
  t.mTexture.mHeight = 256;
  t.DivideRects(2);
  t.AdjustRects(-1, -1, 1, 1, 2);
  t.MakeTexCoords();
  volatile double sum = 0;
  for (const CRectT<int>& r : t.mRects) sum = sum + CTextureTableau::Width(r) + CTextureTableau::Height(r);
  return 0;
}
