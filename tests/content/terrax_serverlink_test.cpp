// The main globe object's server test against the fake content server: a reachable server passes and
// its configuration becomes the object's lists; each failure ends the process with the message the
// start-up shows (checked in a child process), an unreachable server at once; the downloads into a
// file and into the document file cache; the progress box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/FileCache.h"
#include "platform/messagebox.h"
#include "platform/sync.h"
#include "tests/content/ContentGlobe.h"

namespace {

using fakeserver::Fault;
using fakeserver::FaultKind;

// The records are tab-separated lines ending in CR LF. "Kaputt" lacks its URL on purpose, so two
// of the three ON_LINK records become links, while the single DISABLE record carries two button
// names and must give two list entries.
const char kConfig[] =
    "* test configuration\r\n"
    "VERSION\t1019\r\n"
    "LINK\thttp://127.0.0.1/neu.html\r\n"
    "SERVER\tinhalte.example\r\n"
    "ON_LINK\tHilfeMnk\thttp://127.0.0.1/hilfe\r\n"
    "ON_LINK\tSchule\thttp://127.0.0.1/schulsuche\r\n"
    "ON_LINK\tKaputt\r\n"
    "DISABLE\tSomeButtonBt\tOtherButtonBt\r\n"
    "ATINF\t100750\t127.0.0.1\t4711\r\n"
    "PARAM\tPROSCALE\t2.5\r\n"
    "PARAM\tMAXPROFILE\t12\r\n";

// Sets up a start that passes, so each test changes just the one thing it is about: a fault,
// another configuration, another server address or another dialog answer.
class TerraxServer : public ContentGlobe {
 protected:
  void SetUp() override {
    ContentGlobe::SetUp();
    mServer.SetConfig(kConfig);
    mServer.SetDataVersion(5);
    // Each map's content is its own file name, so reading "Level1phy.jpg" back from the cache
    // folder also proves that the reply landed in the right file.
    for (const char* map : {"Level1sat.jpg", "Level1phy.jpg", "Level1pol.jpg"}) mServer.SetFile(map, map);
    mGlobe.mServerLink.mStartSettingsTool = [] {
      std::fputs("settings tool started\n", stderr);
      return true;
    };
    // Declining is the default, so a configuration that brings up the new-version dialog does not
    // end the start unless a test answers true.
    mGlobe.mServerLink.mShowNewVersionDialog = [] { return false; };
  }
};

TEST_F(TerraxServer, AReachableServerPassesAndItsConfigurationBecomesTheObjectsLists) {
  // Gives the flag a known earlier value, which the checks below expect to find again both during
  // the configuration and after the test.
  gModalActive = false;
  // Starts as true so that the check below also fails when the dialog is never called and nothing
  // is sampled.
  bool modalWhileConfigured = true;
  mGlobe.mServerLink.mShowNewVersionDialog = [&] {
    modalWhileConfigured = gModalActive;
    return false;
  };
  // The added record with 2002 brings up the new-version dialog, and the dialog is where the modal
  // flag is sampled.
  mServer.SetConfig(std::string(kConfig) + "VERSION\t2002\r\n");
  plat::MessageBoxRecorder boxes;
  EXPECT_TRUE(mGlobe.TestServer());
  EXPECT_TRUE(boxes.Boxes().empty());
  // The alive check was the modal phase; the flag has its earlier value again before the configuration.
  EXPECT_FALSE(modalWhileConfigured);
  EXPECT_FALSE(gModalActive);
  // Comparing the whole list fixes the order (alive check, configuration, hello, then the maps)
  // and also rules out repeated or additional requests.
  EXPECT_EQ(Targets(), (std::vector<std::string>{"/alive.txt", "/cgi-bin/version2.pl", "/cgi-bin/segloader8t?hello",
                                                 "/cgi-bin/segloader8t?file=Level1sat.jpg",
                                                 "/cgi-bin/segloader8t?file=Level1phy.jpg",
                                                 "/cgi-bin/segloader8t?file=Level1pol.jpg"}));
  EXPECT_EQ(mGlobe.mTextureThread.Stops(), 3);  // once before each download
  // The configuration is kept byte for byte, with its comment line, its CR LF ends and both
  // VERSION records. This is Version.txt in the settings folder, not the version.txt of the cache
  // folder.
  EXPECT_EQ(testsupport::ReadFile(mSettings + "/Version.txt"), std::string(kConfig) + "VERSION\t2002\r\n");
  EXPECT_EQ(testsupport::ReadFile(mCache + "/Level1phy.jpg"), "Level1phy.jpg");

  // An ASSERT, as are the null and size checks below: the lines after them dereference or index
  // the result and would crash the whole test program on a short list.
  ASSERT_EQ(mGlobe.mOnlineLinks.size(), 2u);  // the record without its URL is skipped
  ASSERT_NE(mGlobe.FindLink("Schule"), nullptr);
  EXPECT_EQ(mGlobe.FindLink("Schule")->mUrl, "http://127.0.0.1/schulsuche");
  EXPECT_EQ(mGlobe.FindLink("HilfeMnk")->mUrl, "http://127.0.0.1/hilfe");
  EXPECT_EQ(mGlobe.FindLink("Kaputt"), nullptr);
  EXPECT_EQ(mGlobe.FindLink("schule"), nullptr);  // keys compare exactly
  EXPECT_EQ(mGlobe.FindLink(nullptr), nullptr);
  EXPECT_EQ(mGlobe.mDisableList, (std::vector<std::string>{"SomeButtonBt", "OtherButtonBt"}));
  ASSERT_EQ(mGlobe.mAtlasList.size(), 1u);
  EXPECT_EQ(mGlobe.mAtlasList[0].mAtlasCode, 100750);
  EXPECT_EQ(mGlobe.mAtlasList[0].mArticleId, "4711");
  EXPECT_EQ(mGlobe.mMaxProfile, 12);
  // 2.5 has an exact binary form, so the parsed value can be compared without a tolerance.
  EXPECT_EQ(gContext.gProfileScale, 2.5f);
  // A configured server that is a local one stays what it is.
  EXPECT_EQ(mKonfigo.mServer, mServer.HostPort());
}

// The counterpart of the local address in the test above: only the setting "global" gives way to
// the name in the SERVER record, here "inhalte.example".
TEST_F(TerraxServer, AGlobalServerSettingTakesTheConfigurationsServer) {
  mKonfigo.mServer = "global";
  EXPECT_TRUE(mGlobe.ConnectServer(mServer.HostPort().c_str()));
  EXPECT_EQ(mKonfigo.mServer, "inhalte.example");
  // Without a connection nothing is asked and nothing ends.
  fakeserver::FakeContentServer gone;
  // Starting and stopping a second server yields a port number that was free a moment ago and on
  // which nothing listens any more.
  const int port = gone.Start();
  gone.Stop();
  // The successful connection above has left requests in the log. After clearing it, a count of 0
  // shows that neither failing call falls back to the server that is still running.
  mServer.ClearLog();
  EXPECT_FALSE(mGlobe.ConnectServer(("127.0.0.1:" + std::to_string(port)).c_str()));
  EXPECT_FALSE(mGlobe.ConnectServer(nullptr));
  EXPECT_EQ(mServer.RequestCount(), 0u);
}

TEST_F(TerraxServer, AHelloOfTheWrongFormIsToldAndTheStartGoesOn) {
  mServer.AddFault({"/cgi-bin/segloader8t?hello", FaultKind::WrongMagic, 0, -1});
  plat::MessageBoxRecorder boxes;
  EXPECT_TRUE(mGlobe.TestServer());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Fehler in 'Hello'-Botschaft (Kennung fehlt)");
  EXPECT_FALSE(testsupport::PathExists(mCache + "/version.txt"));  // the caches stay as they are
}

// ---- the failures end the start (each in a child process) -------------------------------------------

using TerraxServerDeathTest = TerraxServer;

TEST_F(TerraxServerDeathTest, AServerThatIsDownIsToldAtOnceAndEndsTheStart) {
  // The threadsafe style starts the test program anew for the child and runs this test there from
  // the top, SetUp included. A plain fork would carry over only the calling thread. Everything
  // before EXPECT_EXIT therefore happens in both processes and has to be repeatable.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fakeserver::FakeContentServer gone;
  const int port = gone.Start();
  ASSERT_GT(port, 0);
  gone.Stop();
  mKonfigo.mServer = "127.0.0.1:" + std::to_string(port);
  // Measured in the parent, so the time includes starting the child and its SetUp. The bound of 10
  // s leaves room for that and still lies below the 15 s of the alive check.
  const uint64_t start = plat::TickCount();
  // The port is matched as [0-9]+ because the child starts its own servers and may get another
  // number than the parent.
  EXPECT_EXIT(mGlobe.TestServer(), testing::ExitedWithCode(1),
              "\\[Velmora Minoka-Terrax\\] Verbindung zum Server 127\\.0\\.0\\.1:[0-9]+ fehlgeschlagen\\.");
  // Not the alive check's 15 s: the connection was refused at once.
  EXPECT_LT(plat::TickCount() - start, 10000u);
}

TEST_F(TerraxServerDeathTest, AnAliveReplyBeyondTheLimitEndsTheStartAfterTheLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  mServer.AddFault({"/alive.txt", FaultKind::Hang, 0, -1});
  // Shortens the wait to 0.3 s. The server accepts the request but hangs, so only this limit can
  // end the check.
  mGlobe.mServerLink.mAliveLimitMs = 300;
  EXPECT_EXIT(mGlobe.TestServer(), testing::ExitedWithCode(1), "Verbindung zum Server .* fehlgeschlagen\\.");
}

// An error status, a body cut short and a closed connection all count as no configuration and lead
// to the same hint.
TEST_F(TerraxServerDeathTest, NoConfigurationShowsTheSettingsHintAndStartsTheSettingsTool) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Fault faults[] = {
      {"/cgi-bin/version2.pl", FaultKind::Status, 404, -1},
      {"/cgi-bin/version2.pl", FaultKind::ShortBody, 10, -1},
      {"/cgi-bin/version2.pl", FaultKind::Close, 0, -1},
  };
  for (const Fault& fault : faults) {
    // Without this the fault of the previous round would still be in place and could answer
    // instead of the new one.
    mServer.ClearFaults();
    mServer.AddFault(fault);
    // Each pair of dots stands for the two bytes of an "ü" in UTF-8. The tool's line follows the
    // message in the pattern, so the order is checked too: first the hint, then the settings tool.
    EXPECT_EXIT(mGlobe.TestServer(), testing::ExitedWithCode(1),
                "Verbindung mit Server fehlgeschlagen!\n\nSie sollten die Einstellungen des Servers und Proxys "
                "..berpr..fen\\.\n\nTesten Sie die Proxy-Einstellungen und starten Sie \"Velmora Terrax Online\" "
                "erneut\\.\nsettings tool started")
        << static_cast<int>(fault.kind);
  }
}

