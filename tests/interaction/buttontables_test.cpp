// The two element-name tables, the maps built from them and the identifier of a clicked name.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "interaction/ButtonTables.h"

namespace {

// A row with a null name ends the table and is not counted.
size_t Rows(const SButtonName* table) {
  size_t n = 0;
  while (table[n].mName) ++n;
  return n;
}

// True when the bytes are well-formed UTF-8 with at least one multi-byte character.
bool IsUtf8WithUmlaut(const std::string& s) {
  bool multi = false;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Accepts two-byte sequences only, which cover the umlauts: \xC3\xA4 passes, a lone \xE4 fails
    // on its lead byte, and three-byte characters are refused too. Plain ASCII ends with false,
    // because multi stays unset.
    if ((c & 0xE0) != 0xC0 || i + 1 >= s.size() || (static_cast<unsigned char>(s[i + 1]) & 0xC0) != 0x80) return false;
    multi = true;
    i += 2;
  }
  return multi;
}

CButtonMaps Maps() {
  CButtonMaps maps;
  maps.InitButtonMapLegend();
  maps.InitButtonMapMain();
  return maps;
}

// Gives a printable mark for a missing identifier instead of dereferencing the end iterator.
std::string NameOf(const CStringMap& map, int32_t id) {
  auto it = map.FindId(id);
  return it == map.IdEnd() ? std::string("<none>") : it->second;
}

}  // namespace

TEST(ButtonTables, ShapesOfTheTables) {
  EXPECT_EQ(Rows(kLegendButtonTable), 30u);
  EXPECT_EQ(Rows(kMainButtonTable), 181u);
  // Gathers the distinct names of both tables: 30 + 181 rows, less the two shared names and the
  // one repeated, leave 208.
  std::set<std::string> names;
  for (const SButtonName* table : {kLegendButtonTable, kMainButtonTable}) {
    for (size_t i = 0; table[i].mName; ++i) {
      const std::string name = table[i].mName;
      SCOPED_TRACE(name);
      EXPECT_GE(table[i].mId, 0);
      EXPECT_LT(table[i].mId, kButtonIdCount);
      // Read as unsigned char, since a signed char would turn the bytes of an umlaut negative and
      // fail the comparison.
      for (unsigned char c : name) EXPECT_GT(c, 0x20) << "a blank or control byte in a name";
      bool ascii = true;
      for (unsigned char c : name) ascii = ascii && c < 0x80;
      if (!ascii) {
        EXPECT_TRUE(IsUtf8WithUmlaut(name));
      }
      names.insert(name);
    }
  }
  // "LegKanäleBt" and "LegRegionNaBt" stand in both tables, "NeutralKbt" twice in the second.
  EXPECT_EQ(names.size(), 208u);
}

// Within a series the identifier grows by one with the number: UsrColBt03 must give 190 + 3 - 1 =
// 192. The first two series pad to two digits and SmLineBt does not, so SmLineBt6 gives 244.
TEST(ButtonTables, NumberedSeriesRiseWithTheirIdentifiers) {
  struct Series {
    const char* prefix;
    int first, last, firstId;
    bool twoDigits;
  } series[] = {{"UsrColBt", 1, 16, 190, true}, {"UsrDelBt", 1, 16, 209, true}, {"SmLineBt", 1, 6, 239, false}};
  const CButtonMaps maps = Maps();
  for (const Series& s : series) {
    for (int n = s.first; n <= s.last; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, s.twoDigits ? "%s%02d" : "%s%d", s.prefix, n);
      EXPECT_EQ(maps.IdOfClickedName(name), s.firstId + n - s.first) << name;
    }
  }
}

// Rows of the tables as written down for the program, each checked by its name.
TEST(ButtonTables, NamesFindTheirIdentifiers) {
  // One literal is split before "fenBt" because f and e are hex digits and would be taken into the
  // escape before them.
  const struct {
    const char* name;
    int32_t id;
  } cases[] = {
      {"LegCapitals1Bt", 61},         {"LegNebenflBt", 5},          {"LegUrbanBt", 19},
      {"LegKan\xC3\xA4leBt", 52},     {"LegFlugh\xC3\xA4" "fenBt", 34}, {"LegGew\xC3\xA4ssNaBt", 49},
      {"SatbildBt", 36},              {"PolitischKbt", 41},         {"JaButton", 78},
      {"NeinButton", 79},             {"NeutralKbt", 95},           {"LegGradnetzBt", 0},
      {"PenButton", 108},             {"St\xC3\xA4rkeBt-Pen", 114}, {"St\xC3\xA4rkeBt-Line", 115},
      {"0%Bt", 118},                  {"90%Bt", 127},               {"1pxBt", 129},
      {"4pxBt", 132},                 {"Gr\xC3\xBCnBt", 134},       {"Gr\xC3\xBCnBt50", 140},
      {"Gro\xC3\x9FkreisBt", 73},     {"Prof400%Bt", 144},          {"SmZoomBt", 156},
      {"SmKippBt", 157},              {"SmNordBt", 84},             {"SmWorldBt", 235},
      {"SaveScreenBt", 163},          {"SelectLegUsrBt", 206},      {"SelectLegStdBt", 207},
      {"UsrColClose", 225},           {"MnkTextCloseBt", 228},      {"SmTerraxSatBt", 36},
      {"SmTerraxPhyBt", 35},          {"SmMenuCloseBt", 249},       {"SmFallAusBt", 91},
  };
  const CButtonMaps maps = Maps();
  for (const auto& c : cases) EXPECT_EQ(maps.IdOfClickedName(c.name), c.id) << c.name;
  // The named constants are tied to the same numbers, so renumbering one of these rows without its
  // constant fails here.
  EXPECT_EQ(JaButton, 78);
  EXPECT_EQ(PenButton, 108);
  EXPECT_EQ(BT_ZOOM_SB, 156);
  EXPECT_EQ(BT_KIPP_SB, 157);
  EXPECT_EQ(StaerkeBt_Pen, 114);
  EXPECT_EQ(Id0ProzBt, 118);
}

