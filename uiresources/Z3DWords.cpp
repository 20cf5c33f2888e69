/*
 * Translates the words of a UI description into numbers and colours. Keyword tables end at a null
 * word and are either scanned directly by LookupKeyword or loaded into a CStringMap for lookup
 * both ways. The number readers do not depend on the process locale and turn unreadable text into
 * 0. Colours go from hex text through ParseHexColor into a list that is searched by name.
 */
#include "uiresources/Z3DWords.h"

#include <cfloat>
#include <clocale>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <locale>
#include <sstream>

namespace z3d {

void CStringMap::Add(const std::string& word, int32_t value) {
  // Storing value + 1 frees 0 to mean absent, so a word with value 0 is found as 1. emplace keeps
  // the first entry for a repeated word or value: with kAlignTable both LEFT_TOP and VOID find 1,
  // but Word(0) gives LEFT_TOP.
  mByWord.emplace(word, value + 1);
  mByValue.emplace(value, word);
}

void CStringMap::AddTable(const SKeywordEntry* table) {
  for (; table->mWord; ++table) Add(table->mWord, table->mValue);
}

int32_t CStringMap::Find(const std::string& word) const {
  auto it = mByWord.find(word);
  return it == mByWord.end() ? 0 : it->second;
}

const std::string* CStringMap::Word(int32_t value) const {
  auto it = mByValue.find(value);
  return it == mByValue.end() ? nullptr : &it->second;
}

// Returns the plain value, unlike CStringMap::Find; absence is -1 because 0 is a valid value in
// several tables.
int32_t LookupKeyword(const std::string& text, const SKeywordEntry* table) {
  for (; table->mWord; ++table)
    if (text == table->mWord) return table->mValue;
  return -1;
}

const SKeywordEntry kTagTable[] = {
    {TagVoid, "VOID"}, {TagName, "NAME"}, {TagType, "TYPE"}, {TagPos, "POS"}, {TagOpos, "OPOS"},
    {TagRef, "REF"}, {TagParent, "PARENT"}, {TagChild, "CHILD"}, {TagIrect, "IRECT"},
    {TagFrect, "FRECT"}, {TagText, "TEXT"}, {TagFiles, "FILES"}, {TagScale, "SCALE"},
    {TagFrameRef, "FRAMEREF"}, {TagStatus, "STATUS"}, {TagColor, "COLOR"},
    {TagColorRef, "COLORREF"}, {TagGroup, "GROUP"}, {TagLine, "LINE"}, {TagPButton, "PBUTTON"},
    {TagStretch, "STRETCH"}, {TagTParams, "TPARAMS"}, {TagJoin, "JOIN"}, {TagBtProp, "BTPROP"},
    {TagContent, "CONTENT"}, {TagGroupParent, "GROUPPARENT"}, {TagSliderLimit, "SLIDERLIMIT"},
    {TagTooltipp, "TOOLTIPP"}, {TagTooltippTime, "TOOLTIPPTIME"}, {TagProperty, "PROPERTY"},
    {TagBoxMask, "BOXMASK"}, {0, nullptr}};

const SKeywordEntry kTypeTable[] = {
    {2, "KNOT"}, {3, "STRING"}, {4, "BUTTON"}, {5, "DIALOG"}, {6, "IMAGE"},
    {7, "TABL"}, {8, "FONT"}, {9, "FRAME"}, {10, "BOX"}, {11, "OBUTTON"},
    {12, "ROOT"}, {14, "TEXTFIELD"}, {15, "SLIDER"}, {17, "CLIPFRAME"}, {18, "LISTBOX"},
    {0, nullptr}};

// Each value is a single bit, so several states can be combined in one number.
const SKeywordEntry kStatusTable[] = {
    {0x8, "DEBUG"}, {0x10, "DISABLED"}, {0x20, "BACKDRAW"}, {0x400, "FRONTDRAW"},
    {0x2, "INACTIVE"}, {0x4, "REKURSIV"}, {0x100, "INHERITSCALE"}, {0x800, "REFERENCE"},
    {0x2000, "INVISIBLE"}, {0x8000, "NOROLL"}, {0x10000, "CLDACTIVE"}, {0x40000, "REVERSE"},
    {0x80000, "USERSTAT"}, {0, nullptr}};

const SKeywordEntry kColorSlotTable[] = {
    {SlotStrColor, "STRCOLOR"}, {SlotSelColor, "SELCOLOR"}, {SlotLstColor, "LSTCOLOR"},
    {SlotBoxColor, "BOXCOLOR"}, {SlotFrameColor, "FRAMECOLOR"}, {SlotSepaColor, "SEPACOLOR"},
    {0, nullptr}};

const SKeywordEntry kLanguageTable[] = {{0, "DE"}, {1, "EN"}, {2, "ES"}, {3, "FR"}, {0, nullptr}};

const SKeywordEntry kButtonPropTable[] = {
    {0x8, "TEXTROLL"}, {0x1, "NOTEXTROLL"}, {0x20, "KLAPPBT"}, {0x40, "TOPDRAW"},
    {0x80, "NOACTIVE"}, {0x100, "RADIO"}, {0x200, "TEXTAUTO"}, {0, nullptr}};

// The values combine bits: 1 centres and 4 right-aligns horizontally, 8 centres and 16
// bottom-aligns vertically. CENTER_CENTER is thus 1 + 8 = 9 and RIGHT_BOTTOM 4 + 16 = 20.
const SKeywordEntry kAlignTable[] = {
    {0, "LEFT_TOP"}, {8, "LEFT_CENTER"}, {16, "LEFT_BOTTOM"}, {128, "LEFT_BOTTOM2"},
    {1, "CENTER_TOP"}, {9, "CENTER_CENTER"}, {17, "CENTER_BOTTOM"}, {4, "RIGHT_TOP"},
    {12, "RIGHT_CENTER"}, {20, "RIGHT_BOTTOM"}, {32, "RIGHT_OBJECT"}, {64, "BOTTOM_OBJECT"},
    {0, "VOID"}, {0, nullptr}};

const SKeywordEntry kStretchTable[] = {
    {0, "STRETCH_NONE"}, {1, "STRETCH_X"}, {2, "STRETCH_Y"}, {3, "STRETCH_XY"}, {0, nullptr}};
const SKeywordEntry kStretchTable2[] = {
    {0, "STRETCH_NONE"}, {1, "STRETCH_X"}, {2, "STRETCH_Y"}, {3, "STRETCH_XY"}, {0, nullptr}};

namespace {
bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

locale_t CLocale() {
  // Created on first use and kept for the rest of the run, so number reading ignores later locale
  // changes.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Clamps before the cast, because converting a double outside the range of float is undefined.
float ToFloat(double d) {
  if (std::isnan(d)) return 0.0f;
  if (d > FLT_MAX) return FLT_MAX;
  if (d < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(d);
}
}  // namespace

// Reads leading digits and ignores what follows: "12px" gives 12, and a text without digits gives
// 0.
int32_t IntField(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    neg = text[i] == '-';
    ++i;
  }
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Capping at INT32_MAX + 1 in each round keeps v * 10 within 64 bits however long the text is.
    // The extra one lets "-2147483648" through exactly, while the positive value is cut to
    // 2147483647 below.
    if (v > static_cast<int64_t>(INT32_MAX) + 1) v = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (neg) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

float RealField(const std::string& text) {
  // Infinities and not-a-numbers are no numbers of a description; they read as their limits or 0.
  return ToFloat(strtod_l(text.c_str(), nullptr, CLocale()));
}

float StreamRealField(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  // Stays 0 when the stream holds nothing to read.
  float v = 0.0f;
  in >> v;
  if (std::isnan(v)) return 0.0f;
  return v;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}
}  // namespace

// A wrong length leaves rgba untouched, and a character that is no hex digit counts as 0.
// "FF800040" gives 1, 128/255 = 0.502, 0 and 64/255 = 0.251.
bool ParseHexColor(const std::string& text, float rgba[4]) {
  if (text.size() != 8) return false;
  for (int i = 0; i < 4; ++i)
    rgba[i] = static_cast<float>(HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1])) / 255.0f;
  return true;
}

CZ3DColor* CZ3DColorList::Append(const std::string& name, const float rgba[4]) {
  // Growing a deque at its end leaves existing elements in place, so pointers handed out earlier
  // stay valid.
  mColors.emplace_back();
  CZ3DColor& c = mColors.back();
  c.mName = name;
  for (int i = 0; i < 4; ++i) c.mRGBA[i] = rgba[i];
  return &c;
}

// Searches in order of appending, so the first of several colours with the same name wins.
CZ3DColor* CZ3DColorList::Find(const std::string& name) {
  for (CZ3DColor& c : mColors)
    if (c.mName == name) return &c;
  return nullptr;
}

}  // namespace z3d