TEST_F(TerraxServerDeathTest, AProxyThatRefusesTheCredentialsGivesTheSettingsHint) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fakeserver::AuthDemand refuse;
  refuse.acceptBasic = "lehrer:richtig";
  mServer.SetProxyAuth(refuse);
  // The fake server plays the proxy as well: its own address goes into the proxy record, and it
  // accepts only "richtig" where the record says "falsch".
  const std::string address = mServer.HostPort();
  ProxyRecord proxy{address.c_str(), "lehrer", "falsch"};
  ASSERT_TRUE(mHttp.Init(&proxy, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
  // The built-in content server, reached through the proxy.
  gContext.gLocalServer = false;
  EXPECT_EXIT(mGlobe.TestServer(), testing::ExitedWithCode(1), "Verbindung mit Server fehlgeschlagen!");
}

TEST_F(TerraxServerDeathTest, AnUnusableConfigurationOrNoHelloEndsTheStartWithoutAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A message box would print "[Velmora Minoka-Terrax] ..." to the error output.
  mServer.SetConfig("* nur Kommentare\r\n");
  // A matcher instead of a pattern, because a pattern can only demand text, while here the title
  // of a message box must be absent.
  EXPECT_EXIT(mGlobe.TestServer(), testing::ExitedWithCode(1), testing::Not(testing::HasSubstr("[Velmora")));
  // Puts the usable configuration back, so that the second exit can only come from the hello that
  // is answered with 404.
  mServer.SetConfig(kConfig);
  mServer.AddFault({"/cgi-bin/segloader8t?hello", FaultKind::Status, 404, -1});
  EXPECT_EXIT(mGlobe.TestServer(), testing::ExitedWithCode(1), testing::Not(testing::HasSubstr("[Velmora")));
}

TEST_F(TerraxServerDeathTest, AnAcceptedNewVersionEndsTheStartNormally) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A program that does nothing stands in for the browser, so the test opens no page. The exit
  // code is 0 here, unlike the 1 of the failures.
  testsupport::ScopedEnv opener("TERRAX_URL_OPENER", "/bin/true");
  mServer.SetConfig("VERSION\t2002\nLINK\thttps://127.0.0.1/neu.html\n");
  mGlobe.mServerLink.mShowNewVersionDialog = [] { return true; };
  EXPECT_EXIT(mGlobe.TestServer(), testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("[Velmora")));
}

