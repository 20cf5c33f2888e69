/*
 * Reads and writes the program's settings as text lines, a key followed by its values, and keeps
 * the option bits those settings switch. The centre is a table with one row per key: loading finds
 * the row through the key text and hands it the record's fields, while saving runs through the
 * rows in their line order and collects the text before opening the file. Keys of the same kind
 * share handlers that reach their target through the option number or member pointer in the row.
 * Some values live outside the object, in gContext, gLabelFontSize and the level of gDebug, so
 * loading also changes global state.
 */
#include "globe/TerraxParameter.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/CNumbers.h"
#include "base/Database.h"
#include "base/Debug.h"
#include "base/FileIO.h"
#include "base/Parser.h"
#include "globe/GlobalContext.h"
#include "graphics/TextString.h"

// The position of a text is its CParamKey number, so a new key needs its text at the same place
// here as in that enumeration and in kRows. The check at compile time looks at kRows alone and
// does not notice texts in a wrong order. The null at the end stops the loop in LoadParams that
// builds the lookup.
const char* const gParamKeys[PARAM_COUNT + 1] = {
    "GLOBAL_ROT_X",      "GLOBAL_ROT_Y",     "GLOBAL_TRANS_X",    "GLOBAL_TRANS_Y",   "LANDSCAPE",
    "ONLINE_SWITCH",     "GRADNETZ",         "ROADS_MO",          "ROADS_PR",         "ROADS_IR",
    "RAILS",             "CONTOUR_COAST",    "CONTOUR_LAND",      "CONTOUR_SEA",      "POLITICAL_BORDERS",
    "RIVERS_0",          "RIVERS_1",         "ABSTAND_KM",        "ONLINE_SLOT",      "TEXT_TOWNS",
    "TEXT_COUNTRY",      "ROADS_MR",         "ROADS_OR",          "EDITLIST",         "DEBUG",
    "TEXTHREAD",         "LINKCLICK",        "ROLLOVER",          "ELEMINATION",      "NAMELIST",
    "DELNAME",           "FONTSIZE",         "LAYOUT",            "GRADNETZSCHRIFT",  "PROVINZ_BORDERS",
    "URBANSPRAWLS",      "TOWNS>3MIO",       "TOWNS>1MIO",        "TOWNS>500K",       "TOWNS>100K",
    "TOWNS>020K",        "TOWNS>000K",       "TOWNS>005K",        "JOYSTICK",         "LEG_HKONTOUR",
    "LEG_MEERBODEN",     "LEG_STAATSNAMEN",  "LEG_PROVINZNAMEN",  "LEG_KUESTENLINIE", "LEG_LANDSCHAFT",
    "LEG_GEWAESSER",     "LEG_BERGE",        "PROFILE",           "LINK_SUCHMASCHINE", "LINK_LEXIKON",
    "LINK_WETTER",       "LINK_STADTPLAN",   "LINK_AIRPORTS",     "LANDFIRSTFLAGS",   "AIRPORTS",
    "SIG_ONLY",          "CHANNELS",         "CHANNELNAMES",      "FOG",              "FOG_DENSITY",
    "GAMMA",             "CONTRAST",         "MEERNAMEN",         "3DOBJECTS",        "SYMBOLS",
    "MATSYMBOLS",        "CAPITALS1",        "CAPITALS2",         "FLUGDIALOG",       "VERSION",
    "ASKVERSION_OFF",    "PLAYMUSIC",        "LINK_ONLINE",       "LUPE",             "BODEN_IMAUS",
    "USERFILEPATH",      "SERVER_SCRIPT1",   "MESSEN_LOXO",       "MESSEN_ORTHO",     "MESSEN_GKREIS",
    "MESS_EINHEIT",      "TRANSPSLIDERPOS",  "PROFILESCALE",      "SAVEATLASCODE",    nullptr,
};

// The options are packed 32 to a word: option 37 is bit 5 of word 1. A number out of range reads
// as off, which also covers the -1 of a table row that has no option.
bool STerraxAnsicht::IsOption(int32_t option) const {
  if (option < 0 || option >= kOptionCount) return false;
  return (mTerraxFlags[option / 32] >> (option % 32)) & 1u;
}

void STerraxAnsicht::SetOption(int32_t option, bool on) {
  // Checked before the division and the shift, since a negative number would give an index and a
  // shift count outside the word array. Such a call changes nothing.
  if (option < 0 || option >= kOptionCount) return;
  uint32_t& word = mTerraxFlags[option / 32];
  const uint32_t bit = 1u << (option % 32);
  word = on ? (word | bit) : (word & ~bit);
}

