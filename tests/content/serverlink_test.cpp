// The content-server link through the real HTTP client library against the fake content server: the
// start-up test with each fault of the server (down, slow, cut replies, wrong magic, a proxy that
// refuses), the stored configuration and its records, the new-version offer, the hello exchange and
// the downloads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "content/ServerLink.h"
#include "content/ServerSettings.h"
#include "globe/FlagFiles.h"
#include "globe/GlobalContext.h"
#include "platform/messagebox.h"
#include "platform/sync.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

using fakeserver::FakeContentServer;
using fakeserver::Fault;
using fakeserver::FaultKind;

// One tab-separated record per line, with * starting a comment. The version is below the program's
// own 2001, so these tests get no new-version offer. MAXPROFILE differs from its default of 14,
// which shows that the record was applied.
const char kConfig[] =
    "* test configuration\r\n"
    "VERSION\t1019\r\n"
    "LINK\thttp://127.0.0.1/neu.html\r\n"
    "SERVER\t127.0.0.1\r\n"
    "ON_LINK\tHilfeMnk\thttp://127.0.0.1/hilfe\r\n"
    "ON_LINK\tSchule\thttp://127.0.0.1/schulsuche\r\n"
    "DISABLE\tSomeButtonBt\tOtherButtonBt\r\n"
    "ATINF\t100750\t127.0.0.1\t4711\r\n"
    "PARAM\tPROSCALE\t1.5\r\n"
    "PARAM\tMAXPROFILE\t12\r\n";

// Shown when the connection stands but no usable reply to the configuration request comes; the
// tests expect one start of the settings tool along with it.
const char kLongMessage[] =
    "Verbindung mit Server fehlgeschlagen!\n\nSie sollten die Einstellungen des Servers und Proxys "
    "\xFC" "berpr\xFC" "fen.\n\nTesten Sie die Proxy-Einstellungen und starten Sie \"Velmora Terrax Online\" erneut.";

// The texts in the order in which the boxes came up, so one comparison covers wording, order and
// number.
std::vector<std::string> Texts(const plat::MessageBoxRecorder& boxes) {
  std::vector<std::string> texts;
  for (const plat::MessageBoxRequest& b : boxes.Boxes()) texts.push_back(b.text);
  return texts;
}

// Gives each test its own home folder, fake server and link. The program's side effects are
// replaced by counters: stopping the texture thread adds to mStops, and starting the settings tool
// adds to mSettingsToolStarts without running anything.
class ServerLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    unsetenv("all_proxy");
    unsetenv("ALL_PROXY");
    mSettings = mHome / "Settings";
    mCache = mHome / "Cache21";
    mDocuments = mHome / "Karten";
    // The folders lie below the temporary home, which the purge of the documents folder requires
    // before it deletes anything.
    for (const std::string& d : {mSettings, mCache, mDocuments}) {
      ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
    }
    // gContext is shared by the whole process, so the old path is kept and put back in TearDown.
    mOldSettPath = gContext.mSettPath;
    gContext.mSettPath = mSettings;
    ASSERT_GT(mServer.Start(), 0);
    mServer.SetConfig(kConfig);
    // The reference for the hello tests: a local version.txt below 5, or none, makes the caches
    // stale.
    mServer.SetDataVersion(5);
    mServer.SetFile("Level1sat.jpg", "sat-bytes");
    mServer.SetFile("Level1phy.jpg", "phy-bytes");
    mServer.SetFile("Level1pol.jpg", "pol-bytes");
    ASSERT_TRUE(mHttp.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    mLink.mSettPath = mSettings;
    mLink.mCachePath = mCache;
    mLink.mFallbeispielePath = mDocuments;
    // The link gets a pointer, not a copy, so the configuration can change the server name in
    // place.
    mLink.mConfiguredServer = &mConfiguredServer;
    // A download may be tried 20 times; one millisecond between the tries keeps the failing cases
    // short.
    mLink.mDownloadPauseMs = 1;
    mLink.mStopTextureThread = [this] { ++mStops; };
    mLink.mStartSettingsTool = [this] {
      ++mSettingsToolStarts;
      return true;
    };
  }
  void TearDown() override {
    mHttp.CloseConnection();
    gContext.mSettPath = mOldSettPath;
  }
  // The path and query of each request in the order of arrival, which lets a test check the
  // sequence of a start.
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const fakeserver::Request& r : mServer.Requests()) targets.push_back(r.target);
    return targets;
  }
  // For tests that call a single step such as SendHelloMessage or DownloadFile; TestServer and
  // ConnectServer are given the address and connect by themselves.
  bool Connect() { return mHttp.OpenConnection(mServer.HostPort().c_str()); }

  testsupport::ScopedHome mHome;
  std::string mSettings, mCache, mDocuments, mOldSettPath;
  FakeContentServer mServer;
  CWinHttp mHttp;
  // Built from mHttp, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  CServerLink mLink{mHttp};
  std::string mConfiguredServer = "127.0.0.1";
  int mStops = 0;
  int mSettingsToolStarts = 0;
};

