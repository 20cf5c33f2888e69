/*
 * Checks registry lookups against a text store on disk. The fixture writes kStore to a temporary
 * file and names it in TERRAX_REGISTRY_FILE; each lookup then goes through Read, which opens a
 * key, queries one value and closes the key again, so a changed mode or owner of the file has to
 * show in the next lookup. The user store test works with a file below the home folder instead,
 * and the last test hands text straight to the parser.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/folders.h"
#include "platform/registry_text.h"
#include "tests/support/TempFiles.h"

namespace {

using plat::RegistryRoot;
using testsupport::ScopedEnv;

using Bytes = std::vector<unsigned char>;

// String values come back with their terminating zero, so the expected bytes need it too:
// Text("x") gives {0x78, 0}.
Bytes Text(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// What a lookup finds: whether the key opens, and the value's type and bytes when it exists.
struct Lookup {
  bool keyOpens = false;
  bool valueFound = false;
  uint32_t type = plat::REG_TYPE_NONE;
  Bytes data;
};

// Queries and closes even when the key did not open. This relies on both calls accepting a null
// key, which NullKeyAndOutputsAreSafe checks.
Lookup Read(RegistryRoot root, const std::string& path, const std::string& name) {
  Lookup r;
  plat::RegistryKey key = plat::RegistryOpenKey(root, path);
  r.keyOpens = key != nullptr;
  r.valueFound = plat::RegistryQueryValue(key, name, &r.type, &r.data);
  plat::RegistryCloseKey(key);
  return r;
}

// The literals join into one text that mixes CRLF and LF line ends. A backslash inside a quoted
// value is escaped twice: four in the source are two in the file and one in the value that is read
// back.
const char kStore[] =
    "; edition values of one installation\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\r\n"
    "\"Bundesland_BY\"=dword:00000001\r\n"
    "\"Bundesland_NW\"=dword:0\r\n"
    "\"directory\"=\"/opt/velmora terrax\"\r\n"
    "\"AppName\"=\"Velmora \\\"Minoka\\\" \\\\ Terrax\"\r\n"
    "\"Raw\"=hex:01,ff,10\r\n"
    "\"Empty\"=hex:\r\n"
    "\"Big\"=dword:123456789\r\n"       // nine digits: skipped
    "\"Bad\"=dword:xyz\r\n"             // skipped
    "\"Unclosed=\"text\"\r\n"           // skipped
    "ExeVersion = \"1.0.19\"\r\n"       // a bare name
    "\"ExeVersion\"=\"1.0.20\"\n"       // a later line replaces it; LF alone works too
    "[HKLM\\SOFTWARE\\Norvane GmbH\\Velmora Terrax Online\\]\n"
    "\"directory\"=\"/opt/online\"\n"
    "[HKEY_NOWHERE\\SOFTWARE\\Other]\n"
    "\"directory\"=\"/nowhere\"\n"
    "[HKEY_CURRENT_USER\\Software\\Velmora]\n"
    "\"Last\"=\"user value\"\n";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testsupport::WriteFile(mFile, kStore, 0644)); }
  testsupport::ScopedHome mHome;
  // Members are built in the order declared, and mFile needs mDir while mEnv needs mFile. The
  // variable names the file before SetUp has written it, so no lookup may run earlier than that.
  testsupport::TempDir mDir;
  std::string mFile = mDir / "registry.txt";
  ScopedEnv mEnv{"TERRAX_REGISTRY_FILE", mFile};
};

TEST_F(RegistryTest, LookupTable) {
  const RegistryRoot M = RegistryRoot::LocalMachine;
  const RegistryRoot U = RegistryRoot::CurrentUser;
  const std::string edition = "SOFTWARE\\Norvane Gmbh\\Velmora Minoka-Terrax";  // other case
  struct Case {
    RegistryRoot root;
    std::string path;
    std::string name;
    bool keyOpens;
    bool valueFound;
    uint32_t type;
    Bytes data;
  };
  // A dword comes back as four bytes, lowest first, so 00000001 gives {1, 0, 0, 0}. An empty hex
  // list is a value that exists with no bytes, which is not the same as a missing value.
  const Case cases[] = {
      {M, edition, "Bundesland_BY", true, true, plat::REG_TYPE_DWORD, {1, 0, 0, 0}},
      {M, edition, "BUNDESLAND_by", true, true, plat::REG_TYPE_DWORD, {1, 0, 0, 0}},
      {M, edition, "Bundesland_NW", true, true, plat::REG_TYPE_DWORD, {0, 0, 0, 0}},
      {M, edition, "Bundesland_TH", true, false, plat::REG_TYPE_NONE, {}},
      {M, edition, "directory", true, true, plat::REG_TYPE_SZ, Text("/opt/velmora terrax")},
      {M, edition, "AppName", true, true, plat::REG_TYPE_SZ, Text("Velmora \"Minoka\" \\ Terrax")},
      {M, edition, "Raw", true, true, plat::REG_TYPE_BINARY, {0x01, 0xff, 0x10}},
      {M, edition, "Empty", true, true, plat::REG_TYPE_BINARY, {}},
      {M, edition, "Big", true, false, plat::REG_TYPE_NONE, {}},
      {M, edition, "Bad", true, false, plat::REG_TYPE_NONE, {}},
      {M, edition, "Unclosed", true, false, plat::REG_TYPE_NONE, {}},
      {M, edition, "ExeVersion", true, true, plat::REG_TYPE_SZ, Text("1.0.20")},
      {M, "\\software\\NORVANE GMBH\\velmora terrax online\\", "Directory", true, true,
       plat::REG_TYPE_SZ, Text("/opt/online")},
      // A key that only has keys below it exists, with no values of its own.
      {M, "SOFTWARE\\Norvane GmbH", "directory", true, false, plat::REG_TYPE_NONE, {}},
      {M, "SOFTWARE\\Norvane", "directory", false, false, plat::REG_TYPE_NONE, {}},
      {M, "SOFTWARE\\Other", "directory", false, false, plat::REG_TYPE_NONE, {}},
      // The roots are apart.
      {U, edition, "Bundesland_BY", false, false, plat::REG_TYPE_NONE, {}},
      {U, "software\\velmora", "last", true, true, plat::REG_TYPE_SZ, Text("user value")},
      {M, "Software\\Velmora", "Last", false, false, plat::REG_TYPE_NONE, {}},
  };
  for (const Case& c : cases) {
    Lookup r = Read(c.root, c.path, c.name);
    SCOPED_TRACE(c.path + " / " + c.name);
    EXPECT_EQ(r.keyOpens, c.keyOpens);
    EXPECT_EQ(r.valueFound, c.valueFound);
    // Type and bytes are compared only for a value that should exist; in the other rows
    // REG_TYPE_NONE and {} just fill the columns.
    if (c.valueFound) {
      EXPECT_EQ(r.type, c.type);
      EXPECT_EQ(r.data, c.data);
    }
  }
}

TEST_F(RegistryTest, StoreWritableByOthersIsIgnored) {
  const std::string edition = "SOFTWARE\\Norvane Gmbh\\Velmora Minoka-Terrax";
  struct Case {
    mode_t mode;
    bool read;
  };
  // 0664 has the group's write bit, 0646 that of the others, and 0666 both; one of them is enough
  // to have the store ignored. Read bits for group and others, as in 0644, do not matter.
  const Case cases[] = {{0644, true}, {0600, true}, {0664, false}, {0646, false}, {0666, false}};
  for (const Case& c : cases) {
    // chmod sets the bits exactly as given, while a mode passed when a file is created is reduced
    // by the umask.
    ASSERT_EQ(chmod(mFile.c_str(), c.mode), 0);
    EXPECT_EQ(Read(RegistryRoot::LocalMachine, edition, "Bundesland_BY").valueFound, c.read)
        << std::oct << c.mode;
  }
}

TEST_F(RegistryTest, StoreOfAnotherUserIsIgnored) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  const std::string edition = "SOFTWARE\\Norvane Gmbh\\Velmora Minoka-Terrax";
  // Root can read the file whoever owns it, so a key that does not open here is due to the owner
  // and not to a refused read.
  ASSERT_EQ(chown(mFile.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(Read(RegistryRoot::LocalMachine, edition, "Bundesland_BY").keyOpens);
  ASSERT_EQ(chown(mFile.c_str(), 0, 0), 0);
  EXPECT_TRUE(Read(RegistryRoot::LocalMachine, edition, "Bundesland_BY").valueFound);
}

TEST(RegistryUserStore, ServesBothRootsFromTheUsersConfigFolder) {
  testsupport::ScopedHome home;
  ScopedEnv noOverride("TERRAX_REGISTRY_FILE", nullptr);
  ASSERT_TRUE(plat::MakeDirs(home / ".config/terrax"));
  const std::string file = home / ".config/terrax/registry.txt";
  ASSERT_TRUE(testsupport::WriteFile(file,
                                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\n"
                                  "\"Bundesland_HE\"=dword:00000001\n"
                                  "[HKEY_CURRENT_USER\\Software\\Velmora]\n"
                                  "\"Last\"=\"x\"\n",
                                  0600));
  EXPECT_TRUE(Read(RegistryRoot::LocalMachine, "SOFTWARE\\Norvane Gmbh\\Velmora Minoka-Terrax",
                   "Bundesland_HE")
                  .valueFound);
  EXPECT_TRUE(Read(RegistryRoot::CurrentUser, "Software\\Velmora", "Last").valueFound);
  // Only the group's write bit is added to the owner's rights, and that alone must close the key
  // that opened just before.
  ASSERT_EQ(chmod(file.c_str(), 0620), 0);
  EXPECT_FALSE(Read(RegistryRoot::CurrentUser, "Software\\Velmora", "Last").keyOpens);
}

TEST(RegistryText, NullKeyAndOutputsAreSafe) {
  EXPECT_FALSE(plat::RegistryQueryValue(nullptr, "x", nullptr, nullptr));
  plat::RegistryCloseKey(nullptr);
  // The dword line stands before any header and so belongs to no key. [HKCU] names a root without
  // a path, which is why b is kept with an empty key.
  std::vector<plat::RegistryTextValue> v = plat::ParseRegistryText("\"a\"=dword:1\n[HKCU]\n\"b\"=\"c\"\n");
  ASSERT_EQ(v.size(), 1u);  // a value outside any key is skipped
  EXPECT_EQ(v[0].name, "b");
  EXPECT_TRUE(v[0].key.empty());
}

}  // namespace
