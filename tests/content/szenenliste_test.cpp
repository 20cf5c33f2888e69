// Scene lists: file names and the counter file, the name a file holds, the own list from the drawings
// folder, the publisher's list from the content server, sorting and deleting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/SzenenListe.h"
#include "content/VTOSzene.h"
#include "content/WinHttp.h"
#include "platform/messagebox.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

std::vector<std::string> Names(const std::vector<SSzeneFile>& list) {
  std::vector<std::string> names;
  for (const SSzeneFile& e : list) names.push_back(e.mName);
  return names;
}

std::string SceneNamed(const std::string& name) {
  CVTOSzene scene;
  scene.mName = name;
  scene.mOwner = "anonym";
  return scene.FormatXml();
}

TEST(SceneFiles, NamesAndTheirCounters) {
  EXPECT_EQ(SceneFileName(0), "szene_00000000.xml");
  EXPECT_EQ(SceneFileName(1), "szene_00000001.xml");
  EXPECT_EQ(SceneFileName(123456789), "szene_123456789.xml");
  struct Case {
    const char* name;
    bool is;
    uint32_t counter;
  } cases[] = {
      {"szene_00000042.xml", true, 42}, {"SZENE_00000007.XML", true, 7}, {"szene_4294967295.xml", true, 4294967295u},
      {"szene_4294967296.xml", false, 0}, {"szene_.xml", false, 0}, {"szene_12a.xml", false, 0},
      {"szene_1.xml.bak", false, 0},    {"xszene_1.xml", false, 0},
  };
  for (const Case& c : cases) {
    uint32_t counter = 0;
    EXPECT_EQ(SceneFileCounter(c.name, &counter), c.is) << c.name;
    if (c.is) {
      EXPECT_EQ(counter, c.counter) << c.name;
    }
  }
}

TEST(SceneFiles, FirstSaveWithoutCounterFile) {
  testsupport::TempDir dir;
  EXPECT_EQ(ReadSceneCounter(dir.Path()), 0);
  EXPECT_EQ(NewSceneFilePath(dir.Path()), dir.Path() + "\\szene_00000000.xml");
  EXPECT_EQ(testsupport::ReadFile(dir / "szenefile_id.txt"), "1");
  EXPECT_EQ(NewSceneFilePath(dir.Path()), dir.Path() + "\\szene_00000001.xml");
  EXPECT_EQ(testsupport::ReadFile(dir / "szenefile_id.txt"), "2");
}

TEST(SceneFiles, CounterFileContents) {
  struct Case {
    const char* content;
    int32_t counter;
  } cases[] = {
      {"17", 17}, {" 17\r\n", 17}, {"123456789", 123456789}, {"abc", 0}, {"", 0}, {"-5", 0},
      {"99999999999", 0}, {"12x", 12},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir / "szenefile_id.txt", c.content));
    EXPECT_EQ(ReadSceneCounter(dir.Path()), c.counter) << c.content;
  }
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir / "szenefile_id.txt", "123456789"));
  EXPECT_EQ(NewSceneFilePath(dir.Path()), dir.Path() + "\\szene_123456789.xml");
  EXPECT_EQ(testsupport::ReadFile(dir / "szenefile_id.txt"), "123456790");
}

