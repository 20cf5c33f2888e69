/*
 * Follows a place search from the raw reply bytes to the lines a user reads. The first tests work
 * without a network: built or damaged replies go to TakeReply, which keeps the whole records, and
 * CSearchResultList turns those into text; the population texts, country names and request text
 * are also checked on their own. The fixture at the end runs the search through CWinHttp against a
 * fake server on the same machine. Kept records point into the reply, so the reply has to live as
 * long as the result is read. Texts are Windows-1252 bytes, written as hex escapes.
 */
#include "content/PlaceSearch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/CountryNames.h"
#include "content/WinHttp.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

using fakeserver::Town;

// Two letters of the code are copied; the third element of a literal such as "GM" is its
// terminating zero. Longitude comes before latitude, and both stay 0 where a test does not look at
// the position.
Town MakeTown(const std::string& name, const char country[3], uint32_t population, float lon = 0, float lat = 0) {
  Town t;
  t.name = name;
  t.country[0] = country[0];
  t.country[1] = country[1];
  t.population = population;
  t.longitude = lon;
  t.latitude = lat;
  return t;
}

// A reply in a heap block of exactly its size, so that a read past it is caught.
class Reply {
 public:
  // An empty reply still gets a block of one byte, while Size() reports 0.
  explicit Reply(const std::string& bytes) : mSize(bytes.size()), mBytes(new char[bytes.size() + (bytes.empty() ? 1 : 0)]) {
    std::memcpy(mBytes.get(), bytes.data(), bytes.size());
  }
  char* Data() { return mBytes.get(); }
  int Size() const { return static_cast<int>(mSize); }

 private:
  size_t mSize;
  std::unique_ptr<char[]> mBytes;
};

// Builds the list as the program shows it and copies the lines out, so they can be compared after
// the list is gone.
std::vector<std::string> Lines(const SOrtSuchErgebnis& result) {
  CSearchResultList list;
  list.Build(result);
  return list.mLines;
}

// The country decides before the population. Hamburg and Bremen come first, the larger one
// leading; Graz with 290,000 stands before Zürich with 380,000; and Paris is last although its
// 2,100,000 are the most.
TEST(PlaceSearch, TownsAreListedHomeCountriesFirstThenLargeBeforeSmall) {
  Reply reply(fakeserver::TownsReply({
      MakeTown("Graz", "AU", 290000),
      MakeTown("Z\xFCrich", "SZ", 380000),
      MakeTown("Hamburg", "GM", 1700000, 10.0f, 53.55f),
      MakeTown("Bremen", "GM", 550000),
      MakeTown("Paris", "FR", 2100000),
  }));
  SOrtSuchErgebnis result;
  ASSERT_TRUE(result.TakeReply(nullptr, reply.Data(), reply.Size()));
  ASSERT_EQ(result.mCount, 5);
  // The literals are split after \xFC because a hex escape takes every hex digit that follows: the
  // b and e of "ber" would become part of the character.
  EXPECT_EQ(Lines(result), (std::vector<std::string>{
                               "Hamburg (Deutschland) \xFC" "ber 1 Million Einwohner",
                               "Bremen (Deutschland) \xFC" "ber 500.000 Einwohner",
                               "Graz (\xD6sterreich) \xFC" "ber 250.000 Einwohner",
                               "Z\xFCrich (Schweiz) \xFC" "ber 250.000 Einwohner",
                               "Paris (Frankreich) \xFC" "ber 1 Million Einwohner",
                           }));
  // The records point into the reply: the selection reads the place from them.
  EXPECT_EQ(TownLongitude(result.mRecords[0]), 10.0f);
  EXPECT_EQ(TownLatitude(result.mRecords[0]), 53.55f);
  // The records themselves are sorted, not just the lines: Hamburg was sent third and is at index
  // 0. Home countries have low classes, and a foreign country such as France gets 99, which puts
  // it at the end.
  EXPECT_EQ(TownSortClass(result.mRecords[0]), 0);
  EXPECT_EQ(TownSortClass(result.mRecords[2]), 1);
  EXPECT_EQ(TownSortClass(result.mRecords[4]), 99);
  CSearchResultList list;
  list.Build(result);
  EXPECT_EQ(list.CountText(), "Anzahl gefundenener Orte:5");
}