// Keeps the value and its two option bits in step, so mLupe should be changed through here. The
// bits come from the value less 36: 38 gives 2, which clears OPTION_LUPE_1 and sets OPTION_LUPE_2,
// and 39 gives 3, which sets both.
void CTerraxParameter::SetLupe(int32_t value) {
  mLupe = value;
  // Widened to 64 bits first, because subtracting 36 from a value near the lower end of int32_t
  // would overflow.
  const int64_t n = static_cast<int64_t>(value) - 36;
  SetOption(OPTION_LUPE_1, (n & 1) != 0);
  SetOption(OPTION_LUPE_2, (n & 2) != 0);
}

// An empty text still leaves the member holding a value, which differs from a member that was
// never set.
void CTerraxParameter::SetLinkText(std::optional<std::string>& member, const std::string& text) { member = text; }

namespace {

// The values of one record. A quoted text that holds double quotes is written as its pieces between
// them, each quoted, with nothing between ("a""b" for a"b); such pieces are joined here again. The
// key (field 0) is never joined.
using Fields = std::vector<std::string>;

// Rebuilds the values as they were before Quoted doubled their quotes. The record PLAYMUSIC 1
// "a""b" arrives as four fields and leaves as three: PLAYMUSIC, 1 and a"b. Handlers therefore
// count the joined values, not the raw fields of the record.
Fields RecordFields(const CDatabaseRecord& r) {
  Fields f;
  bool previousQuoted = false;
  for (int32_t i = 0; i < r.mCount; ++i) {
    const bool quoted = (r.mFlags[i] & 2) != 0;
    const bool glued = (r.mFlags[i] & 4) != 0;
    // Joining needs both neighbours quoted and nothing between them, so two quoted values
    // separated by a blank stay two values. Starting at field 2 means the first possible join is
    // onto field 1.
    if (i >= 2 && quoted && glued && previousQuoted) {
      f.back() += '"';
      f.back() += r.mFields[i];
    } else {
      f.push_back(r.mFields[i]);
    }
    // Also updated after a join, so a text with several quotes, cut into three or more pieces, is
    // put together step by step into one value.
    previousQuoted = quoted;
  }
  return f;
}

// Field i of the record, an empty text when the record has no such field.
const std::string& Field(const Fields& f, size_t i) {
  // Static because the function returns a reference, which must stay valid after the call when the
  // field is missing.
  static const std::string empty;
  return i < f.size() ? f[i] : empty;
}

// Uses f[0] without a check, so the record needs at least its key; LoadParams skips records
// without fields before any handler runs.
void LogRefused(const Fields& f, size_t i) {
  gDebug << "***** CTerraxParameter::LoadParams: " << f[0].c_str() << " value not usable, kept as it was: "
         << Field(f, i).c_str() << DEBUG_ENDL;
}

// Numbers of field i, read as the tokenizer's table reader reads them ("%d", "%lf"; an empty or
// missing field is 0). A value the parameter cannot hold gives false and one trace line.
bool ReadInt(const Fields& f, size_t i, int32_t* out) {
  // On refusal the handlers leave their target alone, so a bad value in the file keeps the setting
  // that was there before.
  if (cnum::ToIntInRange(Field(f, i).c_str(), out)) return true;
  LogRefused(f, i);
  return false;
}

bool ReadDouble(const Fields& f, size_t i, double* out) {
  const double v = cnum::ToDouble(Field(f, i).c_str());
  // Infinity and NaN are refused here, before they can reach a position or a rotation.
  if (!std::isfinite(v)) {
    LogRefused(f, i);
    return false;
  }
  *out = v;
  return true;
}

bool ReadFloat(const Fields& f, size_t i, float* out) {
  const double v = cnum::ToDouble(Field(f, i).c_str());
  // The range is tested on the double, before the cast, because converting a double beyond the
  // range of float is undefined. 1e39 is a finite double but lies above FLT_MAX, so it is refused.
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
    LogRefused(f, i);
    return false;
  }
  *out = static_cast<float>(v);
  return true;
}

// The limit counts bytes of the string, not displayed characters.
std::string CutText(const std::string& text, size_t limit) { return text.size() > limit ? text.substr(0, limit) : text; }

// The longest line the tokenizer reads as one line.
constexpr size_t kMaxLine = CParser::kLineSize - 1;

