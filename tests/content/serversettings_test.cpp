// The server settings file: the scrambled password, the writer's exact bytes and file mode, hand-made
// files of every kind, the German locale, and the installation's settings.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "base/TextHelpers.h"
#include "content/ServerSettings.h"
#include "tests/base/LocaleGuard.h"
#include "tests/support/TempFiles.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteFile;

// Exercises the scrambling functions on their own, then the reader and writer through files in a
// temporary folder, and last the settings that come from the registry store. Most file tests start
// from SampleRecord or a hand-written text, pass it through WriteServerConfigFile or
// ReadServerConfigFile, and compare bytes or fields. The stored text travels in mProxyPass and the
// plain one in mPassword, and both sides must use the same key for the plain text to come back.
// Tests with fixed expectations seed their own RandomGenerator, while the others accept whatever
// byte is drawn.
const std::string kKey = kDefaultScrambleKey;

// The mask keeps the permission bits together with set-user-ID, set-group-ID and sticky, so a
// stray special bit also fails a comparison with 0600. A path that cannot be examined gives 0,
// which no expected mode here equals.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Returns a sorted set, so comparisons do not depend on the order in which readdir delivers names.
// A folder that cannot be opened looks the same as an empty one.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    }
    ::closedir(d);
  }
  return names;
}

// The stored size is 2 digits plus 2 for each character, with the password filled up to 128
// characters first. So 1 and 128 characters both give 2 + 2 * 128 = 258 digits, and 129 is the
// first length to grow, to 260.
TEST(ServerSettingsScramble, StoredLengthAndRoundTrip) {
  RandomGenerator random;
  random.Seed(7, 11);
  struct Case {
    size_t length;
    size_t digits;
  } cases[] = {{1, 258}, {3, 258}, {121, 258}, {122, 258}, {128, 258}, {129, 260}, {200, 402}, {255, 512}};
  for (const Case& c : cases) {
    std::string password;
    // Yields only codes 33 to 126, so no TAB can occur and cut the password when it is read back.
    for (size_t i = 0; i < c.length; ++i) password.push_back(static_cast<char>(' ' + 1 + (i * 7) % 94));
    const std::string stored = ScramblePassword(password, kKey, 128, random);
    EXPECT_EQ(stored.size(), c.digits) << c.length;
    EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos) << c.length;
    EXPECT_EQ(UnscramblePassword(stored, kKey), password) << c.length;
  }
}

// Uses the overload without a generator argument, so the texts differ from run to run and only
// their variety and their decoding can be checked.
TEST(ServerSettingsScramble, EachStoreDrawsANewByteAndAllReadBack) {
  std::set<std::string> stored;
  for (int i = 0; i < 8; ++i) {
    const std::string text = ScramblePassword("geheim", kKey);
    EXPECT_EQ(UnscramblePassword(text, kKey), "geheim");
    stored.insert(text);
  }
  // Eight draws of one byte in a row are all equal only for a broken generator.
  EXPECT_GT(stored.size(), 1u);
}

TEST(ServerSettingsScramble, UnscrambleOfTextsTheToolDidNotWrite) {
  RandomGenerator random;
  random.Seed(3, 5);
  const std::string good = ScramblePassword("abc", kKey, 128, random);
  std::string lower = good;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string nonHex = good;
  // Index 10 lies behind the digits of "abc", which fill 2 to 7. One bad digit in the padding is
  // therefore enough to make the whole result empty, rather than just the part after it.
  nonHex[10] = 'G';
  // The cut to 8 digits keeps the leading pair and three pairs for "abc", so the end of the text
  // closes a password as well as a TAB does. The last row damages index 6, inside the third
  // character, and still expects nothing instead of "ab".
  struct Case {
    std::string stored;
    std::string plain;
  } cases[] = {
      {lower, "abc"},                          // lower-case digits are read too
      {good.substr(0, 8), "abc"},              // no padding left: the text ends with the digits
      {good + "0", ""},                        // odd length
      {nonHex, ""},                            // not a hexadecimal digit
      {"A", ""},                               // a single digit
      {"", ""},
      {good.substr(0, 6) + " " + good.substr(7), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UnscramblePassword(c.stored, kKey), c.plain) << c.stored;
  // Another key gives another text, and never the password.
  EXPECT_NE(UnscramblePassword(good, "OTHERKEY"), "abc");
}

// A TAB separates the password from its padding, so one inside the password is taken for that end
// and the rest is lost without an error.
TEST(ServerSettingsScramble, TabEndsThePassword) {
  EXPECT_EQ(UnscramblePassword(ScramblePassword("vor\tnach", kKey), kKey), "vor");
}

// A character that is no digit gives 0, the same as '0', so the return value alone cannot reveal
// bad input. The pair puts the first digit high: 15 * 16 + 14 = 254.
TEST(ServerSettingsScramble, HexDigits) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('A'), 10);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('g'), 0);
  EXPECT_EQ(HexPairValue('F', 'e'), 254);
}

