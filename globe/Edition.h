// The federal-state edition: which state the installation is for, its atlas codes and the window
// title. The edition is chosen by registry values under the program's key.
//
// The atlas codes: the edition's own code (100030 to 100043) picks the document file list of the
// online atlas; the regional code of its state (100751 to 100762, the twelve federal-state documents
// of the regional atlas; 100750 the regional atlas as a whole) picks the regional documents that are
// offered.
#pragma once
#include <cstdint>
#include <string>

// The product title: the window title's start and the caption of the program's message boxes.
inline constexpr const char kProductTitle[] = "Velmora Minoka-Terrax";

// The registry key whose values choose the edition.
inline constexpr const char kEditionRegistryKey[] = "SOFTWARE\\Norvane Gmbh\\Velmora Minoka-Terrax";

struct SEditionEntry {
  const char* mValueName;      // registry value, "Bundesland_BY"
  int32_t mEdition;            // 1 to 12
  int32_t mAtlasCode;          // the edition's atlas code
  const char* mTitleSuffix;    // Windows-1252 text behind the product title
  int32_t mRegionalAtlasCode;  // the regional atlas code of the edition's state
};

constexpr int32_t kEditionCount = 12;
constexpr int32_t kDefaultEdition = 5;  // Nordrhein-Westfalen, when no value chooses one
// The regional atlas as a whole; the regional codes run from it to 100762.
constexpr int32_t kRegionalAtlasCode = 100750;

// The edition table, in the order in which the registry values are tried.
extern const SEditionEntry gEditionTable[kEditionCount];

// The entry of an edition number; null outside 1 to 12.
const SEditionEntry* FindEdition(int32_t edition);

// The edition number: the first value of the table, in table order, that exists as a 32-bit value
// under kEditionRegistryKey of the machine's registry and is not 0. A value of another type, or of
// another size, counts as missing. kDefaultEdition when none qualifies.
int32_t ReadStateEdition();

// The edition's atlas code; that of kDefaultEdition for a number outside 1 to 12.
int32_t EditionAtlasCode(int32_t edition);
// The regional atlas code of the edition's state; kRegionalAtlasCode for a number outside 1 to 12.
int32_t EditionRegionalAtlasCode(int32_t edition);
// The window title (Windows-1252): the product title followed by the edition's suffix; no suffix
// for a number outside 1 to 12.
std::string EditionWindowTitle(int32_t edition);

// True for the regional atlas codes 100750 to 100762.
bool IsRegionalAtlasCode(int32_t code);