TEST_F(ServerLinkTest, AReachableServerPassesStoresTheConfigurationAndRefreshesTheCaches) {
  // Something to purge in each place: a tile file, a document, and a subfolder with a file in it,
  // which only a recursive delete removes.
  ASSERT_TRUE(testsupport::WriteFile(mCache + "/cache.dat", "tiles"));
  ASSERT_TRUE(testsupport::WriteFile(mDocuments + "/100031_012.txt", "doc"));
  ASSERT_EQ(::mkdir((mDocuments + "/kmz-100031").c_str(), 0700), 0);
  ASSERT_TRUE(testsupport::WriteFile(mDocuments + "/kmz-100031/a.jpg", "doc"));
  // The recorder has to exist before the call, so that it receives the boxes instead of the
  // screen.
  plat::MessageBoxRecorder boxes;
  EXPECT_EQ(mLink.TestServer(mServer.HostPort()), CServerLink::ETestResult::SERVER_OK);
  EXPECT_TRUE(boxes.Boxes().empty());
  // The configuration is stored byte for byte as it was sent, comment and line ends included.
  EXPECT_EQ(testsupport::ReadFile(mSettings + "/Version.txt"), kConfig);
  const SServerConfig& c = mLink.mConfig;
  EXPECT_EQ(c.mVersion, 1019);
  EXPECT_EQ(c.mLink, "http://127.0.0.1/neu.html");
  ASSERT_EQ(c.mOnlineLinks.size(), 2u);
  EXPECT_EQ(c.mOnlineLinks[0].mKey, "HilfeMnk");
  EXPECT_EQ(c.mOnlineLinks[0].mUrl, "http://127.0.0.1/hilfe");
  EXPECT_EQ(c.mDisableList, (std::vector<std::string>{"SomeButtonBt", "OtherButtonBt"}));
  ASSERT_EQ(c.mAtlasInfos.size(), 1u);
  EXPECT_EQ(c.mAtlasInfos[0].mAtlasCode, 100750);
  EXPECT_EQ(c.mAtlasInfos[0].mHost, "127.0.0.1");
  EXPECT_EQ(c.mAtlasInfos[0].mArticleId, "4711");
  ASSERT_TRUE(c.mProfileScale.has_value());
  EXPECT_EQ(*c.mProfileScale, 1.5f);
  EXPECT_EQ(c.mMaxProfile, 12);
  // No version recorded: the caches are emptied, the base maps fetched in order, then the version kept.
  EXPECT_FALSE(testsupport::PathExists(mCache + "/cache.dat"));
  // The documents folder itself stays; just its contents go.
  EXPECT_TRUE(testsupport::PathExists(mDocuments));
  EXPECT_FALSE(testsupport::PathExists(mDocuments + "/100031_012.txt"));
  EXPECT_FALSE(testsupport::PathExists(mDocuments + "/kmz-100031"));
  EXPECT_EQ(testsupport::ReadFile(mCache + "/version.txt"), "5");
  EXPECT_EQ(testsupport::ReadFile(mCache + "/Level1sat.jpg"), "sat-bytes");
  EXPECT_EQ(testsupport::ReadFile(mCache + "/Level1pol.jpg"), "pol-bytes");
  // The whole start in order: alive check, configuration, hello, then the three base maps. The
  // downloads follow from the hello, because no version was recorded yet.
  EXPECT_EQ(Targets(), (std::vector<std::string>{"/alive.txt", "/cgi-bin/version2.pl", "/cgi-bin/segloader8t?hello",
                                                 "/cgi-bin/segloader8t?file=Level1sat.jpg",
                                                 "/cgi-bin/segloader8t?file=Level1phy.jpg",
                                                 "/cgi-bin/segloader8t?file=Level1pol.jpg"}));
  EXPECT_EQ(mStops, 3);  // once before each download, never for the configuration or the hello
  for (const fakeserver::Request& r : mServer.Requests()) {
    EXPECT_EQ(r.method, "GET");
  }
}