TEST(SceneFiles, ALostCounterNeverOverwritesAScene) {
  struct Case {
    const char* what;
    const char* counter;  // null: no counter file
    std::vector<std::string> existing;
    std::string expected;
  } cases[] = {
      {"no counter file, scenes there", nullptr, {"szene_00000000.xml", "szene_00000001.xml"}, "szene_00000002.xml"},
      {"counter that is no number", "kaputt", {"szene_00000000.xml"}, "szene_00000001.xml"},
      {"counter below the newest scene", "3", {"szene_00000009.xml"}, "szene_00000010.xml"},
      {"counter above the scenes", "20", {"szene_00000009.xml"}, "szene_00000020.xml"},
      {"a foreign file at the counter's name", "5", {"szene_00000005.xml.txt", "Szene_00000005.xml"},
       "szene_00000006.xml"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    if (c.counter) {
      ASSERT_TRUE(testsupport::WriteFile(dir / "szenefile_id.txt", c.counter));
    }
    for (const std::string& name : c.existing) {
      ASSERT_TRUE(testsupport::WriteFile(dir / name, SceneNamed("alt")));
    }
    EXPECT_EQ(NewSceneFilePath(dir.Path()), dir.Path() + "\\" + c.expected) << c.what;
    for (const std::string& name : c.existing) {
      EXPECT_EQ(testsupport::ReadFile(dir / name), SceneNamed("alt")) << c.what;
    }
  }
}

TEST(SceneFiles, NameInAFile) {
  struct Case {
    const char* what;
    std::string content;
    std::string name;
  } cases[] = {
      {"as the writer writes it", SceneNamed("Alpen"), "Alpen"},
      {"one TAB before it, LF only", "<document>\n\t<name>Alpen</name>\n", "Alpen"},
      {"no name line", "<document>\r\n</document>\r\n", ""},
      {"an opening tag alone is passed over", "\t<name>Alpen\r\n\t<name>Rhein</name>\r\n", "Rhein"},
      {"a closing tag before the opening one", "</name><name>x\r\n<name>Ja</name>", "Ja"},
      {"references and UTF-8", SceneNamed("A&B <M\xFCnchen>"), "A&B <M\xFCnchen>"},
      {"an older file in Windows-1252", "\t<name>K\xF6ln</name>\r\n", "K\xF6ln"},
      {"empty file", "", ""},
      {"overlong name", "<name>" + std::string(1000, 'n') + "</name>", std::string(kSceneTextLimit, 'n')},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFile(dir / "szene_00000000.xml", c.content));
    EXPECT_EQ(GetNameFromSzeneFile(dir / "szene_00000000.xml"), c.name) << c.what;
  }
  testsupport::TempDir dir;
  EXPECT_EQ(GetNameFromSzeneFile(dir / "missing.xml"), "**** Fehler beim Lesen der Datei " + (dir / "missing.xml"));
}

TEST(SceneList, OwnScenesFromTheDrawingsFolder) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir / "szene_00000003.xml", SceneNamed("Rhein")));
  ASSERT_TRUE(testsupport::WriteFile(dir / "szene_00000010.xml", SceneNamed("Alpen")));
  ASSERT_TRUE(testsupport::WriteFile(dir / "szene_00000007.xml", SceneNamed("Elbe")));
  ASSERT_TRUE(testsupport::WriteFile(dir / "szenefile_id.txt", "11"));
  ASSERT_TRUE(testsupport::WriteFile(dir / "andere.xml", SceneNamed("nicht")));
  ASSERT_EQ(::mkdir((dir / "szene_00000099.xml").c_str(), 0700), 0);  // a folder is no scene
  CSzenenListe list;
  list.mSzeneListKind = CSzenenListe::KIND_PUBLISHER;
  EXPECT_TRUE(list.LoadSzenenListeFile(dir.Path()));
  EXPECT_EQ(list.mSzeneListKind, CSzenenListe::KIND_OWN);
  ASSERT_EQ(list.mUserSzeneList.size(), 3u);
  EXPECT_EQ(list.mUserSzeneList[0].mPath, dir.Path() + "\\szene_00000003.xml");
  EXPECT_EQ(list.mUserSzeneList[0].mNumber, 3u);
  list.SortSzenenListe(CSzenenListe::SORT_BY_NAME);
  EXPECT_EQ(Names(list.mUserSzeneList), (std::vector<std::string>{"Alpen", "Elbe", "Rhein"}));
  list.SortSzenenListe(CSzenenListe::SORT_BY_NUMBER);  // the newest first
  EXPECT_EQ(Names(list.mUserSzeneList), (std::vector<std::string>{"Alpen", "Elbe", "Rhein"}));
  EXPECT_EQ(list.mUserSzeneList[0].mNumber, 10u);
  EXPECT_EQ(list.mUserSzeneList[2].mNumber, 3u);
  EXPECT_TRUE(list.SzeneNameExists("Elbe"));
  EXPECT_FALSE(list.SzeneNameExists("elbe"));
  EXPECT_FALSE(list.SzeneNameExists("Elb"));
}