// Lookup compares bytes: another case, a trailing blank or a one-byte umlaut makes a different
// name. Failure is -1, since 0 is a real identifier (LegGradnetzBt).
TEST(ButtonTables, NamesOutsideTheTablesGiveMinusOne) {
  const CButtonMaps maps = Maps();
  for (const char* name : {"", "Nonexistent", "LegKan\xE4leBt" /* Windows-1252 umlaut */, "St\xE4rkeBt-Pen",
                           "Gr\xFCnBt", "jabutton", "JaButton ", "H\xF6heStr"})
    EXPECT_EQ(maps.IdOfClickedName(name), -1) << name;
}

// Two rows may share an identifier, as ResetNorthBt and SmNordBt share 84. Both names lead to 84,
// but 84 leads back only to the earlier row, ResetNorthBt.
TEST(ButtonTables, LaterRowWinsTheNameEarlierRowTheIdentifier) {
  const CButtonMaps maps = Maps();
  const CStringMap& main = maps.mMainMap;
  // "NeutralKbt" finds its second row; identifier 77 keeps the name of its first row, which finds 95.
  EXPECT_EQ(main.Find("NeutralKbt")->second, 96);
  EXPECT_EQ(NameOf(main, 77), "NeutralKbt");
  EXPECT_EQ(NameOf(main, 84), "ResetNorthBt");
  EXPECT_EQ(NameOf(main, 89), "SortPageBt");
  EXPECT_EQ(NameOf(main, 90), "SortAlphaBt");
  EXPECT_EQ(NameOf(main, 91), "AlleAusBt");
  // Losing the way back from the identifier must not cost these names their own entry.
  for (const char* sm : {"SmNordBt", "SmSortPageBt", "SmSortAlphaBt", "SmAlleAusBt", "SmFallAusBt"})
    EXPECT_NE(main.Find(sm), main.NameEnd()) << sm;
  EXPECT_EQ(NameOf(maps.mLegendMap, 36), "SatbildBt");
  EXPECT_EQ(NameOf(main, 36), "SmTerraxSatBt");
  EXPECT_EQ(NameOf(maps.mLegendMap, 35), "PhysischKbt");
  EXPECT_EQ(NameOf(main, 35), "SmTerraxPhyBt");
  for (const CStringMap* map : {&maps.mLegendMap, &main}) {
    EXPECT_EQ(NameOf(*map, 52), "LegKan\xC3\xA4leBt");
    EXPECT_EQ(NameOf(*map, 46), "LegRegionNaBt");
  }
  EXPECT_EQ(NameOf(main, 250), "<none>");
  EXPECT_EQ(NameOf(main, -1), "<none>");
}

TEST(ButtonTables, FillingAgainChangesNothing) {
  CButtonMaps once = Maps();
  CButtonMaps twice = Maps();
  twice.InitButtonMapLegend();
  twice.InitButtonMapMain();
  // Names() covers only the way from name to identifier; the loop checks the way back, where a
  // second filling could have replaced the first row's name.
  EXPECT_EQ(once.mLegendMap.Names(), twice.mLegendMap.Names());
  EXPECT_EQ(once.mMainMap.Names(), twice.mMainMap.Names());
  for (int32_t id = 0; id < kButtonIdCount; ++id) {
    EXPECT_EQ(NameOf(once.mMainMap, id), NameOf(twice.mMainMap, id));
    EXPECT_EQ(NameOf(once.mLegendMap, id), NameOf(twice.mLegendMap, id));
  }
  EXPECT_EQ(once.mLegendMap.Names().size(), 30u);
  EXPECT_EQ(once.mMainMap.Names().size(), 180u);  // 181 rows, "NeutralKbt" twice
}

TEST(ButtonTables, NoMapGivesAnIdentifierOf250OrMore) {
  const CButtonMaps maps = Maps();
  for (const CStringMap* map : {&maps.mLegendMap, &maps.mMainMap})
    for (const auto& e : map->Names()) {
      // An entry holding 0 would come out as -1, the answer for an unknown name.
      EXPECT_GE(e.second - 1, 0) << e.first;
      EXPECT_LT(e.second - 1, kButtonIdCount) << e.first;
    }
}
