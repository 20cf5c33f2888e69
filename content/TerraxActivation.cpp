// The main globe object's documents on the globe: activating one (by a row of the list box, by its
// key, by a web link), its patches and files, closing it, and the transparency box.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Database.h"
#include "base/Debug.h"
#include "base/Exception.h"
#include "content/DocumentActivation.h"
#include "content/UiBinding.h"
#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "platform/messages.h"
#include "platform/sync.h"

namespace {

// While the window thread is busy with a document, the window is still painted: the messages due
// now are handled with the modal flag raised, so that input is ignored, and commands kept for the
// main loop (a web link's "load") stay queued for after it. Nothing without a window.
void LetTheWindowPaint() {
  if (!gMainWindow.mHwnd) return;
  const bool before = gModalActive;
  gModalActive = true;
  plat::RunModalTurn();
  gModalActive = before;
}

// The flight to the document's region, run at once: one frame after each of its 100 steps.
void FlyToDocument(C3DTerrax& globe, const CDocumentInfo& document) {
  globe.UpdateLonLat();  // the fly-to steps move the view centre from where the view is now
  const SDocumentFlight f = PlanDocumentFlight(document, globe.mCenterLon, globe.mCenterLat, gContext.gZoomDistanceKm);
  globe.mShadedMode = false;  // the document is to be seen on the textured earth
  globe.mZoomMin = DocumentZoomMin(globe.mMapType, f.mAltitude, globe.mZoomMin);
  globe.mFlyStep = 0;
  globe.mFlySteps = kDocumentFlightSteps;
  globe.mFlyZoomOutSteps = f.mClimbSteps;
  globe.mFlyLon = static_cast<float>(f.mLonStep);
  globe.mFlyLat = static_cast<float>(f.mLatStep);
  globe.mFlyHeading = 0;
  globe.mFlyTilt = 0;
  globe.mFlyZoomOut = static_cast<float>(f.mClimb);
  globe.mFlyZoomIn = static_cast<float>(f.mDescent);
  globe.mFlyToDocument = true;
  int32_t nowhere[2] = {-1, -1};  // nothing stays hovered during the flight
  UiBinding().SendCommand(EZ3DcomMouseMove, nowhere);
  for (int step = 0; step < kDocumentFlightSteps; ++step) {
    globe.FlyStep();
    globe.Redraw();
    if (globe.mFlightPauseMs > 0) plat::SleepMs(globe.mFlightPauseMs);
  }
  globe.mLeftButtonDown = false;
}

// The legend picture named for a document: its LEGENDE ("-" for none), else the name made from the
// first FILE name. False when the document has none.
bool LegendNameOf(const CDocumentInfo& document, const std::string& firstFile, std::string* legend) {
  if (!document.mLegend.empty()) {
    *legend = document.mLegend;
    return document.mLegend != "-";
  }
  return DefaultLegendName(firstFile, legend);
}

}  // namespace

