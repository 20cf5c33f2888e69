/*
 * Checks that CTerraxParameter reads a settings file with LoadParams and writes it with
 * SaveParamsDb without losing or bending a value. A test usually writes a small text into a
 * temporary folder, loads it into fresh parameters and compares fields and flag words, or saves
 * and compares the lines. Part of the settings does not live in the parameter object but in
 * gContext, gLabelFontSize and the level of gDebug, so the fixture puts these back around its
 * tests, and loops over several files call ResetContext between them. The table of file cases and
 * one of the round trip sets also run under a German locale, where the decimal sign is a comma.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Debug.h"
#include "globe/GlobalContext.h"
#include "globe/TerraxParameter.h"
#include "graphics/TextString.h"
#include "tests/base/LocaleGuard.h"
#include "tests/support/TempFiles.h"

namespace {

// The last line gets its CR LF too, because the result is compared byte for byte with a saved
// file, which ends in a line end.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// Splits at CR LF only; a lone LF stays inside its line. The line end after the last line gives no
// extra empty entry: "a\r\nb\r\n" gives two lines, and an empty text gives none.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // For a last line without CR LF, end is the text size, so start lands two past it and the loop
    // stops: "ab" gives end 2 and start 4.
    start = end + 2;
  }
  return lines;
}

// The process-wide values of the settings file back at their construction values, and the trace
// log's level as it was (the DEBUG key raises it).
void ResetContext() {
  // Loading writes these four values, and saving takes ABSTAND_KM and USERFILEPATH from here and
  // not from the parameter object. A value left by an earlier test would therefore turn up in the
  // next saved file.
  gContext.gZoomDistanceKm = 0.0f;
  gLabelFontSize = 0.0f;
  gContext.gProfileScale = 1.0f;
  gContext.mUserFilePath.reset();
}

// Gives a test its own temporary folder and known process-wide values. Derived tests may change
// gContext, gLabelFontSize and raise the trace level without cleaning up themselves.
class ParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetContext();
    // Taken before the test body runs, so that it is the level to which TearDown returns and
    // against which the DEBUG test compares.
    mLevel = gDebug.Level();
  }
  // The trace level can only be moved in steps here, so the loop lowers it until the recorded
  // level is reached. A level below the recorded one would stay as it is.
  void TearDown() override {
    ResetContext();
    while (gDebug.Level() > mLevel) gDebug << DEBUG_LEVEL_DOWN;
  }

  // Writes the bytes unchanged and returns the path for LoadParams. The default name is the same
  // on every call, so a file has to be loaded before the next Put replaces it.
  std::string Put(const std::string& bytes, const char* name = "settings.txt") {
    std::string path = mDir.File(name);
    // EXPECT and not ASSERT, since the fatal gtest macros return without a value and so do not
    // compile in a function that returns a string.
    EXPECT_TRUE(testsupport::WriteFile(path, bytes));
    return path;
  }
  // Saves and reads back as raw bytes, so comparisons also see the line ends and the number
  // format. All calls share saved.txt, which is why the content is returned and not the path.
  std::string Saved(const CTerraxParameter& p) {
    std::string path = mDir.File("saved.txt");
    EXPECT_TRUE(p.SaveParamsDb(path.c_str()));
    return testsupport::ReadFile(path);
  }
  // The saved line of a key ("GAMMA 2.000000"), or an empty text when there is none.
  std::string SavedLine(const CTerraxParameter& p, const std::string& key) {
    // The key is compared together with the space after it; otherwise FOG would also match a line
    // such as "FOG_DENSITY 0.300000".
    for (const std::string& l : SplitCrLf(Saved(p)))
      if (l.compare(0, key.size() + 1, key + " ") == 0) return l;
    // Tests rely on the empty text to show that a conditional line such as NAMELIST was left out.
    return std::string();
  }

  // gtest builds a new fixture object for each test, so files of one test are not seen by the
  // next.
  testsupport::TempDir mDir;
  int32_t mLevel = 0;
};

// What fresh parameters look like after loading ABSTAND_KM 5000 and saving: 75 lines, every saved key
// with its default, in the file's order, without NAMELIST, ASKVERSION_OFF and USERFILEPATH.
const std::vector<std::string> kDefaultFile = {
    "DEBUG 0", "GLOBAL_ROT_X 0.000000", "GLOBAL_ROT_Y 0.000000", "GLOBAL_TRANS_X 0.000000",
    "GLOBAL_TRANS_Y 0.000000", "LANDSCAPE 0", "ONLINE_SWITCH 0", "GRADNETZ 0", "ROADS_MO 0", "ROADS_PR 0",
    "ROADS_IR 0", "ROADS_MR 0", "ROADS_OR 0", "RAILS 0", "CONTOUR_COAST 0", "CONTOUR_LAND 0", "CONTOUR_SEA 0",
    "POLITICAL_BORDERS 0", "RIVERS_0 0", "RIVERS_1 0", "ABSTAND_KM 5000.000000", "ONLINE_SLOT 1",
    "TEXT_TOWNS 0", "TEXT_COUNTRY 0", "EDITLIST \"\"", "TEXTHREAD 0", "LINKCLICK 0", "ROLLOVER 0",
    "ELEMINATION 0", "DELNAME 0", "FONTSIZE 0.000000", "LAYOUT 0", "PROVINZ_BORDERS 0", "URBANSPRAWLS 0",
    "TOWNS>3MIO 0", "TOWNS>1MIO 0", "TOWNS>500K 0", "TOWNS>100K 0", "TOWNS>020K 0", "TOWNS>000K 0",
    "JOYSTICK 0", "LEG_HKONTOUR 0", "LEG_MEERBODEN 0", "LEG_STAATSNAMEN 0", "LEG_PROVINZNAMEN 0",
    "LEG_KUESTENLINIE 0", "LEG_LANDSCHAFT 0", "LEG_GEWAESSER 0", "LEG_BERGE 0", "PROFILE 0", "LANDFIRSTFLAGS 0",
    "AIRPORTS 0", "SIG_ONLY 0", "CHANNELS 0", "CHANNELNAMES 0", "FOG 0", "FOG_DENSITY 0.300000",
    "GAMMA 1.000000", "CONTRAST 1.000000", "MEERNAMEN 0", "3DOBJECTS 0", "SYMBOLS 0", "MATSYMBOLS 0",
    "CAPITALS1 0", "CAPITALS2 0", "FLUGDIALOG 0", "PLAYMUSIC 0 \"?\"", "LUPE 0", "BODEN_IMAUS 0",
    "MESSEN_LOXO 0", "MESSEN_ORTHO 0", "MESSEN_GKREIS 0", "MESS_EINHEIT 0", "TRANSPSLIDERPOS 400 100",
    "SAVEATLASCODE 0",
};

TEST_F(ParamsTest, DefaultsWithAZoomDistanceGiveTheSeventyFiveLineFile) {
  // Checks the table before it is used, so that an entry lost while editing it is reported as such
  // and not as a fault in saving.
  ASSERT_EQ(kDefaultFile.size(), 75u);
  CTerraxParameter p;
  // Only the zoom distance is given, so the other 74 lines must come from the construction values.
  // After ResetContext the distance is 0, so 5000.000000 in the saved file can only come from this
  // load.
  ASSERT_TRUE(p.LoadParams(Put("ABSTAND_KM 5000\r\n").c_str()));
  EXPECT_EQ(gContext.gZoomDistanceKm, 5000.0f);
  EXPECT_EQ(Saved(p), Lines(kDefaultFile));
}

TEST_F(ParamsTest, SavedFileUnderAGermanLocaleIsTheSame) {
  // The guard must stay alive through loading and saving, as both have to keep the decimal point
  // whatever the locale says.
  GermanLocale german;
  // A machine without this locale installed cannot show anything here, so the test is skipped and
  // does not fail.
  if (!german.Active()) GTEST_SKIP() << "de_DE.UTF-8 missing";
  CTerraxParameter p;
  // Number conversion that follows the locale would stop at the point and read 0.3 as 0; on saving
  // it would write 0,300000. The expected file is the same table as without the locale.
  ASSERT_TRUE(p.LoadParams(Put("ABSTAND_KM 5000.0\r\nFOG_DENSITY 0.3\r\n").c_str()));
  EXPECT_FLOAT_EQ(p.mFogDensity, 0.3f);
  EXPECT_EQ(Saved(p), Lines(kDefaultFile));
}

// With every conditional line present, the 78 keys stand in the file's order.
TEST_F(ParamsTest, EveryWrittenKeyInItsLine) {
  CTerraxParameter p;
  // These three settings bring out the conditional lines: NAMELIST needs a text that is not empty,
  // ASKVERSION_OFF needs its option set, and USERFILEPATH needs a value. With them the 75 default
  // lines become 78.
  p.mNameList.mText = "Namen";
  p.SetOption(OPTION_ASKVERSION_OFF, true);
  gContext.mUserFilePath = "pfad";
  std::vector<std::string> keys;
  // A key ends at the first space. Keys may hold other signs, such as "TOWNS>3MIO", but no space.
  for (const std::string& l : SplitCrLf(Saved(p))) keys.push_back(l.substr(0, l.find(' ')));
  const std::vector<std::string> expected = {
      "DEBUG", "GLOBAL_ROT_X", "GLOBAL_ROT_Y", "GLOBAL_TRANS_X", "GLOBAL_TRANS_Y", "LANDSCAPE", "ONLINE_SWITCH",
      "GRADNETZ", "ROADS_MO", "ROADS_PR", "ROADS_IR", "ROADS_MR", "ROADS_OR", "RAILS", "CONTOUR_COAST",
      "CONTOUR_LAND", "CONTOUR_SEA", "POLITICAL_BORDERS", "RIVERS_0", "RIVERS_1", "ABSTAND_KM", "ONLINE_SLOT",
      "TEXT_TOWNS", "TEXT_COUNTRY", "EDITLIST", "TEXTHREAD", "LINKCLICK", "ROLLOVER", "ELEMINATION", "NAMELIST",
      "DELNAME", "FONTSIZE", "LAYOUT", "PROVINZ_BORDERS", "URBANSPRAWLS", "TOWNS>3MIO", "TOWNS>1MIO",
      "TOWNS>500K", "TOWNS>100K", "TOWNS>020K", "TOWNS>000K", "JOYSTICK", "LEG_HKONTOUR", "LEG_MEERBODEN",
      "LEG_STAATSNAMEN", "LEG_PROVINZNAMEN", "LEG_KUESTENLINIE", "LEG_LANDSCHAFT", "LEG_GEWAESSER", "LEG_BERGE",
      "PROFILE", "LANDFIRSTFLAGS", "AIRPORTS", "SIG_ONLY", "CHANNELS", "CHANNELNAMES", "FOG", "FOG_DENSITY",
      "GAMMA", "CONTRAST", "MEERNAMEN", "3DOBJECTS", "SYMBOLS", "MATSYMBOLS", "CAPITALS1", "CAPITALS2",
      "FLUGDIALOG", "ASKVERSION_OFF", "PLAYMUSIC", "LUPE", "BODEN_IMAUS", "USERFILEPATH", "MESSEN_LOXO",
      "MESSEN_ORTHO", "MESSEN_GKREIS", "MESS_EINHEIT", "TRANSPSLIDERPOS", "SAVEATLASCODE",
  };
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(SavedLine(p, "ASKVERSION_OFF"), "ASKVERSION_OFF 1");
}

// Each option key against the word and bit the key table gives it: the value 1 sets exactly that
// bit, every other value clears it, and the saved line shows it.
TEST_F(ParamsTest, EveryOptionKeySetsItsBit) {
  // Words are counted from 1 here, so word 1 is mTerraxFlags[0]. The option number follows as
  // (word - 1) * 32 plus the position of the bit: word 2 with mask 0x4 is option 34.
  struct Bit {
    const char* key;
    int word;
    uint32_t mask;
  };
  const Bit bits[] = {
      {"ONLINE_SWITCH", 1, 0x80},        {"GRADNETZ", 1, 0x1},            {"ROADS_MO", 1, 0x400000},
      {"ROADS_PR", 1, 0x800000},         {"ROADS_IR", 1, 0x1000000},      {"RAILS", 1, 0x8000000},
      {"CONTOUR_COAST", 1, 0x2},         {"CONTOUR_LAND", 1, 0x4},        {"CONTOUR_SEA", 1, 0x8},
      {"POLITICAL_BORDERS", 1, 0x200},   {"RIVERS_0", 1, 0x10},           {"RIVERS_1", 1, 0x20},
      {"TEXT_TOWNS", 1, 0x400},          {"TEXT_COUNTRY", 1, 0x800},      {"ROADS_MR", 1, 0x2000000},
      {"ROADS_OR", 1, 0x4000000},        {"TEXTHREAD", 1, 0x2000},        {"LINKCLICK", 1, 0x4000},
      {"ROLLOVER", 1, 0x8000},           {"ELEMINATION", 1, 0x10000},     {"LAYOUT", 1, 0x20000},
      {"PROVINZ_BORDERS", 1, 0x40000},   {"URBANSPRAWLS", 1, 0x80000},    {"TOWNS>3MIO", 1, 0x10000000},
      {"TOWNS>1MIO", 1, 0x20000000},     {"TOWNS>500K", 1, 0x40000000},   {"TOWNS>100K", 1, 0x80000000},
      {"TOWNS>020K", 2, 0x1},            {"TOWNS>000K", 2, 0x2},          {"JOYSTICK", 1, 0x1000},
      {"LEG_HKONTOUR", 2, 0x800},        {"LEG_MEERBODEN", 2, 0x1000},    {"LEG_STAATSNAMEN", 2, 0x2000},
      {"LEG_PROVINZNAMEN", 2, 0x4000},   {"LEG_KUESTENLINIE", 2, 0x8000}, {"LEG_LANDSCHAFT", 2, 0x10000},
      {"LEG_GEWAESSER", 2, 0x20000},     {"LEG_BERGE", 2, 0x40000},       {"PROFILE", 1, 0x100000},
      {"AIRPORTS", 2, 0x4},              {"SIG_ONLY", 1, 0x200000},       {"CHANNELS", 2, 0x100000},
      {"CHANNELNAMES", 2, 0x80000},      {"FOG", 2, 0x1000000},           {"MEERNAMEN", 2, 0x200000},
      {"3DOBJECTS", 2, 0x4000000},       {"SYMBOLS", 2, 0x8000000},       {"MATSYMBOLS", 2, 0x10000000},
      {"CAPITALS1", 2, 0x20000000},      {"CAPITALS2", 2, 0x40000000},    {"FLUGDIALOG", 2, 0x80000000},
      {"ASKVERSION_OFF", 3, 0x4},        {"BODEN_IMAUS", 3, 0x1000},      {"MESSEN_LOXO", 3, 0x80},
      {"MESSEN_ORTHO", 3, 0x100},        {"MESSEN_GKREIS", 3, 0x200},
  };
  for (const Bit& b : bits) {
    SCOPED_TRACE(b.key);
    // Fresh parameters for each key, so that the three comparisons of whole words also catch a bit
    // set in the wrong place, and not just a missing one.
    CTerraxParameter p;
    ASSERT_TRUE(p.LoadParams(Put(std::string(b.key) + " 1\r\n").c_str()));
    EXPECT_EQ(p.mTerraxFlags[0], b.word == 1 ? b.mask : 0u);
    EXPECT_EQ(p.mTerraxFlags[1], b.word == 2 ? b.mask : 0u);
    EXPECT_EQ(p.mTerraxFlags[2], b.word == 3 ? b.mask : 0u);
    EXPECT_EQ(SavedLine(p, b.key), std::string(b.key) + " 1");
    // 2 and -1 show that being different from zero is not enough, "ja" is no number, and the empty
    // text leaves the key without a value.
    for (const char* other : {"0", "2", "-1", "ja", ""}) {
      // The file first sets the bit and then gives the key again with the other value. Without the
      // first line, a value that is merely ignored would look the same as one that clears the bit.
      ASSERT_TRUE(p.LoadParams(Put(std::string(b.key) + " 1\r\n" + b.key + " " + other + "\r\n").c_str()));
      EXPECT_EQ(p.mTerraxFlags[0] | p.mTerraxFlags[1] | p.mTerraxFlags[2], 0u) << "value " << other;
    }
  }
}

// The option array addresses bit n of word n / 32, over all 256 button identifiers.
TEST(ParamsOptions, OptionNumbersAddressTheEightWords) {
  CTerraxParameter p;
  p.SetOption(OPTION_TOWNS_020K, true);
  EXPECT_EQ(p.mTerraxFlags[1], 0x1u);
  p.SetOption(OPTION_PROFILE, true);
  EXPECT_EQ(p.mTerraxFlags[0], 0x100000u);
  // 95 = 2 * 32 + 31, the top bit of word 2 and the last option before the button states that are
  // not saved.
  p.SetOption(95, true);
  EXPECT_EQ(p.mTerraxFlags[2], 0x80000000u);
  EXPECT_TRUE(p.IsOption(95));
  p.SetOption(96, true);
  EXPECT_EQ(p.mTerraxFlags[3], 0x1u);
  // 249 = 7 * 32 + 25, so bit 25 of the last word, 0x2000000.
  p.SetOption(249, true);
  EXPECT_EQ(p.mTerraxFlags[7], 0x2000000u);
  p.SetOption(255, true);
  EXPECT_TRUE(p.IsOption(255));
  p.SetOption(256, true);  // outside the array: nothing
  p.SetOption(-1, true);
  EXPECT_FALSE(p.IsOption(256));
  EXPECT_FALSE(p.IsOption(-1));
  // The bits of 249 and 255 together: 0x2000000 + 0x80000000. The calls with 256 and -1 have added
  // nothing to the word.
  EXPECT_EQ(p.mTerraxFlags[7], 0x82000000u);
  p.SetOption(OPTION_PROFILE, false);
  // PROFILE was the only bit set in this word, as TOWNS_020K went into the next one, so clearing
  // it leaves 0.
  EXPECT_EQ(p.mTerraxFlags[0], 0u);
}

// The button states above the settings file's options are not saved.
TEST(ParamsOptions, ButtonStatesAboveTheFileOptionsAreNotSaved) {
  testsupport::TempDir dir;
  CTerraxParameter p;
  // 96 to 255 fill words 3 to 7 completely, so a single saved bit from any of them would show in
  // the loop at the end.
  for (int id = 96; id < 256; ++id) p.SetOption(id, true);
  const std::string path = dir.Path() + "/settings.txt";
  ASSERT_TRUE(p.SaveParamsDb(path.c_str()));
  CTerraxParameter q;
  ASSERT_TRUE(q.LoadParams(path.c_str()));
  for (int w = 3; w < 8; ++w) EXPECT_EQ(q.mTerraxFlags[w], 0u) << w;
}

// A parameter set with every saved parameter away from its default, saved and loaded into fresh
// parameters: every value comes back (floats and doubles within the six decimals written).
struct RoundTripSet {
  const char* what;
  // Asked for the option numbers 0 to 95, first to set the options and later to know what to
  // expect, so it has to give the same answer for the same number.
  std::function<bool(int32_t option)> optionOn;
  // The texts are where the sets really differ: they carry the characters that could upset
  // quoting, comments or separators, while the numbers are the same in every set.
  std::string editList;
  std::string nameList;
  std::string musicFile;
  std::string userFilePath;
};

// Writes to gContext as well as to p. A caller has to reset the context between saving and
// loading, or these values would pass the check without having been read.
void Fill(CTerraxParameter& p, const RoundTripSet& s) {
  // Uses all six decimals that saving writes. The other floating point values here have short
  // binary fractions, such as 0.25 or 1.25, and come back exactly, so they can be compared with
  // EXPECT_EQ.
  p.mRotX = -47.123456;
  p.mRotY = 123.5;
  p.mTransX = 0.25;
  p.mTransY = -1.75;
  p.mMapType = 6;
  for (int32_t n = 0; n < 96; ++n) p.SetOption(n, s.optionOn(n));
  gContext.gZoomDistanceKm = 1234.5f;
  p.mOnlineSlot = 3;
  p.mEditList = s.editList;
  p.mNameList.mText = s.nameList;
  p.mNameList.mDelete = true;
  p.mFontSize = 1.5f;
  p.mLandFirstFlags = -7;
  p.mFogDensity = 0.125f;
  p.mGamma = 1.25f;
  p.mContrast = 0.75f;
  p.mMusicFile = s.musicFile;
  // Comes after the option loop so that the two LUPE options do not depend on optionOn. The saved
  // number counts from 36: 39 is written as LUPE 3.
  p.SetLupe(39);
  gContext.mUserFilePath = s.userFilePath;
  p.mMessEinheit = 1;
  p.mTranspSliderPos[0] = 17;
  p.mTranspSliderPos[1] = -3;
  p.mSaveAtlasCode = 100756;
}

// Options that no key writes do not come back: only those whose bit changes the saved file are
// compared (saving reads the process-wide values but never changes them).
bool Keyed(int32_t n) {
  // Computed once, on the first call, because it takes 97 saves. An option counts as keyed if
  // setting it alone changes the saved file.
  static const std::vector<bool> keyed = [] {
    testsupport::TempDir dir;
    const std::string path = dir.File("x.txt");
    CTerraxParameter plain;
    // The reference file and the files with one option are saved under the same process-wide
    // values, so a difference can only come from the option.
    plain.SaveParamsDb(path.c_str());
    const std::string without = testsupport::ReadFile(path);
    std::vector<bool> v(96, false);
    for (int32_t option = 0; option < 96; ++option) {
      CTerraxParameter p;
      p.SetOption(option, true);
      p.SaveParamsDb(path.c_str());
      v[static_cast<size_t>(option)] = testsupport::ReadFile(path) != without;
    }
    return v;
  }();
  // The range has to be tested before the index is used, since operator[] of the vector does not
  // check it.
  return n >= 0 && n < 96 && keyed[static_cast<size_t>(n)];
}

// Expects the fixed numbers from Fill and the texts and options of the set; a value changed in
// Fill has to be changed here too. It also reads gContext and gLabelFontSize, so it must run
// before the next ResetContext.
void ExpectRoundTrip(const CTerraxParameter& q, const RoundTripSet& s) {
  // The decimal text need not give back the very same double, so a difference within the last
  // written decimal is allowed.
  EXPECT_NEAR(q.mRotX, -47.123456, 1e-6);
  EXPECT_EQ(q.mRotY, 123.5);
  EXPECT_EQ(q.mTransX, 0.25);
  EXPECT_EQ(q.mTransY, -1.75);
  EXPECT_EQ(q.mMapType, 6);
  for (int32_t n = 0; n < 96; ++n) {
    // The LUPE options are left out because Fill sets the magnifier number for every set; both are
    // expected to be on, further down, even in the set with no option.
    if (n != OPTION_LUPE_1 && n != OPTION_LUPE_2 && Keyed(n)) {
      EXPECT_EQ(q.IsOption(n), s.optionOn(n)) << "option " << n;
    }
  }
  EXPECT_EQ(gContext.gZoomDistanceKm, 1234.5f);
  EXPECT_EQ(q.mOnlineSlot, 3);
  EXPECT_EQ(q.mEditList, s.editList);
  EXPECT_EQ(q.mNameList.mText, s.nameList);
  EXPECT_TRUE(q.mNameList.mDelete);
  EXPECT_EQ(q.mFontSize, 1.5f);
  // Fill does not touch the label size and ResetContext sets it to 0, so 1.5 shows that loading
  // FONTSIZE sets it along with mFontSize.
  EXPECT_EQ(gLabelFontSize, 1.5f);
  EXPECT_EQ(q.mLandFirstFlags, -7);
  EXPECT_EQ(q.mFogDensity, 0.125f);
  EXPECT_EQ(q.mGamma, 1.25f);
  EXPECT_EQ(q.mContrast, 0.75f);
  // Reading an empty optional is undefined, hence ASSERT. It leaves only this helper; the calling
  // test goes on.
  ASSERT_TRUE(q.mMusicFile.has_value());
  EXPECT_EQ(*q.mMusicFile, s.musicFile);
  EXPECT_EQ(q.mLupe, 39);
  EXPECT_TRUE(q.IsOption(OPTION_LUPE_1));
  EXPECT_TRUE(q.IsOption(OPTION_LUPE_2));
  ASSERT_TRUE(gContext.mUserFilePath.has_value());
  EXPECT_EQ(*gContext.mUserFilePath, s.userFilePath);
  EXPECT_EQ(q.mMessEinheit, 1);
  EXPECT_EQ(q.mTranspSliderPos[0], 17);
  EXPECT_EQ(q.mTranspSliderPos[1], -3);
  EXPECT_EQ(q.mSaveAtlasCode, 100756);
}

// Backslashes also stand at the very end of a text, where a reader that knows escapes would
// swallow the closing quote. The last set puts the comment sign and the end mark #$ into texts:
// taken as real marks, they would cut off the values that follow.
const RoundTripSet kRoundTripSets[] = {
    {"every option, plain texts", [](int32_t) { return true; }, "orte.lbl", "Namen", "flug.wav", "/home/lehrer"},
    {"every other option, backslashes", [](int32_t n) { return n % 2 == 0; }, "C:\\Karten\\orte.lbl",
     "\\\\server\\namen\\", "musik\\flug.wav", "D:\\Daten\\"},
    {"no option, double quotes", [](int32_t) { return false; }, "Die \"neuen\" Orte", "\"", "a\"\"b \" c.wav",
     "\"Eigene Dateien\""},
    {"separators, comment signs and Windows-1252 bytes", [](int32_t n) { return n % 3 == 1; },
     "a;b\tc # d #$", "#$ Ende", ";", "H\xF6hen \xE4\xF6\xFC\xDF.wav"},
};

TEST_F(ParamsTest, EveryParameterRoundTrips) {
  for (const RoundTripSet& s : kRoundTripSets) {
    SCOPED_TRACE(s.what);
    CTerraxParameter p;
    Fill(p, s);
    std::string path = mDir.File("round.txt");
    ASSERT_TRUE(p.SaveParamsDb(path.c_str()));
    // Takes away what Fill put into the context, so that the zoom distance and the user path found
    // below must have come from the file.
    ResetContext();
    CTerraxParameter q;
    ASSERT_TRUE(q.LoadParams(path.c_str()));
    ExpectRoundTrip(q, s);
    // Saved again, the file is the same.
    std::string again = mDir.File("again.txt");
    // The byte comparison also covers lines that ExpectRoundTrip does not look at, such as DEBUG,
    // and shows that repeated saving does not let values drift.
    ASSERT_TRUE(q.SaveParamsDb(again.c_str()));
    EXPECT_EQ(testsupport::ReadFile(again), testsupport::ReadFile(path));
  }
}

TEST_F(ParamsTest, EveryParameterRoundTripsUnderAGermanLocale) {
  GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "de_DE.UTF-8 missing";
  // One set is enough here, as the numbers, which are what the locale could change, are the same
  // in all of them.
  const RoundTripSet& s = kRoundTripSets[1];
  CTerraxParameter p;
  Fill(p, s);
  std::string path = mDir.File("round.txt");
  ASSERT_TRUE(p.SaveParamsDb(path.c_str()));
  // Looks at the file itself: if saving and loading both used a comma, the round trip alone would
  // succeed and not show it.
  EXPECT_NE(testsupport::ReadFile(path).find("GLOBAL_ROT_X -47.123456\r\n"), std::string::npos);
  ResetContext();
  CTerraxParameter q;
  ASSERT_TRUE(q.LoadParams(path.c_str()));
  ExpectRoundTrip(q, s);
}

TEST_F(ParamsTest, QuotedTextsAreWrittenAsThePartsBetweenTheirQuotes) {
  CTerraxParameter p;
  p.mEditList = "a\"b";
  // A quote inside the text ends one quoted part and starts the next: a"b becomes the parts "a"
  // and "b" written without a gap. Loading joins such parts again with a quote between them.
  EXPECT_EQ(SavedLine(p, "EDITLIST"), "EDITLIST \"a\"\"b\"");
  p.mEditList = "\"";
  // A text that is just one quote has an empty part on either side, which gives four quotes in a
  // row.
  EXPECT_EQ(SavedLine(p, "EDITLIST"), "EDITLIST \"\"\"\"");
  p.mEditList = "C:\\x\\";
  // Backslashes are written singly, even before the closing quote, since the reader does not treat
  // them as escapes.
  EXPECT_EQ(SavedLine(p, "EDITLIST"), "EDITLIST \"C:\\x\\\"");
}

// One settings file against the parameters it gives.
struct FileCase {
  const char* what;
  std::string bytes;
  // The expected result of LoadParams. It is false for a file with nothing but comments and blank
  // lines, but true when there are keys, even if all of them are ignored.
  bool loaded;
  // Looks at the parameters and, in some cases, at gContext and gLabelFontSize, so it has to run
  // right after the load.
  std::function<void(const CTerraxParameter&)> check;
};

std::vector<FileCase> FileCases() {
  // Well over the 1023 characters that a saved line may have, to show that the line after it is
  // still read.
  const std::string longLine(3000, 'x');
  return {
      {"empty file", "", false, [](const CTerraxParameter& p) { EXPECT_EQ(p.mGamma, 1.0f); }},
      {"comments only", "# GAMMA 2\r\n\r\n   \r\n", false, [](const CTerraxParameter&) {}},
      {"every value of a key: the last one wins", "GAMMA 2\r\nCONTRAST 3\r\nGAMMA 0.5\r\n", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mGamma, 0.5f);
         EXPECT_EQ(p.mContrast, 3.0f);
       }},
      {"LF line ends and a last line without one", "GAMMA 2\nCONTRAST 3", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mGamma, 2.0f);
         EXPECT_EQ(p.mContrast, 3.0f);
       }},
      {"DELNAME 2 leaves the delete flag off", "DELNAME 2\r\n", true,
       [](const CTerraxParameter& p) { EXPECT_FALSE(p.mNameList.mDelete); }},
      {"DELNAME 1 sets it", "DELNAME 1\r\n", true, [](const CTerraxParameter& p) { EXPECT_TRUE(p.mNameList.mDelete); }},
      {"LUPE 3", "LUPE 3\r\n", true,
       [](const CTerraxParameter& p) {
         // The number read is added to 36, giving 39, and its two low bits become two options: 3
         // is binary 11, so 0x20 and 0x40 together give 0x60.
         EXPECT_EQ(p.mLupe, 39);
         EXPECT_EQ(p.mTerraxFlags[2], 0x60u);
       }},
      {"LUPE 2 sets only its second bit", "LUPE 2\r\n", true, [](const CTerraxParameter& p) { EXPECT_EQ(p.mTerraxFlags[2], 0x40u); }},
      {"PLAYMUSIC 1 \"-\" sets the flag and keeps no file", "PLAYMUSIC 1 \"-\"\r\n", true,
       [](const CTerraxParameter& p) {
         EXPECT_TRUE(p.IsOption(OPTION_PLAYMUSIC));
         // The sign "-" stands for no file, but the number before it still sets the option on its
         // own.
         EXPECT_FALSE(p.mMusicFile.has_value());
       }},
      {"PLAYMUSIC 0 \"?\" keeps the file name ?", "PLAYMUSIC 0 \"?\"\r\n", true,
       [](const CTerraxParameter& p) {
         EXPECT_FALSE(p.IsOption(OPTION_PLAYMUSIC));
         // Unlike "-", the question mark is kept as a name. Fresh parameters are saved with it, so
         // loading such a file gives a music file named "?" and not an empty optional.
         EXPECT_EQ(p.mMusicFile, std::optional<std::string>("?"));
       }},
      {"LINK_ONLINE - keeps no link", "LINK_ONLINE -\r\n", true,
       [](const CTerraxParameter& p) { EXPECT_FALSE(p.mOnlineLink.has_value()); }},
      {"links and the version are read", "LINK_ONLINE http://atlas.example/\r\nLINK_LEXIKON \"http://lex.example/?q=\"\r\n"
       "LINK_SUCHMASCHINE s\r\nLINK_WETTER w\r\nLINK_STADTPLAN st\r\nLINK_AIRPORTS a\r\nVERSION 3.5 \"1.0.19\"\r\n", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mOnlineLink, std::optional<std::string>("http://atlas.example/"));
         EXPECT_EQ(p.mLinkLexikon, std::optional<std::string>("http://lex.example/?q="));
         EXPECT_EQ(p.mLinkSuchmaschine, std::optional<std::string>("s"));
         EXPECT_EQ(p.mLinkWetter, std::optional<std::string>("w"));
         EXPECT_EQ(p.mLinkStadtplan, std::optional<std::string>("st"));
         EXPECT_EQ(p.mLinkAirports, std::optional<std::string>("a"));
         EXPECT_EQ(p.mVersion, 3.5f);
         EXPECT_EQ(p.mVersionText, std::optional<std::string>("1.0.19"));
       }},
      {"process-wide values", "ABSTAND_KM 800.5\r\nFONTSIZE 1.25\r\nPROFILESCALE 3\r\nUSERFILEPATH \"/srv/klasse\"\r\n", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(gContext.gZoomDistanceKm, 800.5f);
         EXPECT_EQ(gLabelFontSize, 1.25f);
         EXPECT_EQ(p.mFontSize, 1.25f);
         EXPECT_EQ(gContext.gProfileScale, 3.0f);
         EXPECT_EQ(gContext.mUserFilePath, std::optional<std::string>("/srv/klasse"));
       }},
      {"numbers of their own", "LANDSCAPE 6\r\nONLINE_SLOT 2\r\nLANDFIRSTFLAGS 9\r\nMESS_EINHEIT 1\r\n"
       "TRANSPSLIDERPOS 250 75\r\nSAVEATLASCODE 100756\r\nGLOBAL_ROT_X -51.5\r\nGLOBAL_ROT_Y 260.25\r\n"
       "GLOBAL_TRANS_X 0.5\r\nGLOBAL_TRANS_Y -0.5\r\nFOG_DENSITY 0.05\r\n", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mMapType, 6);
         EXPECT_EQ(p.mOnlineSlot, 2);
         EXPECT_EQ(p.mLandFirstFlags, 9);
         EXPECT_EQ(p.mMessEinheit, 1);
         EXPECT_EQ(p.mTranspSliderPos[0], 250);
         EXPECT_EQ(p.mTranspSliderPos[1], 75);
         EXPECT_EQ(p.mSaveAtlasCode, 100756);
         EXPECT_EQ(p.mRotX, -51.5);
         EXPECT_EQ(p.mRotY, 260.25);
         EXPECT_EQ(p.mTransX, 0.5);
         EXPECT_EQ(p.mTransY, -0.5);
         // 0.05 has no exact binary form, hence the comparison with a tolerance; the fractions
         // above are exact.
         EXPECT_FLOAT_EQ(p.mFogDensity, 0.05f);
       }},
      {"ignored keys", "GRADNETZSCHRIFT 1\r\nTOWNS>005K 1\r\nSERVER_SCRIPT1 /x\r\n", true,
       [](const CTerraxParameter& p) { EXPECT_EQ(p.mTerraxFlags[0] | p.mTerraxFlags[1] | p.mTerraxFlags[2], 0u); }},
      {"not finite or out of range: kept", "GLOBAL_ROT_X nan\r\nGLOBAL_ROT_Y -inf\r\nGLOBAL_TRANS_X 1e999\r\n"
       "GAMMA inf\r\nCONTRAST NAN\r\nFOG_DENSITY 1e39\r\nABSTAND_KM infinity\r\nFONTSIZE -1e300\r\n"
       "LANDSCAPE 99999999999\r\nLUPE 2147483647\r\nTRANSPSLIDERPOS 5 -99999999999\r\nPROFILESCALE 4294967296\r\n"
       "VERSION nan \"x\"\r\nGRADNETZ 1\r\nGRADNETZ 4294967297\r\n", true,
       [](const CTerraxParameter& p) {
         // A refused value leaves the parameter as it was. The parameters are fresh, so the
         // numbers expected here are the construction values.
         EXPECT_EQ(p.mRotX, 0.0);
         EXPECT_EQ(p.mRotY, 0.0);
         EXPECT_EQ(p.mTransX, 0.0);
         EXPECT_EQ(p.mGamma, 1.0f);
         EXPECT_EQ(p.mContrast, 1.0f);
         // 1e39 is a valid double but lies above the largest float, about 3.4e38, so it is refused
         // as well.
         EXPECT_EQ(p.mFogDensity, 0.3f);
         EXPECT_EQ(gContext.gZoomDistanceKm, 0.0f);
         EXPECT_EQ(p.mFontSize, 0.0f);
         EXPECT_EQ(gLabelFontSize, 0.0f);
         EXPECT_EQ(p.mMapType, 0);
         // 2147483647 fits 32 bits, but adding 36 would overflow, so the number stays at its start
         // value.
         EXPECT_EQ(p.mLupe, 36);
         // The two numbers of a line are judged separately: 5 is taken, while the second is out of
         // range and stays at 100.
         EXPECT_EQ(p.mTranspSliderPos[0], 5);
         EXPECT_EQ(p.mTranspSliderPos[1], 100);
         EXPECT_EQ(gContext.gProfileScale, 1.0f);
         EXPECT_EQ(p.mVersion, 2.0f);
         // Here too only the number is refused; the text after it is still taken.
         EXPECT_EQ(p.mVersionText, std::optional<std::string>("x"));
         // GRADNETZ 1 has set the bit, and the number beyond 32 bits leaves it alone. An ordinary
         // value other than 1 would have cleared it.
         EXPECT_TRUE(p.IsOption(OPTION_GRADNETZ));
       }},
      {"the largest numbers that fit are taken", "LANDSCAPE -2147483648\r\nLUPE 2147483611\r\nFOG_DENSITY 3.4e38\r\n", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mMapType, INT32_MIN);
         // The largest number that can be taken: 2147483611 + 36 = 2147483647.
         EXPECT_EQ(p.mLupe, INT32_MAX);
         EXPECT_FLOAT_EQ(p.mFogDensity, 3.4e38f);
       }},
      {"a value that is no number reads as 0", "GAMMA zwei\r\nLANDSCAPE x\r\n", true,
       [](const CTerraxParameter& p) {
         // Different from a refused value: a word that is no number replaces the start value 1 by
         // 0.
         EXPECT_EQ(p.mGamma, 0.0f);
         EXPECT_EQ(p.mMapType, 0);
       }},
      {"missing values read as 0 or an empty text", "ONLINE_SLOT\r\nEDITLIST\r\nPLAYMUSIC\r\nLUPE\r\n", true,
       [](const CTerraxParameter& p) {
         // The slot starts at 1, so 0 shows that a key without a value does write to its
         // parameter.
         EXPECT_EQ(p.mOnlineSlot, 0);
         EXPECT_EQ(p.mEditList, "");
         EXPECT_EQ(p.mMusicFile, std::optional<std::string>(""));
         EXPECT_EQ(p.mLupe, 36);
       }},
      {"backslashes survive", "EDITLIST \"C:\\Karten\\orte.lbl\"\r\nUSERFILEPATH \"D:\\Daten\\\"\r\nNAMELIST a\\\"b\r\n",
       true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mEditList, "C:\\Karten\\orte.lbl");
         // The backslash before the closing quote belongs to the path and does not hide the quote.
         EXPECT_EQ(gContext.mUserFilePath, std::optional<std::string>("D:\\Daten\\"));
         // In a text without quotes around it, a quote further in is an ordinary character.
         EXPECT_EQ(p.mNameList.mText, "a\\\"b");
       }},
      {"quoted pieces without a separator are one text", "EDITLIST \"a\"\"b\"\"\"\r\nNAMELIST \"x\" \"y\"\r\n", true,
       [](const CTerraxParameter& p) {
         // Three parts follow each other, a, b and an empty one; joined with a quote between them
         // they give a"b".
         EXPECT_EQ(p.mEditList, "a\"b\"");
         // The space makes the second quoted text a separate one, and NAMELIST takes only the
         // first.
         EXPECT_EQ(p.mNameList.mText, "x");
       }},
      {"a text with a quote as the unescaped writer wrote it", "EDITLIST \"ab\"c\"\r\nGAMMA 2\r\n", true,
       [](const CTerraxParameter& p) {
         // The quote after ab is followed by c and not by another quote, so the text ends there.
         // The rest of that line is dropped without harm to the next one.
         EXPECT_EQ(p.mEditList, "ab");
         EXPECT_EQ(p.mGamma, 2.0f);
       }},
      {"EDITLIST and NAMELIST are cut to 255 characters",
       "EDITLIST \"" + std::string(600, 'e') + "\"\r\nNAMELIST " + std::string(300, 'n') + "\r\n", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mEditList, std::string(255, 'e'));
         EXPECT_EQ(p.mNameList.mText, std::string(255, 'n'));
       }},
      {"a line too long, then the rest", longLine + "\r\nGAMMA 2\r\n", true,
       [](const CTerraxParameter& p) { EXPECT_EQ(p.mGamma, 2.0f); }},
      {"unknown keys, other case, a trailing comment", "FOO 1\r\ngamma 3\r\nGAMMA 2 # zwei\r\nCONTRAST#\r\n", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mGamma, 2.0f);
         // "CONTRAST#" does not count as the key CONTRAST without a value, which would have given
         // 0.
         EXPECT_EQ(p.mContrast, 1.0f);
       }},
      {"binary bytes", std::string("\xFF\xFE\x01\x00GAMMA 2\r\n\x7F\x80 \x00\x00", 18) + "CONTRAST 3\r\n", true,
       [](const CTerraxParameter& p) {
         // The length 18 is passed to the string because the literal holds zero bytes, at which it
         // would otherwise end. Zero bytes stand directly before both keys, and both keys are
         // still found.
         EXPECT_EQ(p.mGamma, 2.0f);
         EXPECT_EQ(p.mContrast, 3.0f);
       }},
      {"the end mark ends the file", "GAMMA 2\r\n#$ ende\r\nCONTRAST 3\r\n", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mGamma, 2.0f);
         // After #$ nothing more is read, whereas a plain # only hides the rest of its own line.
         EXPECT_EQ(p.mContrast, 1.0f);
       }},
      {"truncated inside a quoted text", "GAMMA 2\r\nEDITLIST \"C:\\Kar", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mGamma, 2.0f);
         // With no closing quote, the text runs to the end of the file.
         EXPECT_EQ(p.mEditList, "C:\\Kar");
       }},
      {"truncated after the key", "GAMMA 2\r\nCONTRAST", true,
       [](const CTerraxParameter& p) {
         EXPECT_EQ(p.mGamma, 2.0f);
         EXPECT_EQ(p.mContrast, 0.0f);
       }},
  };
}

TEST_F(ParamsTest, SettingsFilesAgainstTheParameters) {
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so without this the zoom distance from one case would still be
    // there when a later one expects 0.
    ResetContext();
    CTerraxParameter p;
    EXPECT_EQ(p.LoadParams(Put(c.bytes).c_str()), c.loaded);
    c.check(p);
  }
}

TEST_F(ParamsTest, SettingsFilesUnderAGermanLocale) {
  // Stays in force for the whole loop, so loading and checking both run under it. Cases such as
  // GAMMA 0.5 or ABSTAND_KM 800.5 would lose their decimals if the locale were followed.
  GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "de_DE.UTF-8 missing";
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.what);
    ResetContext();
    CTerraxParameter p;
    EXPECT_EQ(p.LoadParams(Put(c.bytes).c_str()), c.loaded);
    c.check(p);
  }
}

TEST_F(ParamsTest, MissingFileChangesNothing) {
  CTerraxParameter p;
  // Values away from the defaults, so that a load which resets the parameters before it finds the
  // file missing would be noticed.
  p.mGamma = 2.0f;
  gContext.gZoomDistanceKm = 700.0f;
  EXPECT_FALSE(p.LoadParams(mDir.File("nicht-da.txt").c_str()));
  EXPECT_FALSE(p.LoadParams(mDir.Path().c_str()));  // a folder is no file
  EXPECT_EQ(p.mGamma, 2.0f);
  EXPECT_EQ(gContext.gZoomDistanceKm, 700.0f);
}

TEST_F(ParamsTest, SavedValuesOfTheSpecialKeys) {
  CTerraxParameter p;
  ASSERT_TRUE(p.LoadParams(Put("LUPE 3\r\nFONTSIZE 2.5\r\n3DOBJECTS 1\r\nSYMBOLS 0\r\n").c_str()));
  gLabelFontSize = 9.0f;  // the label size of the run does not go into the file
  EXPECT_EQ(SavedLine(p, "LUPE"), "LUPE 3");
  EXPECT_EQ(SavedLine(p, "FONTSIZE"), "FONTSIZE 2.500000");
  const std::string saved = Saved(p);
  const size_t objects = saved.find("\r\n3DOBJECTS 1\r\n");
  // The line end in front pins the match to the start of a line; without it, "MATSYMBOLS 0" would
  // match too.
  const size_t symbols = saved.find("\r\nSYMBOLS 0\r\n");
  ASSERT_NE(objects, std::string::npos);
  ASSERT_NE(symbols, std::string::npos);
  EXPECT_LT(objects, symbols);
  EXPECT_EQ(SavedLine(p, "PLAYMUSIC"), "PLAYMUSIC 0 \"?\"");
  p.SetOption(OPTION_PLAYMUSIC, true);
  p.mMusicFile = "Flug.wav";
  EXPECT_EQ(SavedLine(p, "PLAYMUSIC"), "PLAYMUSIC 1 \"Flug.wav\"");
  EXPECT_EQ(SavedLine(p, "NAMELIST"), "");
  EXPECT_EQ(SavedLine(p, "USERFILEPATH"), "");
}

TEST_F(ParamsTest, TheDebugKeyRaisesTheTraceLevelAndIsSavedFromIt) {
  CTerraxParameter p;
  ASSERT_TRUE(p.LoadParams(Put("DEBUG 0\r\n").c_str()));
  EXPECT_EQ(gDebug.Level(), mLevel);
  ASSERT_TRUE(p.LoadParams(Put("DEBUG 7\r\n").c_str()));
  // Any step is a single one: 7 raises the level by one, not by seven, and the saved line is then
  // DEBUG 1. TearDown lowers it again.
  EXPECT_EQ(gDebug.Level(), mLevel + 1);
  EXPECT_EQ(SavedLine(p, "DEBUG"), "DEBUG 1");
}

// Each refused value leaves one line in the trace log, and the rest of the file is read.
TEST_F(ParamsTest, RefusedValuesLeaveOneTraceLineEach) {
  CDebug::SetFileOutput(true);
  const std::string log = mDir.File("trace.txt");
  gDebug.SetFileName(log.c_str());
  gDebug << DEBUG_LEVEL_UP;
  CTerraxParameter p;
  // EXPECT and not ASSERT, because the lines below must put the trace log back even if loading
  // fails. They also detach the log from its file before the temporary folder goes away.
  EXPECT_TRUE(p.LoadParams(Put("GAMMA nan\r\nGLOBAL_ROT_X inf\r\nCONTRAST 2\r\nLANDSCAPE 99999999999\r\n").c_str()));
  gDebug << DEBUG_LEVEL_DOWN;
  gDebug.SetFileName(nullptr);
  CDebug::SetFileOutput(false);
  EXPECT_EQ(p.mContrast, 2.0f);
  std::vector<std::string> refused;
  std::string text = testsupport::ReadFile(log);
  // Moving on by one character after a hit keeps find from returning the same place again. Only
  // the number of hits matters; the stored pieces run to the end of the log.
  for (size_t at = 0; (at = text.find("value not usable", at)) != std::string::npos; ++at) refused.push_back(text.substr(at));
  // GAMMA, GLOBAL_ROT_X and LANDSCAPE are refused; CONTRAST 2 between them is taken without a
  // line.
  EXPECT_EQ(refused.size(), 3u) << text;
  EXPECT_NE(text.find("GAMMA value not usable, kept as it was: nan\n"), std::string::npos) << text;
}

TEST_F(ParamsTest, SaveIntoAFolderThatIsMissingFails) {
  CTerraxParameter p;
  // Saving does not create folders: it reports failure, and the folder is still missing
  // afterwards.
  EXPECT_FALSE(p.SaveParamsDb(mDir.File("fehlt/settings.txt").c_str()));
  EXPECT_FALSE(testsupport::PathExists(mDir.File("fehlt")));
}

// A text too long for one line of the tokenizer is cut so that its line still reads back.
TEST_F(ParamsTest, OverlongTextsAreCutToTheirLine) {
  CTerraxParameter p;
  // 900 characters would fit into a line, but each quote is written as two: 700 + 400 = 1100 is
  // over the limit of 1023 even before the key is added. The cut therefore has to reckon with the
  // written length.
  p.mMusicFile = std::string(700, 'm') + std::string(200, '"');
  std::string path = mDir.File("long.txt");
  ASSERT_TRUE(p.SaveParamsDb(path.c_str()));
  // The limit holds without the CR LF, which SplitCrLf has already removed.
  for (const std::string& l : SplitCrLf(testsupport::ReadFile(path))) EXPECT_LE(l.size(), 1023u);
  CTerraxParameter q;
  ASSERT_TRUE(q.LoadParams(path.c_str()));
  ASSERT_TRUE(q.mMusicFile.has_value());
  // The cut falls among the quotes at the end, so the 700 letters before them must be complete.
  EXPECT_EQ(q.mMusicFile->substr(0, 700), std::string(700, 'm'));
  EXPECT_LT(q.mMusicFile->size(), p.mMusicFile->size());
  // The shortened text is written as the same line again, so saving once more does not cut it
  // further.
  EXPECT_EQ(SavedLine(q, "PLAYMUSIC"), SavedLine(p, "PLAYMUSIC"));
}

}  // namespace
