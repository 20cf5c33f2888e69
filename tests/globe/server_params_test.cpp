// The server parameters of the process from "server.txt": the record, the local-server flag and the
// proxy record; files written by the settings tool's writer read back; nothing of the password in the
// log.
#include <gtest/gtest.h>

#include <string>

#include "base/Debug.h"
#include "content/ServerSettings.h"
#include "globe/GlobalContext.h"
#include "globe/TerraxParameter.h"
#include "tests/support/TempFiles.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

// LoadServerParams puts its results into the process-wide gContext, so the fixture clears them
// before and after each test.
class ServerParams : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    // The proxy record goes first because its strings point into gKonfigo; in the other order it
    // would hold dangling pointers for a moment.
    delete gContext.gProxyRecord;
    gContext.gProxyRecord = nullptr;
    delete gContext.gKonfigo;
    gContext.gKonfigo = nullptr;
    gContext.gLocalServer = false;
  }
  // Reads a file of these lines (each ended by CR LF).
  void Load(const std::string& lines) {
    // A failed ASSERT leaves only Load, not the test that called it.
    ASSERT_TRUE(WriteFile(mFile, lines, 0600));
    EXPECT_EQ(mParams.LoadServerParams(mFile.c_str()), 0);
  }

  // Must stay declared before mFile, whose initialiser uses it; members are initialised in the
  // order of their declaration.
  TempDir mDir;
  std::string mFile = mDir / "server.txt";
  CTerraxParameter mParams;
};

TEST_F(ServerParams, LocalServersAgainstTheFlag) {
  const struct {
    const char* server;
    bool local;
  } cases[] = {{"localhost", true},       {"127.0.0.1", true},  {"192.168.1.5", true}, {"192.168", true},
               {"192.16", false},         {"LOCALHOST", false}, {"127.0.0.2", false},  {"atlas.schule.de", false},
               {"10.0.0.1", false},       {"", false},          {"global", false},
               {"127.0.0.1:41234", true}, {"localhost:8080", true}, {"atlas.schule.de:80", false},
               {"127.0.0.2:80", false}};
  for (const auto& c : cases) {
    // Needed for each case: the flag is only ever raised, so one local server would make all later
    // cases look local.
    Clear();
    Load(std::string("SERVER\t") + c.server + "\r\nPROXYMODE\t0\r\n");
    ASSERT_NE(gContext.gKonfigo, nullptr);
    EXPECT_EQ(gContext.gKonfigo->mServer, c.server);
    EXPECT_EQ(gContext.gLocalServer, c.local) << c.server;
  }
  // Once raised, a later file of another server does not lower it.
  Load("SERVER\tlocalhost\r\n");
  Load("SERVER\tatlas.schule.de\r\n");
  EXPECT_TRUE(gContext.gLocalServer);
}

TEST_F(ServerParams, TheProxyRecordOnlyForAnOwnProxy) {
  Load("SERVER\tatlas.schule.de\r\nPROXYMODE\t1\r\nPROXYADR\tproxy.schule.de\r\nPROXYPORT\t3128\r\nPROXYNAME\tlehrer\r\n");
  ASSERT_NE(gContext.gProxyRecord, nullptr);
  EXPECT_STREQ(gContext.gProxyRecord->mProxy, "proxy.schule.de:3128");
  EXPECT_STREQ(gContext.gProxyRecord->mUser, "lehrer");
  EXPECT_EQ(gContext.gProxyRecord->mPassword, nullptr);  // no PROXYPASS line
  // The record points into the server record.
  EXPECT_EQ(gContext.gProxyRecord->mProxy, gContext.gKonfigo->mProxyAdrPort.c_str());

  // Loaded without a Clear, so the record of the first file has to be dropped by the load itself.
  // The address is still put together, with port 0 because there is no PROXYPORT line.
  Load("SERVER\tatlas.schule.de\r\nPROXYMODE\t2\r\nPROXYADR\tproxy.schule.de\r\n");
  EXPECT_EQ(gContext.gProxyRecord, nullptr);
  EXPECT_EQ(gContext.gKonfigo->mProxyAdrPort, "proxy.schule.de:0");
}