// A text in double quotes as the loader joins it again (see RecordFields). The text is cut, with a
// trace line, where the whole line would no longer fit in one line of the tokenizer.
std::string Quoted(const std::string& text, size_t lineSoFar) {
  // The argument lineSoFar is the number of characters already on the line, key and blank
  // included. The result has quotes at both ends even for an empty text, so the value still takes
  // its place on the line.
  std::string out = "\"";
  // Two characters are set aside for the enclosing quotes. The comparison comes first because the
  // sizes are unsigned: with a line already full the subtraction would wrap to a huge number
  // instead of giving 0.
  size_t room = lineSoFar + 2 < kMaxLine ? kMaxLine - lineSoFar - 2 : 0;
  size_t used = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A quote inside the text takes two characters in the file, so a"b costs 4 of the room and is
    // written as "a""b". Counting the pair as one step means a cut never falls between its two
    // halves.
    const size_t cost = text[i] == '"' ? 2 : 1;
    if (used + cost > room) {
      gDebug << "***** CTerraxParameter::SaveParamsDb: text cut to fit its line" << DEBUG_ENDL;
      break;
    }
    used += cost;
    out += text[i] == '"' ? "\"\"" : std::string(1, text[i]);
  }
  out += '"';
  return out;
}

// Six decimals are all that survive a save, so 0.1234567 comes back as 0.123457.
std::string Decimals(double v) { return cnum::FormatFixed(v, 6); }  // "%f" and "%lf"

// One row of the key table: how a record of the key is loaded and how its line is written.
struct SParamRow;
using LoadFn = void (*)(CTerraxParameter&, const SParamRow&, const Fields&);
// The value part of the key's line (what follows the key and its blank); false: no line.
using SaveFn = bool (*)(const CTerraxParameter&, const SParamRow&, const std::string& key, std::string& value);

// The members from mOption on are parameters for the handlers, and a row fills the one its handler
// reads. The handlers do not test the member pointers, so a row that names LoadDouble without
// mDouble would dereference null; the helpers below set handler and member together.
struct SParamRow {
  CParamKey mKey;
  LoadFn mLoad;
  SaveFn mSave;    // null: never written
  // Separate from the row's place in the table, which follows the key numbers; this number alone
  // decides the order of lines in the file.
  int32_t mLine;   // place of the line in a written file, from 1; 0 when never written
  int32_t mOption = -1;
  double CTerraxParameter::*mDouble = nullptr;
  float CTerraxParameter::*mFloat = nullptr;
  int32_t CTerraxParameter::*mInt = nullptr;
  std::optional<std::string> CTerraxParameter::*mText = nullptr;
};

// ---- handlers shared by many keys

void LoadNothing(CTerraxParameter&, const SParamRow&, const Fields&) {}

// A flag is set by the value 1 exactly and cleared by every other value.
void LoadFlag(CTerraxParameter& p, const SParamRow& row, const Fields& f) {
  int32_t v = 0;
  // A value such as 2 clears the option, while one that ReadInt refuses leaves it as it was.
  if (ReadInt(f, 1, &v)) p.SetOption(row.mOption, v == 1);
}
bool SaveFlag(const CTerraxParameter& p, const SParamRow& row, const std::string&, std::string& value) {
  value = p.IsOption(row.mOption) ? "1" : "0";
  return true;
}
// For a cleared option no line appears. Loading such a file does not clear the option either,
// since a missing key leaves its setting untouched.
bool SaveFlagWhenSet(const CTerraxParameter& p, const SParamRow& row, const std::string&, std::string& value) {
  value = "1";
  return p.IsOption(row.mOption);
}

void LoadDouble(CTerraxParameter& p, const SParamRow& row, const Fields& f) {
  double v = 0.0;
  if (ReadDouble(f, 1, &v)) p.*row.mDouble = v;
}
bool SaveDouble(const CTerraxParameter& p, const SParamRow& row, const std::string&, std::string& value) {
  value = Decimals(p.*row.mDouble);
  return true;
}

void LoadFloat(CTerraxParameter& p, const SParamRow& row, const Fields& f) {
  float v = 0.0f;
  // The row carries a pointer to member, so the same function serves every float key;
  // p.*row.mFloat picks the member in this object.
  if (ReadFloat(f, 1, &v)) p.*row.mFloat = v;
}
bool SaveFloat(const CTerraxParameter& p, const SParamRow& row, const std::string&, std::string& value) {
  value = Decimals(p.*row.mFloat);
  return true;
}