void C3DTerrax::ActivateDocument(const CDocumentInfo& chosen) {
  gDebug << "C3DTerrax::ActivateDocument START " << chosen.mName.c_str() << DEBUG_ENDL;
  // The active document is a copy: later scans and sorts rebuild the lists.
  if (&chosen != &mActiveDocument) mActiveDocument = chosen;
  CDocumentInfo& document = mActiveDocument;
  const std::string listPath = MakeFileListPath();
  mDocumentShowTowns = (document.mFlags & 1) != 0;
  UiBinding().SetText("MessageText1", "Dateien werden geladen");
  UiBinding().SetText("TranspTitleStr", TranspTitle(document));
  FlyToDocument(*this, document);
  SwitchKnot("MessageKnot", true);
  StopTextureThread();

  // The document's record, FILE lines included, read again from the local file list. A window that
  // does not start at the record's NAME line belongs to another list than the one on disk.
  CDatabase2 record;
  SFileReadInfo window = document.mListWindow;
  window.mFile = nullptr;
  record.SetWindow(&window);
  std::vector<std::string> files;
  bool readAgain = record.Read(listPath.c_str(), '\t') > 0;
  if (readAgain) {
    CRecord* first = record.GetFirst();
    readAgain = first && first->FieldEquals(0, "NAME");
    for (CRecord* r = first; readAgain && r; r = record.GetNext())
      if (r->FieldEquals(0, "FILE") && r->mCount >= 2 && r->mFields[1][0] != '\0') files.emplace_back(r->mFields[1]);
  }
  if (!readAgain) {
    ShowMessageBox(("Docfile nicht gefunden:" + listPath).c_str());
  } else {
    document.mFileCount = static_cast<int32_t>(files.size());
    for (size_t j = 0; j < files.size(); ++j) {
      const std::string& name = files[j];
      char progress[400];
      std::snprintf(progress, sizeof progress, "Datei %d von %d - %s", static_cast<int>(j + 1), document.mFileCount,
                    name.c_str());
      UiBinding().SetText("MessageText2", progress);
      Redraw();
      const std::string folder = DocumentFolderKey(gContext.mFallbeispielePath, name);
      // The descriptor is fetched once; later activations read it from the cache, also offline.
      if (mFileCache.Find(DescriptorKey(gContext.mFallbeispielePath, name).c_str()) < 0) FetchDescriptor(name);
      LoadDocuments(folder, name, document);
      if (j == 0) {
        std::string legend;
        const std::string key = LegendNameOf(document, name, &legend) ? FetchLegend(name, legend) : std::string();
        if (!key.empty()) {
          LoadLegendPicture(key.c_str());
          mLegendAspectFactor = document.mLegAspect > 0 ? mLegendPictureAspect / document.mLegAspect : 1.0f;
        } else {
          // No legend, or one that cannot be had: the legend of the document before does not stay.
          DeleteLegendPatch();
        }
      }
      LetTheWindowPaint();
    }
  }
  SwitchKnot("MessageKnot", false);
  SetSliderTranspPos();
  SwitchKnot("TranspSliderKnot", true);
  UiBinding().UpdateZoomSlider(gContext.gZoomDistanceKm);
  gDebug << "C3DTerrax::ActivateDocument OK patches=" << static_cast<int32_t>(mDocumentPatches.size()) << DEBUG_ENDL;
}

void C3DTerrax::LoadDocuments(const std::string& folder, const std::string& fileName, CDocumentInfo& document) {
  const size_t slash = folder.rfind('\\');
  const std::string descriptor = (slash == std::string::npos ? folder : folder.substr(slash + 1)) + ".txt";
  std::unique_ptr<CGL_DocumentPatch> patch(new CGL_DocumentPatch);
  patch->Init(folder.c_str(), descriptor.c_str(), document.mFileCount, mFileCache);
  patch->Offset(document.mCorrect);
  try {
    FetchDocumentFile(fileName, patch->mFile);
    FetchDocumentFile(fileName, patch->mAlpha);
  } catch (const CException&) {
    gDebug << "***** LoadDocuments: a picture of " << fileName.c_str() << " cannot be had" << DEBUG_ENDL;
    return;
  }
  patch->LoadLevel(nullptr, mFileCache);
  patch->mFolder = nullptr;  // the text is this call's; nothing reads it after the load
  if (!patch->mLoaded) {
    patch->DeleteTexture();
    gDebug << "***** LoadDocuments: " << fileName.c_str() << " does not load" << DEBUG_ENDL;
    return;
  }
  mDocumentPatches.push_back(patch.release());
}

void C3DTerrax::FetchDescriptor(const std::string& fileName) {
  const std::string server = DescriptorServerPath(fileName);
  const std::string key = DescriptorKey(gContext.mFallbeispielePath, fileName);
  DownloadToCache(server.c_str(), key.c_str(), &mFileCache);
}

void C3DTerrax::FetchDocumentFile(const std::string& fileName, const char* picture) {
  if (!picture) return;
  const std::string key = PictureKey(gContext.mFallbeispielePath, fileName, picture);
  if (mFileCache.Find(key.c_str()) >= 0) return;
  const std::string server = PictureServerPath(fileName, picture);
  if (!DownloadToCache(server.c_str(), key.c_str(), &mFileCache)) throw CException(2, "FetchDocumentFile");
}

std::string C3DTerrax::FetchLegend(const std::string& fileName, const std::string& legend) {
  const std::string key = LegendKey(gContext.mFallbeispielePath, legend);
  if (mFileCache.Find(key.c_str()) >= 0) return key;
  const std::string server = LegendServerPath(fileName, legend);
  return DownloadToCache(server.c_str(), key.c_str(), &mFileCache) ? key : std::string();
}

void C3DTerrax::DeleteDocumentPatches() {
  for (CGL_DocumentPatch* patch : mDocumentPatches) {
    patch->DeleteTexture();
    delete patch;
  }
  mDocumentPatches.clear();
}

