// libFuzzer target: any bytes as a town tile reply. The reader must stay within the bytes, every town
// name must fit its record with its symbol and terminating zero, and the measures must come from the
// font's rectangles.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "globe/TownTile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CTextureTableau* font = [] {
    CTextureTableau* f = new CTextureTableau;
    for (int c = 0; c < 256; ++c) f->SetRect(c, 0, 0, c % 9 + 2, 14);
    return f;
  }();
  CCharMap alphabet;
  alphabet.mLoaded = 1;
  alphabet.Set('#', 'Q');
  CTextSegmentElem tile(3, 4, 5);
  const bool taken = tile.TakeReply(data, size, alphabet, font, "");
  if (taken != tile.IsLoaded()) std::abort();
  if (tile.mTownCount != static_cast<int32_t>(tile.mTowns.size())) std::abort();
  for (const CTowns& t : tile.mTowns) {
    if (std::memchr(t.text, 0, sizeof t.text) == nullptr || std::strlen(t.text) > 61) std::abort();
    const unsigned char symbol = static_cast<unsigned char>(t.text[0]);
    if (symbol < 163 || symbol > 168 || t.townClass != symbol - 162) std::abort();
    if (t.symbolWidth != symbol % 9 + 2) std::abort();
  }
  return 0;
}