void LoadInt(CTerraxParameter& p, const SParamRow& row, const Fields& f) {
  int32_t v = 0;
  if (ReadInt(f, 1, &v)) p.*row.mInt = v;
}
bool SaveInt(const CTerraxParameter& p, const SParamRow& row, const std::string&, std::string& value) {
  value = std::to_string(p.*row.mInt);
  return true;
}

// A text key that is read but never written: a new copy of the value.
void LoadText(CTerraxParameter& p, const SParamRow& row, const Fields& f) {
  // A record without a value stores an empty text, not an unset member.
  CTerraxParameter::SetLinkText(p.*row.mText, Field(f, 1));
}

// ---- keys of their own

void LoadDebug(CTerraxParameter&, const SParamRow&, const Fields& f) {
  int32_t v = 0;
  if (!ReadInt(f, 1, &v)) return;
  // Any value other than 0 counts as on here, unlike the option flags, where it must be 1.
  if (v != 0) {
    gDebug << DEBUG_LEVEL_UP;
    gDebug << "***** DEBUGMODE ON" << DEBUG_ENDL;
  } else {
    gDebug << "***** DEBUGMODE OFF" << DEBUG_ENDL;
  }
}
bool SaveDebug(const CTerraxParameter&, const SParamRow&, const std::string&, std::string& value) {
  // Takes the level at the moment of saving, so a level changed during the run is what goes into
  // the file.
  value = gDebug.Level() != 0 ? "1" : "0";
  return true;
}

void LoadZoomDistance(CTerraxParameter&, const SParamRow&, const Fields& f) {
  float v = 0.0f;
  // The distance belongs to gContext and not to p, so loading a file into any parameter object
  // changes it for the whole program.
  if (ReadFloat(f, 1, &v)) gContext.gZoomDistanceKm = v;
}
bool SaveZoomDistance(const CTerraxParameter&, const SParamRow&, const std::string&, std::string& value) {
  value = Decimals(gContext.gZoomDistanceKm);
  return true;
}

void LoadEditList(CTerraxParameter& p, const SParamRow&, const Fields& f) {
  p.mEditList = CutText(Field(f, 1), CTerraxParameter::kListTextLimit);
  gDebug << "EditList=" << p.mEditList.c_str() << DEBUG_ENDL;
}
bool SaveEditList(const CTerraxParameter& p, const SParamRow&, const std::string& key, std::string& value) {
  // The key and the blank after it already use part of the line: for EDITLIST that is 8 + 1 = 9
  // characters.
  value = Quoted(p.mEditList, key.size() + 1);
  return true;
}

void LoadNameList(CTerraxParameter& p, const SParamRow&, const Fields& f) {
  p.mNameList.mText = CutText(Field(f, 1), CTerraxParameter::kListTextLimit);
}
bool SaveNameList(const CTerraxParameter& p, const SParamRow&, const std::string& key, std::string& value) {
  value = Quoted(p.mNameList.mText, key.size() + 1);
  // An empty list gives no line, so a later load keeps whatever list the object already holds.
  return !p.mNameList.mText.empty();
}

void LoadDelName(CTerraxParameter& p, const SParamRow&, const Fields& f) {
  int32_t v = 0;
  if (ReadInt(f, 1, &v)) p.mNameList.mDelete = v == 1;
}
bool SaveDelName(const CTerraxParameter& p, const SParamRow&, const std::string&, std::string& value) {
  value = p.mNameList.mDelete ? "1" : "0";
  return true;
}

void LoadFontSize(CTerraxParameter& p, const SParamRow&, const Fields& f) {
  float v = 0.0f;
  if (!ReadFloat(f, 1, &v)) return;
  p.mFontSize = v;
  // Two copies of the size must agree. A refused value returns above and changes neither.
  gLabelFontSize = v;  // the map labels' size factor, read by the labels themselves
}

void LoadVersion(CTerraxParameter& p, const SParamRow&, const Fields& f) {
  float v = 0.0f;
  if (ReadFloat(f, 1, &v)) p.mVersion = v;
  // Stored independently of the number: the text is taken even when the first value was refused,
  // and is empty when the record has no second value.
  p.mVersionText = Field(f, 2);
}

