// The persistent parameters of the globe program and their settings file "settings.txt".
//
// The file is a table file of the tokenizer: one record per line, the key as field 0 and its value
// or values after it. SaveParamsDb writes exactly the form that LoadParams reads back.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "base/List.h"

// The one-bit options: bit n of the option array mTerraxFlags, which is also the pressed state of
// the interface button of identifier n (EButtonId). Option n is bit n mod 32 of word n / 32. The
// options below are named by the settings key that sets them; options 96 to 255 have no key.
enum EParamOption : int32_t {
  OPTION_GRADNETZ = 0,
  OPTION_CONTOUR_COAST = 1,
  OPTION_CONTOUR_LAND = 2,
  OPTION_CONTOUR_SEA = 3,
  OPTION_RIVERS_0 = 4,
  OPTION_RIVERS_1 = 5,
  OPTION_ONLINE_SWITCH = 7,
  OPTION_POLITICAL_BORDERS = 9,
  OPTION_TEXT_TOWNS = 10,
  OPTION_TEXT_COUNTRY = 11,
  OPTION_JOYSTICK = 12,
  OPTION_TEXTHREAD = 13,
  OPTION_LINKCLICK = 14,
  OPTION_ROLLOVER = 15,
  OPTION_ELEMINATION = 16,
  OPTION_LAYOUT = 17,
  OPTION_PROVINZ_BORDERS = 18,
  OPTION_URBANSPRAWLS = 19,
  OPTION_PROFILE = 20,  // the relief
  OPTION_SIG_ONLY = 21,
  OPTION_ROADS_MO = 22,
  OPTION_ROADS_PR = 23,
  OPTION_ROADS_IR = 24,
  OPTION_ROADS_MR = 25,
  OPTION_ROADS_OR = 26,
  OPTION_RAILS = 27,
  OPTION_TOWNS_3MIO = 28,
  OPTION_TOWNS_1MIO = 29,
  OPTION_TOWNS_500K = 30,
  OPTION_TOWNS_100K = 31,
  OPTION_TOWNS_020K = 32,
  OPTION_TOWNS_000K = 33,
  OPTION_AIRPORTS = 34,
  OPTION_LEG_HKONTOUR = 43,
  OPTION_LEG_MEERBODEN = 44,
  OPTION_LEG_STAATSNAMEN = 45,
  OPTION_LEG_PROVINZNAMEN = 46,
  OPTION_LEG_KUESTENLINIE = 47,
  OPTION_LEG_LANDSCHAFT = 48,
  OPTION_LEG_GEWAESSER = 49,
  OPTION_LEG_BERGE = 50,
  OPTION_CHANNELNAMES = 51,
  OPTION_CHANNELS = 52,
  OPTION_MEERNAMEN = 53,
  OPTION_FOG = 56,
  OPTION_3DOBJECTS = 58,
  OPTION_SYMBOLS = 59,
  OPTION_MATSYMBOLS = 60,
  OPTION_CAPITALS1 = 61,
  OPTION_CAPITALS2 = 62,
  OPTION_FLUGDIALOG = 63,
  OPTION_ASKVERSION_OFF = 66,
  OPTION_PLAYMUSIC = 67,
  OPTION_LUPE_1 = 69,  // bit 0 of the LUPE value
  OPTION_LUPE_2 = 70,  // bit 1 of the LUPE value
  OPTION_MESSEN_LOXO = 71,
  OPTION_MESSEN_ORTHO = 72,
  OPTION_MESSEN_GKREIS = 73,
  OPTION_BODEN_IMAUS = 76,
};