TEST_F(ServerLinkTest, AServerThatIsDownIsReportedAtOnceNotAfterTheLimit) {
  FakeContentServer gone;
  // Starting and stopping a server yields a port on which nobody listens any more, so the
  // connection is refused instead of hanging.
  const int port = gone.Start();
  ASSERT_GT(port, 0);
  gone.Stop();
  const std::string host = "127.0.0.1:" + std::to_string(port);
  plat::MessageBoxRecorder boxes;
  const uint64_t start = plat::TickCount();
  EXPECT_EQ(mLink.TestServer(host), CServerLink::ETestResult::ALIVE_FAILED);
  // The bound lies clearly below the limit, so code that waits the limit out fails here even
  // though its result would be the same.
  EXPECT_LT(plat::TickCount() - start, 10000u);  // the limit is 15000 ms
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Verbindung zum Server " + host + " fehlgeschlagen."});
  EXPECT_EQ(boxes.Boxes()[0].caption, "Velmora Minoka-Terrax");
}

TEST_F(ServerLinkTest, ASlowAliveReplyWithinTheLimitPasses) {
  // The server holds the reply back for 300 ms and then sends it, far inside the limit of 15000
  // ms.
  mServer.SetHangLimitMs(300);
  mServer.AddFault({"/alive.txt", FaultKind::Hang, 0, -1});
  plat::MessageBoxRecorder boxes;
  EXPECT_EQ(mLink.TestServer(mServer.HostPort()), CServerLink::ETestResult::SERVER_OK);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ServerLinkTest, AnAliveReplyBeyondTheLimitFailsAndTheLateThreadHarmsNothing) {
  mServer.AddFault({"/alive.txt", FaultKind::Hang, 0, -1});
  std::shared_ptr<CAliveCheck> check = CAliveCheck::Start(mHttp, mServer.HostPort());
  // Giving up does not end the request: the wait returns false after 300 ms while the thread is
  // still busy, which the next line shows by asking without waiting.
  EXPECT_FALSE(check->Wait(300));
  EXPECT_FALSE(check->WaitFinished(0));
  // Lets the held reply go, so that the thread can come to its end.
  mServer.ReleaseHangs();
  EXPECT_TRUE(check->WaitFinished(10000));
  CAliveCheck::Start(mHttp, mServer.HostPort());  // dropped at once; the thread keeps what it needs
  EXPECT_TRUE(mServer.WaitForRequests(2));
  // Gives the thread of the dropped check time to run on while the fixture still exists; a use of
  // something already freed would show here.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// However the configuration reply fails, the outcome is the same: one message and one start of the
// settings tool. A reply that arrives but cannot be used, or cannot be stored, gives
// CONFIG_UNUSABLE without a box.
TEST_F(ServerLinkTest, ConnectionAndConfigurationFailures) {
  struct Case {
    const char* what;
    Fault fault;
    CServerLink::ETestResult result;
    std::vector<std::string> messages;
    int settingsToolStarts;
  } cases[] = {
      {"not found", {"/cgi-bin/version2.pl", FaultKind::Status, 404, -1}, CServerLink::ETestResult::CONFIG_NO_REPLY,
       {kLongMessage}, 1},
      {"cut reply", {"/cgi-bin/version2.pl", FaultKind::ShortBody, 10, -1}, CServerLink::ETestResult::CONFIG_NO_REPLY,
       {kLongMessage}, 1},
      {"closed without reply", {"/cgi-bin/version2.pl", FaultKind::Close, 0, -1},
       CServerLink::ETestResult::CONFIG_NO_REPLY, {kLongMessage}, 1},
      {"an empty reply", {"/cgi-bin/version2.pl", FaultKind::Truncate, 0, -1},
       CServerLink::ETestResult::CONFIG_NO_REPLY, {kLongMessage}, 1},
  };
  for (const Case& c : cases) {
    // The faults are set to last (-1), so the one of the row before has to be removed first.
    mServer.ClearFaults();
    mServer.AddFault(c.fault);
    mSettingsToolStarts = 0;
    plat::MessageBoxRecorder boxes;
    EXPECT_EQ(mLink.ConnectServer(mServer.HostPort()), c.result) << c.what;
    EXPECT_EQ(Texts(boxes), c.messages) << c.what;
    EXPECT_EQ(mSettingsToolStarts, c.settingsToolStarts) << c.what;
  }
  mServer.ClearFaults();
  // Only comments and blank lines: the reply is there, but it holds no record.
  mServer.SetConfig("* nur Kommentare\r\n\r\n*\r\n");
  plat::MessageBoxRecorder boxes;
  EXPECT_EQ(mLink.ConnectServer(mServer.HostPort()), CServerLink::ETestResult::CONFIG_UNUSABLE);
  EXPECT_TRUE(boxes.Boxes().empty());
  mServer.SetConfig(kConfig);
  // The folder does not exist, so Version.txt cannot be written. ReadServerConfig names the exact
  // reason, while ConnectServer sums it up as unusable.
  mLink.mSettPath = mHome / "kein-ordner";
  EXPECT_EQ(mLink.ConnectServer(mServer.HostPort()), CServerLink::ETestResult::CONFIG_UNUSABLE);
  EXPECT_EQ(mLink.ReadServerConfig(), CServerLink::CONFIG_NOT_STORED);
  EXPECT_TRUE(boxes.Boxes().empty());
  FakeContentServer gone;
  const int port = gone.Start();
  gone.Stop();
  // ConnectServer makes no alive check first, so a dead port appears as CONNECT_FAILED here and as
  // ALIVE_FAILED from TestServer.
  EXPECT_EQ(mLink.ConnectServer("127.0.0.1:" + std::to_string(port)), CServerLink::ETestResult::CONNECT_FAILED);
  // The recorder has been running since the comment-only configuration, so this is the one box of
  // all the steps since then.
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Fehler beim Herstellen der Verbindung!"});
}

// The fake server plays the proxy here and accepts another password than the one the client sends.
TEST_F(ServerLinkTest, AProxyThatRefusesTheCredentialsGivesTheSettingsHint) {
  fakeserver::AuthDemand refuse;
  refuse.acceptBasic = "lehrer:richtig";
  mServer.SetProxyAuth(refuse);
  ProxyRecord proxy{nullptr, "lehrer", "falsch"};
  // The record holds a bare pointer, so the address is kept in a named string that outlives the
  // call.
  const std::string address = mServer.HostPort();
  proxy.mProxy = address.c_str();
  ASSERT_TRUE(mHttp.Init(&proxy, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
  plat::MessageBoxRecorder boxes;
  // The alive request finishes (refused), so the server counts as reached; the configuration does not come.
  EXPECT_EQ(mLink.TestServer("content.example"), CServerLink::ETestResult::CONFIG_NO_REPLY);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{kLongMessage});
  EXPECT_EQ(mSettingsToolStarts, 1);
  ASSERT_TRUE(mServer.WaitForRequests(2));
  int refused = 0;
  // 407 is the HTTP status with which a proxy asks for credentials.
  for (const fakeserver::Request& r : mServer.Requests()) refused += r.status == 407;
  EXPECT_GE(refused, 1);
  for (const fakeserver::Request& r : mServer.Requests()) {
    // A client sends a proxy the full URL instead of the path, which proves that the requests took
    // the way through the proxy.
    EXPECT_TRUE(r.absoluteForm);
    EXPECT_NE(r.status, 200) << r.target;  // the last one's status may not be logged yet
  }
}

// Each row holds records that are wrong in one way and must be skipped without spoiling the rest.
// PROSCALE is the exception: "nan" does set the value, but to 0, so no NaN gets into the
// calculation.
TEST(ServerConfigFile, Records) {
  struct Case {
    const char* what;
    const char* text;
    void (*check)(const SServerConfig&);
  } cases[] = {
      {"ON_LINK with two fields is skipped", "ON_LINK\tkey\n", [](const SServerConfig& c) { EXPECT_TRUE(c.mOnlineLinks.empty()); }},
      {"ATINF with three or five fields is ignored", "ATINF\t1\th\nATINF\t1\th\ta\tx\n",
       [](const SServerConfig& c) { EXPECT_TRUE(c.mAtlasInfos.empty()); }},
      {"ATINF whose host is no host name", "ATINF\t1\tevil.example/x?\t5\n",
       [](const SServerConfig& c) { EXPECT_TRUE(c.mAtlasInfos.empty()); }},
      {"PARAM unknown or of another count", "PARAM\tNEU\t1\nPARAM\tMAXPROFILE\nPARAM\tPROSCALE\t2\textra\n",
       [](const SServerConfig& c) {
         // 14 is the default, still in place because neither of the PARAM lines with a wrong
         // number of fields counts.
         EXPECT_EQ(c.mMaxProfile, 14);
         EXPECT_FALSE(c.mProfileScale.has_value());
       }},
      {"PROSCALE that is no finite number", "PARAM\tPROSCALE\tnan\n",
       [](const SServerConfig& c) { EXPECT_EQ(c.mProfileScale.value_or(-1), 0.0f); }},
      {"VERSION and LINK without field 1", "VERSION\nLINK\nVERSION\t2005\nVERSION\n",
       [](const SServerConfig& c) {
         // The last VERSION has no value and leaves the 2005 read before it alone.
         EXPECT_EQ(c.mVersion, 2005);
         EXPECT_EQ(c.mLink, "");
       }},
      {"keywords compare exactly", "version\t2005\nDISABLE\tA\t\tB\nDisable\tC\n",
       [](const SServerConfig& c) {
         EXPECT_EQ(c.mVersion, 0);
         // The empty field between A and B is dropped, and "Disable" in mixed case is not the
         // keyword.
         EXPECT_EQ(c.mDisableList, (std::vector<std::string>{"A", "B"}));
       }},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir / "Version.txt", c.text));
    // Made anew for each row, so the defaults show where a record was skipped.
    SServerConfig config;
    // A skipped record does not make the file fail: even the lone "ON_LINK" with one field gives
    // true. A missing file gives false.
    EXPECT_TRUE(ApplyServerConfigFile(dir / "Version.txt", config, nullptr)) << c.what;
    c.check(config);
  }
  testsupport::TempDir dir;
  SServerConfig config;
  EXPECT_FALSE(ApplyServerConfigFile(dir / "missing.txt", config, nullptr));
  // The server name from the file replaces the configured one if that is "global"; "localhost"
  // stays. The second SERVER line has no name and must not erase the first.
  ASSERT_TRUE(testsupport::WriteFile(dir / "Version.txt", "SERVER\tinhalt.example\nSERVER\n"));
  std::string global = "global";
  EXPECT_TRUE(ApplyServerConfigFile(dir / "Version.txt", config, &global));
  EXPECT_EQ(global, "inhalt.example");
  std::string local = "localhost";
  EXPECT_TRUE(ApplyServerConfigFile(dir / "Version.txt", config, &local));
  EXPECT_EQ(local, "localhost");
}