void LoadPlayMusic(CTerraxParameter& p, const SParamRow&, const Fields& f) {
  int32_t v = 0;
  if (ReadInt(f, 1, &v)) p.SetOption(OPTION_PLAYMUSIC, v == 1);
  // A lone "-" means no file is given and keeps the present one. A missing second value is not the
  // same: it sets an empty name.
  if (Field(f, 2) != "-") p.mMusicFile = Field(f, 2);
}
bool SavePlayMusic(const CTerraxParameter& p, const SParamRow&, const std::string& key, std::string& value) {
  value = p.IsOption(OPTION_PLAYMUSIC) ? "1 " : "0 ";
  // The flag and its blank are already in value, so they count towards the line: 9 + 1 + 2 = 12
  // characters stand before the opening quote. A member without a file is written as "?".
  value += Quoted(p.mMusicFile ? *p.mMusicFile : std::string("?"), key.size() + 1 + value.size());
  return true;
}

void LoadOnlineLink(CTerraxParameter& p, const SParamRow&, const Fields& f) {
  // As with the music file, "-" stands for no value and leaves the link unchanged.
  if (Field(f, 1) == "-") return;
  p.mOnlineLink = Field(f, 1);
  gDebug << "+++++ mOnlineLink=" << p.mOnlineLink->c_str() << DEBUG_ENDL;
}

void LoadLupe(CTerraxParameter& p, const SParamRow& row, const Fields& f) {
  int32_t v = 0;
  if (!ReadInt(f, 1, &v)) return;
  // Tested before the addition, since signed overflow is undefined. INT32_MAX - 36 is the largest
  // value that passes.
  if (v > INT32_MAX - 36) {  // the stored value + 36 would not fit
    LogRefused(f, 1);
    return;
  }
  // The file holds the value less 36 and SaveLupe subtracts it again, so a 3 in the file becomes
  // 39 in memory and is written back as 3. Going through SetLupe also sets the two option bits.
  p.SetLupe(v + 36);
}
bool SaveLupe(const CTerraxParameter& p, const SParamRow&, const std::string&, std::string& value) {
  value = std::to_string(static_cast<int64_t>(p.mLupe) - 36);
  return true;
}

void LoadUserFilePath(CTerraxParameter&, const SParamRow&, const Fields& f) { gContext.mUserFilePath = Field(f, 1); }
bool SaveUserFilePath(const CTerraxParameter&, const SParamRow&, const std::string& key, std::string& value) {
  // Without a path there is no line, so an unset path is not turned into an empty one by saving
  // and loading.
  if (!gContext.mUserFilePath) return false;
  value = Quoted(*gContext.mUserFilePath, key.size() + 1);
  return true;
}

void LoadSliderPos(CTerraxParameter& p, const SParamRow&, const Fields& f) {
  // The two positions are read on their own, so a refused first value does not stop the second. A
  // missing second value reads as 0 and is stored.
  for (size_t i = 0; i < 2; ++i) {
    int32_t v = 0;
    if (ReadInt(f, i + 1, &v)) p.mTranspSliderPos[i] = v;
  }
}
bool SaveSliderPos(const CTerraxParameter& p, const SParamRow&, const std::string&, std::string& value) {
  value = std::to_string(p.mTranspSliderPos[0]) + " " + std::to_string(p.mTranspSliderPos[1]);
  return true;
}

void LoadProfileScale(CTerraxParameter&, const SParamRow&, const Fields& f) {
  int32_t v = 0;
  // Read as a whole number although the target is a float. The row has no save function, so the
  // scale is taken from a file but not written to one.
  if (ReadInt(f, 1, &v)) gContext.gProfileScale = static_cast<float>(v);
}

// ---- the table, in key order

constexpr SParamRow Flag(CParamKey key, int32_t option, int32_t line) {
  // The line number must be one that no other row uses; TableIsConsistent stops the build
  // otherwise.
  SParamRow r{key, LoadFlag, SaveFlag, line};
  r.mOption = option;
  return r;
}
constexpr SParamRow Double(CParamKey key, double CTerraxParameter::*member, int32_t line) {
  SParamRow r{key, LoadDouble, SaveDouble, line};
  r.mDouble = member;
  return r;
}
constexpr SParamRow Float(CParamKey key, float CTerraxParameter::*member, int32_t line) {
  SParamRow r{key, LoadFloat, SaveFloat, line};
  r.mFloat = member;
  return r;
}
constexpr SParamRow Int(CParamKey key, int32_t CTerraxParameter::*member, int32_t line) {
  SParamRow r{key, LoadInt, SaveInt, line};
  r.mInt = member;
  return r;
}
constexpr SParamRow Text(CParamKey key, std::optional<std::string> CTerraxParameter::*member) {
  SParamRow r{key, LoadText, nullptr, 0};
  r.mText = member;
  return r;
}
// Keeps the key's place in the table, which is indexed by key number. Removing the row would shift
// all rows behind it.
constexpr SParamRow Ignored(CParamKey key) { return SParamRow{key, LoadNothing, nullptr, 0}; }