// The keys of the settings file; a key's number is its place in gParamKeys.
enum CParamKey : int32_t {
  PARAM_GLOBAL_ROT_X = 0,
  PARAM_GLOBAL_ROT_Y,
  PARAM_GLOBAL_TRANS_X,
  PARAM_GLOBAL_TRANS_Y,
  PARAM_LANDSCAPE,
  PARAM_ONLINE_SWITCH,
  PARAM_GRADNETZ,
  PARAM_ROADS_MO,
  PARAM_ROADS_PR,
  PARAM_ROADS_IR,
  PARAM_RAILS,  // 10
  PARAM_CONTOUR_COAST,
  PARAM_CONTOUR_LAND,
  PARAM_CONTOUR_SEA,
  PARAM_POLITICAL_BORDERS,
  PARAM_RIVERS_0,
  PARAM_RIVERS_1,
  PARAM_ABSTAND_KM,
  PARAM_ONLINE_SLOT,
  PARAM_TEXT_TOWNS,
  PARAM_TEXT_COUNTRY,  // 20
  PARAM_ROADS_MR,
  PARAM_ROADS_OR,
  PARAM_EDITLIST,
  PARAM_DEBUG,
  PARAM_TEXTHREAD,
  PARAM_LINKCLICK,
  PARAM_ROLLOVER,
  PARAM_ELEMINATION,
  PARAM_NAMELIST,
  PARAM_DELNAME,  // 30
  PARAM_FONTSIZE,
  PARAM_LAYOUT,
  PARAM_GRADNETZSCHRIFT,
  PARAM_PROVINZ_BORDERS,
  PARAM_URBANSPRAWLS,
  PARAM_TOWNS_3MIO,
  PARAM_TOWNS_1MIO,
  PARAM_TOWNS_500K,
  PARAM_TOWNS_100K,
  PARAM_TOWNS_020K,  // 40
  PARAM_TOWNS_000K,
  PARAM_TOWNS_005K,
  PARAM_JOYSTICK,
  PARAM_LEG_HKONTOUR,
  PARAM_LEG_MEERBODEN,
  PARAM_LEG_STAATSNAMEN,
  PARAM_LEG_PROVINZNAMEN,
  PARAM_LEG_KUESTENLINIE,
  PARAM_LEG_LANDSCHAFT,
  PARAM_LEG_GEWAESSER,  // 50
  PARAM_LEG_BERGE,
  PARAM_PROFILE,
  PARAM_LINK_SUCHMASCHINE,
  PARAM_LINK_LEXIKON,
  PARAM_LINK_WETTER,
  PARAM_LINK_STADTPLAN,
  PARAM_LINK_AIRPORTS,
  PARAM_LANDFIRSTFLAGS,
  PARAM_AIRPORTS,
  PARAM_SIG_ONLY,  // 60
  PARAM_CHANNELS,
  PARAM_CHANNELNAMES,
  PARAM_FOG,
  PARAM_FOG_DENSITY,
  PARAM_GAMMA,
  PARAM_CONTRAST,
  PARAM_MEERNAMEN,
  PARAM_3DOBJECTS,
  PARAM_SYMBOLS,
  PARAM_MATSYMBOLS,  // 70
  PARAM_CAPITALS1,
  PARAM_CAPITALS2,
  PARAM_FLUGDIALOG,
  PARAM_VERSION,
  PARAM_ASKVERSION_OFF,
  PARAM_PLAYMUSIC,
  PARAM_LINK_ONLINE,
  PARAM_LUPE,
  PARAM_BODEN_IMAUS,
  PARAM_USERFILEPATH,  // 80
  PARAM_SERVER_SCRIPT1,
  PARAM_MESSEN_LOXO,
  PARAM_MESSEN_ORTHO,
  PARAM_MESSEN_GKREIS,
  PARAM_MESS_EINHEIT,
  PARAM_TRANSPSLIDERPOS,
  PARAM_PROFILESCALE,
  PARAM_SAVEATLASCODE,  // 88
  PARAM_COUNT
};

// The 89 key texts in key order, ended by a null entry.
extern const char* const gParamKeys[PARAM_COUNT + 1];

// The view of the globe and the option words: a plain record that view lists copy as a whole.
struct STerraxAnsicht {
  int32_t mSpareInt1 = 0;  // no settings key; kept for the view code
  double mTransX = 0.0;    // GLOBAL_TRANS_X
  double mTransY = 0.0;    // GLOBAL_TRANS_Y
  double mTransZ = 0.0;    // z translation of the view, from the zoom distance
  double mRotX = 0.0;      // GLOBAL_ROT_X: rotation of the globe about x in degrees
  double mRotY = 0.0;      // GLOBAL_ROT_Y: rotation of the globe about y in degrees
  double mRotZ = 0.0;      // heading of the view in degrees
  double mTilt = 0.0;      // tilt of the view in degrees
  double mSpareDouble = 12800.0;  // no settings key; kept for the view code
  float mGamma = 1.0f;     // GAMMA
  float mContrast = 1.0f;  // CONTRAST
  int32_t mMapType = 0;    // LANDSCAPE: base map, 0 physical, 1 satellite, 6 political
  int32_t mSpareInt2 = -1;  // no settings key; kept for the view code
  // The option bits: words 0 to 2 hold the options of the settings file (0 to 95), words 3 to 7
  // the further button states, which the settings file does not keep.
  static constexpr int32_t kOptionCount = 256;
  uint32_t mTerraxFlags[kOptionCount / 32] = {};

