/*
 * Checks how the state edition is read from a registry store and what follows from its number: two
 * atlas codes and the window title. Each table row becomes a store file, the environment points to
 * it, and the number that is read goes through the lookup functions. Two further tests call those
 * functions directly with numbers outside the table and at the edges of the regional code range.
 */
#include <gtest/gtest.h>

#include <string>

#include "globe/Edition.h"
#include "tests/support/TempFiles.h"

namespace {

// The registry store of one case: the edition values under the program's key (the store spells the
// maker "GmbH", the program asks for "Gmbh": one key).
std::string Store(const std::string& values) {
  // The values follow the key line directly, so each must bring its own line end. Store("") still
  // yields a file with the key in it, unlike an empty string in the case table, which yields no
  // file.
  return "; edition values\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\n" + values;
}

struct EditionCase {
  const char* what;
  std::string store;  // empty: no store file at all
  // 5 is also the result when no value counts, so a row expecting 5 doesn't by itself show that a
  // value was found.
  int32_t edition;
  int32_t atlasCode;
  // For editions 1 to 12 this is 100750 plus the edition: 12 gives 100762.
  int32_t regionalCode;
  // Umlauts are single bytes, \xFC for u-umlaut, so the comparison fails against a UTF-8 title.
  std::string title;
};

TEST(Edition, RegistryStoresAgainstEditionAtlasCodeAndTitle) {
  const std::string base = "Velmora Minoka-Terrax";
  const EditionCase cases[] = {
      {"no store", "", 5, 100032, 100755, base + " - Nordrhein-Westfalen"},
      {"the key without values", Store(""), 5, 100032, 100755, base + " - Nordrhein-Westfalen"},
      {"another key", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Anders]\n\"Bundesland_BY\"=dword:00000001\n", 5, 100032, 100755,
       base + " - Nordrhein-Westfalen"},
      {"the user's root does not count", "[HKEY_CURRENT_USER\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\n"
       "\"Bundesland_BY\"=dword:00000001\n", 5, 100032, 100755, base + " - Nordrhein-Westfalen"},
      {"Bayern", Store("\"Bundesland_BY\"=dword:00000001\n"), 1, 100037, 100751, base + " - Bayern"},
      {"Baden-Wuerttemberg", Store("\"Bundesland_BW\"=dword:00000001\n"), 2, 100035, 100752,
       base + " - Baden-W\xFCrtemberg"},
      {"Schleswig-Holstein", Store("\"Bundesland_SH\"=dword:00000001\n"), 3, 100030, 100753,
       base + " - Schleswig-Holstein/Hamburg"},
      {"Niedersachsen", Store("\"Bundesland_NI\"=dword:00000001\n"), 4, 100031, 100754, base + " - Niedersachsen/Bremen"},
      {"Nordrhein-Westfalen", Store("\"Bundesland_NW\"=dword:00000001\n"), 5, 100032, 100755,
       base + " - Nordrhein-Westfalen"},
      {"Hessen", Store("\"Bundesland_HE\"=dword:00000001\n"), 6, 100033, 100756, base + " - Hessen"},
      {"Rheinland-Pfalz", Store("\"Bundesland_RP\"=dword:00000001\n"), 7, 100034, 100757, base + " - Rheinland-Pfalz"},
      {"Brandenburg", Store("\"Bundesland_BR\"=dword:00000001\n"), 8, 100039, 100758, base + " - Brandenburg/Berlin"},
      {"Mecklenburg-Vorpommern", Store("\"Bundesland_MV\"=dword:00000001\n"), 9, 100040, 100759,
       base + " - Mecklenburg-Vorpommern"},
      {"Sachsen", Store("\"Bundesland_SN\"=dword:00000001\n"), 10, 100041, 100760, base + " - Sachsen"},
      {"Sachsen-Anhalt", Store("\"Bundesland_ST\"=dword:00000001\n"), 11, 100042, 100761, base + " - Sachsen-Anhalt"},
      {"Thueringen", Store("\"Bundesland_TH\"=dword:00000001\n"), 12, 100043, 100762, base + " - Th\xFCringen"},
      {"a value of 0 does not count, any other value does",
       Store("\"Bundesland_BY\"=dword:00000000\n\"Bundesland_HE\"=dword:00000007\n"), 6, 100033, 100756,
       base + " - Hessen"},
      {"two values: the earlier in table order wins",
       Store("\"Bundesland_TH\"=dword:00000001\n\"Bundesland_BW\"=dword:00000001\n"), 2, 100035, 100752,
       base + " - Baden-W\xFCrtemberg"},
      {"value names without case", Store("\"BUNDESLAND_sn\"=dword:00000001\n"), 10, 100041, 100760, base + " - Sachsen"},
      {"a text value is not a number", Store("\"Bundesland_BY\"=\"1\"\n\"Bundesland_SN\"=dword:00000001\n"), 10, 100041,
       100760, base + " - Sachsen"},
      {"a short binary value is not a number", Store("\"Bundesland_BY\"=hex:01\n"), 5, 100032, 100755,
       base + " - Nordrhein-Westfalen"},
      {"a four-byte binary value is not a number", Store("\"Bundesland_BY\"=hex:01,00,00,00\n"), 5, 100032, 100755,
       base + " - Nordrhein-Westfalen"},
      {"a long text is not a number", Store("\"Bundesland_BY\"=\"ja, Bayern\"\n"), 5, 100032, 100755,
       base + " - Nordrhein-Westfalen"},
  };
  testsupport::ScopedHome home;
  testsupport::TempDir dir;
  for (const EditionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The row's index makes the name unique: row 0 gets store-0.txt. A row without a store thus
    // names a file that no earlier row has written.
    const std::string file = dir / (std::string("store-") + std::to_string(&c - cases) + ".txt");
    if (!c.store.empty()) {
      ASSERT_TRUE(testsupport::WriteFile(file, c.store, 0644));
    }
    // Set anew for each row before the read, so ReadStateEdition must look at the store on every
    // call; a result kept from the first row would fail later ones.
    testsupport::ScopedEnv env("TERRAX_REGISTRY_FILE", file);
    const int32_t edition = ReadStateEdition();
    EXPECT_EQ(edition, c.edition);
    EXPECT_EQ(EditionAtlasCode(edition), c.atlasCode);
    EXPECT_EQ(EditionRegionalAtlasCode(edition), c.regionalCode);
    EXPECT_EQ(EditionWindowTitle(edition), c.title);
    // The two code families must not overlap: for edition 1, 100037 is not regional and 100751 is.
    EXPECT_FALSE(IsRegionalAtlasCode(c.atlasCode));
    EXPECT_TRUE(IsRegionalAtlasCode(c.regionalCode));
  }
}

