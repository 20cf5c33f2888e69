// The scene list of the scene dialog on the main globe object: saved scenes appear in "Szenenlist"
// under their names, row r for entry r; the sorts; deleting with its question; the publisher's list
// from the fake content server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/messagebox.h"
#include "tests/content/ContentGlobe.h"

namespace {

class TerraxSceneList : public ContentGlobe {
 protected:
  void SetUp() override {
    ContentGlobe::SetUp();
    testui::Ui().placed = {"Szenenlist", "MessageKnot"};
  }
  // The rows of the scene list box since its last clearing.
  std::vector<std::string> ListBox() const { return testui::Ui().ListBoxRows("Szenenlist"); }
  std::string SceneFile(int n) const { return mDrawings + "/" + SceneFileName(n); }
};

TEST_F(TerraxSceneList, SavedScenesAreListedUnderTheirNamesAndSorted) {
  mGlobe.SzeneSpeichern("Rhein");
  EXPECT_EQ(ListBox(), std::vector<std::string>{"Rhein"});
  mGlobe.SzeneSpeichern("Alpen");
  mGlobe.SzeneSpeichern("Ostsee");
  EXPECT_EQ(testsupport::ReadFile(mDrawings + "/szenefile_id.txt"), "3");
  EXPECT_EQ(mGlobe.ReadSceneCounter(), 3);
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(testsupport::PathExists(SceneFile(n))) << n;
  EXPECT_TRUE(mGlobe.SzeneNameExists("Alpen"));
  EXPECT_FALSE(mGlobe.SzeneNameExists("alpen"));
  // The list is rebuilt unsorted from the folder; the sorts order it, and the rows follow.
  mGlobe.SortSzenenListe(0);
  mGlobe.ShowSzenenListe();
  EXPECT_EQ(ListBox(), (std::vector<std::string>{"Alpen", "Ostsee", "Rhein"}));
  mGlobe.SortSzenenListe(1);  // the newest first
  mGlobe.ShowSzenenListe();
  EXPECT_EQ(ListBox(), (std::vector<std::string>{"Ostsee", "Alpen", "Rhein"}));
  const std::vector<SSzeneFile>& entries = mGlobe.mSzenenListe.mUserSzeneList;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].mPath, mDrawings + "\\" + SceneFileName(0));
  // The counter goes on from what the file says.
  mGlobe.WriteSceneCounter(41);
  EXPECT_EQ(mGlobe.NewSceneFilePath(), mDrawings + "\\szene_00000041.xml");
  EXPECT_EQ(mGlobe.ReadSceneCounter(), 42);
}

TEST_F(TerraxSceneList, DeletingScenesAsksFirstAndShowsWhatIsLeft) {
  mGlobe.SzeneSpeichern("Alpen");
  mGlobe.SzeneSpeichern("Alpen");
  mGlobe.SzeneSpeichern("Rhein");
  const std::string hint = "Bitte w\xE4hle  erst die Zeichnung an, die du l\xF6schen willst.";
  gModalActive = false;
  bool modalAsked = false;
  {
    plat::MessageBoxRecorder boxes;
    mGlobe.mLeftButtonDown = true;
    mGlobe.AskDeleteSzene();  // nothing chosen
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, hint);
  }
  mGlobe.mSzenenListe.mSzeneGeladen = "Alpen";
  {
    auto previous = plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
      modalAsked = gModalActive;
      EXPECT_EQ(r.text, "Zeichnung \"Alpen\" wirklich l\xF6schen?");
      return plat::IDNO;
    });
    mGlobe.mLeftButtonDown = true;
    mGlobe.mObjectClicked = true;
    mGlobe.AskDeleteSzene();
    plat::SetMessageBoxHandler(previous);
  }
  EXPECT_TRUE(modalAsked);
  EXPECT_FALSE(gModalActive);
  // The release went to the box: the mouse handling's flags are cleared.
  EXPECT_FALSE(mGlobe.mLeftButtonDown);
  EXPECT_FALSE(mGlobe.mObjectClicked);
  EXPECT_TRUE(testsupport::PathExists(SceneFile(0)));
  {
    plat::MessageBoxRecorder boxes;
    boxes.Script({plat::IDYES});
    testui::Ui().ClearCalls();
    mGlobe.AskDeleteSzene();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
  }
  // Both scenes of the name are gone; the list box shows the one that is left.
  EXPECT_FALSE(testsupport::PathExists(SceneFile(0)));
  EXPECT_FALSE(testsupport::PathExists(SceneFile(1)));
  EXPECT_TRUE(testsupport::PathExists(SceneFile(2)));
  EXPECT_EQ(ListBox(), std::vector<std::string>{"Rhein"});
  EXPECT_TRUE(mGlobe.mSzenenListe.mSzeneGeladen.empty());
  // Deleting by name (the save command before it overwrites): the list is shown again.
  testui::Ui().ClearCalls();
  EXPECT_TRUE(mGlobe.DeleteSzene("Rhein"));
  EXPECT_TRUE(ListBox().empty());
  EXPECT_EQ(testui::Ui().CallsOf(EZ3DcomLBClear).size(), 1u);
  EXPECT_FALSE(mGlobe.DeleteSzene("Rhein"));
  // The counter never goes back: the next scene gets a new number.
  mGlobe.SzeneSpeichern("Neu");
  EXPECT_TRUE(testsupport::PathExists(SceneFile(3)));
}

TEST_F(TerraxSceneList, ThePublishersListComesFromTheServerAndCannotBeDeleted) {
  mServer.SetSceneList("velmora", "USERDIR\tSTART\r\nFILE\tAlpen\t7\r\nFILE\tRhein\t12\r\nUSERDIR\tEND\r\n");
  ASSERT_TRUE(mGlobe.LoadServerSzenenListe(1));
  mGlobe.ShowSzenenListe();
  EXPECT_EQ(ListBox(), (std::vector<std::string>{"Rhein", "Alpen"}));  // by number, the start's order
  EXPECT_EQ(Targets(), std::vector<std::string>{"/cgi-bin/ifuserscenes?command=LIST&owner=velmora"});
  EXPECT_EQ(mGlobe.mTextureThread.Stops(), 1);  // before the shared client is used
  mGlobe.mSzenenListe.mSzeneGeladen = "Alpen";
  plat::MessageBoxRecorder boxes;
  mGlobe.AskDeleteSzene();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Bitte w\xE4hle  erst die Zeichnung an, die du l\xF6schen willst.");
  // No reply: false, the list stays; without the program's binding no request is made.
  mServer.AddFault({"/cgi-bin/ifuserscenes", fakeserver::FaultKind::Status, 500, -1});
  mServer.ClearLog();
  EXPECT_FALSE(mGlobe.LoadServerSzenenListe(1));
  EXPECT_EQ(mServer.RequestCount(), 5u);
  EXPECT_EQ(mGlobe.mSzenenListe.mUserSzeneList.size(), 2u);
  gWinHttp = nullptr;
  EXPECT_FALSE(mGlobe.LoadServerSzenenListe(1));
  EXPECT_EQ(mServer.RequestCount(), 5u);
  // The own list again, then a scene of it can be deleted.
  mGlobe.SzeneSpeichern("Eigene");
  EXPECT_EQ(mGlobe.mSzenenListe.mSzeneListKind, CSzenenListe::KIND_OWN);
}

}  // namespace
