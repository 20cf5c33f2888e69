// The main globe object's place search: the towns the content server finds for the user's text in
// the list box "Suchlist", and the flight to the one chosen.
#include <string>

#include "base/Debug.h"
#include "content/UiBinding.h"
#include "content/PlaceSearch.h"
#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/Terrax.h"

void C3DTerrax::PlaceSearch(const char* text) {
  bool towns = false;
  if (gWinHttp) {
    towns = mHashFinderTown.PlaceSearch(*gWinHttp, gContext.mServerScript, text ? text : "", mOrtSuchErgebnis,
                                        [this] { StopTextureThread(); });
  } else {
    mOrtSuchErgebnis.Release();
  }
  SwitchKnot("SuchlistKnot", true);
  SZ3DcomData list;
  list.mName = "Suchlist";
  const bool hasList = UiBinding().SendCommand(EZ3DcomSearchChild, &list) != 0 && list.mObject;
  if (hasList) UiBinding().SendCommand(EZ3DcomLBClear, &list);
  mSearchResultList.Build(mOrtSuchErgebnis);
  // Without a town reply the count shown before stays.
  if (!towns) return;
  UiBinding().SetText("SuchErgAnzStr", mSearchResultList.CountText());
  if (!hasList) return;
  for (const std::string& line : mSearchResultList.mLines) {
    SZ3DcomData entry;
    entry.mName = list.mName;
    entry.mObject = list.mObject;
    entry.mText = line;
    UiBinding().SendCommand(EZ3DcomLBAddstring, &entry);
  }
}

bool C3DTerrax::SelectSearchResult(int row) {
  gDebug << "Selekted Line=" << row << DEBUG_ENDL;
  if (row < 0 || row >= mOrtSuchErgebnis.mCount || static_cast<size_t>(row) >= mOrtSuchErgebnis.mRecords.size())
    return false;
  const unsigned char* town = mOrtSuchErgebnis.mRecords[static_cast<size_t>(row)];
  const double lon = TownLongitude(town);
  const double lat = TownLatitude(town);
  // The place comes from the server's reply: one that lies on no globe moves nothing.
  if (!(lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90)) {
    gDebug << "***** SelectSearchResult: the town of line " << row << " has no place" << DEBUG_ENDL;
    return false;
  }
  const double target = TownPopulation(town) >= 20000 ? 100.0 : 40.0;
  // A view already below the target keeps its altitude (a negative altitude keeps it).
  const double altitude = target > gContext.gZoomDistanceKm ? -1.0 : target;
  GotoPosition(lon, lat, altitude);
  return true;
}