// Each limit must be exceeded, not just reached: 1,000,001 is over a million, while 1,000,000
// falls into the class below. The row with 4,000,000,000 does not fit a signed 32-bit number; read
// as one it would be negative and land in the smallest class.
TEST(PlaceSearch, PopulationClasses) {
  struct Case {
    uint32_t population;
    const char* text;
  } cases[] = {
      {1000001, "\xFC" "ber 1 Million"}, {1000000, "\xFC" "ber 500.000"}, {500001, "\xFC" "ber 500.000"},
      {500000, "\xFC" "ber 250.000"},    {250001, "\xFC" "ber 250.000"},  {100001, "\xFC" "ber 100.000"},
      {50001, "\xFC" "ber 50.000"},      {20001, "\xFC" "ber 20.000"},    {20000, "weniger als 20.000"},
      {0, "weniger als 20.000"},         {4000000000u, "\xFC" "ber 1 Million"},
  };
  for (const Case& c : cases) EXPECT_STREQ(PopulationClass(c.population), c.text) << c.population;
}

// The codes are not the ISO ones: AU is Austria here and AS Australia. Two codes may share a name,
// as SR and YI do. A row with a null name is a code that the table must not contain.
TEST(PlaceSearch, CountryNames) {
  EXPECT_EQ(gCountryTableSize, 268);
  struct Case {
    const char* code;
    const char* german;
  } cases[] = {
      {"GM", "Deutschland"}, {"AU", "\xD6sterreich"}, {"SZ", "Schweiz"}, {"AS", "Australien"}, {"FR", "Frankreich"},
      {"IT", "Italien"}, {"UK", "Gro\xDF" "britannien"}, {"US", "USA"}, {"RS", "Russland"},
      {"SR", "Serbien und Montenegro"}, {"YI", "Serbien und Montenegro"}, {"TT", "Ost-Timor"},
      {"WF", "Wallis und Futuna"}, {"WQ", "Wake Inseln"}, {"WS", "Samoa"}, {"EK", "\xC4QUATORIALE Guinea"},
      {"IP", "C lipperton Insel"}, {"FS", "Franz\xF6sische S\xFC" "dgebiete"},
      // From iso-codes.
      {"SP", "Spanien"}, {"SF", "S\xFC" "dafrika"}, {"KS", "S\xFC" "dkorea"}, {"IV", "C\xF4te d'Ivoire"},
      {"NT", "Niederl\xE4ndische Antillen"}, {"EZ", nullptr}, {"XE", nullptr},
  };
  for (const Case& c : cases) {
    const char* name = FindCountryName(c.code);
    if (!c.german) {
      EXPECT_EQ(name, nullptr) << c.code;
      continue;
    }
    ASSERT_NE(name, nullptr) << c.code;
    EXPECT_STREQ(name, c.german) << c.code;
  }
  // A code without a row still gives a text to show, with the code in brackets.
  CName2 unknown;
  unknown.mCountry[0] = 'X';
  unknown.mCountry[1] = 'E';
  EXPECT_STREQ(unknown.CountryName(), "unbekannt (XE)");
  EXPECT_TRUE(unknown.HasCountry("XE"));
  EXPECT_FALSE(unknown.HasCountry("XD"));
  // A control character in the code must not reach the list, so it is shown as a question mark.
  unknown.mCountry[1] = '\n';
  EXPECT_STREQ(unknown.CountryName(), "unbekannt (X?)");
  // Every row has a name, and no letter was lost on the way to Windows-1252.
  for (int32_t i = 0; i < gCountryTableSize; ++i) {
    EXPECT_GT(std::strlen(gCountryTable[i].mGerman), 2u) << gCountryTable[i].mCodeAndName;
    EXPECT_EQ(std::strchr(gCountryTable[i].mGerman, '?'), nullptr) << gCountryTable[i].mCodeAndName;
    // The two-letter code fills the first two characters, and the blank at index 2 parts it from
    // the name.
    EXPECT_EQ(gCountryTable[i].mCodeAndName[2], ' ') << gCountryTable[i].mCodeAndName;
  }
}