// The browser stand-in: a script that notes the address it was given.
class OfferTest : public ServerLinkTest {
 protected:
  // The base comes first, because the script goes into its home folder and the dialog hook into
  // its link.
  void SetUp() override {
    ServerLinkTest::SetUp();
    mOpened = mHome / "opened.txt";
    const std::string script = mHome / "opener.sh";
    // The file needs the mode 0700 to be run as a program. It appends, so a second call would show
    // up as a second line.
    ASSERT_TRUE(testsupport::WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + mOpened + "'\n", 0700));
    mOpener = std::make_unique<testsupport::ScopedEnv>("TERRAX_URL_OPENER", script);
    // Answers for the user with mAnswer and counts how often the question came up.
    mLink.mShowNewVersionDialog = [this] {
      ++mDialogs;
      return mAnswer;
    };
  }
  // The script runs as a process of its own and may finish after the call that started it, so this
  // waits up to 200 times 10 ms, two seconds, for its file.
  std::string Opened() {
    for (int i = 0; i < 200 && !testsupport::PathExists(mOpened); ++i) plat::SleepMs(10);
    return testsupport::ReadFile(mOpened);
  }
  std::string mOpened;
  std::unique_ptr<testsupport::ScopedEnv> mOpener;
  int mDialogs = 0;
  bool mAnswer = false;
};

