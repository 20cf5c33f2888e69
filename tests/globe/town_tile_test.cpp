// Town tile replies against the town records: a table of generated replies (valid, and each
// malformation), the town classes, the alphabet of valid name characters, the size measures, the
// request and the replies of other message types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "globe/TownTile.h"
#include "tests/support/TempFiles.h"
#include "tests/globe/OverlayReplies.h"

namespace {

using replies::Bytes;
using replies::MakeTown;
using replies::TownRecordWithLength;
using replies::Towns;

// An alphabet that holds every byte but '#' and 0xE9.
CCharMap Alphabet() {
  CCharMap map;
  for (int i = 0; i < 256; ++i) map.Set(static_cast<unsigned char>(i), static_cast<unsigned char>(i));
  // The two exceptions must follow the loop, which would otherwise map them back to themselves.
  map.Set('#', 'Q');
  map.Set(0xE9, 'Q');
  map.mLoaded = 1;
  return map;
}

// A font whose glyph c is c % 7 + 3 pixels wide and 20 high; the symbols 163 to 168 are 16 x 16.
struct Font {
  CTextureTableau tab;
  Font() {
    for (int c = 0; c < 256; ++c) tab.SetRect(c, 0, 0, c % 7 + 3, 20);
    // The rectangle is given by its corners: 26 - 10 and 36 - 20 make 16 x 16. This loop must come
    // second, because the first one gave these codes text widths too, such as 163 % 7 + 3 = 5.
    for (int c = 163; c <= 168; ++c) tab.SetRect(c, 10, 20, 26, 36);
  }
};

// Each lower bound is inclusive, so each is tried at the bound itself and one below it. As an
// unsigned number -1 is 4294967295, which lies above 3000000 and so gives class 1.
TEST(TownClass, PopulationBoundaries) {
  struct Case {
    int32_t population;
    int32_t townClass;
  } cases[] = {{3000000, 1}, {2999999, 2}, {1000000, 2}, {999999, 3}, {500000, 3}, {499999, 4}, {100000, 4},
               {99999, 5},   {20000, 5},   {19999, 6},   {0, 6},      {-1, 1}};  // unsigned comparison
  for (const Case& c : cases) EXPECT_EQ(TownClassOf(c.population), c.townClass) << c.population;
}

TEST(TownTileRequest, ExactQueryWithTheLanguage) {
  EXPECT_EQ(TownTileRequest("/cgi-bin/segloader8t", 5, 7, 3, 0), "/cgi-bin/segloader8t?orte=1&xs=5&ys=7&level=3&lang=0");
  EXPECT_EQ(TownTileRequest("/s", 0, 0, 0, 1), "/s?orte=1&xs=0&ys=0&level=0&lang=1");  // English ends "&lang=1"
}

struct TownCase {
  const char* name;
  std::string reply;
  // Expected both as the result of TakeReply and as the state IsLoaded reports afterwards.
  bool loaded;
  std::vector<int32_t> ids;  // towns kept, in order
};

// The rule behind the table: a reply counts as loaded when it announces no towns or when reading
// got past at least one whole record. A fault further on keeps the towns read so far, while a
// fault before the first whole record leaves the tile not loaded.
std::vector<TownCase> TownCases() {
  const fakeserver::Town a = MakeTown(1, "Bern", 140000);
  const fakeserver::Town b = MakeTown(2, "Zuerich", 400000);
  const std::string ra = fakeserver::TownRecord(a), rb = fakeserver::TownRecord(b);
  const std::string sixty(60, 'n'), sixtyOne(61, 'n');
  std::vector<TownCase> c;
  c.push_back({"two towns", fakeserver::TownsReply({a, b}), true, {1, 2}});
  c.push_back({"count 0", Towns(0, {}), true, {}});
  c.push_back({"name of 60 bytes", fakeserver::TownsReply({MakeTown(3, sixty, 5)}), true, {3}});
  // A name that is too long drops only its own town. Its length still leads to the next record, so
  // town 2 is found behind it.
  c.push_back({"name of 61 bytes skipped", Towns(2, {fakeserver::TownRecord(MakeTown(3, sixtyOne, 5)), rb}), true, {2}});
  c.push_back({"name of 200 bytes skipped", Towns(2, {fakeserver::TownRecord(MakeTown(3, std::string(200, 'x'), 5)), rb}),
               true, {2}});
  c.push_back({"empty name", fakeserver::TownsReply({MakeTown(4, "", 5)}), true, {4}});
  // A negative length gives no way to the next record, so the third one is not taken although it
  // is valid.
  c.push_back({"negative name length ends the reading", Towns(3, {ra, TownRecordWithLength(b, -5), ra}), true, {1}});
  c.push_back({"name beyond the reply", Towns(2, {ra, TownRecordWithLength(b, 50)}), true, {1}});
  c.push_back({"count beyond the records", Towns(5, {ra, rb}), true, {1, 2}});
  // The largest int32 count. Reading has to end with the data, and memory must not be set aside on
  // the word of the count.
  c.push_back({"huge count", Towns(0x7FFFFFFF, {ra}), true, {1}});
  c.push_back({"last record cut short", Towns(2, {ra, rb.substr(0, 20)}), true, {1}});
  // Unlike the case above, no whole town comes before the cut, so the tile stays not loaded.
  c.push_back({"only a cut record", Towns(1, {ra.substr(0, 31)}), false, {}});
  c.push_back({"negative count", Towns(-2, {ra}), false, {}});
  c.push_back({"count missing", fakeserver::ImsgReply(8, ""), false, {}});
  c.push_back({"type missing", "IMSG", false, {}});
  c.push_back({"no envelope", "<html>Not found</html>", false, {}});
  c.push_back({"empty", "", false, {}});
  return c;
}

TEST(TownTileReply, TableOfReplies) {
  testsupport::TempDir dir;
  const CCharMap alphabet = Alphabet();
  Font font;
  for (const TownCase& c : TownCases()) {
    SCOPED_TRACE(c.name);
    // A new tile for each case, so that no towns or loaded state carry over from the reply before.
    CTextSegmentElem tile(1, 2, 3);
    EXPECT_EQ(tile.TakeReply(Bytes(c.reply), c.reply.size(), alphabet, &font.tab, dir.Path()), c.loaded);
    EXPECT_EQ(tile.IsLoaded(), c.loaded);
    // The sizes are asserted, not just expected, because the loop below indexes mTowns by the
    // expected ids.
    ASSERT_EQ(tile.mTownCount, static_cast<int32_t>(c.ids.size()));
    ASSERT_EQ(tile.mTowns.size(), c.ids.size());
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const CTowns& t = tile.mTowns[i];
      EXPECT_EQ(t.id, c.ids[i]);
      EXPECT_LE(std::strlen(t.text), 61u);  // symbol and at most 60 name bytes, zero-terminated
    }
  }
}

