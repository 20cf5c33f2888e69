// The dialog procedure without a display: opening with and without "server.txt", the radio buttons,
// storing and what is refused before storing, and the test button against the fake content server
// directly, through a proxy that demands a password, and against a server that does not answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "content/ServerSettings.h"
#include "platform/folders.h"
#include "platform/messagebox.h"
#include "settingstool/ConnectionSettings.h"
#include "tests/base/LocaleGuard.h"
#include "tests/support/TempFiles.h"
#include "tests/settingstool/MemoryDialog.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::ScopedHome;
using testsupport::TempDir;
using testsupport::WriteFile;

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class Konfigo : public ::testing::Test {
 protected:
  Konfigo() { WriteFile(mStore, "", 0600); }

  std::string SettingsFolder() const { return mHome / ".local/share/Velmora Minoka-Terrax/Settings"; }
  std::string ServerFile() const { return SettingsFolder() + "/server.txt"; }

  // Makes the installation's content server the given host.
  void SetContentServer(const std::string& host) {
    ASSERT_TRUE(WriteFile(mStore,
                          "[HKLM\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\n\"ContentServer\"=\"" + host + "\"\n",
                          0600));
  }

  // Texts of the boxes shown so far.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const plat::MessageBoxRequest& box : mBoxes.Boxes()) texts.push_back(box.text);
    return texts;
  }

  ScopedHome mHome;
  TempDir mProgram;
  std::string mStore = mProgram / "registry.txt";
  ScopedEnv mRegistry{"TERRAX_REGISTRY_FILE", mStore};
  ScopedEnv mHttpProxy{"http_proxy", nullptr};
  ScopedEnv mAllProxy{"all_proxy", nullptr};
  ScopedEnv mAllProxyUpper{"ALL_PROXY", nullptr};
  plat::MessageBoxRecorder mBoxes;
  ConnectionSettingsDialog::SOptions mOptions{mProgram.Path(), TERRAX_PROGRAM_DIR "/libWebbrill.so"};
  CMemoryDialog mDialog;
  ConnectionSettingsDialog mProcedure{mDialog, mOptions};
};