// The program's own version is 2001, so the offer begins at 2002. The link must also be a web
// address: a file URL or the path of a program is not offered, as the server must not choose what
// gets started here.
TEST_F(OfferTest, ANewerVersionIsOfferedOnlyWithAWebPage) {
  struct Case {
    const char* what;
    std::string config;
    bool skipCheck;
    int dialogs;
  } cases[] = {
      {"the own version", "VERSION\t2001\nLINK\thttp://127.0.0.1/neu.html\n", false, 0},
      {"a newer one", "VERSION\t2002\nLINK\thttp://127.0.0.1/neu.html\n", false, 1},
      {"a newer one, the user asked not to be asked", "VERSION\t2002\nLINK\thttp://127.0.0.1/neu.html\n", true, 0},
      {"no LINK", "VERSION\t2002\n", false, 0},
      {"a local file", "VERSION\t2002\nLINK\tfile:///etc/passwd\n", false, 0},
      {"a program", "VERSION\t2002\nLINK\t/usr/bin/xterm\n", false, 0},
  };
  for (const Case& c : cases) {
    // The flag is written to a file that outlasts a row; it is removed first so that every row
    // begins with its own setting.
    std::remove((mSettings + "/VersionTest.txt").c_str());
    WriteFlagLine(kVersionTestFile, kSkipCheckFlag, c.skipCheck);
    mServer.SetConfig(c.config);
    mDialogs = 0;
    // The configuration is reset too, or the LINK of an earlier row would still be there for the
    // row without one.
    mLink.mConfig = SServerConfig();
    ASSERT_TRUE(Connect());
    EXPECT_EQ(mLink.ReadServerConfig(), CServerLink::CONFIG_APPLIED) << c.what;  // declined or not offered
    EXPECT_EQ(mDialogs, c.dialogs) << c.what;
  }
  // Checked once for all rows: mAnswer is false throughout, so no page may have been opened.
  EXPECT_FALSE(testsupport::PathExists(mOpened));
}