TEST(SceneList, SavedSceneAppearsUnderItsName) {
  testsupport::TempDir dir;
  const std::string path = NewSceneFilePath(dir.Path());
  CVTOSzene scene;
  scene.mName = "Meine \"erste\" Karte & mehr";
  ASSERT_TRUE(scene.WriteXml(path.c_str()));
  CSzenenListe list;
  list.LoadSzenenListeFile(dir.Path());
  ASSERT_EQ(list.mUserSzeneList.size(), 1u);
  EXPECT_EQ(list.mUserSzeneList[0].mName, scene.mName);
  EXPECT_EQ(list.mUserSzeneList[0].mPath, path);
}

TEST(SceneList, SortOrders) {
  CSzenenListe list;
  list.mUserSzeneList = {{"Rhein", "", 12}, {"Alpen", "", 7}, {"Al", "", 7}, {"alpen", "", 4000000000u}};
  EXPECT_EQ(list.mSzeneSortOrder, CSzenenListe::SORT_BY_NUMBER);
  list.SortSzenenListe(CSzenenListe::SORT_LAST);
  EXPECT_EQ(Names(list.mUserSzeneList), (std::vector<std::string>{"alpen", "Rhein", "Alpen", "Al"}));
  list.SortSzenenListe(CSzenenListe::SORT_BY_NAME);
  EXPECT_EQ(Names(list.mUserSzeneList), (std::vector<std::string>{"Al", "Alpen", "Rhein", "alpen"}));
  EXPECT_EQ(list.mSzeneSortOrder, CSzenenListe::SORT_BY_NAME);
  list.SortSzenenListe(CSzenenListe::SORT_LAST);
  EXPECT_EQ(Names(list.mUserSzeneList), (std::vector<std::string>{"Al", "Alpen", "Rhein", "alpen"}));
  list.mUserSzeneList.clear();
  list.SortSzenenListe(CSzenenListe::SORT_BY_NUMBER);
  EXPECT_TRUE(list.mUserSzeneList.empty());
}

TEST(SceneList, ServerReplies) {
  struct Case {
    const char* what;
    std::string reply;
    bool complete;
    std::vector<std::string> names;
  } cases[] = {
      {"the four lines", "USERDIR\tSTART\r\nFILE\tAlpen\t7\r\nFILE\tRhein\t12\r\nUSERDIR\tEND\r\n", true, {"Alpen", "Rhein"}},
      {"LF only, no final line end", "USERDIR\tSTART\nFILE\tAlpen\t7\nUSERDIR\tEND", true, {"Alpen"}},
      {"CR only", "USERDIR\tSTART\rFILE\tAlpen\t7\rUSERDIR\tEND\r", true, {"Alpen"}},
      {"empty lines between", "\r\n\r\nUSERDIR\tSTART\r\n\r\nFILE\tA\t1\r\n\r\nUSERDIR\tEND", true, {"A"}},
      {"FILE before START and after END", "FILE\tX\t1\nUSERDIR\tSTART\nFILE\tA\t2\nUSERDIR\tEND\nFILE\tY\t3\n", true, {"A"}},
      {"FILE lines without a number", "USERDIR\tSTART\nFILE\tA\nFILE\tB\tzwei\nFILE\tC\t-1\nFILE\tD\t3\nUSERDIR\tEND", true, {"D"}},
      {"other USERDIR words", "USERDIR\tSTART\nUSERDIR\tMITTE\nFILE\tA\t1\nUSERDIR\tEND", true, {"A"}},
      {"no END line", "USERDIR\tSTART\nFILE\tA\t1\nFILE\tB\t2\n", false, {"A", "B"}},
      {"empty reply", "", false, {}},
  };
  for (const Case& c : cases) {
    plat::MessageBoxRecorder boxes;
    std::vector<SSzeneFile> list = {{"alt", "", 1}};
    EXPECT_EQ(ParseUserSceneList(c.reply.data(), static_cast<int32_t>(c.reply.size()), list), c.complete) << c.what;
    EXPECT_EQ(Names(list), c.names) << c.what;
    ASSERT_EQ(boxes.Boxes().size(), c.complete ? 0u : 1u) << c.what;
    if (!c.complete) {
      EXPECT_EQ(boxes.Boxes()[0].text, "USERLIST END tag nicht gefunden!");
    }
  }
  // The reply is read within its length only.
  const char reply[] = "USERDIR\tSTART\nFILE\tA\t1\nUSERDIR\tEND\nFILE\tB\t2";
  std::vector<SSzeneFile> list;
  plat::MessageBoxRecorder boxes;
  EXPECT_FALSE(ParseUserSceneList(reply, 22, list));
  EXPECT_EQ(Names(list), std::vector<std::string>{"A"});
  EXPECT_EQ(list[0].mNumber, 1u);
  EXPECT_TRUE(list[0].mPath.empty());
}