TEST_F(Konfigo, OpensWithDefaultsWithoutAFile) {
  mProcedure.OnInit();
  EXPECT_TRUE(mDialog.IsButtonChecked(IDC_SYSTEM_PROXY));
  EXPECT_FALSE(mDialog.IsButtonChecked(IDC_OWN_PROXY));
  for (int item : {IDC_SERVER, IDC_PROXY_ADR, IDC_PROXY_NAME, IDC_PROXY_PASS, IDC_SYSTEM_ADR, IDC_SYSTEM_PORT}) {
    EXPECT_EQ(mDialog.GetText(item), "") << item;
  }
  EXPECT_EQ(mDialog.GetText(IDC_PROXY_PORT), "0");
  for (int item : {IDC_PROXY_ADR, IDC_PROXY_PORT, IDC_PROXY_NAME, IDC_PROXY_PASS, IDC_SYSTEM_ADR, IDC_SYSTEM_PORT}) {
    EXPECT_FALSE(mDialog.Enabled(item)) << item;
  }
  EXPECT_TRUE(mDialog.Enabled(IDC_SERVER));
  EXPECT_EQ(mDialog.mFocus, IDC_SERVER);
  EXPECT_TRUE(mDialog.mCentred);
  EXPECT_EQ(mDialog.mEnded, 0);
  // Opening makes the folders, with the settings folder private, and writes nothing.
  EXPECT_EQ(ModeOf(SettingsFolder()), 0700u);
  EXPECT_EQ(mProcedure.ServerFile(), ServerFile());
  EXPECT_EQ(ReadFile(ServerFile()), "");
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(Konfigo, OpensWithTheStoredSettings) {
  ASSERT_TRUE(plat::MakeDirs(SettingsFolder(), 0700));
  CKonfigo stored;
  stored.mServer = "atlas.schule.de";
  stored.mProxyMode = 1;
  stored.mProxyAdr = "proxy.schule.de";
  stored.mProxyPort = 3128;
  stored.mProxyName = "lehrer";
  const std::string password(200, 'p');
  stored.SetProxyPassword(password, kDefaultScrambleKey);
  ASSERT_TRUE(WriteServerConfigFile(stored, ServerFile()));

  mProcedure.OnInit();
  EXPECT_EQ(mDialog.GetText(IDC_SERVER), "atlas.schule.de");
  EXPECT_EQ(mDialog.GetText(IDC_PROXY_ADR), "proxy.schule.de");
  EXPECT_EQ(mDialog.GetText(IDC_PROXY_PORT), "3128");
  EXPECT_EQ(mDialog.GetText(IDC_PROXY_NAME), "lehrer");
  EXPECT_EQ(mDialog.GetText(IDC_PROXY_PASS), password);
  EXPECT_TRUE(mDialog.IsButtonChecked(IDC_OWN_PROXY));
  EXPECT_FALSE(mDialog.IsButtonChecked(IDC_SYSTEM_PROXY));
  for (int item : {IDC_PROXY_ADR, IDC_PROXY_PORT, IDC_PROXY_NAME, IDC_PROXY_PASS}) EXPECT_TRUE(mDialog.Enabled(item));
}

TEST_F(Konfigo, OpensHandEditedFilesWithWhatCanBeRead) {
  ASSERT_TRUE(plat::MakeDirs(SettingsFolder(), 0700));
  const std::string longServer(600, 'a');
  struct Case {
    const char* name;
    std::string bytes;
    std::string server;
    bool own;
    std::string port;
    std::string password;
  } cases[] = {
      {"mode 2 and a port of letters", "SERVER\tatlas\r\nPROXYMODE\t2\r\nPROXYPORT\tacht\r\n", "atlas", false, "0", ""},
      {"a password that is no scrambled text", "PROXYMODE\t1\r\nPROXYADR\tp\r\nPROXYPASS\tnicht-hex\r\n", "", true, "0",
       ""},
      {"a long line, LF line ends", "SERVER\t" + longServer + "\nPROXYPORT\t8080\n", longServer, false, "8080", ""},
      {"nothing after an empty line", "SERVER\tx\r\n\r\nPROXYMODE\t1\r\n", "x", false, "0", ""},
      {"no keys at all", "Hallo\r\n", "", false, "0", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(ServerFile(), c.bytes, 0600));
    CMemoryDialog dialog;
    ConnectionSettingsDialog procedure(dialog, mOptions);
    procedure.OnInit();
    EXPECT_EQ(dialog.GetText(IDC_SERVER), c.server) << c.name;
    EXPECT_EQ(dialog.IsButtonChecked(IDC_OWN_PROXY), c.own) << c.name;
    EXPECT_EQ(dialog.IsButtonChecked(IDC_SYSTEM_PROXY), !c.own) << c.name;
    EXPECT_EQ(dialog.Enabled(IDC_PROXY_ADR), c.own) << c.name;
    EXPECT_EQ(dialog.GetText(IDC_PROXY_PORT), c.port) << c.name;
    EXPECT_EQ(dialog.GetText(IDC_PROXY_PASS), c.password) << c.name;
  }
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(Konfigo, RadioButtonsSwitchTheOwnProxyFields) {
  mProcedure.OnInit();
  mDialog.Press(mProcedure, IDC_OWN_PROXY);
  for (int item : {IDC_PROXY_ADR, IDC_PROXY_PORT, IDC_PROXY_NAME, IDC_PROXY_PASS}) EXPECT_TRUE(mDialog.Enabled(item));
  mDialog.Press(mProcedure, IDC_SYSTEM_PROXY);
  for (int item : {IDC_PROXY_ADR, IDC_PROXY_PORT, IDC_PROXY_NAME, IDC_PROXY_PASS}) EXPECT_FALSE(mDialog.Enabled(item));
  EXPECT_FALSE(mDialog.Enabled(IDC_SYSTEM_ADR));
}

TEST_F(Konfigo, StoresWhatTheGlobeReads) {
  mProcedure.OnInit();
  mDialog.SetText(IDC_SERVER, "atlas.schule.de");
  mDialog.Press(mProcedure, IDC_OWN_PROXY);
  mDialog.SetText(IDC_PROXY_ADR, "proxy.schule.de");
  mDialog.SetText(IDC_PROXY_PORT, "8080");
  mDialog.SetText(IDC_PROXY_NAME, "lehrer");
  const std::string password = "geheim\xE4" + std::string(150, 'x');  // longer than a 255-character line holds
  mDialog.SetText(IDC_PROXY_PASS, password);
  mDialog.Press(mProcedure, IDC_OK);
  EXPECT_TRUE(mBoxes.Boxes().empty());
  EXPECT_EQ(mDialog.mEnded, plat::IDOK);
  EXPECT_EQ(ModeOf(ServerFile()), 0600u);
  EXPECT_EQ(ModeOf(SettingsFolder()), 0700u);

  // The globe program's reader.
  CKonfigo read;
  ASSERT_TRUE(ReadServerConfigFile(read, ServerFile()));
  EXPECT_EQ(read.mServer, "atlas.schule.de");
  EXPECT_EQ(read.mProxyMode, 1);
  EXPECT_EQ(read.mProxyAdrPort, "proxy.schule.de:8080");
  EXPECT_EQ(read.mProxyName, "lehrer");
  EXPECT_EQ(read.mPassword, password);
  EXPECT_EQ(read.mProxyPass.size(), 2 + 2 * password.size());
  EXPECT_EQ(ReadFile(ServerFile()).find(password), std::string::npos);

  // And the dialog opens with it again.
  CMemoryDialog again;
  ConnectionSettingsDialog procedure(again, mOptions);
  procedure.OnInit();
  EXPECT_EQ(again.GetText(IDC_PROXY_PASS), password);
  EXPECT_TRUE(again.IsButtonChecked(IDC_OWN_PROXY));
}

TEST_F(Konfigo, SystemProxyModeStoresAPortOfLettersAsZero) {
  mProcedure.OnInit();
  mDialog.SetText(IDC_SERVER, "global");
  mDialog.SetText(IDC_PROXY_PORT, "acht");
  mDialog.Press(mProcedure, IDC_OK);
  EXPECT_EQ(mDialog.mEnded, plat::IDOK);
  EXPECT_EQ(ReadFile(ServerFile()), "SERVER\tglobal\r\nPROXYMODE\t0\r\nPROXYADR\t\r\nPROXYPORT\t0\r\nPROXYNAME\t\r\nPROXYPASS\t\r\n");
}

TEST_F(Konfigo, RefusesBeforeStoring) {
  struct Case {
    const char* name;
    std::string server;
    bool own;
    std::string address;
    std::string port;
    std::string text;
    int focus;
  } cases[] = {
      {"no server", "", false, "", "0", kTextNoServer, IDC_SERVER},
      {"a blank server", "   ", false, "", "0", kTextNoServer, IDC_SERVER},
      {"port 0", "s", true, "p", "0", kTextBadPort, IDC_PROXY_PORT},
      {"port 65536", "s", true, "p", "65536", kTextBadPort, IDC_PROXY_PORT},
      {"negative port", "s", true, "p", "-80", kTextBadPort, IDC_PROXY_PORT},
      {"port of letters", "s", true, "p", "acht", kTextBadPort, IDC_PROXY_PORT},
      {"port with letters after it", "s", true, "p", "80x", kTextBadPort, IDC_PROXY_PORT},
      {"empty port", "s", true, "p", "", kTextBadPort, IDC_PROXY_PORT},
      {"no proxy address", "s", true, "", "8080", kTextNoProxyAddress, IDC_PROXY_ADR},
      {"a line break in the server", "s\r\nPROXYMODE\t1", false, "", "0", kTextLineBreak, IDC_SERVER},
      {"a TAB in the proxy address", "s", true, "p\tq", "8080", kTextLineBreak, IDC_PROXY_ADR},
  };
  for (const Case& c : cases) {
    plat::MessageBoxRecorder boxes;
    CMemoryDialog dialog;
    ConnectionSettingsDialog procedure(dialog, mOptions);
    procedure.OnInit();
    dialog.SetText(IDC_SERVER, c.server);
    if (c.own) dialog.Press(procedure, IDC_OWN_PROXY);
    dialog.SetText(IDC_PROXY_ADR, c.address);
    dialog.SetText(IDC_PROXY_PORT, c.port);
    dialog.Press(procedure, IDC_OK);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << c.name;
    EXPECT_EQ(boxes.Boxes()[0].text, c.text) << c.name;
    EXPECT_EQ(boxes.Boxes()[0].caption, "Konfigo");
    EXPECT_EQ(boxes.Boxes()[0].owner, &dialog);
    EXPECT_EQ(dialog.mFocus, c.focus) << c.name;
    EXPECT_EQ(dialog.mEnded, 0) << c.name;
    EXPECT_EQ(ReadFile(ServerFile()), "") << c.name;
  }
  // A port in range, blanks around it allowed, is stored.
  mProcedure.OnInit();
  mDialog.SetText(IDC_SERVER, "s");
  mDialog.Press(mProcedure, IDC_OWN_PROXY);
  mDialog.SetText(IDC_PROXY_ADR, "p");
  mDialog.SetText(IDC_PROXY_PORT, " 65535 ");
  mDialog.Press(mProcedure, IDC_OK);
  EXPECT_EQ(mDialog.mEnded, plat::IDOK);
  CKonfigo read;
  ASSERT_TRUE(ReadServerConfigFile(read, ServerFile()));
  EXPECT_EQ(read.mProxyPort, 65535);
}

TEST_F(Konfigo, CancelAndCloseStoreNothing) {
  mProcedure.OnInit();
  mDialog.SetText(IDC_SERVER, "atlas");
  mDialog.Press(mProcedure, IDC_CANCEL);
  EXPECT_EQ(mDialog.mEnded, plat::IDCANCEL);
  CMemoryDialog other;
  ConnectionSettingsDialog procedure(other, mOptions);
  procedure.OnInit();
  other.SetText(IDC_SERVER, "atlas");
  procedure.OnClose();
  EXPECT_EQ(other.mEnded, plat::IDCANCEL);
  EXPECT_EQ(ReadFile(ServerFile()), "");
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(Konfigo, AFileThatCannotBeWrittenKeepsTheDialogOpen) {
  mProcedure.OnInit();
  ASSERT_EQ(::mkdir(ServerFile().c_str(), 0700), 0);  // a folder in the file's place
  mDialog.SetText(IDC_SERVER, "atlas");
  mDialog.Press(mProcedure, IDC_OK);
  EXPECT_EQ(mDialog.mEnded, 0);
  ASSERT_EQ(mBoxes.Boxes().size(), 1u);
  EXPECT_EQ(mBoxes.Boxes()[0].text, std::string(kTextNotStored) + "\n" + ServerFile());
}

TEST_F(Konfigo, GermanLocaleStoresThePortInDigits) {
  GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "no German locale";
  mProcedure.OnInit();
  mDialog.SetText(IDC_SERVER, "s");
  mDialog.Press(mProcedure, IDC_OWN_PROXY);
  mDialog.SetText(IDC_PROXY_ADR, "p");
  mDialog.SetText(IDC_PROXY_PORT, "65000");
  mDialog.Press(mProcedure, IDC_OK);
  EXPECT_NE(ReadFile(ServerFile()).find("\r\nPROXYPORT\t65000\r\n"), std::string::npos);
}

TEST_F(Konfigo, ShowsTheUsersProxySetting) {
  struct Case {
    const char* proxy;
    std::string address;
    std::string port;
  } cases[] = {
      {"http://proxy.schule.de:3128/", "proxy.schule.de", "3128"},
      {"cache:8080", "cache", "8080"},
      {"http://lehrer:geheim@proxy.schule.de:3128", "", ""},  // never shows a password
      {"proxy.schule.de", "", ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    ScopedEnv proxy("http_proxy", c.proxy);
    CMemoryDialog dialog;
    ConnectionSettingsDialog procedure(dialog, mOptions);
    procedure.OnInit();
    EXPECT_EQ(dialog.GetText(IDC_SYSTEM_ADR), c.address) << (c.proxy ? c.proxy : "none");
    EXPECT_EQ(dialog.GetText(IDC_SYSTEM_PORT), c.port) << (c.proxy ? c.proxy : "none");
    EXPECT_FALSE(dialog.Enabled(IDC_SYSTEM_ADR));
  }
}

// ---- The test button --------------------------------------------------------------------------------

TEST_F(Konfigo, TestButtonAgainstTheContentServer) {
  fakeserver::FakeContentServer server;
  ASSERT_GT(server.Start(), 0);
  SetContentServer(server.HostPort());
  mProcedure.OnInit();
  mDialog.SetText(IDC_SERVER, "wird.nicht.benutzt");
  mDialog.Press(mProcedure, IDC_TEST);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTextConnectionWorks});
  EXPECT_EQ(mBoxes.Boxes()[0].caption, "Konfigo");
  EXPECT_EQ(mBoxes.Boxes()[0].owner, &mDialog);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].path, "/cgi-bin/version.pl");
  EXPECT_FALSE(server.Requests()[0].absoluteForm);
  // The test stores nothing and leaves the dialog open.
  EXPECT_EQ(mDialog.mEnded, 0);
  EXPECT_EQ(ReadFile(ServerFile()), "");
}

