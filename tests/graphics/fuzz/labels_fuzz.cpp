// Fuzz target: label files (header, records of every version, load defaults, curve and flow layouts),
// then the visibility test over the glyph positions read.
#include <set>

#include "graphics/StringList.h"
#include "platform/messagebox.h"
#include "tests/graphics/fuzz/FuzzInput.h"

namespace {

CTableauList& Tableaus() {
  static CTableauList* list = [] {
    CTableauList* l = new CTableauList;
    for (int id : {1, 2}) {
      CTextureTableau* t = l->AddTail();
      t->mTabId = static_cast<int16_t>(id);
      for (int c = 0; c < 256; ++c) t->SetRect(c, c % 7, 0, c % 7 + 8 * id, 16);
      t->SetRect(' ', 0, 0, 0, 16);
    }
    return l;
  }();
  return *list;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plat::SetMessageBoxHandler([](const plat::MessageBoxRequest&) { return plat::IDOK; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzinput::Store(data, size)) return 0;
  CGL_StringList list;
  list.SetParams(25.001, 25.001, 100000, 0);
  list.Load(fuzzinput::Path().c_str(), &Tableaus(), 2000.0);
  list.SetVisibleByKind(5, true);
  list.SetVisibleByKind(21, true);
  const std::set<CSegment> tiles = {CSegment(100, 20, 3), CSegment(0, 0, 3)};
  list.CheckVisible(tiles, 3, 500.0, 1.0);
  list.StretchBezierLabels(1.5);
  return 0;
}
