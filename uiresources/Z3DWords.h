// Word maps, keyword tables, number fields and the named colours of a UI description.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace z3d {

struct SKeywordEntry {
  int32_t mValue;
  const char* mWord;  // null ends a table
};

// A two-way map between words and small identifiers; a word maps to its value + 1.
class CStringMap {
 public:
  void AddTable(const SKeywordEntry* table);
  void Add(const std::string& word, int32_t value);
  // value + 1, or 0 when the word is absent.
  int32_t Find(const std::string& word) const;
  const std::string* Word(int32_t value) const;

 private:
  std::map<std::string, int32_t> mByWord;
  std::map<int32_t, std::string> mByValue;
};

// The value of the word in table order, or -1.
int32_t LookupKeyword(const std::string& text, const SKeywordEntry* table);

extern const SKeywordEntry kTagTable[];
extern const SKeywordEntry kTypeTable[];
extern const SKeywordEntry kStatusTable[];
extern const SKeywordEntry kColorSlotTable[];
extern const SKeywordEntry kLanguageTable[];
extern const SKeywordEntry kButtonPropTable[];
extern const SKeywordEntry kAlignTable[];
extern const SKeywordEntry kStretchTable[];
extern const SKeywordEntry kStretchTable2[];

enum EZ3DTag : int32_t {
  TagVoid = 0, TagName = 1, TagType = 2, TagPos = 3, TagOpos = 4, TagRef = 5, TagParent = 6,
  TagChild = 7, TagIrect = 8, TagFrect = 9, TagText = 10, TagFiles = 11, TagScale = 12,
  TagFrameRef = 13, TagStatus = 14, TagColor = 15, TagColorRef = 16, TagGroup = 17, TagLine = 18,
  TagPButton = 20, TagStretch = 21, TagTParams = 22, TagJoin = 23, TagBtProp = 24,
  TagContent = 25, TagGroupParent = 26, TagSliderLimit = 27, TagTooltipp = 28,
  TagTooltippTime = 29, TagProperty = 30, TagBoxMask = 31,
};

enum EZ3DColorSlot : int32_t {
  SlotStrColor = 0, SlotSelColor = 1, SlotLstColor = 2, SlotBoxColor = 3, SlotFrameColor = 4,
  SlotSepaColor = 5,
};

// Number fields, read the same under any locale.
int32_t IntField(const std::string& text);
float RealField(const std::string& text);
float StreamRealField(const std::string& text);
// RRGGBBAA; true and the colour written when the text has exactly 8 characters.
bool ParseHexColor(const std::string& text, float rgba[4]);

struct CZ3DColor {
  float mRGBA[4] = {0, 0, 0, 0};
  std::string mName;
};

// Named colours; appending never moves the colours already in the list.
class CZ3DColorList {
 public:
  CZ3DColor* Append(const std::string& name, const float rgba[4]);
  CZ3DColor* Find(const std::string& name);
  size_t Size() const { return mColors.size(); }

 private:
  std::deque<CZ3DColor> mColors;
};

}  // namespace z3d