// Calls ReadServerConfig directly: it returns CONFIG_NEW_VERSION, whereas TestServer would end the
// process before the opened address could be looked at.
TEST_F(TerraxServer, AnAcceptedNewVersionOpensItsPage) {
  const std::string opened = mHome / "opened.txt";
  const std::string script = mHome / "opener.sh";
  // The script writes its first argument into a file and needs mode 0700 to be executable.
  ASSERT_TRUE(testsupport::WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + opened + "'\n", 0700));
  testsupport::ScopedEnv opener("TERRAX_URL_OPENER", script);
  mServer.SetConfig("VERSION\t2002\nLINK\thttps://127.0.0.1/neu.html\n");
  mGlobe.mServerLink.mShowNewVersionDialog = [] { return true; };
  // TestServer would otherwise make this connection; ReadServerConfig is called here without it.
  ASSERT_TRUE(mHttp.OpenConnection(mServer.HostPort().c_str()));
  EXPECT_EQ(mGlobe.ReadServerConfig(), CServerLink::CONFIG_NEW_VERSION);
  // The opener runs as a process of its own, so its file may appear later. The wait is at most 300
  // times 10 ms, about 3 s.
  for (int i = 0; i < 300 && !testsupport::PathExists(opened); ++i) plat::SleepMs(10);
  EXPECT_EQ(testsupport::ReadFile(opened), "https://127.0.0.1/neu.html\n");
}

