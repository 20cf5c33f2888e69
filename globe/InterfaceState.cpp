// The interface from the persistent parameters: which buttons show pressed, which options are
// selected, which elements the server configuration switches off; and the drawing objects that must
// agree with them.
#include <string>

#include "base/Debug.h"
#include "globe/Edition.h"
#include "globe/FlagFiles.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"

namespace {

struct SOptionStart {
  const char* mGroup;
  const char* mOption;
};

// The drawing tools' option groups at their start values; the colour groups are set twice.
const SOptionStart kOptionStarts[] = {
    {"TranspBt-Pen", "0%Str"},          {"TranspBt-Line", "0%Str"},
    {"St\xC3\xA4rkeBt-Pen", "1pxStr"},  {"St\xC3\xA4rkeBt-Line", "1pxStr"},
    {"FarbeBt-Pen", "ColorBoxBlue"},    {"FarbeBt-Line", "ColorBoxBlue"},
    {"FarbeBt-Pen", "ColorBoxBlue"},    {"FarbeBt-Line", "ColorBoxBlue"},
    {"ThemenObt", "ThAlleStr"},
};

// The name categories of the place-name labels, in the order they are switched; each legend
// button's identifier is also the number of its option.
const int kNameCategories[] = {
    OPTION_LEG_STAATSNAMEN,  // "LegStaatsNaBt"
    OPTION_LEG_PROVINZNAMEN,  // "LegRegionNaBt"
    OPTION_LEG_LANDSCHAFT,  // "LegLandschNaBt"
    OPTION_MEERNAMEN,  // "LegMeeresNaBt"
    OPTION_LEG_BERGE,  // "LegBergMeerBt"
    OPTION_CHANNELS,  // "LegKanäleBt"
    OPTION_LEG_GEWAESSER,  // "LegGewässNaBt"
    OPTION_LEG_MEERBODEN,  // "LegMeerBodNaBt"
};

struct SLayerOption {
  int mOption;
  int mLayer;
};

const SLayerOption kLineLayers[] = {
    {OPTION_POLITICAL_BORDERS, 0}, {OPTION_PROVINZ_BORDERS, 1}, {OPTION_ROADS_MO, 3}, {OPTION_ROADS_PR, 4},
    {OPTION_ROADS_IR, 5},          {OPTION_ROADS_MR, 6},        {OPTION_ROADS_OR, 7}, {OPTION_RAILS, 11},
    {OPTION_RIVERS_1, 10},
};

const char* const kProfileScaleButtons[] = {"Prof100%Bt", "Prof200%Bt", "Prof300%Bt", "Prof400%Bt"};

const char* LinkOption(int32_t slot) {
  switch (slot) {
    case 0: return "LexikonStr";
    case 1: return "SuchmaschineStr";
    case 2: return "StadtplanStr";
    case 3: return "WetterStr";
    default: return "";
  }
}

const char* MapTypeButton(int32_t mapType) {
  switch (mapType) {
    case 0: return "PhysischKbt";
    case 1: return "SatbildBt";
    case 6: return "PolitischKbt";
    default: return nullptr;
  }
}

}  // namespace

void C3DTerrax::SetTerraxFlags() {
  InitButtonMapLegend();
  InitButtonMapMain();
  mReady = false;

  for (uint8_t& b : mTownDrawState) b = 0;
  for (int townClass = 1; townClass <= 6; ++townClass)
    mTownDrawState[townClass] = IsOption(OPTION_TOWNS_3MIO + townClass - 1) ? 1 : 0;

  const bool relief = IsOption(OPTION_PROFILE);
  if (mProfilePatches) {
    for (int i = 0; i < kProfilePatchCount; ++i) {
      unsigned& flags = mProfilePatches[i].mFlags;
      flags = relief ? (flags | OBJ_BUILT) : (flags & ~OBJ_BUILT);
    }
  }

  InterfaceRequest(2, -1, 0);
  SetButtonState("ProfileButton", relief);
  for (const SOptionStart& o : kOptionStarts) InterfaceSetOptionButton(o.mGroup, o.mOption);
  for (const char* name : {"MnkStiftDrawBt", "MinoPfeilBt", "SelectLegStdBt"}) SetButtonState(name, true);

  // The edition's regional code, so that its state's regional documents are the ones offered.
  mSaveAtlasCode = EditionRegionalAtlasCode(mEdition);

  const float scale = gContext.gProfileScale;
  if (scale >= 1.0f && scale <= 4.0f) SetButtonState(kProfileScaleButtons[static_cast<int>(scale) - 1], true);

  // Pressed while the new-version notice is still wanted.
  SetButtonState("StartVersionBt", !ReadFlagLine(kVersionTestFile, kSkipCheckFlag));
  InterfaceSetOptionButton("LinksOptionBt", LinkOption(mOnlineSlot));
  if (const char* button = MapTypeButton(mMapType)) SetButtonState(button, true);

  ExecuteCommand(207, 1);  // "SelectLegStdBt": the standard legend

  mPenStyle = SDrawStyle{1.0f, {0.0f, 0.0f, 1.0f, 1.0f}};
  mLineStyle = mPenStyle;

  for (int id : kNameCategories) SwitchLandschaftsName(id, IsOption(id));
  for (const SLayerOption& l : kLineLayers) {
    if (IsOption(l.mOption)) SetLineLayerVisible(l.mLayer, true);
  }

  if (mMessEinheit == 0 || mMessEinheit == 1) {
    const bool kilometres = mMessEinheit == 0;
    SetButtonState("KilometerBt", kilometres);
    SetButtonState("MeilenBt", !kilometres);
  }
  UpdateUserLegendBox();
  mReady = true;
}

void C3DTerrax::DisableConfiguredElements() {
  for (const std::string& name : mDisableList) {
    const int32_t found = InterfaceCommand(EZ3DcomDisableChild, const_cast<char*>(name.c_str()));
    gDebug << "##### DISABLE:" << name.c_str() << (found ? "" : " failed") << DEBUG_ENDL;
  }
  if (!IsRegionalAtlasCode(mEditionAtlasCode)) {
    InterfaceCommand(EZ3DcomDisableChild, const_cast<char*>("BundeslandObt"));
    InterfaceCommand(EZ3DcomDisableChild, const_cast<char*>("BundeslandStr"));
  }
}