// mProxyPass is set directly to a short fixed text, so the written bytes are predictable.
// mProxyAdrPort stays empty, because the reader is what fills it from address and port.
CKonfigo SampleRecord() {
  CKonfigo record;
  record.mServer = "global";
  record.mProxyMode = 1;
  record.mProxyAdr = "proxy.schule.de";
  record.mProxyPort = 8080;
  record.mProxyName = "lehrer";
  record.mProxyPass = "00";
  return record;
}

TEST(ServerSettingsFile, WritesTheSixLinesWithMode0600) {
  TempDir dir;
  const std::string file = dir / "server.txt";
  ::umask(0);
  // With a umask of 0 nothing is masked out, so the 0600 checked below has to come from the writer
  // itself. The result is kept in a variable so that umask(022) runs before a failing ASSERT_TRUE
  // can leave the test.
  const bool written = WriteServerConfigFile(SampleRecord(), file);
  ::umask(022);
  ASSERT_TRUE(written);
  EXPECT_EQ(ReadFile(file),
            "SERVER\tglobal\r\nPROXYMODE\t1\r\nPROXYADR\tproxy.schule.de\r\nPROXYPORT\t8080\r\n"
            "PROXYNAME\tlehrer\r\nPROXYPASS\t00\r\n");
  EXPECT_EQ(ModeOf(file), 0600u);

  // A file that was readable by others is replaced by a private one.
  ASSERT_TRUE(WriteFile(file, "SERVER\tx\r\n", 0644));
  // A default record still produces all six lines, with empty texts and 0 for the numbers.
  ASSERT_TRUE(WriteServerConfigFile(CKonfigo(), file));
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(ReadFile(file), "SERVER\t\r\nPROXYMODE\t0\r\nPROXYADR\t\r\nPROXYPORT\t0\r\nPROXYNAME\t\r\nPROXYPASS\t\r\n");
}

TEST(ServerSettingsFile, EmptyPasswordGivesAnEmptyPassLine) {
  TempDir dir;
  CKonfigo record = SampleRecord();
  // An empty password is stored as no digits at all, not as 258 digits of padding. The search text
  // includes both line ends, so it matches only if nothing follows the TAB.
  record.SetProxyPassword("", kKey);
  ASSERT_TRUE(WriteServerConfigFile(record, dir / "server.txt"));
  EXPECT_NE(ReadFile(dir / "server.txt").find("\r\nPROXYPASS\t\r\n"), std::string::npos);
}

TEST(ServerSettingsFile, RefusedWritesLeaveTheOldFile) {
  TempDir dir;
  const std::string file = dir / "server.txt";
  ASSERT_TRUE(WriteFile(file, "SERVER\told\r\n", 0600));
  // Line ends and TABs structure the file, so a value holding one would change its meaning. The
  // first text, used as the proxy name, would add a second PROXYMODE line after the real one, and
  // the reader takes the last value.
  const char* bad[] = {"a\r\nPROXYMODE\t1", "a\nb", "a\tb", "a\rb"};
  for (const char* text : bad) {
    CKonfigo record = SampleRecord();
    record.mServer = text;
    EXPECT_FALSE(WriteServerConfigFile(record, file)) << text;
    // Starting again from the sample leaves one bad field at a time, so each refusal is due to the
    // field under test.
    record = SampleRecord();
    record.mProxyName = text;
    EXPECT_FALSE(WriteServerConfigFile(record, file)) << text;
  }
  EXPECT_EQ(ReadFile(file), "SERVER\told\r\n");
  EXPECT_FALSE(WriteServerConfigFile(SampleRecord(), dir / "missing/server.txt"));
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
  // Here the target itself is a folder, so the new file cannot take its place. The entry check
  // that follows covers the clean-up after this failure too.
  EXPECT_FALSE(WriteServerConfigFile(SampleRecord(), dir / "folder"));
  // No temporary file is left behind.
  EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"folder", "server.txt"}));
}