TEST(TownTileReply, RecordFieldsAreTakenOver) {
  testsupport::TempDir dir;
  fakeserver::Town t = MakeTown(77, "Gen#ve", 3000000, 6.15f, 46.2f, 0x81);  // flag byte 0x81: sign-extended
  t.height = 375;
  const std::string reply = fakeserver::TownsReply({t, MakeTown(78, "Caf\xE9", 19999)});
  Font font;
  CTextSegmentElem tile(1, 2, 3);
  ASSERT_TRUE(tile.TakeReply(Bytes(reply), reply.size(), Alphabet(), &font.tab, dir.Path()));
  ASSERT_EQ(tile.mTownCount, 2);
  const CTowns& a = tile.mTowns[0];
  // The symbol is 162 + class, hence 163 here and 168 for class 6. The cast is needed where char
  // is signed: there 163 would read as -93.
  EXPECT_EQ(static_cast<unsigned char>(a.text[0]), 163);  // class 1
  EXPECT_STREQ(a.text + 1, "GenQve");                     // a byte missing from the alphabet shows 'Q'
  EXPECT_FLOAT_EQ(a.longitude, 6.15f);
  EXPECT_FLOAT_EQ(a.latitude, 46.2f);
  EXPECT_FLOAT_EQ(a.height, 375);
  EXPECT_EQ(a.population, 3000000);
  EXPECT_EQ(a.flags, -127);
  EXPECT_EQ(a.townClass, 1);
  EXPECT_EQ(a.selection, 0);
  EXPECT_EQ(a.fade, 0);
  // The town keeps the caller's pointer to the font, so the font must outlive the tile.
  EXPECT_EQ(a.font, &font.tab);
  const CTowns& b = tile.mTowns[1];
  EXPECT_EQ(static_cast<unsigned char>(b.text[0]), 168);  // class 6
  EXPECT_STREQ(b.text + 1, "CafQ");
}

