/*
 * Fills font atlases and looks them up. The two Add methods append an element, attach its
 * character map, load the picture and then the rectangles, which can afterwards be scaled or
 * shifted in place. MakeTexCoords finally turns them into coordinates relative to the texture
 * size. That table is a snapshot: a later change to rectangles, map or texture shows up only after
 * MakeTexCoords runs again.
 */
#include "graphics/TextureTableau.h"

#include <cstring>
#include <limits>

#include "base/Debug.h"
#include "base/LittleEndian.h"

namespace {

// Rectangle values come from files: sums and quotients are formed in 64 bits and kept in range.
int32_t Clamp32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Truncates toward zero, so -7 / 2 gives -3. The 64-bit form covers INT32_MIN / -1, whose quotient
// does not fit and becomes INT32_MAX. Callers must rule out divisor 0, as both methods below do.
int32_t Divide(int32_t v, int divisor) { return Clamp32(static_cast<int64_t>(v) / divisor); }

}  // namespace

CTextureTableau::~CTextureTableau() { delete[] mTexCoords; }

void CTextureTableau::LoadRects(const char* file, int tabId) {
  CFileIO f;
  if (!file || !f.OpenFileRead(file)) {
    gDebug << "***** CTextureTableau::LoadRects File not found: " << (file ? file : "") << DEBUG_ENDL;
    return;
  }
  uint8_t data[RECT_FILE_SIZE];
  CLEReader reader(f);
  // The cap keeps data and mRects within 256 records, and the division by 16 drops a partial last
  // record: 100 bytes give 6 records.
  const long available = reader.BytesLeft() < RECT_FILE_SIZE ? reader.BytesLeft() : RECT_FILE_SIZE;
  const int records = static_cast<int>(available / 16);
  // All records are read before the first one is stored, so a read error leaves rectangles and tab
  // id as they were.
  if (records > 0 && !reader.Bytes(data, static_cast<size_t>(records) * 16)) {
    gDebug << "***** CTextureTableau::LoadRects read error: " << file << DEBUG_ENDL;
    return;
  }
  for (int i = 0; i < records; ++i) {
    const uint8_t* r = data + 16 * i;
    mRects[i].x0 = le::I32(r);
    mRects[i].y0 = le::I32(r + 4);
    mRects[i].x1 = le::I32(r + 8);
    mRects[i].y1 = le::I32(r + 12);
  }
  if (records < GLYPH_COUNT) {
    gDebug << "***** CTextureTableau::LoadRects short file: " << file << " records=" << records << DEBUG_ENDL;
  }
  // Ids above 32767 turn negative here (40000 becomes -25536); GetTab compares both sides as
  // unsigned 16-bit values and still finds them.
  mTabId = static_cast<int16_t>(tabId);
}

void CTextureTableau::SetRect(int code, int x0, int y0, int x1, int y1) {
  if (code < 0 || code >= GLYPH_COUNT) return;
  mRects[code] = CRectT<int>{x0, y0, x1, y1};
}

void CTextureTableau::DivideRects(int divisor) {
  if (divisor == 1 || divisor == 0) return;
  for (CRectT<int>& r : mRects) {
    r.x0 = Divide(r.x0, divisor);
    r.y0 = Divide(r.y0, divisor);
    // The extra 1 makes up for truncation at the right edge: x 10 to 21 divided by 4 becomes 2 to
    // 6. An all-zero rectangle also becomes one wide, so a later AdjustRects no longer skips it.
    r.x1 = Clamp32(static_cast<int64_t>(Divide(r.x1, divisor)) + 1);
    r.y1 = Divide(r.y1, divisor);
  }
}

void CTextureTableau::AdjustRects(int dx0, int dy0, int dx1, int dy1, int divisor) {
  if (divisor == 0) return;
  for (CRectT<int>& r : mRects) {
    if (Width(r) <= 0) continue;  // an empty glyph
    // The offset is divided before it is added, so an offset of 3 with divisor 2 moves the edge by
    // 1.
    r.x0 = Clamp32(static_cast<int64_t>(r.x0) + Divide(dx0, divisor));
    r.y0 = Clamp32(static_cast<int64_t>(r.y0) + Divide(dy0, divisor));
    r.x1 = Clamp32(static_cast<int64_t>(r.x1) + Divide(dx1, divisor));
    r.y1 = Clamp32(static_cast<int64_t>(r.y1) + Divide(dy1, divisor));
  }
}

void CTextureTableau::MakeTexCoords() {
  // Repeated calls are allowed, but pointers obtained earlier from TexCoords become invalid.
  delete[] mTexCoords;
  mTexCoords = new float[4 * GLYPH_COUNT];
  // A tableau without a texture has no size yet; its coordinates stay finite.
  const double w = mTexture.mWidth > 0 ? mTexture.mWidth : 1;
  const double h = mTexture.mHeight > 0 ? mTexture.mHeight : 1;
  for (int i = 0; i < GLYPH_COUNT; ++i) {
    // Entry i belongs to the code as the text uses it; the map only selects whose rectangle it
    // gets. The 8-bit result cannot index past the 256 rectangles.
    const uint8_t code = mCharMap ? mCharMap->Map(static_cast<uint8_t>(i)) : static_cast<uint8_t>(i);
    const CRectT<int>& r = mRects[code];
    float* e = mTexCoords + 4 * i;
    // The y edges are stored in reverse order: rectangle (10, 20, 30, 40) in a 100 x 200 texture
    // gives 0.1, 0.2, 0.3, 0.1.
    e[0] = static_cast<float>(r.x0 / w);
    e[1] = static_cast<float>(r.y1 / h);
    e[2] = static_cast<float>(r.x1 / w);
    e[3] = static_cast<float>(r.y0 / h);
  }
}

CTextureTableau* CTableauList::AddTransparentTab(const char* colourFile, const char* alphaFile, const char* rectFile,
                                                 int tabId, const CCharMap* charMap, const STextureParams* params) {
  CTextureTableau* tab = AddTail();
  tab->mCharMap = charMap;
  if (alphaFile) {
    if (colourFile)
      tab->mTexture.LoadTransparentTexture(colourFile, alphaFile, params);
    else
      tab->mTexture.LoadShadowMap(alphaFile, params);
  }
  // Without a rectangle file, or when it cannot be read, tabId is not stored and the atlas stays
  // in the list with id -1.
  if (rectFile) tab->LoadRects(rectFile, tabId);
  return tab;
}

CTextureTableau* CTableauList::AddTab(const char* textureFile, const char* rectFile, int tabId, const CCharMap* charMap,
                                      const STextureParams* params) {
  CTextureTableau* tab = AddTail();
  tab->mCharMap = charMap;
  if (textureFile) tab->mTexture.LoadTexture(textureFile, params);
  if (rectFile) tab->LoadRects(rectFile, tabId);
  return tab;
}

CTextureTableau* CTableauList::GetTab(int tabId) {
  // Only 16 bits count, so 65537 finds the atlas with id 1.
  const uint16_t key = static_cast<uint16_t>(tabId & 0xFFFF);
  for (CTextureTableau* t = mFirst; t; t = t->GetNextElem()) {
    if (static_cast<uint16_t>(t->mTabId) == key) return t;
  }
  gDebug << "*****  CTableauList::GetTab nicht gefunden: " << static_cast<int32_t>(tabId) << DEBUG_ENDL;
  return nullptr;
}