constexpr SParamRow kRows[PARAM_COUNT] = {
    Double(PARAM_GLOBAL_ROT_X, &CTerraxParameter::mRotX, 2),
    Double(PARAM_GLOBAL_ROT_Y, &CTerraxParameter::mRotY, 3),
    Double(PARAM_GLOBAL_TRANS_X, &CTerraxParameter::mTransX, 4),
    Double(PARAM_GLOBAL_TRANS_Y, &CTerraxParameter::mTransY, 5),
    Int(PARAM_LANDSCAPE, &CTerraxParameter::mMapType, 6),
    Flag(PARAM_ONLINE_SWITCH, OPTION_ONLINE_SWITCH, 7),
    Flag(PARAM_GRADNETZ, OPTION_GRADNETZ, 8),
    Flag(PARAM_ROADS_MO, OPTION_ROADS_MO, 9),
    Flag(PARAM_ROADS_PR, OPTION_ROADS_PR, 10),
    Flag(PARAM_ROADS_IR, OPTION_ROADS_IR, 11),
    Flag(PARAM_RAILS, OPTION_RAILS, 14),
    Flag(PARAM_CONTOUR_COAST, OPTION_CONTOUR_COAST, 15),
    Flag(PARAM_CONTOUR_LAND, OPTION_CONTOUR_LAND, 16),
    Flag(PARAM_CONTOUR_SEA, OPTION_CONTOUR_SEA, 17),
    Flag(PARAM_POLITICAL_BORDERS, OPTION_POLITICAL_BORDERS, 18),
    Flag(PARAM_RIVERS_0, OPTION_RIVERS_0, 19),
    Flag(PARAM_RIVERS_1, OPTION_RIVERS_1, 20),
    {PARAM_ABSTAND_KM, LoadZoomDistance, SaveZoomDistance, 21},
    Int(PARAM_ONLINE_SLOT, &CTerraxParameter::mOnlineSlot, 22),
    Flag(PARAM_TEXT_TOWNS, OPTION_TEXT_TOWNS, 23),
    Flag(PARAM_TEXT_COUNTRY, OPTION_TEXT_COUNTRY, 24),
    Flag(PARAM_ROADS_MR, OPTION_ROADS_MR, 12),
    Flag(PARAM_ROADS_OR, OPTION_ROADS_OR, 13),
    {PARAM_EDITLIST, LoadEditList, SaveEditList, 25},
    {PARAM_DEBUG, LoadDebug, SaveDebug, 1},
    Flag(PARAM_TEXTHREAD, OPTION_TEXTHREAD, 26),
    Flag(PARAM_LINKCLICK, OPTION_LINKCLICK, 27),
    Flag(PARAM_ROLLOVER, OPTION_ROLLOVER, 28),
    Flag(PARAM_ELEMINATION, OPTION_ELEMINATION, 29),
    {PARAM_NAMELIST, LoadNameList, SaveNameList, 30},
    {PARAM_DELNAME, LoadDelName, SaveDelName, 31},
    [] {
      // Built by hand because loading must also set gLabelFontSize, while saving needs no more
      // than the shared float handler and its member.
      SParamRow r{PARAM_FONTSIZE, LoadFontSize, SaveFloat, 32};
      r.mFloat = &CTerraxParameter::mFontSize;
      return r;
    }(),
    Flag(PARAM_LAYOUT, OPTION_LAYOUT, 33),
    Ignored(PARAM_GRADNETZSCHRIFT),
    Flag(PARAM_PROVINZ_BORDERS, OPTION_PROVINZ_BORDERS, 34),
    Flag(PARAM_URBANSPRAWLS, OPTION_URBANSPRAWLS, 35),
    Flag(PARAM_TOWNS_3MIO, OPTION_TOWNS_3MIO, 36),
    Flag(PARAM_TOWNS_1MIO, OPTION_TOWNS_1MIO, 37),
    Flag(PARAM_TOWNS_500K, OPTION_TOWNS_500K, 38),
    Flag(PARAM_TOWNS_100K, OPTION_TOWNS_100K, 39),
    Flag(PARAM_TOWNS_020K, OPTION_TOWNS_020K, 40),
    Flag(PARAM_TOWNS_000K, OPTION_TOWNS_000K, 41),
    Ignored(PARAM_TOWNS_005K),
    Flag(PARAM_JOYSTICK, OPTION_JOYSTICK, 42),
    Flag(PARAM_LEG_HKONTOUR, OPTION_LEG_HKONTOUR, 43),
    Flag(PARAM_LEG_MEERBODEN, OPTION_LEG_MEERBODEN, 44),
    Flag(PARAM_LEG_STAATSNAMEN, OPTION_LEG_STAATSNAMEN, 45),
    Flag(PARAM_LEG_PROVINZNAMEN, OPTION_LEG_PROVINZNAMEN, 46),
    Flag(PARAM_LEG_KUESTENLINIE, OPTION_LEG_KUESTENLINIE, 47),
    Flag(PARAM_LEG_LANDSCHAFT, OPTION_LEG_LANDSCHAFT, 48),
    Flag(PARAM_LEG_GEWAESSER, OPTION_LEG_GEWAESSER, 49),
    Flag(PARAM_LEG_BERGE, OPTION_LEG_BERGE, 50),
    Flag(PARAM_PROFILE, OPTION_PROFILE, 51),
    Text(PARAM_LINK_SUCHMASCHINE, &CTerraxParameter::mLinkSuchmaschine),
    Text(PARAM_LINK_LEXIKON, &CTerraxParameter::mLinkLexikon),
    Text(PARAM_LINK_WETTER, &CTerraxParameter::mLinkWetter),
    Text(PARAM_LINK_STADTPLAN, &CTerraxParameter::mLinkStadtplan),
    Text(PARAM_LINK_AIRPORTS, &CTerraxParameter::mLinkAirports),
    Int(PARAM_LANDFIRSTFLAGS, &CTerraxParameter::mLandFirstFlags, 52),
    Flag(PARAM_AIRPORTS, OPTION_AIRPORTS, 53),
    Flag(PARAM_SIG_ONLY, OPTION_SIG_ONLY, 54),
    Flag(PARAM_CHANNELS, OPTION_CHANNELS, 55),
    Flag(PARAM_CHANNELNAMES, OPTION_CHANNELNAMES, 56),
    Flag(PARAM_FOG, OPTION_FOG, 57),
    Float(PARAM_FOG_DENSITY, &CTerraxParameter::mFogDensity, 58),
    Float(PARAM_GAMMA, &CTerraxParameter::mGamma, 59),
    Float(PARAM_CONTRAST, &CTerraxParameter::mContrast, 60),
    Flag(PARAM_MEERNAMEN, OPTION_MEERNAMEN, 61),
    Flag(PARAM_3DOBJECTS, OPTION_3DOBJECTS, 62),
    Flag(PARAM_SYMBOLS, OPTION_SYMBOLS, 63),
    Flag(PARAM_MATSYMBOLS, OPTION_MATSYMBOLS, 64),
    Flag(PARAM_CAPITALS1, OPTION_CAPITALS1, 65),
    Flag(PARAM_CAPITALS2, OPTION_CAPITALS2, 66),
    Flag(PARAM_FLUGDIALOG, OPTION_FLUGDIALOG, 67),
    {PARAM_VERSION, LoadVersion, nullptr, 0},
    [] {
      // An ordinary flag when loading; only the save function is exchanged, so that the line
      // appears just when the option is set.
      SParamRow r = Flag(PARAM_ASKVERSION_OFF, OPTION_ASKVERSION_OFF, 68);
      r.mSave = SaveFlagWhenSet;
      return r;
    }(),
    {PARAM_PLAYMUSIC, LoadPlayMusic, SavePlayMusic, 69},
    {PARAM_LINK_ONLINE, LoadOnlineLink, nullptr, 0},
    {PARAM_LUPE, LoadLupe, SaveLupe, 70},
    Flag(PARAM_BODEN_IMAUS, OPTION_BODEN_IMAUS, 71),
    {PARAM_USERFILEPATH, LoadUserFilePath, SaveUserFilePath, 72},
    Ignored(PARAM_SERVER_SCRIPT1),
    Flag(PARAM_MESSEN_LOXO, OPTION_MESSEN_LOXO, 73),
    Flag(PARAM_MESSEN_ORTHO, OPTION_MESSEN_ORTHO, 74),
    Flag(PARAM_MESSEN_GKREIS, OPTION_MESSEN_GKREIS, 75),
    Int(PARAM_MESS_EINHEIT, &CTerraxParameter::mMessEinheit, 76),
    {PARAM_TRANSPSLIDERPOS, LoadSliderPos, SaveSliderPos, 77},
    {PARAM_PROFILESCALE, LoadProfileScale, nullptr, 0},
    Int(PARAM_SAVEATLASCODE, &CTerraxParameter::mSaveAtlasCode, 78),
};