TEST(TownTileReply, FakeServerEncoderRoundTrip) {
  std::vector<fakeserver::Town> towns = {MakeTown(1, "Berlin", 3400000, 13.4f, 52.5f, 1),
                                         MakeTown(2, "Potsdam", 180000, 13.06f, 52.4f, 2)};
  const std::string reply = fakeserver::TownsReply(towns);
  // The parser alone, without alphabet or font: names come back byte for byte and without the
  // symbol in front.
  const STownReply r = ReadTownReply(Bytes(reply), reply.size());
  EXPECT_TRUE(r.isImsg);
  EXPECT_EQ(r.type, 8);
  EXPECT_EQ(r.count, 2);
  EXPECT_FALSE(r.cutShort);
  ASSERT_EQ(r.towns.size(), 2u);
  for (size_t i = 0; i < towns.size(); ++i) {
    EXPECT_EQ(r.towns[i].id, towns[i].id);
    EXPECT_EQ(r.towns[i].name, towns[i].name);
    EXPECT_EQ(r.towns[i].population, static_cast<int32_t>(towns[i].population));
    // Compared exactly, since the floats should pass through the encoder and the reader with no
    // rounding.
    EXPECT_EQ(r.towns[i].longitude, towns[i].longitude);
    EXPECT_EQ(r.towns[i].latitude, towns[i].latitude);
    EXPECT_EQ(r.towns[i].flags, static_cast<int8_t>(towns[i].flags));
  }
}

TEST(TownMetrics, SymbolAndTextMeasuresFromTheFont) {
  Font font;
  CTowns t;
  // The literal is split because 'A' and 'b' are hex digits and would otherwise be read as part of
  // the \x escape.
  std::strcpy(t.text, "\xA5" "Ab");  // symbol 165, then 'A' (65 % 7 + 3 = 5) and 'b' (98 % 7 + 3 = 3)
  t.font = &font.tab;
  t.CalcMetrics();
  EXPECT_EQ(t.symbolWidth, 16);
  EXPECT_EQ(t.symbolHeight, 11);  // 16 x 0.7 truncated
  EXPECT_EQ(t.textWidth, 16);     // (16 + 5 + 3) x 0.7 = 16.8 truncated
  t.font = nullptr;
  t.CalcMetrics();
  // The first call left 16, 11 and 16, so this shows that a call without a font clears the old
  // measures.
  EXPECT_EQ(t.symbolWidth + t.symbolHeight + t.textWidth, 0);
}

TEST(TownTileReply, OtherMessageTypesAreWrittenToTheServerMessageFile) {
  testsupport::TempDir dir;
  Font font;
  struct Case {
    int32_t type;
    bool loaded;
  } cases[] = {{7, true}, {10, true}, {4, false}, {5, false}};  // a read or write error is no empty tile
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The explicit length 9 keeps the zero byte and what follows it; without it the body would end
    // after "<b>".
    const std::string reply = fakeserver::ImsgReply(c.type, std::string("<b>\0x</b>", 9));
    CTextSegmentElem tile(1, 2, 3);
    EXPECT_EQ(tile.TakeReply(Bytes(reply), reply.size(), Alphabet(), &font.tab, dir.Path()), c.loaded);
    EXPECT_EQ(tile.IsLoaded(), c.loaded);
    EXPECT_EQ(tile.mTownCount, 0);
    // The cases share one folder, so equality also shows that each message replaces the one before
    // and is not appended to it.
    EXPECT_EQ(testsupport::ReadFile(dir.File("ServerMessage.html")), reply);  // the whole reply
  }
}

