// Saving the globe's state as a scene file and applying a scene file to the globe, on the window
// thread. The scene's values come from outside (a user can swap the file): the reader has refused
// what does not fit its lists; what is left to keep in range here is the view and the opacity.
#include <cmath>
#include <string>

#include "base/Debug.h"
#include "content/VTOSzene.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/ViewAngles.h"
#include "content/UiBinding.h"

namespace {

// The option bits of the base maps and the dispatcher's command that shows the user legend.
constexpr int32_t kPhysicalMapBit = 35;   // "PhysischKbt"
constexpr int32_t kSatelliteMapBit = 36;  // "SatbildBt"
constexpr int32_t kPoliticalMapBit = 41;  // "PolitischKbt"
constexpr int kSelectUserLegendCommand = 206;  // "SelectLegUsrBt"

// The user texts keep their size as the label's size times this.
constexpr double kUserTextScale = 120000.0;
// The highest altitude the view goes to, km.
constexpr double kHighestAltitude = 12800.0;

const char* TextureWord(int32_t mapType) {
  switch (mapType) {
    case 0:
      return "phy";
    case 1:
      return "sat";
    case 6:
      return "pol";
    default:
      return "?";
  }
}

double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A longitude of a file brought into -180 to 180, a latitude into -90 to 90.
double FileLongitude(double lon) {
  if (lon >= -180.0 && lon <= 180.0) return lon;
  const double wrapped = std::fmod(lon + 180.0, 360.0);
  return (wrapped < 0 ? wrapped + 360.0 : wrapped) - 180.0;
}

}  // namespace

// ---- saving ----------------------------------------------------------------------------------------

void C3DTerrax::SzeneSpeichern(const std::string& name) {
  gDebug << "C3DTerrax::SzeneSpeichern START Name=" << name.c_str() << DEBUG_ENDL;
  const std::string path = NewSceneFilePath();
  CVTOSzene scene;
  scene.mName = name;
  scene.mLatitude = mCenterLat;
  scene.mLongitude = mCenterLon;
  scene.mAltitude = gContext.gZoomDistanceKm;
  scene.mRotation = mRotZ;
  scene.mTilt = mTilt;
  if (mDocumentActive == 1) {
    scene.mDocPage = mActiveDocument.mKey;
    scene.mDocAtlas = mActiveDocument.mAtlasCode;
    scene.mDocTransp = mDocumentOpacity;
  } else {
    scene.mDocPage = 0;
  }
  gDebug << "C3DTerrax::SzeneSpeichern 1" << DEBUG_ENDL;
  CollectSceneLayers(scene);
  if (mSignList.Count() > 0) scene.mSigns = &mSignList;
  CollectUserTexts(scene);
  if (mUserLegendList.Count() > 0) {
    scene.mUserLegend = &mUserLegendList;
    ReadUserLegendTexts();
  }
  if (mDrawLine.GetLineCount() > 0) mDrawLine.SaveStdVector(scene.mDrawLines);
  scene.mOwner = kOwnSceneOwner;
  scene.mTexture = TextureWord(mMapType);

  // A pupil must never take a scene for saved that is not.
  const bool written = !path.empty() && scene.WriteXml(path.c_str());
  gDebug << "C3DTerrax::SzeneSpeichern 2" << DEBUG_ENDL;
  LoadSzenenListeFile();
  ShowSzenenListe();
  CGL_DrawLine::FreeStdVector(scene.mDrawLines);
  HideMessageKnot();
  if (!written) ShowMessageBox("Die Zeichnung konnte nicht gespeichert werden.");
}

void C3DTerrax::CollectSceneLayers(CVTOSzene& scene) {
  scene.mLayers.clear();
  for (const SSceneLayer& layer : kSceneLayers) {
    if (IsOption(layer.mOption)) scene.mLayers.push_back(layer.mName);
  }
}

void C3DTerrax::CollectUserTexts(CVTOSzene& scene) {
  scene.mUserTexts.clear();
  for (const CGL_TextString* label = mUserTexts.mFirst; label; label = label->mNextElem) {
    SUserText text;
    text.mText = label->GetText();
    text.mLongitude = label->mLongitude;
    text.mLatitude = label->mLatitude;
    text.mRotation = label->mRotation;
    text.mScale = label->mSize * kUserTextScale;
    scene.mUserTexts.push_back(text);
  }
}

void C3DTerrax::ReadUserLegendTexts() {
  int32_t row = 0;
  for (CUserLegendInfo* info = mUserLegendList.mFirst; info && row < kUserLegendRows; info = info->mNextElem, ++row)
    info->mText = UiBinding().GetTextFieldText(GetUserLegendFieldName(row).c_str());
}

// ---- applying --------------------------------------------------------------------------------------

void C3DTerrax::LoadSzeneFile(const char* path) {
  CVTOSzene scene;
  scene.mSigns = &mSignList;
  scene.mUserLegend = &mUserLegendList;
  scene.ParseXmlContent(path);
  // A scene file replaced the signs: the one selected is gone with them.
  if (scene.mErrorCount == 0) mSelectedSign = nullptr;
  SzeneLaden(scene);
}