TEST(ServerSettingsFile, RoundTripOfPasswordsOfEveryLength) {
  TempDir dir;
  const std::string file = dir / "server.txt";
  // The lengths cover an empty password, values around the 128-character fill limit, and longer
  // ones whose digits grow with them.
  for (size_t length : {0u, 1u, 3u, 121u, 122u, 128u, 200u, 255u}) {
    std::string password;
    for (size_t i = 0; i < length; ++i) password.push_back(static_cast<char>('!' + (i * 13) % 90));
    // A byte above 127 is negative where char is signed, so this catches a missing unsigned
    // conversion on the way to or from digits. The length check is needed because back() on an
    // empty string is undefined.
    if (length > 0) password.back() = '\xFC';  // a Windows-1252 letter
    CKonfigo record = SampleRecord();
    record.SetProxyPassword(password, kKey);
    ASSERT_TRUE(WriteServerConfigFile(record, file)) << length;
    CKonfigo read;
    ASSERT_TRUE(ReadServerConfigFile(read, file, kKey)) << length;
    EXPECT_EQ(read.mPassword, password) << length;
    // Holds for length 0 as well: the flag records that a PROXYPASS line was there, not that the
    // password has text.
    EXPECT_TRUE(read.mHasPassword);
    EXPECT_EQ(read.mProxyPass, record.mProxyPass);
    EXPECT_EQ(read.mServer, "global");
    EXPECT_EQ(read.mProxyAdrPort, "proxy.schule.de:8080");
    EXPECT_EQ(read.mProxyName, "lehrer");
    EXPECT_EQ(read.mProxyMode, 1);
  }
}