TEST(SceneList, DeletingScenes) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir / "szene_00000001.xml", SceneNamed("Alpen")));
  ASSERT_TRUE(testsupport::WriteFile(dir / "szene_00000002.xml", SceneNamed("Rhein")));
  ASSERT_TRUE(testsupport::WriteFile(dir / "szene_00000003.xml", SceneNamed("Alpen")));
  CSzenenListe list;
  list.LoadSzenenListeFile(dir.Path());
  EXPECT_FALSE(list.DeleteSzene("alpen", dir.Path()));
  EXPECT_EQ(list.mUserSzeneList.size(), 3u);
  EXPECT_TRUE(list.DeleteSzene("Alpen", dir.Path()));
  EXPECT_FALSE(testsupport::PathExists(dir / "szene_00000001.xml"));
  EXPECT_FALSE(testsupport::PathExists(dir / "szene_00000003.xml"));
  EXPECT_EQ(Names(list.mUserSzeneList), std::vector<std::string>{"Rhein"});
  // A file gone already is ignored; the list is rebuilt from what is there.
  std::remove((dir / "szene_00000002.xml").c_str());
  EXPECT_TRUE(list.DeleteSzene("Rhein", dir.Path()));
  EXPECT_TRUE(list.mUserSzeneList.empty());
}

TEST(SceneList, TheDeleteButton) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir / "szene_00000001.xml", SceneNamed("Alpen")));
  const std::string hint = "Bitte w\xE4hle  erst die Zeichnung an, die du l\xF6schen willst.";
  CSzenenListe list;
  list.LoadSzenenListeFile(dir.Path());
  {
    plat::MessageBoxRecorder boxes;
    EXPECT_FALSE(list.AskDeleteSzene(nullptr, dir.Path()));  // nothing chosen
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, hint);
  }
  list.mSzeneGeladen = "Alpen";
  list.mSzeneListKind = CSzenenListe::KIND_PUBLISHER;
  {
    plat::MessageBoxRecorder boxes;
    EXPECT_FALSE(list.AskDeleteSzene(nullptr, dir.Path()));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, hint);
  }
  list.LoadSzenenListeFile(dir.Path());
  int owner = 0;
  {
    plat::MessageBoxRecorder boxes;
    boxes.Script({plat::IDNO});
    EXPECT_FALSE(list.AskDeleteSzene(&owner, dir.Path()));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Zeichnung \"Alpen\" wirklich l\xF6schen?");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Velmora Minoka-Terrax");
    EXPECT_EQ(boxes.Boxes()[0].owner, &owner);
    EXPECT_EQ(boxes.Boxes()[0].flags, static_cast<unsigned>(plat::MB_YESNO | plat::MB_SYSTEMMODAL | plat::MB_SETFOREGROUND));
    EXPECT_TRUE(testsupport::PathExists(dir / "szene_00000001.xml"));
    EXPECT_EQ(list.mSzeneGeladen, "Alpen");
  }
  {
    plat::MessageBoxRecorder boxes;
    boxes.Script({plat::IDYES});
    EXPECT_TRUE(list.AskDeleteSzene(&owner, dir.Path()));
    EXPECT_FALSE(testsupport::PathExists(dir / "szene_00000001.xml"));
    EXPECT_TRUE(list.mSzeneGeladen.empty());
    EXPECT_TRUE(list.mUserSzeneList.empty());
  }
}

