/*
 * Turns the registry's choice of federal state into an edition number, and that number into atlas
 * codes and a window title. ReadStateEdition walks the table to find the number; the lookups then
 * reach their row through FindEdition and fall back in their own way when it returns null.
 */
#include "globe/Edition.h"

#include "base/Registry2.h"

// FindEdition indexes by position, so the row at index n must hold edition n + 1. Moving a row
// also changes which registry value wins when several are set.
const SEditionEntry gEditionTable[kEditionCount] = {
    {"Bundesland_BY", 1, 100037, " - Bayern", 100751},
    {"Bundesland_BW", 2, 100035, " - Baden-W\xFCrtemberg", 100752},
    {"Bundesland_SH", 3, 100030, " - Schleswig-Holstein/Hamburg", 100753},
    {"Bundesland_NI", 4, 100031, " - Niedersachsen/Bremen", 100754},
    {"Bundesland_NW", 5, 100032, " - Nordrhein-Westfalen", 100755},
    {"Bundesland_HE", 6, 100033, " - Hessen", 100756},
    {"Bundesland_RP", 7, 100034, " - Rheinland-Pfalz", 100757},
    {"Bundesland_BR", 8, 100039, " - Brandenburg/Berlin", 100758},
    {"Bundesland_MV", 9, 100040, " - Mecklenburg-Vorpommern", 100759},
    {"Bundesland_SN", 10, 100041, " - Sachsen", 100760},
    {"Bundesland_ST", 11, 100042, " - Sachsen-Anhalt", 100761},
    {"Bundesland_TH", 12, 100043, " - Th\xFCringen", 100762},
};

const SEditionEntry* FindEdition(int32_t edition) {
  if (edition < 1 || edition > kEditionCount) return nullptr;
  return &gEditionTable[edition - 1];
}

int32_t ReadStateEdition() {
  for (const SEditionEntry& e : gEditionTable) {
    CRegistry2 registry;
    uint32_t value = 0;
    if (!registry.GetKeyValueDword(plat::RegistryRoot::LocalMachine, kEditionRegistryKey, e.mValueName, &value))
      continue;
    // A text "1" or a single byte would otherwise pass for a number that is not 0.
    if (registry.mType != plat::REG_TYPE_DWORD || registry.mSize != sizeof value) continue;
    // The number itself does not matter beyond being nonzero: Bundesland_BY = 7 still gives
    // edition 1.
    if (value != 0) return e.mEdition;
  }
  return kDefaultEdition;
}

int32_t EditionAtlasCode(int32_t edition) {
  const SEditionEntry* e = FindEdition(edition);
  // The second lookup cannot return null, because kDefaultEdition is 5 and lies within 1 to 12.
  return (e ? e : FindEdition(kDefaultEdition))->mAtlasCode;
}

int32_t EditionRegionalAtlasCode(int32_t edition) {
  const SEditionEntry* e = FindEdition(edition);
  return e ? e->mRegionalAtlasCode : kRegionalAtlasCode;
}

std::string EditionWindowTitle(int32_t edition) {
  std::string title = kProductTitle;
  if (const SEditionEntry* e = FindEdition(edition)) title += e->mTitleSuffix;
  return title;
}

// The upper bound repeats the last row's regional code, so a row with a higher code needs it
// raised too.
bool IsRegionalAtlasCode(int32_t code) { return code >= kRegionalAtlasCode && code <= 100762; }