// Each row pairs raw file bytes with the record they must give. An empty line ends reading, so a
// PROXYMODE behind it stays 0. Numbers follow %d: " 1x" gives 1, "acht" gives 0, and -5 is kept
// without a range check. The address always gets its port, hence ":0" when both are absent. A
// PROXYPASS line that cannot be decoded still sets hasPassword, with an empty password.
TEST(ServerSettingsFile, HandMadeFiles) {
  RandomGenerator random;
  random.Seed(1, 2);
  const std::string pass = ScramblePassword("pw", kKey, 128, random);
  std::string lowerPass = pass;
  for (char& c : lowerPass) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string longServer(1000, 's');
  // Declared as an array so that sizeof counts past the embedded zero byte; the - 1 at its use
  // drops only the closing terminator. A plain const char* would end the text after "a".
  static const char kBinary[] = "SERVER\ta\0b\r\nPROXYNAME\t\xFF\x01\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string server;
    int mode;
    std::string adrPort;
    std::string user;
    bool hasPassword;
    std::string password;
  } cases[] = {
      {"LF line ends", "SERVER\ta\nPROXYMODE\t1\nPROXYADR\tp\nPROXYPORT\t3128\nPROXYNAME\tu\nPROXYPASS\t" + pass + "\n",
       "a", 1, "p:3128", "u", true, "pw"},
      {"CR LF line ends", "SERVER\ta\r\nPROXYMODE\t1\r\nPROXYPASS\t" + pass + "\r\n", "a", 1, ":0", "", true, "pw"},
      {"no line end at the end", "SERVER\ta\r\nPROXYNAME\tu", "a", 0, ":0", "u", false, ""},
      {"missing keys", "PROXYPORT\t81\r\n", "", 0, ":81", "", false, ""},
      {"only the first line before an empty one", "SERVER\ta\r\n\r\nPROXYMODE\t1\r\n", "a", 0, ":0", "", false, ""},
      {"key without TAB is ignored", "SERVER\r\nPROXYNAME\tu\r\n", "", 0, ":0", "u", false, ""},
      {"key with TAB and nothing", "SERVER\t\r\n", "", 0, ":0", "", false, ""},
      {"keys compare exactly", "server\ta\r\nSERVER \tb\r\nPROXYNAME\tu\r\n", "", 0, ":0", "u", false, ""},
      {"unknown keys and extra fields", "FOO\tbar\r\nSERVER\ta\tb\r\n", "a", 0, ":0", "", false, ""},
      {"last value counts", "SERVER\ta\r\nSERVER\tb\r\n", "b", 0, ":0", "", false, ""},
      {"mode and port that are no numbers", "PROXYMODE\tja\r\nPROXYPORT\tacht\r\n", "", 0, ":0", "", false, ""},
      {"numbers read as %d", "PROXYMODE\t 1x\r\nPROXYPORT\t-5\r\n", "", 1, ":-5", "", false, ""},
      {"CR inside a line cuts it", "SERVER\ta\rb\r\nPROXYNAME\tu\r\n", "a", 0, ":0", "u", false, ""},
      {"a long line is read whole", "SERVER\t" + longServer + "\r\nPROXYNAME\tu\r\n", longServer, 0, ":0", "u", false,
       ""},
      {"lower-case password digits", "PROXYPASS\t" + lowerPass + "\r\n", "", 0, ":0", "", true, "pw"},
      {"odd length password", "PROXYPASS\t" + pass + "A\r\n", "", 0, ":0", "", true, ""},
      {"password with a non-hex digit", "PROXYPASS\tXY" + pass.substr(2) + "\r\n", "", 0, ":0", "", true, ""},
      {"empty password", "PROXYPASS\t\r\n", "", 0, ":0", "", true, ""},
      {"binary bytes", std::string(kBinary, sizeof kBinary - 1), std::string("a\0b", 3), 0, ":0",
       "\xFF\x01", false, ""},
  };
  TempDir dir;
  const std::string file = dir / "server.txt";
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(file, c.bytes)) << c.name;
    // A new record for every row makes keys absent from the file show their defaults instead of
    // values from the row before.
    CKonfigo record;
    ASSERT_TRUE(ReadServerConfigFile(record, file, kKey)) << c.name;
    EXPECT_EQ(record.mServer, c.server) << c.name;
    EXPECT_EQ(record.mProxyMode, c.mode) << c.name;
    EXPECT_EQ(record.mProxyAdrPort, c.adrPort) << c.name;
    EXPECT_EQ(record.mProxyName, c.user) << c.name;
    EXPECT_EQ(record.mHasPassword, c.hasPassword) << c.name;
    EXPECT_EQ(record.mPassword, c.password) << c.name;
  }
}

TEST(ServerSettingsFile, ReadsAFileScrambledByAnotherWriter) {
  // The fuzz seed was made by a separate script from the scrambling rules, not by our writer.
  CKonfigo record;
  // TERRAX_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time.
  // The seed is read in place, so replacing it means adjusting the expectations below.
  ASSERT_TRUE(ReadServerConfigFile(record, TERRAX_SOURCE_DIR "/tests/content/fuzz_seeds/server/server.txt", kKey));
  EXPECT_EQ(record.mServer, "atlas.schule.de");
  EXPECT_EQ(record.mProxyAdrPort, "proxy.schule.de:8080");
  EXPECT_EQ(record.mPassword, "geheim");
  EXPECT_EQ(record.mProxyPass.substr(0, 2), "5A");
}

TEST(ServerSettingsFile, MissingFileLeavesTheRecord) {
  TempDir dir;
  CKonfigo record = SampleRecord();
  EXPECT_FALSE(ReadServerConfigFile(record, dir / "server.txt", kKey));
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
  // On Linux a folder can be opened for reading and fails only at the read itself, so a successful
  // open is not enough for the reader to return true.
  EXPECT_FALSE(ReadServerConfigFile(record, dir / "folder", kKey));
  EXPECT_EQ(record.mServer, "global");
  // Still empty, which shows that a failed read does not even join the address and port the record
  // already holds.
  EXPECT_EQ(record.mProxyAdrPort, "");
}