// The publisher's list through the real HTTP client library from the fake content server.
class PublisherList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(mServer.Start(), 0);
    unsetenv("http_proxy");
    unsetenv("all_proxy");
    unsetenv("ALL_PROXY");
    ASSERT_TRUE(mHttp.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    ASSERT_TRUE(mHttp.OpenConnection(mServer.HostPort().c_str()));
  }
  void TearDown() override { mHttp.CloseConnection(); }
  fakeserver::FakeContentServer mServer;
  CWinHttp mHttp;
};

TEST_F(PublisherList, AReplyIsParsedSortedAndShownAsThePublishersList) {
  mServer.SetSceneList("velmora", "USERDIR\tSTART\r\nFILE\tAlpen\t7\r\nFILE\tRhein\t12\r\nUSERDIR\tEND\r\n");
  CSzenenListe list;
  int stops = 0;
  EXPECT_TRUE(list.LoadServerSzenenListe(mHttp, CSzenenListe::KIND_PUBLISHER, [&] { ++stops; }, 1));
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(list.mSzeneListKind, CSzenenListe::KIND_PUBLISHER);
  EXPECT_EQ(Names(list.mUserSzeneList), (std::vector<std::string>{"Rhein", "Alpen"}));
  ASSERT_EQ(mServer.RequestCount(), 1u);
  EXPECT_EQ(mServer.Requests()[0].method, "GET");
  EXPECT_EQ(mServer.Requests()[0].target, "/cgi-bin/ifuserscenes?command=LIST&owner=velmora");
  list.SortSzenenListe(CSzenenListe::SORT_BY_NAME);
  EXPECT_EQ(Names(list.mUserSzeneList), (std::vector<std::string>{"Alpen", "Rhein"}));
}

TEST_F(PublisherList, FiveRequestsWithoutReplyLeaveTheListAsItWas) {
  mServer.SetSceneList("velmora", "USERDIR\tSTART\nFILE\tA\t1\nUSERDIR\tEND\n");
  mServer.AddFault({"/cgi-bin/ifuserscenes", fakeserver::FaultKind::Status, 500, -1});
  CSzenenListe list;
  list.mUserSzeneList = {{"Eigene", "x\\szene_00000001.xml", 1}};
  EXPECT_FALSE(list.LoadServerSzenenListe(mHttp, CSzenenListe::KIND_PUBLISHER, nullptr, 1));
  EXPECT_EQ(mServer.RequestCount(), 5u);
  EXPECT_EQ(Names(list.mUserSzeneList), std::vector<std::string>{"Eigene"});
  EXPECT_EQ(list.mSzeneListKind, CSzenenListe::KIND_OWN);  // the own list is still the one shown
  EXPECT_FALSE(list.LoadServerSzenenListe(mHttp, CSzenenListe::KIND_OWN, nullptr, 1));
  EXPECT_EQ(mServer.RequestCount(), 5u);
}

TEST_F(PublisherList, AReplyOnTheThirdRequestIsTaken) {
  mServer.SetSceneList("velmora", "USERDIR\tSTART\nFILE\tA\t1\nUSERDIR\tEND\n");
  mServer.AddFault({"/cgi-bin/ifuserscenes", fakeserver::FaultKind::Status, 503, 2});
  CSzenenListe list;
  EXPECT_TRUE(list.LoadServerSzenenListe(mHttp, CSzenenListe::KIND_PUBLISHER, nullptr, 1));
  EXPECT_EQ(Names(list.mUserSzeneList), std::vector<std::string>{"A"});
  EXPECT_EQ(mServer.RequestCount(), 3u);
  for (const fakeserver::Request& r : mServer.Requests()) EXPECT_NE(r.method, "POST");  // no scene is uploaded
}

}  // namespace