void C3DTerrax::SzeneLaden(CVTOSzene& scene) {
  if (scene.mErrorCount != 0) {
    ShowMessageBox("ParseXmlContent Error");
    return;
  }
  gDebug << "OK" << DEBUG_ENDL;
  gDebug << "szene.mLongitude=" << scene.mLongitude << DEBUG_ENDL;
  gDebug << "szene.mLatitude=" << scene.mLatitude << DEBUG_ENDL;
  gDebug << "szene.mAltitude=" << scene.mAltitude << DEBUG_ENDL;
  gDebug << "szene.mRotation=" << scene.mRotation << DEBUG_ENDL;
  gDebug << "szene.mTilt=" << scene.mTilt << DEBUG_ENDL;
  const float lineWidth = mDrawLine.mWidth;

  // The view's heading and tilt.
  mRotZ = NormalizeHeadingDegrees(scene.mRotation);
  mTilt = scene.mTilt;

  // The base map. A political scene comes back political, and exactly one base-map button is
  // pressed afterwards.
  const struct {
    const char* word;
    int32_t type;
    int32_t bit;
  } maps[] = {{"sat", 1, kSatelliteMapBit}, {"phy", 0, kPhysicalMapBit}, {"pol", 6, kPoliticalMapBit}};
  for (const auto& map : maps) {
    if (scene.mTexture != map.word) continue;
    for (int32_t bit : {kPhysicalMapBit, kSatelliteMapBit, kPoliticalMapBit}) SetOption(bit, bit == map.bit);
    SetMapType(map.type);
  }

  // The layers: all off, then those the scene names on.
  ClearSceneLayers();
  for (const std::string& name : scene.mLayers) {
    const int32_t row = FindSceneLayer(name);
    if (row < 0) {
      gDebug << "C3DTerrax::SzeneLaden: unknown layer skipped: " << name.c_str() << DEBUG_ENDL;
      continue;
    }
    SetSceneLayer(row, true);
  }

  // The user texts.
  mSelectedUserText = nullptr;
  mUserTexts.RemoveAll();
  for (const SUserText& text : scene.mUserTexts) {
    mUserTexts.AddUserText(text.mText.c_str(), mUserTextFont, text.mLongitude, text.mLatitude,
                           text.mScale / kUserTextScale, text.mRotation, false);
  }
  UpdateVisibleStrings();

  // The drawings and the filled polygons.
  ClearTessObjects();
  mAktLine = nullptr;
  mDrawLine.LoadStdVector(scene.mDrawLines, &mTessObjects);
  gDebug << "C3DTerrax::SzeneLaden mDrawLine.LoadStdVector OK" << DEBUG_ENDL;
  FreeSceneDrawings(scene);
  gDebug << "C3DTerrax::SzeneLaden Zeichnungen OK" << DEBUG_ENDL;

  // The tiles of the switched layers are fetched anew.
  ReloadAllSegments();
  mTextSegmentList.RemoveAll();
  mLineSegmentList.RemoveAll();

  // Every option button from the option bits.
  InterfaceRequest(2, 0, 0);

  // The document.
  if (scene.mDocPage < 1) {
    CloseDocument();
  } else {
    SetDocumentOpacity(static_cast<float>(scene.mDocTransp));
    UiBinding().SetSliderValue("TranspSlider", 1.0f - mDocumentOpacity);
    CDocumentInfo query;
    query.mKey = scene.mDocPage;
    query.mAtlasCode = scene.mDocAtlas;
    ActivateDocumentByKey(query);
  }

  // The user legend, shown as the legend of the view.
  ShowUserLegend();
  ExecuteCommand(kSelectUserLegendCommand, 1);

  // The camera.
  double altitude = scene.mAltitude;
  if (altitude > kHighestAltitude) {
    gDebug << "C3DTerrax::SzeneLaden: altitude " << altitude << " lowered to " << kHighestAltitude << DEBUG_ENDL;
    altitude = kHighestAltitude;
  }
  GotoPosition(FileLongitude(scene.mLongitude), Clamp(scene.mLatitude, -90.0, 90.0), altitude);

  mDrawLine.mWidth = lineWidth;
}

void C3DTerrax::ClearSceneLayers() {
  for (int32_t row = 0; row < kSceneLayerCount; ++row) SetSceneLayer(row, false);
}

void C3DTerrax::SetSceneLayer(int32_t row, bool on) {
  if (row < 0 || row >= kSceneLayerCount) return;
  const SSceneLayer& layer = kSceneLayers[row];
  SetOption(layer.mOption, on);
  switch (layer.mKind) {
    case SCENE_LAYER_LINES:
      SetLineLayerVisible(layer.mLineLayer, on);
      break;
    case SCENE_LAYER_NAMES:
      SwitchLandschaftsName(layer.mOption, on);
      break;
    case SCENE_LAYER_DISPLAY:
      SetDisplayOption(layer.mOption, on);
      break;
    case SCENE_LAYER_BIT_ONLY:
      break;
  }
}

void C3DTerrax::ShowUserLegend() {
  HideUserLegendEntries();
  int32_t row = 0;
  for (const CUserLegendInfo* info = mUserLegendList.mFirst; info && row < kUserLegendRows;
       info = info->mNextElem, ++row) {
    ShowUserLegendEntry(row, info->mColorIndex);
    if (!info->mText.empty()) UiBinding().SetTextFieldText(GetUserLegendFieldName(row).c_str(), info->mText);
  }
  UpdateUserLegendBox();
}