TEST(TownAlphabet, LoadedOnceAndTheSymbolsSurvive) {
  testsupport::TempDir dir;
  CCharMap map;
  LoadTownAlphabet(map, dir.File("missing.txt"));
  EXPECT_EQ(map.mLoaded, 0);            // tried again by the next tile
  // The failed load has still changed the map: only mLoaded stays 0.
  EXPECT_EQ(map.Map('a'), 'Q');         // every name character becomes 'Q'
  EXPECT_EQ(map.Map(163), 163);         // the symbols stay
  EXPECT_EQ(map.Map(168), 168);
  EXPECT_EQ(map.Map(169), 'Q');
  ASSERT_TRUE(testsupport::WriteFile(dir.File("Alphabet.txt"), "abc"));
  LoadTownAlphabet(map, dir.File("Alphabet.txt"));
  EXPECT_EQ(map.mLoaded, 1);
  EXPECT_EQ(map.Map('b'), 'b');
  EXPECT_EQ(map.Map('d'), 'Q');
  EXPECT_EQ(map.Map(165), 165);
  // Loaded: a later call does not read the file again.
  ASSERT_TRUE(testsupport::WriteFile(dir.File("Alphabet.txt"), "d"));
  LoadTownAlphabet(map, dir.File("Alphabet.txt"));
  // Had the file been read again, 'd' would now map to itself.
  EXPECT_EQ(map.Map('d'), 'Q');
}

TEST(TownTileFetch, RequestWithLanguageAndTheListsAlphabet) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir.File("Alphabet.txt"), "BERLIN"));
  const std::string body = fakeserver::TownsReply({MakeTown(5, "BERLINx", 3500000)});
  std::vector<std::string> asked;
  int freed = 0;
  SOverlayFetch fetch;
  fetch.serverScript = "/cgi-bin/segloader8t";
  fetch.language = 3;
  fetch.alphabetFile = dir.File("Alphabet.txt");
  fetch.dumpFolder = dir.Path();
  // The buffer passes to the caller, which must hand it back through release. The lambdas capture
  // by reference, so body, asked and freed must outlive the fetch.
  fetch.receive = [&](const char* path, int* length) -> char* {
    asked.push_back(path);
    char* b = new char[body.size()];
    std::memcpy(b, body.data(), body.size());
    *length = static_cast<int>(body.size());
    return b;
  };
  fetch.release = [&](void* b) {
    ++freed;
    // The cast back to char* matches the new char[] in receive; deleting through a void pointer is
    // undefined.
    delete[] static_cast<char*>(b);
  };
  CLineSegmentList list;
  list.mFetch = &fetch;
  CTextSegmentElem tile(4, 9, 6);
  // Cleared first, so that the check below shows AddSegmentNet itself setting the type.
  tile.mType = 0;
  EXPECT_TRUE(tile.AddSegmentNet(&list));
  EXPECT_EQ(tile.mType, kTownTileType);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "/cgi-bin/segloader8t?orte=1&xs=4&ys=9&level=6&lang=3");
  EXPECT_EQ(freed, 1);
  // The alphabet belongs to the list, and the tile's fetch loaded it from alphabetFile.
  EXPECT_EQ(list.mAlphabet.mLoaded, 1);
  ASSERT_EQ(tile.mTownCount, 1);
  // The small 'x' is not among the letters of "BERLIN" in the file, so it becomes 'Q'. The + 1
  // steps over the class symbol.
  EXPECT_STREQ(tile.mTowns[0].text + 1, "BERLINQ");
}

}  // namespace