// Replies cut short or lying about their records list the whole records only.
TEST(PlaceSearch, RepliesThatAreCutShort) {
  // The reply is a head of 12 bytes, with the type at 4 and the count at 8, then for each town 32
  // bytes and its name. The name length is at offset 20 of a record, low byte first. "Ulm"
  // therefore ends at 12 + 32 + 3 = 47, and the whole reply has 47 + 32 + 4 = 83 bytes.
  const std::string two = fakeserver::TownsReply({MakeTown("Ulm", "GM", 120000), MakeTown("Linz", "AU", 200000)});
  const size_t firstEnd = 12 + 32 + 3;
  std::string negative = two;
  negative[12 + 20] = '\xFF';  // name length -1 ... of the first record
  negative[12 + 21] = negative[12 + 22] = negative[12 + 23] = '\xFF';
  std::string huge = two;
  // The low byte of the length changes from 4 to 127, while 4 bytes are left.
  huge[firstEnd + 20] = '\x7F';  // the second record's name runs past the reply
  std::string moreCounted = two;
  moreCounted[8] = 9;
  std::string negativeCount = two;
  // This is the highest byte of the count, so 2 becomes 0x80000002, a negative number.
  negativeCount[11] = '\x80';
  struct Case {
    const char* what;
    std::string bytes;
    bool towns;
    int32_t count;
  } cases[] = {
      {"whole", two, true, 2},
      {"cut inside the second record's name", two.substr(0, two.size() - 1), true, 1},
      {"cut inside the second record's head", two.substr(0, firstEnd + 31), true, 1},
      {"cut right after the first record", two.substr(0, firstEnd), true, 1},
      {"count promises more", moreCounted, true, 2},
      {"negative count", negativeCount, true, 0},
      {"negative name length", negative, true, 0},
      {"name length past the reply", huge, true, 1},
      {"no count", two.substr(0, 10), true, 0},
      {"no records", fakeserver::TownsReply({}), true, 0},
      {"no type", two.substr(0, 6), false, 0},
      {"another type", fakeserver::ImsgReply(7, "file"), false, 0},
  };
  for (const Case& c : cases) {
    Reply reply(c.bytes);
    SOrtSuchErgebnis result;
    // The return value tells whether the reply is of the towns type, not whether it is complete: a
    // damaged towns reply gives true and fewer records. Reading ends at the first bad record,
    // because the start of the next one depends on its name length.
    EXPECT_EQ(result.TakeReply(nullptr, reply.Data(), reply.Size()), c.towns) << c.what;
    EXPECT_EQ(result.mCount, c.count) << c.what;
    EXPECT_EQ(static_cast<int32_t>(result.mRecords.size()), c.count) << c.what;
    // The lines are not compared here; building them reads the names of the kept records, which
    // must stay inside the exactly sized block.
    Lines(result);
  }
  SOrtSuchErgebnis none;
  EXPECT_FALSE(none.TakeReply(nullptr, nullptr, 0));
}