TEST_F(OfferTest, AnAcceptedOfferOpensThePageAndEndsTheStart) {
  // The ? and & in the address have a meaning for a shell; they must reach the opener as one
  // argument.
  mServer.SetConfig("VERSION\t2002\nLINK\thttps://127.0.0.1/neu.html?a=1&b=2\n");
  mAnswer = true;
  plat::MessageBoxRecorder boxes;
  EXPECT_EQ(mLink.TestServer(mServer.HostPort()), CServerLink::ETestResult::NEW_VERSION);
  EXPECT_EQ(mDialogs, 1);
  EXPECT_EQ(Opened(), "https://127.0.0.1/neu.html?a=1&b=2\n");
  EXPECT_TRUE(boxes.Boxes().empty());
  for (const std::string& t : Targets()) EXPECT_EQ(t.find("hello"), std::string::npos);  // the start ends here
}

// The magic is checked first, then the type and the length together: "IMSG" alone already counts
// as the wrong type. The data version ends at byte 24, so 23 bytes are too few, while extra bytes
// at the end do no harm.
TEST(HelloReply, Forms) {
  // Four different bytes, so a version read in the wrong byte order would not match.
  const std::string hello = fakeserver::HelloReply(0x01020304u);
  struct Case {
    const char* what;
    std::string reply;
    EHelloReply form;
  } cases[] = {
      {"a hello", hello, EHelloReply::HELLO_OK},
      {"longer than needed", hello + "xyz", EHelloReply::HELLO_OK},
      {"another magic", "XXXX" + hello.substr(4), EHelloReply::HELLO_NO_MAGIC},
      {"three bytes", "IMS", EHelloReply::HELLO_NO_MAGIC},
      {"empty", "", EHelloReply::HELLO_NO_MAGIC},
      {"magic alone", "IMSG", EHelloReply::HELLO_WRONG_TYPE},
      {"another type", fakeserver::ImsgReply(5, std::string(16, '\0')), EHelloReply::HELLO_WRONG_TYPE},
      {"no room for the data version", hello.substr(0, 23), EHelloReply::HELLO_WRONG_TYPE},
  };
  for (const Case& c : cases) {
    // 77 must survive each failed read: the version is written for a good hello and otherwise left
    // untouched.
    uint32_t version = 77;
    EXPECT_EQ(ReadHelloReply(c.reply.data(), static_cast<int32_t>(c.reply.size()), &version), c.form) << c.what;
    EXPECT_EQ(version, c.form == EHelloReply::HELLO_OK ? 0x01020304u : 77u) << c.what;
  }
  EXPECT_EQ(ReadHelloReply(nullptr, 24, nullptr), EHelloReply::HELLO_NO_MAGIC);
}