bool C3DTerrax::ActivateDokulistRow(int row) {
  DeleteDocumentPatches();
  const std::vector<int>& rows = mDocumentLists.mDokulistRows;
  const std::vector<CDocumentInfo>& documents = mDocumentLists.mDocuments;
  const bool inList = row >= 0 && static_cast<size_t>(row) < rows.size() && rows[static_cast<size_t>(row)] >= 0 &&
                      static_cast<size_t>(rows[static_cast<size_t>(row)]) < documents.size();
  gDebug << "Dokulist Line=" << row << " Index=" << (inList ? rows[static_cast<size_t>(row)] : -1) << DEBUG_ENDL;
  if (!inList) {
    ShowMessageBox("Index-Fehler beim Aktivieren einer Velmora Karte");
    CloseDocument();  // its patches are gone: its legend and transparency box go with them
    return false;
  }
  ActivateDocument(documents[static_cast<size_t>(rows[static_cast<size_t>(row)])]);
  mLeftButtonDown = false;
  mDocumentActive = 1;
  ShowLegendKnots();
  return true;
}

bool C3DTerrax::ActivateDocumentByKey(const CDocumentInfo& query) {
  DeleteDocumentPatches();
  if (mDocumentLists.mCurrentDocuments->empty()) {
    ScanDocumentFolder();
    SwitchKnot("DokulistKnot", true);
    FillDokulist();
  }
  const int32_t page = query.mKey >> 16;
  const int32_t map = (query.mKey >> 8) & 0xFF;
  for (const CDocumentInfo& d : *mDocumentLists.mCurrentDocuments) {
    if ((d.mKey >> 16) != page || ((d.mKey >> 8) & 0xFF) != map || d.mAtlasCode != query.mAtlasCode) continue;
    ActivateDocument(d);
    mLeftButtonDown = false;
    mDocumentActive = 1;
    return true;
  }
  // The document shown before lost its patches: its legend and transparency box go with them.
  CloseDocument();
  return false;
}

void C3DTerrax::CloseDocument() {
  SwitchKnot("TranspSliderKnot", false);
  SZ3DcomData list;
  list.mName = "Dokulist";
  if (UiBinding().SendCommand(EZ3DcomSearchChild, &list) != 0 && list.mObject) {
    UiBinding().SendCommand(EZ3DcomLBClearSelection, &list);
    UiBinding().SetButtonState("AlleAusBt", false);
    QueueButtonRelease("SmFallAusBt", 15);
    UiBinding().ActivateResource("LegendeKnot", true);
    UiBinding().ActivateResource("Legende2Knot", false);
  }
  // The document goes whether or not the interface has its list.
  DeleteDocumentPatches();
  DeleteLegendPatch();
  mDocumentActive = 0;
}

void C3DTerrax::SetSliderTranspPos() {
  int32_t& x = mTranspSliderPos[0];
  int32_t& y = mTranspSliderPos[1];
  x = std::min(x, gContext.mWindowWidth - 280);
  y = std::min(y, gContext.mWindowHeight - 60);
  y = std::max(y, 64);
  // The dialog's registered reference.
  SZ3DcomData* dialog = UiBinding().Reference(REF_TRANSPSLIDERDLG);
  if (!dialog) {
    ShowMessageBox("VALUE ERROR");
    return;
  }
  dialog->mX = static_cast<float>(x);
  dialog->mY = static_cast<float>(y);
  dialog->mFlags = 0;
  UiBinding().SendCommand(EZ3DcomSetChildPos, dialog);
}

void C3DTerrax::ShowLegendKnots() {
  UiBinding().ActivateResource("LegendeKnot", false);
  UiBinding().ActivateResource("Legende2Knot", true);
  if (mLegendMode == 0) {
    mLegendMode = 1;
    UiBinding().SetButtonState("FbspLegBigBt", false);
    UiBinding().SetButtonState("FbspLegOnBt", false);
    UiBinding().SetButtonState("FbspLegOffBt", true);
  }
  UiBinding().SendCommand(EZ3DcomAdjust, nullptr);
}

void C3DTerrax::SetDocumentOpacity(float opacity) {
  if (!(opacity == opacity)) return;
  mDocumentOpacity = std::min(std::max(opacity, 0.0f), 1.0f);
}

void C3DTerrax::UpdateDocumentProfiles() {}