// The first letter is put in upper case, but an umlaut stays as it is. Letters, digits and - _ . ~
// go out unchanged, and other bytes as % with two hex digits, a blank as %20. A text of 300
// characters is cut to 255.
TEST(PlaceSearch, RequestText) {
  struct Case {
    std::string text;
    std::string request;
  } cases[] = {
      {"berlin", "/cgi-bin/segloader8t?find=Berlin"},
      {"m\xFCnchen", "/cgi-bin/segloader8t?find=M%FCnchen"},
      {"K\xF6ln", "/cgi-bin/segloader8t?find=K%F6ln"},
      {"\xFC" "berlingen", "/cgi-bin/segloader8t?find=%FCberlingen"},  // no C-locale upper case for it
      {"a&b=c?d#e", "/cgi-bin/segloader8t?find=A%26b%3Dc%3Fd%23e"},
      {"\"x' y%+\r\n\x01", "/cgi-bin/segloader8t?find=%22x%27%20y%25%2B%0D%0A%01"},
      {"Bad-Homburg_v.d.H.~", "/cgi-bin/segloader8t?find=Bad-Homburg_v.d.H.~"},
      {std::string(300, 'x'), "/cgi-bin/segloader8t?find=X" + std::string(254, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceSearchRequest("/cgi-bin/segloader8t", c.text), c.request) << c.text;
}

class PlaceSearchServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(mServer.Start(), 0);
    // A proxy set in the environment of the machine could draw the requests away from the fake
    // server.
    unsetenv("http_proxy");
    unsetenv("all_proxy");
    unsetenv("ALL_PROXY");
    ASSERT_TRUE(mHttp.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    // The server has to be started by now, since the address contains the port it was given.
    ASSERT_TRUE(mHttp.OpenConnection(mServer.HostPort().c_str()));
  }
  void TearDown() override { mHttp.CloseConnection(); }

  fakeserver::FakeContentServer mServer;
  CWinHttp mHttp;
  CHashFinderTown mFinder;
};

TEST_F(PlaceSearchServer, FindsTownsWithUmlauts) {
  // The towns are stored under the capitalised name, because that is what arrives when the user
  // types "münchen".
  mServer.SetFind("M\xFCnchen", {MakeTown("M\xFCnchen", "GM", 1500000, 11.58f, 48.14f)});
  mServer.SetFind("K\xF6ln", {MakeTown("K\xF6ln", "GM", 1080000, 6.96f, 50.94f),
                              MakeTown("K\xF6ln (Stadtteil)", "SZ", 900)});
  SOrtSuchErgebnis result;
  int stops = 0;
  // Starts at a value that cannot pass for the expected 0, so a callback that is not called shows
  // up.
  size_t requestsAtStop = 99;
  ASSERT_TRUE(mFinder.PlaceSearch(mHttp, "/cgi-bin/segloader8t", "m\xFCnchen", result, [&] {
    ++stops;
    requestsAtStop = mServer.RequestCount();
  }));
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(requestsAtStop, 0u);  // the worker stops before the request
  ASSERT_EQ(result.mCount, 1);
  // The name is read after PlaceSearch has returned, so the reply behind the record must still
  // exist.
  EXPECT_EQ(TownName(result.mRecords[0]), "M\xFCnchen");
  EXPECT_FLOAT_EQ(TownLongitude(result.mRecords[0]), 11.58f);
  EXPECT_FLOAT_EQ(TownLatitude(result.mRecords[0]), 48.14f);
  ASSERT_EQ(mServer.RequestCount(), 1u);
  EXPECT_EQ(mServer.Requests()[0].target, "/cgi-bin/segloader8t?find=M%FCnchen");

  // The same result object is used again: the new towns replace the old one, and the callback may
  // be left out.
  ASSERT_TRUE(mFinder.PlaceSearch(mHttp, "/cgi-bin/segloader8t", "K\xF6ln", result));
  EXPECT_EQ(Lines(result), (std::vector<std::string>{"K\xF6ln (Deutschland) \xFC" "ber 1 Million Einwohner",
                                                     "K\xF6ln (Stadtteil) (Schweiz) weniger als 20.000 Einwohner"}));
  // An unknown place: an empty list.
  ASSERT_TRUE(mFinder.PlaceSearch(mHttp, "/cgi-bin/segloader8t", "Nirgendwo", result));
  EXPECT_EQ(result.mCount, 0);
}

// A text with the characters that structure a query reaches the server as one value.
TEST_F(PlaceSearchServer, SpecialCharactersStayOneValue) {
  // The text holds a literal %2B and a plus sign. Both must be escaped, or the server would decode
  // them to something else than was typed.
  const std::string text = "A&b=c?d#e\"f'g\x01h i%2Bj+k";
  mServer.SetFind(text, {MakeTown("Treffer", "GM", 5000)});
  SOrtSuchErgebnis result;
  ASSERT_TRUE(mFinder.PlaceSearch(mHttp, "/cgi-bin/segloader8t", "a&b=c?d#e\"f'g\x01h i%2Bj+k", result));
  ASSERT_EQ(result.mCount, 1);
  EXPECT_EQ(TownName(result.mRecords[0]), "Treffer");
  const fakeserver::Request request = mServer.Requests().back();
  EXPECT_EQ(request.path, "/cgi-bin/segloader8t");
  EXPECT_EQ(request.query.find('&'), std::string::npos);
  EXPECT_EQ(request.query.find('#'), std::string::npos);
  EXPECT_EQ(request.query.rfind("find=", 0), 0u);
  // The search starts at 5, behind "find=", so a second equals sign would be one from the text.
  EXPECT_EQ(request.query.find('=', 5), std::string::npos);
}

TEST_F(PlaceSearchServer, AReplyCutShortListsItsWholeRecords) {
  mServer.SetFind("Ulm", {MakeTown("Ulm", "GM", 120000), MakeTown("Ulmen", "GM", 3000)});
  // The reply ends after 57 bytes: the head, the whole first record up to 47, and 10 bytes of the
  // second. The last 1 limits the fault to one request, so that the next search meets the next
  // fault.
  mServer.AddFault({"/cgi-bin/segloader8t?find=", fakeserver::FaultKind::Truncate, 12 + 32 + 3 + 10, 1});
  SOrtSuchErgebnis result;
  ASSERT_TRUE(mFinder.PlaceSearch(mHttp, "/cgi-bin/segloader8t", "ulm", result));
  ASSERT_EQ(result.mCount, 1);
  EXPECT_EQ(TownName(result.mRecords[0]), "Ulm");

  // No reply at all, and a reply of another type: nothing is listed.
  mServer.AddFault({"/cgi-bin/segloader8t?find=", fakeserver::FaultKind::Status, 500, 1});
  // The failed search also clears the record of the search before it, so old towns cannot be taken
  // for new ones.
  EXPECT_FALSE(mFinder.PlaceSearch(mHttp, "/cgi-bin/segloader8t", "ulm", result));
  EXPECT_EQ(result.mCount, 0);
  EXPECT_TRUE(result.mRecords.empty());
  mServer.AddFault({"/cgi-bin/segloader8t?find=", fakeserver::FaultKind::WrongType, 1, 1});
  EXPECT_FALSE(mFinder.PlaceSearch(mHttp, "/cgi-bin/segloader8t", "ulm", result));
  EXPECT_EQ(result.mCount, 0);
}

}  // namespace