TEST(ServerSettingsFile, GermanLocaleWritesAndReadsTheSameBytes) {
  TempDir dir;
  const std::string file = dir / "server.txt";
  CKonfigo record = SampleRecord();
  // Five digits make thousands grouping visible: a locale-dependent conversion could write 65.535,
  // which would then read back as 65.
  record.mProxyPort = 65535;
  ASSERT_TRUE(WriteServerConfigFile(record, file));
  // The reference bytes are taken before the locale changes; afterwards both files could carry the
  // same mistake and still compare equal.
  const std::string bytes = ReadFile(file);
  GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "no German locale";
  ASSERT_TRUE(WriteServerConfigFile(record, file));
  EXPECT_EQ(ReadFile(file), bytes);
  CKonfigo read;
  ASSERT_TRUE(ReadServerConfigFile(read, file, kKey));
  EXPECT_EQ(read.mProxyPort, 65535);
  EXPECT_EQ(read.mProxyAdrPort, "proxy.schule.de:65535");
}

// ProxyRecord holds pointers to the record's own strings, so the CKonfigo must outlive it, and the
// proxy has to be made again after the record changes, as is done here after SetProxyPassword. A
// null password means that none was given, as distinct from an empty one.
TEST(ServerSettingsProxyRecord, PointsIntoTheRecord) {
  TempDir dir;
  const std::string file = dir / "server.txt";
  ASSERT_TRUE(WriteFile(file, "PROXYMODE\t1\r\nPROXYADR\tp\r\nPROXYPORT\t3128\r\nPROXYNAME\tu\r\n"));
  CKonfigo record;
  ASSERT_TRUE(ReadServerConfigFile(record, file, kKey));
  ProxyRecord proxy = MakeProxyRecord(record);
  EXPECT_STREQ(proxy.mProxy, "p:3128");
  EXPECT_STREQ(proxy.mUser, "u");
  EXPECT_EQ(proxy.mPassword, nullptr);  // no PROXYPASS line
  record.SetProxyPassword("x", kKey);
  proxy = MakeProxyRecord(record);
  // Compares addresses, not text, to prove that no copy was made.
  EXPECT_EQ(proxy.mPassword, record.mPassword.c_str());
}

TEST(ServerSettingsInstallation, KeyAndServerFromTheRegistryStore) {
  TempDir dir;
  const std::string store = dir / "registry.txt";
  // Directs registry lookups to the file in the temporary folder. It is declared after dir, so it
  // is destroyed first.
  ScopedEnv env("TERRAX_REGISTRY_FILE", store);
  // The rows show that key and value names match regardless of case, and that a value of the wrong
  // type or an empty text falls back to the default.
  struct Case {
    const char* text;
    std::string key;
    std::string server;
  } cases[] = {
      {"", kDefaultScrambleKey, kDefaultContentServer},
      {"[HKLM\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\n\"ScrambleKey\"=\"SCHULE42\"\n"
       "\"ContentServer\"=\"atlas.example:8000\"\n",
       "SCHULE42", "atlas.example:8000"},
      {"[HKLM\\SOFTWARE\\Norvane Gmbh\\Velmora Minoka-Terrax]\n\"scramblekey\"=\"K\"\n", "K", kDefaultContentServer},
      {"[HKLM\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\n\"ScrambleKey\"=dword:00000001\n"
       "\"ContentServer\"=\"\"\n",
       kDefaultScrambleKey, kDefaultContentServer},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(store, c.text, 0600));
    // The store changes in every pass, so these checks also require that the values are looked up
    // on each call and not remembered from the first.
    EXPECT_EQ(ScrambleKey(), c.key) << c.text;
    EXPECT_EQ(ContentServerHost(), c.server) << c.text;
  }
  // A file scrambled with the installation's key reads back with it, through the default reader.
  ASSERT_TRUE(WriteFile(store, "[HKLM\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\n\"ScrambleKey\"=\"SCHULE42\"\n",
                        0600));
  CKonfigo record;
  record.SetProxyPassword("geheim", ScrambleKey());
  ASSERT_TRUE(WriteServerConfigFile(record, dir / "server.txt"));
  CKonfigo read;
  // Without a key argument the reader has to find the installation's key itself. The last check
  // rules out that the default key would have decoded the file just as well.
  ASSERT_TRUE(ReadServerConfigFile(read, dir / "server.txt"));
  EXPECT_EQ(read.mPassword, "geheim");
  EXPECT_NE(UnscramblePassword(read.mProxyPass, kDefaultScrambleKey), "geheim");
}

}  // namespace