TEST_F(Konfigo, TestButtonAgainstAServerThatDoesNotAnswer) {
  int port = 0;
  {
    fakeserver::FakeContentServer gone;
    port = gone.Start();
    ASSERT_GT(port, 0);
  }
  SetContentServer("127.0.0.1:" + std::to_string(port));
  mProcedure.OnInit();
  mDialog.Press(mProcedure, IDC_TEST);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTextUnknownError});
}

TEST_F(Konfigo, TestButtonThroughAProxyThatWantsAPassword) {
  fakeserver::FakeContentServer proxy;
  ASSERT_GT(proxy.Start(), 0);
  fakeserver::AuthDemand demand;
  demand.acceptBasic = "lehrer:richtig";
  proxy.SetProxyAuth(demand);
  SetContentServer("atlas.schule.example");
  struct Case {
    const char* password;
    const char* text;
  } cases[] = {{"falsch", kTextProxyRefused}, {"", kTextProxyRefused}, {"richtig", kTextConnectionWorks}};
  for (const Case& c : cases) {
    plat::MessageBoxRecorder boxes;
    proxy.ClearLog();
    CMemoryDialog dialog;
    ConnectionSettingsDialog procedure(dialog, mOptions);
    procedure.OnInit();
    dialog.Press(procedure, IDC_OWN_PROXY);
    dialog.SetText(IDC_PROXY_ADR, "127.0.0.1");
    dialog.SetText(IDC_PROXY_PORT, std::to_string(proxy.Port()));
    dialog.SetText(IDC_PROXY_NAME, "lehrer");
    dialog.SetText(IDC_PROXY_PASS, c.password);
    dialog.Press(procedure, IDC_TEST);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << c.password;
    EXPECT_EQ(boxes.Boxes()[0].text, c.text) << c.password;
    ASSERT_GE(proxy.RequestCount(), 1u);
    EXPECT_TRUE(proxy.Requests()[0].absoluteForm);
    EXPECT_EQ(proxy.Requests()[0].authority, "atlas.schule.example");
    EXPECT_EQ(proxy.Requests()[0].path, "/cgi-bin/version.pl");
  }
}