TEST_F(ServerParams, AMissingFileKeepsWhatWasRead) {
  Load("SERVER\t192.168.0.9\r\nPROXYMODE\t1\r\nPROXYADR\tp\r\nPROXYPORT\t8080\r\n");
  CKonfigo* record = gContext.gKonfigo;
  ProxyRecord* proxy = gContext.gProxyRecord;
  // A missing file also returns 0, so the result does not tell a caller whether anything was read.
  EXPECT_EQ(mParams.LoadServerParams((mDir / "fehlt.txt").c_str()), 0);
  // The same pointer as before: the record was not replaced by an equal one.
  EXPECT_EQ(gContext.gKonfigo, record);
  EXPECT_EQ(gContext.gProxyRecord, proxy);
  EXPECT_TRUE(gContext.gLocalServer);
  EXPECT_EQ(mParams.LoadServerParams(nullptr), 0);
  EXPECT_EQ(gContext.gKonfigo, record);
}

TEST_F(ServerParams, TheSettingsToolsFilesReadBackWithTheirPasswordNeverLogged) {
  // The passwords include a byte outside ASCII, one of 205 characters with a space in it, and one
  // of 255 characters.
  const std::string passwords[] = {"", "gr\xFCn", std::string(200, 'x') + " Ende", std::string(255, 'p')};
  TempDir logs;
  const std::string log = logs / "debug.txt";
  CDebug::SetFileOutput(true);
  gDebug.SetFileName(log.c_str());
  // Raised for the loads and lowered again afterwards, so that other tests find the global log as
  // it was.
  gDebug << DEBUG_LEVEL_UP;
  for (const std::string& password : passwords) {
    Clear();
    CKonfigo written;
    written.mServer = "atlas.schule.de:8080";
    written.mProxyMode = 1;
    written.mProxyAdr = "proxy.schule.de";
    written.mProxyPort = 3128;
    written.mProxyName = "lehrer";
    written.SetProxyPassword(password, ScrambleKey());
    ASSERT_TRUE(WriteServerConfigFile(written, mFile));
    EXPECT_EQ(mParams.LoadServerParams(mFile.c_str()), 0);
    ASSERT_NE(gContext.gKonfigo, nullptr);
    ASSERT_NE(gContext.gProxyRecord, nullptr);
    EXPECT_EQ(gContext.gKonfigo->mServer, "atlas.schule.de:8080");
    EXPECT_EQ(gContext.gKonfigo->mPassword, password) << password.size();
    EXPECT_EQ(gContext.gKonfigo->mProxyPass, written.mProxyPass);
    ASSERT_NE(gContext.gProxyRecord->mPassword, nullptr);
    // Here one side is a std::string, so the text is compared and not the address.
    EXPECT_EQ(gContext.gProxyRecord->mPassword, password);
  }
  gDebug << DEBUG_LEVEL_DOWN;
  gDebug.SetFileName(nullptr);
  CDebug::SetFileOutput(false);
  const std::string logged = testsupport::ReadFile(log);
  // Shows that the loads really were logged; with an empty log the searches for the passwords
  // below would pass without proving anything.
  EXPECT_NE(logged.find("Using Proxy: proxy.schule.de:3128"), std::string::npos) << logged;
  EXPECT_NE(logged.find("lehrer"), std::string::npos);
  for (const std::string& password : passwords) {
    // A very short text could turn up in the log by chance. The four-byte password is still
    // searched for.
    if (password.size() > 3) {
      EXPECT_EQ(logged.find(password), std::string::npos);
    }
  }
  EXPECT_EQ(logged.find("PROXYPASS"), std::string::npos);
}

}  // namespace