// A new written key raises this by one and takes a free line. Inserting it in the middle means
// renumbering the rows behind it.
constexpr int32_t kWrittenLines = 78;

// Every row stands at its key's place, and the written rows fill the lines 1 to 78, each once.
constexpr bool TableIsConsistent() {
  bool lineTaken[kWrittenLines + 1] = {};
  for (int32_t i = 0; i < PARAM_COUNT; ++i) {
    const SParamRow& r = kRows[i];
    // LoadParams uses the key number directly as the index of the row and calls mLoad without a
    // test, so both conditions must hold.
    if (r.mKey != i || !r.mLoad) return false;
    if ((r.mSave != nullptr) != (r.mLine != 0)) return false;
    if (r.mLine < 0 || r.mLine > kWrittenLines) return false;
    if (r.mLine != 0) {
      // Two rows on one line would overwrite each other in SaveParamsDb, and one key would
      // silently vanish from the file.
      if (lineTaken[r.mLine]) return false;
      lineTaken[r.mLine] = true;
    }
  }
  // A gap would leave a null entry in the array that SaveParamsDb dereferences.
  for (int32_t line = 1; line <= kWrittenLines; ++line)
    if (!lineTaken[line]) return false;
  return true;
}
// Evaluated by the compiler, so a misplaced row or a wrong line number breaks the build and the
// code below can do without checks at run time.
static_assert(TableIsConsistent(), "the key table's rows and written lines");