// The caches are purged if the server's version is higher than the recorded one, or if none can be
// read. The numbers are compared unsigned: 0x80000000 as a signed value would be negative and look
// older than 5. The return value says that a reply came, not that it was good; a wrong magic gives
// true and a message.
TEST_F(ServerLinkTest, HelloExchange) {
  struct Case {
    const char* what;
    const char* localVersion;  // null: no version.txt
    uint32_t serverVersion;
    Fault fault;  // prefix empty: none
    bool reply;
    std::vector<std::string> messages;
    bool purged;
  } cases[] = {
      {"the same version", "5", 5, {}, true, {}, false},
      {"an older version", "5", 4, {}, true, {}, false},
      {"a newer version", "5", 6, {}, true, {}, true},
      {"a newer version beyond 31 bits", "5", 0x80000000u, {}, true, {}, true},
      {"no version.txt", nullptr, 5, {}, true, {}, true},
      {"a version.txt that is no number", "kaputt", 5, {}, true, {}, true},
      {"wrong magic", nullptr, 5, {"/cgi-bin/segloader8t?hello", FaultKind::WrongMagic, 0, -1}, true,
       {"Fehler in 'Hello'-Botschaft (Kennung fehlt)"}, false},
      {"wrong type", nullptr, 5, {"/cgi-bin/segloader8t?hello", FaultKind::WrongType, 5, -1}, true,
       {"Ung\xFCltige Antwort auf 'Hello'-Botschaft"}, false},
      {"cut below the data version", nullptr, 5, {"/cgi-bin/segloader8t?hello", FaultKind::Truncate, 20, -1}, true,
       {"Ung\xFCltige Antwort auf 'Hello'-Botschaft"}, false},
      {"cut below the type", nullptr, 5, {"/cgi-bin/segloader8t?hello", FaultKind::Truncate, 6, -1}, true,
       {"Ung\xFCltige Antwort auf 'Hello'-Botschaft"}, false},
      {"cut below the magic", nullptr, 5, {"/cgi-bin/segloader8t?hello", FaultKind::Truncate, 3, -1}, true,
       {"Fehler in 'Hello'-Botschaft (Kennung fehlt)"}, false},
      {"no reply", nullptr, 5, {"/cgi-bin/segloader8t?hello", FaultKind::Status, 404, -1}, false, {}, false},
  };
  for (const Case& c : cases) {
    // Each row sets up the recorded version and the cache file again, because a purge in an
    // earlier row has changed both.
    std::remove((mCache + "/version.txt").c_str());
    if (c.localVersion) {
      ASSERT_TRUE(testsupport::WriteFile(mCache + "/version.txt", c.localVersion));
    }
    ASSERT_TRUE(testsupport::WriteFile(mCache + "/cache.dat", "tiles"));
    mServer.SetDataVersion(c.serverVersion);
    mServer.ClearFaults();
    if (!c.fault.prefix.empty()) mServer.AddFault(c.fault);
    // The log is emptied so that the count below covers this row alone.
    mServer.ClearLog();
    ASSERT_TRUE(Connect());
    plat::MessageBoxRecorder boxes;
    EXPECT_EQ(mLink.SendHelloMessage(), c.reply) << c.what;
    EXPECT_EQ(Texts(boxes), c.messages) << c.what;
    EXPECT_EQ(testsupport::PathExists(mCache + "/cache.dat"), !c.purged) << c.what;
    // One request is the hello; a purge adds the three base maps.
    EXPECT_EQ(mServer.RequestCount(), c.purged ? 4u : 1u) << c.what;
    // After a purge the server's version is recorded as a decimal number. Otherwise the file keeps
    // its old text, even "kaputt" would stay, and a row without a file expects the empty string.
    const std::string expected = c.purged ? std::to_string(c.serverVersion) : (c.localVersion ? c.localVersion : "");
    EXPECT_EQ(testsupport::ReadFile(mCache + "/version.txt"), expected) << c.what;
  }
}

TEST_F(ServerLinkTest, AMissingBaseMapLeavesTheVersionUnrecorded) {
  // The second of the three maps is missing, so the test also shows that the third is still
  // fetched after a failure.
  mServer.AddFault({"/cgi-bin/segloader8t?file=Level1phy.jpg", FaultKind::NotFound, 0, -1});
  ASSERT_TRUE(Connect());
  plat::MessageBoxRecorder boxes;
  EXPECT_TRUE(mLink.SendHelloMessage());
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Datei Level1phy.jpg kann nicht empfangen werden (msg=1)"});
  EXPECT_EQ(testsupport::ReadFile(mCache + "/Level1sat.jpg"), "sat-bytes");
  EXPECT_EQ(testsupport::ReadFile(mCache + "/Level1pol.jpg"), "pol-bytes");
  EXPECT_FALSE(testsupport::PathExists(mCache + "/version.txt"));  // the next start tries again
}

// The purge deletes whatever the path names, so a wrong path must not cost the user any files. A
// folder outside the home, the root, an empty path and the home folder itself are all left alone.
TEST_F(ServerLinkTest, TheDocumentsFolderIsEmptiedOnlyInsideTheHome) {
  testsupport::TempDir outside;  // not below $HOME
  ASSERT_TRUE(testsupport::WriteFile(outside / "keep.txt", "keep"));
  for (const std::string& folder : {outside.Path(), std::string("/"), std::string(), mHome.Path()}) {
    mLink.mFallbeispielePath = folder;
    // Without a recorded version each round counts as stale, so the purge is really due and has to
    // refuse the folder by itself.
    std::remove((mCache + "/version.txt").c_str());
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(mLink.SendHelloMessage());
  }
  EXPECT_EQ(testsupport::ReadFile(outside / "keep.txt"), "keep");
  // The settings lie below the home folder and would be gone if that had been emptied.
  EXPECT_TRUE(testsupport::PathExists(mSettings));
}