TEST_F(Konfigo, TestButtonUsesTheUsersProxySettingInTheOtherMode) {
  fakeserver::FakeContentServer proxy;
  ASSERT_GT(proxy.Start(), 0);
  proxy.SetProxyAuth(fakeserver::AuthDemand{});  // accepts no password at all
  SetContentServer("atlas.schule.example");
  ScopedEnv env("http_proxy", "http://" + proxy.HostPort());
  mProcedure.OnInit();
  mDialog.Press(mProcedure, IDC_TEST);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTextProxyRefused});
  ASSERT_GE(proxy.RequestCount(), 1u);
  EXPECT_EQ(proxy.Requests()[0].authority, "atlas.schule.example");
}

TEST_F(Konfigo, TestButtonWithoutProxyAddressAsksForIt) {
  fakeserver::FakeContentServer server;
  ASSERT_GT(server.Start(), 0);
  SetContentServer(server.HostPort());
  mProcedure.OnInit();
  mDialog.Press(mProcedure, IDC_OWN_PROXY);
  mDialog.SetText(IDC_PROXY_PORT, "8080");
  mDialog.Press(mProcedure, IDC_TEST);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTextNoProxyAddress});
  EXPECT_EQ(mDialog.mFocus, IDC_PROXY_ADR);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(Konfigo, TestButtonWithoutTheLibrary) {
  const std::string missing = mProgram / "libWebbrill.so";
  mOptions.webbrillLibrary = missing;
  CMemoryDialog dialog;
  ConnectionSettingsDialog procedure(dialog, mOptions);
  procedure.OnInit();
  dialog.Press(procedure, IDC_TEST);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"DLL nicht gefunden: " + missing, kTextInternetInitFailed}));
  EXPECT_EQ(mBoxes.Boxes()[0].caption, "CWinHttp::Init");
  EXPECT_EQ(mBoxes.Boxes()[1].caption, "Konfigo");
  EXPECT_EQ(dialog.mEnded, 0);
}

}  // namespace