// The lookup of one LoadParams call: every key text with its number, ordered by text.
struct SStringUnit {
  int32_t mIndex;
  std::string mText;
  // Compares the text alone, so a search can use any number in mIndex; LoadParams passes 0.
  bool operator<(const SStringUnit& o) const { return mText < o.mText; }
};
using SStringSet = std::set<SStringUnit>;

}  // namespace

bool CTerraxParameter::LoadParams(const char* name) {
  SStringSet lookup;
  for (int32_t i = 0; gParamKeys[i]; ++i) lookup.insert(SStringUnit{i, gParamKeys[i]});

  // Without escapes: a backslash is a plain character of a text (folders, file names).
  CDatabase db;
  // With no records read, the call returns before any handler runs and all settings keep their
  // values.
  if (db.ReadDynamic(name, false) == 0) return false;
  // Records are applied in the order the database returns them, so when a key occurs twice the
  // later usable value wins. Settings whose key is absent stay as they were.
  for (CDatabaseRecord* r = db.GetFirst(); r; r = db.GetNext()) {
    const Fields fields = RecordFields(*r);
    if (fields.empty()) continue;
    auto it = lookup.find(SStringUnit{0, fields[0]});
    // An unknown key is passed over without an error, so a file with additional keys can still be
    // loaded. The match is exact, including upper and lower case.
    if (it == lookup.end()) continue;
    const SParamRow& row = kRows[it->mIndex];
    row.mLoad(*this, row, fields);
  }
  return true;
}

bool CTerraxParameter::SaveParamsDb(const char* name) const {
  gDebug << "CTerraxParameter::SaveParamsDb" << DEBUG_ENDL;
  // Sorts the rows by line number. Place 0 stays null because the lines count from 1.
  const SParamRow* byLine[kWrittenLines + 1] = {};
  for (const SParamRow& row : kRows)
    if (row.mLine) byLine[row.mLine] = &row;

  std::string text;
  for (int32_t line = 1; line <= kWrittenLines; ++line) {
    const SParamRow& row = *byLine[line];
    const std::string key = gParamKeys[row.mKey];
    std::string value;
    // A handler may have filled value and still return false; the text is then dropped and the
    // next line follows without a gap.
    if (!row.mSave(*this, row, key, value)) continue;
    text += key;
    text += ' ';
    text += value;
    text += "\r\n";
  }

  CFileIO file;
  // The whole text is ready by now, so the handlers have finished before the file is touched.
  if (!file.OpenWrite(name)) return false;
  const bool written = file.Write(text.data(), text.size());
  // Closed before the result is looked at, so the file is also closed when writing failed.
  file.Close();
  if (!written) {
    gDebug << "***** CTerraxParameter::SaveParamsDb: writing failed: " << name << DEBUG_ENDL;
    return false;
  }
  gDebug << "CTerraxParameter::SaveParamsDb OK" << DEBUG_ENDL;
  return true;
}