TEST_F(ServerLinkTest, DownloadFile) {
  ASSERT_TRUE(Connect());
  {
    SCOPED_TRACE("19 requests without reply, then one");
    // With 19 failures the 20th request is answered, which is the last one allowed.
    mServer.AddFault({"/cgi-bin/segloader8t?file=", FaultKind::Status, 500, 19});
    plat::MessageBoxRecorder boxes;
    EXPECT_TRUE(mLink.DownloadFile("Level1sat.jpg", mCache + "/sat.jpg"));
    EXPECT_EQ(mServer.RequestCount(), 20u);
    EXPECT_EQ(testsupport::ReadFile(mCache + "/sat.jpg"), "sat-bytes");
    EXPECT_TRUE(boxes.Boxes().empty());
    // The texture thread is stopped once for the file, not again for each try.
    EXPECT_EQ(mStops, 1);
  }
  // Only a missing reply is worth another try. Once the server has answered, the result stands
  // after one request. The message names the reply type it got, -1 if none could be read, or NULL
  // if nothing came.
  struct Case {
    const char* what;
    Fault fault;
    std::string message;
    size_t requests;
  } cases[] = {
      {"never a reply", {"/cgi-bin/segloader8t?file=", FaultKind::Status, 500, -1},
       "Datei Level1sat.jpg kann nicht empfangen werden (NULL)", 20},
      {"not found", {"/cgi-bin/segloader8t?file=", FaultKind::NotFound, 0, -1},
       "Datei Level1sat.jpg kann nicht empfangen werden (msg=1)", 1},
      {"wrong magic", {"/cgi-bin/segloader8t?file=", FaultKind::WrongMagic, 0, -1},
       "Datei Level1sat.jpg kann nicht empfangen werden (msg=-1)", 1},
      {"cut below the type", {"/cgi-bin/segloader8t?file=", FaultKind::Truncate, 6, -1},
       "Datei Level1sat.jpg kann nicht empfangen werden (msg=-1)", 1},
  };
  for (const Case& c : cases) {
    mServer.ClearFaults();
    mServer.AddFault(c.fault);
    mServer.ClearLog();
    std::remove((mCache + "/x.jpg").c_str());
    plat::MessageBoxRecorder boxes;
    EXPECT_FALSE(mLink.DownloadFile("Level1sat.jpg", mCache + "/x.jpg")) << c.what;
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(mServer.RequestCount(), c.requests) << c.what;
    // A failed download leaves no file behind that a later start could take for a good one.
    EXPECT_FALSE(testsupport::PathExists(mCache + "/x.jpg")) << c.what;
  }
  mServer.ClearFaults();
  plat::MessageBoxRecorder boxes;
  EXPECT_FALSE(mLink.DownloadFile("Level1sat.jpg", mHome / "kein-ordner/x.jpg"));  // not written: no success
  EXPECT_TRUE(boxes.Boxes().empty());
  // A file of no bytes is a file.
  mServer.SetFile("leer.txt", "");
  EXPECT_TRUE(mLink.DownloadFile("leer.txt", mCache + "/leer.txt"));
  EXPECT_TRUE(testsupport::PathExists(mCache + "/leer.txt"));
}

// Unlike DownloadFile, this makes a single request and hands the bytes to a callback instead of
// writing a file.
TEST_F(ServerLinkTest, DownloadToCacheAsksOnce) {
  ASSERT_TRUE(Connect());
  mServer.SetFile("kmz-100031/filelist-100031.txt", "NAME\tx\n");
  std::string key, bytes;
  auto add = [&](const std::string& k, const char* data, size_t size) {
    key = k;
    bytes.assign(data, size);
    return true;
  };
  // The name asked from the server and the key for the cache are separate: the first has a slash,
  // the second a backslash, and the key arrives unchanged.
  EXPECT_TRUE(mLink.DownloadToCache("kmz-100031/filelist-100031.txt", "kmz-100031\\filelist-100031.txt", add));
  EXPECT_EQ(key, "kmz-100031\\filelist-100031.txt");
  EXPECT_EQ(bytes, "NAME\tx\n");
  EXPECT_EQ(mStops, 1);
  mServer.ClearLog();
  mServer.AddFault({"/cgi-bin/segloader8t?file=", FaultKind::Status, 500, -1});
  plat::MessageBoxRecorder boxes;
  EXPECT_FALSE(mLink.DownloadToCache("kmz-100031/filelist-100031.txt", "k", add));
  EXPECT_EQ(mServer.RequestCount(), 1u);
  EXPECT_EQ(Texts(boxes),
            std::vector<std::string>{"Datei kmz-100031/filelist-100031.txt kann nicht empfangen werden (NULL)"});
  mServer.ClearFaults();
  // The download works here, but the callback refuses the bytes, and its false becomes the result.
  EXPECT_FALSE(mLink.DownloadToCache("kmz-100031/filelist-100031.txt", "k",
                                     [](const std::string&, const char*, size_t) { return false; }));
}

// With true the given host is used as it stands; with false it is set aside and the test goes to
// the content server's host.
TEST(ServerTestHost, LocalServersAreTalkedToDirectly) {
  EXPECT_EQ(ServerTestHost("127.0.0.1:8080", true), "127.0.0.1:8080");
  EXPECT_EQ(ServerTestHost("inhalt.example", false), ContentServerHost());
}

}  // namespace
