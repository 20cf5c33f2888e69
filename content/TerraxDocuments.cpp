// The main globe object's document list: fetching and reading the file list, the list box
// "Dokulist" and its filters, the sort order.
#include <cstring>
#include <string>

#include "base/Debug.h"
#include "content/DocumentList.h"
#include "content/UiBinding.h"
#include "globe/Edition.h"
#include "globe/GlobalContext.h"
#include "globe/Terrax.h"

namespace {

const char* const kThemeButtons[] = {"ThAlleBt",  "ThDeutschBt",    "ThEuropaBt",  "ThAfrikaBt",
                                     "ThAsienBt", "ThAustralienBt", "ThAmerikaBt", "ThPolarBt"};
// In the order of the regional codes 100751 to 100762 ("BlBaw\xFC" "Bt" and "BlTh\xFC" "rBt" in
// Windows-1252).
const char* const kStateButtons[] = {"BlBayernBt",    "BlBaw\xFC" "Bt", "BlSchleswBt",   "BlNiederBt",
                                     "BlNordrheinBt", "BlHessenBt",     "BlRheinBt",     "BlBrandBt",
                                     "BlMeckpommBt",  "BlSachsenBt",    "BlSachAnhBt",   "BlTh\xFC" "rBt"};

}  // namespace

std::string C3DTerrax::MakeFileListPath() const {
  return ::MakeFileListPath(gContext.mFallbeispielePath, mEditionAtlasCode, mCtrlDown);
}

void C3DTerrax::LoadFileList() {
  ShowMessageKnot("Dateiliste wird geladen..", "");
  StopTextureThread();
  const std::string server = FileListServerPath(mEditionAtlasCode, mCtrlDown);
  const std::string local = MakeFileListPath();
  // A list that cannot be fetched has been reported; the scan reads whatever the folder holds.
  DownloadFile(server.c_str(), local.c_str());
  HideMessageKnot();
}

void C3DTerrax::ScanDocumentFolder() {
  gDebug << "ScanDocumentFolder START" << DEBUG_ENDL;
  const std::string index = gContext.mFallbeispielePath + "\\kcache.idx";
  mFileCache.Init(index.c_str());
  LoadFileList();
  const std::string list = MakeFileListPath();
  mDocumentLists.Scan(list.c_str(), mEditionAtlasCode);
  SortDocuments(DOCSORT_BY_KEY);
  UiBinding().SetButtonState("SortPageBt", true);
  UiBinding().SetButtonState("SortAlphaBt", false);
  gDebug << "ScanDocumentFolder OK documents=" << static_cast<int32_t>(mDocumentLists.mCurrentDocuments->size())
         << DEBUG_ENDL;
}

void C3DTerrax::FillDokulist() {
  SZ3DcomData list;
  list.mName = "Dokulist";
  if (UiBinding().SendCommand(EZ3DcomSearchChild, &list) == 0 || !list.mObject) return;
  UiBinding().SendCommand(EZ3DcomLBClear, &list);
  // The link file is a convenience for the atlas's editors; a program folder that cannot be written
  // keeps the list box working.
  mDocumentLists.Fill(mSaveAtlasCode, mDokulistPath);
  for (int row : mDocumentLists.mDokulistRows) {
    SZ3DcomData entry;
    entry.mName = list.mName;
    entry.mObject = list.mObject;
    entry.mText = mDocumentLists.mDocuments[static_cast<size_t>(row)].mName;
    UiBinding().SendCommand(EZ3DcomLBAddButton, &entry);
  }
}

void C3DTerrax::SortDocuments(int32_t order) {
  if (!mDocumentLists.Sort(order)) return;
  FillDokulist();
  Redraw();
}

bool C3DTerrax::ChooseDocumentFilter(const std::string& buttonName) {
  for (int32_t theme = 0; theme < 8; ++theme) {
    if (buttonName != kThemeButtons[theme]) continue;
    mDocumentLists.mThemeIndex = theme;
    SortDocuments(DOCSORT_AGAIN);
    return true;
  }
  for (int32_t state = 0; state < 12; ++state) {
    if (buttonName != kStateButtons[state]) continue;
    mSaveAtlasCode = kRegionalAtlasCode + 1 + state;
    SortDocuments(DOCSORT_AGAIN);
    return true;
  }
  return false;
}