// 0 and 13 lie just outside the table's 1 to 12. The lookup gives null there, while the title and
// code functions still return usable fallbacks.
TEST(Edition, EditionsOutsideTheTable) {
  EXPECT_EQ(FindEdition(0), nullptr);
  EXPECT_EQ(FindEdition(13), nullptr);
  EXPECT_EQ(EditionWindowTitle(0), "Velmora Minoka-Terrax");
  EXPECT_EQ(EditionWindowTitle(13), "Velmora Minoka-Terrax");
  // The fallback is the fixed base code, not base plus edition, which would give 100749 and fall
  // out of the regional range.
  EXPECT_EQ(EditionRegionalAtlasCode(-1), 100750);
  // The same code as edition 5, the default edition.
  EXPECT_EQ(EditionAtlasCode(99), 100032);
}

// Both ends of the range count, 100750 and 100762; their outer neighbours don't. 100750 belongs to
// no edition but is the fallback code, so it must be accepted.
TEST(Edition, RegionalAtlasCodes) {
  const struct {
    int32_t code;
    bool regional;
  } cases[] = {{100749, false}, {100750, true}, {100751, true}, {100762, true}, {100763, false},
               {100037, false}, {100031, false}, {0, false},     {-100750, false}};
  for (const auto& c : cases) EXPECT_EQ(IsRegionalAtlasCode(c.code), c.regional) << c.code;
}

}  // namespace