// ---- downloads and the progress box --------------------------------------------------------------

TEST_F(TerraxServer, DownloadsIntoAFileAndIntoTheDocumentFileCache) {
  plat::MessageBoxRecorder boxes;
  mServer.SetFile("kmz-100031/filelist-100031.txt", "Liste");
  const std::string local = mDocuments + "/filelist-100031.txt";
  EXPECT_TRUE(mGlobe.DownloadFile("kmz-100031/filelist-100031.txt", local.c_str()));
  EXPECT_EQ(testsupport::ReadFile(local), "Liste");
  EXPECT_EQ(mGlobe.mTextureThread.Stops(), 1);

  CFileCache cache;
  cache.Init((mCache + "/kcache.idx").c_str());
  mServer.SetFile("kmz-100031/karte.jpg", "JPEG");
  // Drops the request of the first download, so the list below holds only those of the two cache
  // downloads.
  mServer.ClearLog();
  EXPECT_TRUE(mGlobe.DownloadToCache("kmz-100031/karte.jpg", "kmz-100031/karte.jpg", &cache));
  EXPECT_GE(cache.Find("kmz-100031/karte.jpg"), 0);
  EXPECT_EQ(mGlobe.mTextureThread.Stops(), 2);
  // A missing file: one request, the message with its type, nothing kept.
  EXPECT_FALSE(mGlobe.DownloadToCache("kmz-100031/fehlt.jpg", "kmz-100031/fehlt.jpg", &cache));
  EXPECT_EQ(cache.Find("kmz-100031/fehlt.jpg"), -1);
  EXPECT_EQ(Targets(), (std::vector<std::string>{"/cgi-bin/segloader8t?file=kmz-100031/karte.jpg",
                                                 "/cgi-bin/segloader8t?file=kmz-100031/fehlt.jpg"}));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Datei kmz-100031/fehlt.jpg kann nicht empfangen werden (msg=1)");
  // Without a cache nothing can be kept: false.
  EXPECT_FALSE(mGlobe.DownloadToCache("kmz-100031/karte.jpg", "x", nullptr));
  // Without the program's binding no request can be made: the message at once, no retries.
  gWinHttp = nullptr;
  mServer.ClearLog();
  EXPECT_FALSE(mGlobe.DownloadFile("Level1sat.jpg", (mCache + "/Level1sat.jpg").c_str()));
  // With no binding there is no reply whose type could be named, so the message ends in "(NULL)"
  // instead of "(msg=1)".
  EXPECT_EQ(boxes.Boxes().back().text, "Datei Level1sat.jpg kann nicht empfangen werden (NULL)");
  EXPECT_EQ(mServer.RequestCount(), 0u);
}

TEST_F(TerraxServer, TheProgressBoxShowsAtOnceAndHidesAgain) {
  testui::Ui().placed = {"MessageText1", "MessageText2", "MessageKnot"};
  testui::Ui().knots = {"MessageKnot"};
  // Puts the object into a state in which the box can draw its frame at once; the backdraw count
  // below relies on it.
  mGlobe.mReady = mGlobe.mDrawable = true;
  mGlobe.mRenderMode = 0;
  mGlobe.ShowMessageKnot("Dateiliste wird geladen..", "");
  std::vector<std::string> sent;
  // Keeps only the three kinds of call of interest, in the order sent: both texts must be set
  // before the knot is switched on, and the empty second text is sent as well.
  for (const testui::SCall& c : testui::Ui().calls) {
    if (c.code == EZ3DcomSetString) sent.push_back("text " + c.name + "=" + c.text);
    if (c.code == EZ3DcomActivateKnot) sent.push_back("on " + c.name);
    if (c.code == EZ3DcomDeactivateKnot) sent.push_back("off " + c.name);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"text MessageText1=Dateiliste wird geladen..", "text MessageText2=",
                                            "on MessageKnot"}));
  // One frame, so that it shows: the interface's backdraw is drawn once per frame.
  EXPECT_EQ(testui::Ui().CallsOf(EZ3DcomDrawBackdraw).size(), 1u);
  testui::Ui().ClearCalls();
  mGlobe.HideMessageKnot();
  ASSERT_EQ(testui::Ui().CallsOf(EZ3DcomDeactivateKnot).size(), 1u);
  EXPECT_EQ(testui::Ui().CallsOf(EZ3DcomDeactivateKnot)[0].name, "MessageKnot");
}

}  // namespace