  // Options outside 0 to 255 read as off and are never set.
  bool IsOption(int32_t option) const;
  void SetOption(int32_t option, bool on);
};

// A name-list element owning one text. Nothing adds elements; destroying the list deletes any.
class CNameListElem : public CListElem<CNameListElem> {
 public:
  std::string mText;
};

class CNameList : public CList<CNameListElem> {
 public:
  std::string mText;     // NAMELIST, at most 255 characters
  bool mDelete = false;  // DELNAME
};

class CTerraxParameter : public STerraxAnsicht {
 public:
  static constexpr size_t kListTextLimit = 255;  // EDITLIST and NAMELIST are cut to this length

  CTerraxParameter() = default;

  // Reads the settings file and sets every parameter that it names (also the process-wide values
  // of gContext that some keys set). False when the file gives no record; nothing changes then.
  // A value that the key's field cannot hold (not finite, beyond its type's range) leaves that
  // parameter as it was, with one trace line.
  bool LoadParams(const char* name);
  // Writes every saved parameter, one CR LF line each in the file's fixed order. False when the
  // file cannot be created or written.
  bool SaveParamsDb(const char* name) const;

  // Reads the server settings file: gContext's server record is replaced by the file's, the
  // local-server flag raised for a local server, and the proxy record made for an own proxy (null for
  // any other proxy mode). A missing file changes nothing. Always 0.
  int LoadServerParams(const char* name);

  // mLupe := value; bits 0 and 1 of value - 36 become the options LUPE_1 and LUPE_2.
  void SetLupe(int32_t value);
  // The member := a copy of the text.
  static void SetLinkText(std::optional<std::string>& member, const std::string& text);

  std::string mEditList;    // EDITLIST: the label file of the place names, at most 255 characters
  int32_t mOnlineSlot = 1;  // ONLINE_SLOT: entry of the links option button, 0 to 3
  CNameList mNameList;      // NAMELIST, DELNAME
  bool mSpareFlag = false;  // no settings key
  float mFontSize = 0.0f;   // FONTSIZE
  float mFogDensity = 0.3f;  // FOG_DENSITY
  int32_t mSpareInt3 = 2;   // no settings key
  int32_t mZoomHeight = 0;  // no settings key; used by the zoom action
  bool mZoomFlag = true;    // no settings key; used by the zoom action
  std::optional<std::string> mLinkSuchmaschine;  // LINK_SUCHMASCHINE
  std::optional<std::string> mLinkLexikon;       // LINK_LEXIKON
  std::optional<std::string> mLinkWetter;        // LINK_WETTER
  std::optional<std::string> mLinkStadtplan;     // LINK_STADTPLAN
  std::optional<std::string> mLinkAirports;      // LINK_AIRPORTS
  float mVersion = 2.0f;                         // VERSION, first value
  std::optional<std::string> mVersionText;       // VERSION, second value
  std::optional<std::string> mMusicFile;         // PLAYMUSIC, second value
  std::optional<std::string> mOnlineLink;        // LINK_ONLINE
  int32_t mLupe = 36;                            // LUPE: the value + 36
  double mPanValues[2] = {0.0, 0.0};             // no settings key; the pan and frame-update code's
  int32_t mZoomMin = 40;         // the smallest zoom distance in km, set with the base map
  int32_t mLandFirstFlags = 0;   // LANDFIRSTFLAGS
  int32_t mMessEinheit = 0;      // MESS_EINHEIT: 0 kilometres, otherwise miles
  int32_t mTranspSliderPos[2] = {400, 100};  // TRANSPSLIDERPOS
  // SAVEATLASCODE: the regional atlas code of the chosen federal state (0 for none), which picks the
  // regional documents that are offered; set anew from the edition at every start.
  int32_t mSaveAtlasCode = 0;
};
