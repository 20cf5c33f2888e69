/*
 * Checks registry reads against a registry kept in a text file. SetUp writes the file to a
 * temporary folder and names it in TERRAX_REGISTRY_FILE, and TearDown puts the variable back.
 * Number reads fill the caller's buffer, while text reads return a pointer into the CRegistry2
 * object, where the next successful text read overwrites it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Registry2.h"
#include "tests/support/TempFiles.h"

namespace {

// Spelt "Gmbh" while the stored key has "GmbH", so each successful read through it also needs a
// lookup that ignores case.
const char kKey[] = "SOFTWARE\\Norvane Gmbh\\Velmora Minoka-Terrax";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string big = "\"" + std::string(300, 'b') + "\"";
    // 255 characters plus the zero just fit the object's data field, while the 300 of Big do not.
    std::string exact = "\"" + std::string(255, 'e') + "\"";  // 256 bytes with its zero
    std::string store =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\r\n"
        "\"Bundesland_BY\"=dword:00000001\r\n"
        "\"Bundesland_HE\"=dword:00000000\r\n"
        "\"Short\"=hex:07,00\r\n"
        "\"Wide\"=hex:01,02,03,04,05,06,07,08\r\n"
        "\"directory\"=\"/opt/terrax\"\r\n"
        "\"AppName\"=\"TerraxMinoka\"\r\n"
        "\"Unterminated\"=hex:41,42,43\r\n"
        "\"Big\"=" + big + "\r\n"
        "\"Exact\"=" + exact + "\r\n";
    ASSERT_TRUE(testsupport::WriteFile(mDir.File("registry.txt"), store));
    const char* old = std::getenv("TERRAX_REGISTRY_FILE");
    // The flag tells an unset variable from an empty one. The old text is copied because setenv
    // may invalidate the pointer from getenv.
    mHadOld = old != nullptr;
    if (old) mOld = old;
    setenv("TERRAX_REGISTRY_FILE", mDir.File("registry.txt").c_str(), 1);
  }
  void TearDown() override {
    if (mHadOld) setenv("TERRAX_REGISTRY_FILE", mOld.c_str(), 1);
    else unsetenv("TERRAX_REGISTRY_FILE");
  }
  testsupport::TempDir mDir;
  std::string mOld;
  bool mHadOld = false;
};

constexpr plat::RegistryRoot HKLM = plat::RegistryRoot::LocalMachine;

}  // namespace

TEST_F(RegistryTest, Dwords) {
  struct Case {
    const char* path;
    const char* name;
    bool ok;
    uint32_t value;  // the buffer afterwards; it starts as 0xDEADBEEF
  };
  const Case cases[] = {
      {kKey, "Bundesland_BY", true, 1},
      {kKey, "bundesland_he", true, 0},
      {kKey, "Short", true, 0xDEAD0007},      // two bytes copied, the rest untouched
      {kKey, "Bundesland_TH", false, 0xDEADBEEF},
      {kKey, "Wide", false, 0xDEADBEEF},      // larger than the buffer: not read
      {"SOFTWARE\\Missing", "Bundesland_BY", false, 0xDEADBEEF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRegistry2 reg;
    // The start value shows which bytes were written: Short stores 07 00 over the low half BEEF,
    // giving 0xDEAD0007 on a little-endian machine.
    uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(reg.GetKeyValueDword(HKLM, c.path, c.name, &value), c.ok);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(reg.mKey, nullptr);  // closed again
  }
}

TEST_F(RegistryTest, Texts) {
  CRegistry2 reg;
  const char* dir = reg.GetKeyValue(HKLM, "software\\norvane gmbh\\velmora minoka-terrax", "directory");
  ASSERT_NE(dir, nullptr);
  EXPECT_STREQ(dir, "/opt/terrax");
  const char* app = reg.GetKeyValue(HKLM, kKey, "AppName");
  // A caller that needs both texts must copy the first before the second read.
  EXPECT_EQ(app, dir);  // the same data field, now holding the second value
  EXPECT_STREQ(dir, "TerraxMinoka");
  EXPECT_EQ(reg.mType, plat::REG_TYPE_SZ);
  // 12 characters and the zero.
  EXPECT_EQ(reg.mSize, 13u);

  const char* raw = reg.GetKeyValue(HKLM, kKey, "Unterminated");
  ASSERT_NE(raw, nullptr);
  // Without a zero put behind them, the three bytes written over "TerraxMinoka" could read
  // "ABCraxMinoka".
  EXPECT_STREQ(raw, "ABC");  // terminated although stored without its zero
  EXPECT_EQ(reg.GetKeyValue(HKLM, kKey, "Big"), nullptr);
  EXPECT_STREQ(raw, "ABC");  // a value that did not fit leaves the field alone
  EXPECT_EQ(reg.GetKeyValue(HKLM, kKey, "Missing"), nullptr);
  EXPECT_EQ(reg.GetKeyValue(HKLM, "SOFTWARE\\Missing", "directory"), nullptr);
  const char* exact = reg.GetKeyValue(HKLM, kKey, "Exact");
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(std::strlen(exact), 255u);

  // OpenPathRead leaves the key open in mKey until Close, unlike GetKeyValueDword, which closes it
  // itself.
  EXPECT_TRUE(reg.OpenPathRead(HKLM, kKey));
  EXPECT_NE(reg.mKey, nullptr);
  reg.Close();
  // The key is stored only under LocalMachine, so the root takes part in the lookup.
  EXPECT_FALSE(reg.OpenPathRead(plat::RegistryRoot::CurrentUser, kKey));
}
