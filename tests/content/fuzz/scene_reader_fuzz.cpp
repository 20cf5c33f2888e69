// Feeds arbitrary bytes to the scene reader with both lists attached. Whatever it reads must write out
// as a file that reads back to the same scene: writing the read scene again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/VTOSzene.h"

namespace {

std::string ReadAndWrite(const char* data, size_t size) {
  CSignPosList signs;
  CUserLegendList legend;
  CVTOSzene scene;
  scene.mSigns = &signs;
  scene.mUserLegend = &legend;
  scene.ParseXmlText(data, size);
  if (scene.mErrorCount != 0) return std::string();
  for (const SSignPos* s = signs.mFirst; s; s = s->mNextElem) {
    if (s->mCell < 0 || s->mCell >= kSignCellCount) std::abort();
  }
  for (const CUserLegendInfo* r = legend.mFirst; r; r = r->mNextElem) {
    if (!IsPaletteIndex(r->mColorIndex) || r->mText.size() > kSceneTextLimit) std::abort();
  }
  for (const SStdLine* l : scene.mDrawLines) {
    if (!l || !l->mColor) std::abort();
  }
  return scene.FormatXml();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string first = ReadAndWrite(reinterpret_cast<const char*>(data), size);
  if (first.empty()) return 0;
  const std::string second = ReadAndWrite(first.data(), first.size());
  if (second != first) std::abort();
  return 0;
}
