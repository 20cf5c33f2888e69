// The command dispatcher: every identifier of its table reached through a click on its element (the
// recording stand-in of the UI library attributes the click) against the state it must change;
// the modal questions with the window layer's own nested loop; the held buttons through the frame
// tick.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "content/SzenenListe.h"
#include "content/WinHttp.h"
#include "globe/FlagFiles.h"
#include "globe/GlobalContext.h"
#include "globe/LineLayers.h"
#include "globe/Program.h"
#include "graphics/Host.h"
#include "interaction/Interaction.h"
#include "platform/dialogs.h"
#include "tests/base/LocaleGuard.h"
#include "tests/interaction/TerraxHarness.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

using neighbours::Called;
using neighbours::CallsOf;
using testui::CTerraxHarness;
using testui::Ui;

namespace {

// The rotation is narrowed to float before the conversion, so a result compared with a typed
// coordinate needs a tolerance; the degree entry's case uses 1e-4. The latitude is computed as
// well and dropped.
float CentreLon(const C3DTerrax& g) {
  float lon = 0, lat = 0;
  CenterLonLat(static_cast<float>(g.mRotX), static_cast<float>(g.mRotY), &lon, &lat);
  return lon;
}
// Counterpart of CentreLon with the same conversion; here the longitude is dropped. For a rotation
// of -50 about X the centre lies at 50 degrees north, as the cases below use it.
float CentreLat(const C3DTerrax& g) {
  float lon = 0, lat = 0;
  CenterLonLat(static_cast<float>(g.mRotX), static_cast<float>(g.mRotY), &lon, &lat);
  return lat;
}

// A stroke of the pen drawing of that colour index.
CVertexList* AddStroke(C3DTerrax& g, int colourIndex) {
  // The stroke is allocated here and handed to the globe's pen drawing; the tests never delete it.
  // The returned pointer serves to aim mAktLine at a stroke that really is in the list, so that a
  // command which removes or ends the stroke must also clear that pointer.
  auto* s = new CVertexList;
  s->Init(g.mDrawLine.mLineColor, 25, 25);
  s->mColorIndex = colourIndex;
  s->AddVertex(100, -40, 0, 0.5);
  s->AddVertex(101, -40, 0, 0.5);
  g.mDrawLine.AppendVertexList(s);
  return s;
}

// Line tiles of these layers at tile 0/0 of level 0, held by the globe's list (not fetched).
void AddLineTiles(CTerraxHarness& h, std::vector<int32_t> layers) {
  CLineSegmentList& list = h.Globe().mLineSegmentList;
  // One tile per entry of layers is created for the same segment, so the tiles differ by layer
  // alone. That lets a case hide one layer and see which of the tiles is left.
  list.CreateLineTiles({CSegment(0, 0, 0)}, 0, layers.data(), static_cast<int>(layers.size()));
  list.ClearNewSegments();
  // A failed ASSERT leaves this helper and not the case that called it, which then goes on with
  // the wrong number of tiles; the failure is still reported.
  ASSERT_EQ(list.mSegmentList.size(), layers.size());
}

// The list's visible labels as a stale frame left them: every label, glyphs or none.
void SeedStaleVisibility(CGL_StringList& list) {
  // The labels go in without a look at their flags, so the list holds entries a real computation
  // would leave out. When the command recomputes it, the list ends up empty, which is what
  // ExpectVisibilityRecomputed looks for.
  list.mVisible.clear();
  for (CGL_TextString* l = list.mFirst; l; l = l->GetNextElem()) list.mVisible.push_back(l);
  // With no label in the list the later check for an empty mVisible would pass even if the command
  // did nothing, so the seed must have left at least one entry.
  ASSERT_FALSE(list.mVisible.empty());
}
// The visible labels were computed anew: the fixtures' labels have no glyph, so none is shown.
void ExpectVisibilityRecomputed(const CGL_StringList& list) {
  // This proves something only after SeedStaleVisibility has filled the list in the case's setup.
  EXPECT_TRUE(list.mVisible.empty()) << "the visible labels are computed anew";
}

// The label categories of the name buttons.
std::set<uint32_t> CategoriesOf(int id) {
  // The sets do not overlap and together hold the kinds 1 to 22, the same range the name label
  // cases create. Identifier 52, the canals, falls to the default and gets an empty set, so its
  // case expects no label to change.
  switch (id) {
    case 44: return {21};
    case 45: return {1, 2, 3};
    case 46: return {4};
    case 48: return {5, 13, 14, 15, 12, 18, 17, 16};
    case 49: return {7, 6, 22, 20};
    case 50: return {11, 19};
    case 53: return {8, 9, 10};
    default: return {};
  }
}

// The rows of the scene list box since its last clearing.
std::vector<std::string> SceneListBox() { return Ui().ListBoxRows("Szenenlist"); }

// The content server for the publisher's scenes, behind the program's binding of the HTTP client
// library while it lives.
struct SSceneServer {
  // The order matters: the server must run before its host and port can be asked for, the library
  // must be bound before a connection is opened, and the global pointer is set last, when the
  // client is ready for use by the program.
  SSceneServer() {
    EXPECT_GT(server.Start(), 0);
    EXPECT_TRUE(http.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    EXPECT_TRUE(http.OpenConnection(server.HostPort().c_str()));
    gWinHttp = &http;
  }
  // The teardown runs backwards: the program loses its pointer to the client first, then the
  // connection is closed, and the server stops last, while nobody is connected to it any more.
  ~SSceneServer() {
    gWinHttp = nullptr;
    http.CloseConnection();
    server.Stop();
  }
  // Members are destroyed in reverse order of declaration, so the client goes before the server it
  // talked to.
  fakeserver::FakeContentServer server;
  CWinHttp http;
};
// It is global because the setup that creates it and the check that ends it are separate functions
// of a case. While it is empty the program has no client from here, which is the situation of the
// second case of identifier 171.
std::unique_ptr<SSceneServer> gSceneServer;

// A name made at run time, kept for the whole test program.
const char* Keep(const std::string& name) {
  // A list does not move its elements when it grows, so the pointers handed out earlier stay
  // valid. In a vector a reallocation would move short strings, whose characters live inside the
  // string object, and SCase holds nothing but the pointer.
  static std::list<std::string> names;
  names.push_back(name);
  return names.back().c_str();
}

using FSetup = std::function<void(CTerraxHarness&)>;
using FCheck = std::function<void(CTerraxHarness&)>;

// One row of the big table. The test runs setup on a fresh harness, clears the recorded interface
// calls, clicks the element or runs the command, and then calls check. The same identifier may
// have several rows, for other elements, states or starting conditions.
struct SCase {
  int id;
  const char* name;  // the element clicked; null: no element has the identifier, it is run directly
  // The state the click gives the button, which the option bit must hold afterwards as well.
  bool pressed;
  FCheck check;
  // Left empty, the harness's starting state is used as it is; the test asks for an empty function
  // before it calls it.
  FSetup setup = nullptr;
};

// The environment some commands need: the off-screen frame, the print and the file dialog.
struct SFrame {
  std::vector<std::string> printed;  // "title width x height, input blocked"
  std::vector<plat::FileDialogRequest> dialogs;
  std::string dialogAnswer;  // empty: cancelled
  // The value of gModalActive at the moment the dialog is asked for. After the click it is already
  // false again, so it has to be sampled inside the handler.
  bool blockedInDialog = false;
};
// The handlers installed by UseFrame write here. It is replaced before each case, so a count of
// one dialog or one print refers to that case alone.
SFrame gFrame;

// Installs the hooks that stand for the window: a client area of 1280 by 800, a printer that notes
// title, size and input state, and a file dialog that gives the prepared answer. They are
// process-wide, so TearDown takes the graphics host and the dialog handler away again.
void UseFrame() {
  testsupport::UseTestContext(1280, 800);
  SGraphicsHost host;
  host.clientRect = [] { return plat::RECT{0, 0, 1280, 800}; };
  host.printPicture = [](plat::GLWindow*, const unsigned char*, int w, int h, const char* title) {
    gFrame.printed.push_back(std::string(title) + " " + std::to_string(w) + "x" + std::to_string(h) +
                             (gModalActive ? " blocked" : " open"));
  };
  SetGraphicsHost(host);
  plat::SetFileDialogHandler([](const plat::FileDialogRequest& r, std::vector<std::string>* names) {
    gFrame.dialogs.push_back(r);
    gFrame.blockedInDialog = gModalActive;
    // An empty answer reports a cancelled dialog and leaves the list of names as it was; otherwise
    // the list is replaced by exactly one name.
    if (gFrame.dialogAnswer.empty()) return false;
    names->assign(1, gFrame.dialogAnswer);
    return true;
  });
}

// A measuring leg and its line, as the measuring tools leave them.
void AddLeg(CTerraxHarness& h) {
  // Fills the three things the measuring tools keep together: the list of circles, the pointer to
  // the current one and the drawing with its line. ExpectMeasureCleared looks at the same three.
  C3DTerrax& g = h.Globe();
  g.mAktMessKreis = g.mMessKreisList.NewCircle();
  g.mMeasureDrawing.AppendVertexList(new CVertexList);
}
// The measuring legs and their lines are gone.
void ExpectMeasureCleared(CTerraxHarness& h) {
  // The pointer is checked beside the two counts because it aims into the list of circles; left
  // set after the list is emptied, it would refer to a circle that is gone.
  EXPECT_EQ(h.Globe().mMessKreisList.GetCount(), 0);
  EXPECT_EQ(h.Globe().mMeasureDrawing.GetLineCount(), 0);
  EXPECT_EQ(h.Globe().mAktMessKreis, nullptr);
}

// Builds the table of cases; nothing is clicked here. The functions stored in it run after this
// function has returned, so they capture their loop values by copy; a reference to a loop variable
// or to a local table would dangle by then. Names made at run time go through Keep for the same
// reason.
std::vector<SCase> Cases() {
  std::vector<SCase> cases;
  auto add = [&](int id, const char* name, bool pressed, FCheck check, FSetup setup = nullptr) {
    cases.push_back(SCase{id, name, pressed, std::move(check), std::move(setup)});
  };

  // Line layers, with the texture worker stopped first.
  const struct {
    int id;
    const char* name;
    int layer;
  } layers[] = {{5, "LegNebenflBt", 10}, {9, "LegStaatsGrBt", 0}, {18, "LegRegionGrBt", 1}, {22, "LegAutobahnBt", 3},
                {23, "LegFernstrBt", 4},  {24, "LegHauptstrBt", 5},  {25, "LegSonstigeBt", 6},  {26, nullptr, 7},
                {27, "LegEinbahnBt", 11}};
  // On: the layer shows and every tile is fetched anew; off: the layer is hidden and its tiles go.
  for (const auto& l : layers) {
    // The layer is copied out of the row because the lambdas below outlive the local table.
    const int layer = l.layer;
    // The setup brings about the opposite of what is expected: the layer is hidden, no streaming
    // is asked for and one tile is held. Each of the three checks can therefore pass only through
    // the command.
    add(l.id, l.name, true,
        [layer](CTerraxHarness& h) {
          EXPECT_EQ(gLineLayers[layer].visible, 1);
          EXPECT_TRUE(gStreamingRequested) << "the tiles are fetched anew";
          EXPECT_TRUE(h.Globe().mLineSegmentList.mSegmentList.empty());
        },
        [layer](CTerraxHarness& h) {
          SetLineLayerVisible(layer, false);
          gStreamingRequested = false;
          AddLineTiles(h, {layer});
        });
  }
  // Two layers are loaded, 0 and 3, and layer 0 is switched off. Of the two tiles the one of layer
  // 3 must be left, so a command that emptied the whole list would fail here, unlike in the cases
  // that switch a layer on.
  add(9, "LegStaatsGrBt", false,
      [](CTerraxHarness& h) {
        EXPECT_EQ(gLineLayers[0].visible, 0);
        ASSERT_EQ(h.Globe().mLineSegmentList.mSegmentList.size(), 1u) << "only the border tile goes";
        EXPECT_TRUE(h.Globe().mLineSegmentList.ContainsLineTile(CSegment(0, 0, 0), 3));
      },
      [](CTerraxHarness& h) {
        SetLineLayerVisible(0, true);
        AddLineTiles(h, {0, 3});
      });

  add(19, "LegUrbanBt", true, [](CTerraxHarness& h) {
    EXPECT_TRUE(h.Globe().mSprawls.mFlags & OBJ_VISIBLE);
    EXPECT_FALSE(Ui().CallsOf(EZ3DcomDraw).empty()) << "a frame is drawn";
  });
  add(19, "LegUrbanBt", false, [](CTerraxHarness& h) { EXPECT_FALSE(h.Globe().mSprawls.mFlags & OBJ_VISIBLE); },
      [](CTerraxHarness& h) { h.Globe().mSprawls.mFlags |= OBJ_VISIBLE; });
  const char* towns[] = {"Leg3MillionBt", "Leg1bis3MillBt", "Leg500000Bt", "Leg100000Bt", "Leg20000Bt", "LegU20000Bt"};
  // The town classes' draw states are bytes 1 to 6; the airports' byte 8, with every tile fetched anew.
  for (int i = 0; i < 6; ++i)
    add(28 + i, towns[i], true, [i](CTerraxHarness& h) { EXPECT_EQ(h.Globe().mTownDrawState[1 + i], 1); },
        [i](CTerraxHarness& h) { h.Globe().mTownDrawState[1 + i] = 0; });
  // The literal is split because a hexadecimal escape takes every hex digit that follows; without
  // the gap the f of the next letters would be read as part of the escape.
  add(34, "LegFlugh\xC3\xA4" "fenBt", true,
      [](CTerraxHarness& h) {
        EXPECT_EQ(h.Globe().mTownDrawState[8], 1);
        EXPECT_TRUE(gStreamingRequested);
      },
      [](CTerraxHarness& h) {
        h.Globe().mTownDrawState[8] = 0;
        gStreamingRequested = false;
      });

  // Base maps.
  auto mapType = [](int type) { return [type](CTerraxHarness& h) { EXPECT_EQ(h.Globe().mMapType, type); }; };
  // Starts from another map type than the wanted one, so that a command which does nothing cannot
  // pass.
  auto from = [](int type) { return [type](CTerraxHarness& h) { h.Globe().mMapType = type; }; };
  for (const char* name : {"PhysischKbt", "SmTerraxPhyBt"}) add(35, name, true, mapType(0), from(1));
  for (const char* name : {"SatbildBt", "SmTerraxSatBt"}) add(36, name, true, mapType(1), from(0));
  add(41, "PolitischKbt", true, mapType(6), from(0));
  add(145, "TerraxenButtonSB", true, mapType(0), from(1));
  // The two rows for identifier 229 press the same button and get different maps: from type 0 it
  // goes to 1, from type 6 to 0. The result depends on the map shown before and not on the
  // button's state.
  add(229, "SmPhySatBt", true, mapType(1), from(0));
  add(229, "SmPhySatBt", true, mapType(0), from(6));

  // Name labels: the button's categories follow it, the others stay.
  const struct {
    int id;
    const char* name;
  } names[] = {{44, "LegMeerBodNaBt"}, {45, "LegStaatsNaBt"},       {46, "LegRegionNaBt"},
               {48, "LegLandschNaBt"}, {49, "LegGew\xC3\xA4ssNaBt"}, {50, "LegBergMeerBt"},
               {53, "LegMeeresNaBt"},  {52, "LegKan\xC3\xA4leBt"}};
  for (const auto& n : names) {
    for (bool pressed : {true, false}) {
      const int id = n.id;
      add(id, n.name, pressed,
          [id, pressed](CTerraxHarness& h) {
            const std::set<uint32_t> mine = CategoriesOf(id);
            for (CGL_TextString* l = h.Globe().mPlaceNames.mFirst; l; l = l->GetNextElem()) {
              const bool on = (l->mFlags & LABEL_ENABLED) != 0;
              // The setup gives every label the opposite of the pressed state. For identifier 44
              // pressed, the labels start disabled; kind 21 must then be enabled and the other 21
              // kinds must still be disabled.
              EXPECT_EQ(on, mine.count(l->mKind) ? pressed : !pressed) << "kind " << l->mKind;
            }
            ExpectVisibilityRecomputed(h.Globe().mPlaceNames);
            // The canals have no label category of their own but their line layer.
            EXPECT_EQ(gLineLayers[9].visible, id == 52 ? pressed : !pressed);
          },
          [pressed](CTerraxHarness& h) {
            // One label of each kind that CategoriesOf knows, so a button that touches a foreign
            // category is noticed.
            for (uint32_t kind = 1; kind <= 22; ++kind) {
              CGL_TextString* l = h.Globe().mPlaceNames.NewLabel();
              l->mKind = kind;
              if (!pressed) l->mFlags |= LABEL_ENABLED;
            }
            SeedStaleVisibility(h.Globe().mPlaceNames);
            SetLineLayerVisible(9, !pressed);
          });
    }
  }

  add(74, "KilometerBt", true, [](CTerraxHarness& h) { EXPECT_EQ(h.Globe().mMessEinheit, 0); },
      [](CTerraxHarness& h) { h.Globe().mMessEinheit = 1; });
  add(75, "MeilenBt", true, [](CTerraxHarness& h) { EXPECT_EQ(h.Globe().mMessEinheit, 1); });

  // The end screen.
  add(78, "JaButton", true, [](CTerraxHarness&) { EXPECT_TRUE(gQuitRequested); });
  add(79, "NeinButton", true,
      [](CTerraxHarness& h) {
        EXPECT_EQ(h.Globe().mRenderMode, 0);
        EXPECT_TRUE(Ui().Sent(EZ3DcomActivateKnot, "MainKnot"));
        EXPECT_TRUE(Ui().Sent(EZ3DcomUnloadTableau, "TabEnd"));
        EXPECT_TRUE(h.Globe().mViewChanged) << "the globe view is set anew";
      },
      [](CTerraxHarness& h) {
        h.Globe().mRenderMode = 2;
        h.Globe().mViewChanged = false;
      });

  // The view.
  add(80, "ResetAngleBt", true,
      [](CTerraxHarness& h) {
        EXPECT_EQ(h.Globe().mTilt, 0);
        EXPECT_TRUE(h.Globe().mViewChanged) << "the view is set anew";
      },
      [](CTerraxHarness& h) {
        h.Globe().mTilt = 40;
        h.Globe().mViewChanged = false;
      });
  // The flight waits for a click on the globe while its notice is to be shown, else it starts.
  add(81, "FlightButton", true, [](CTerraxHarness& h) {
    EXPECT_TRUE(h.Globe().mFlightPending);
    EXPECT_FALSE(gFlightMode);
  });
  add(81, "FlightButton", true,
      [](CTerraxHarness&) {
        EXPECT_TRUE(gFlightMode) << "the flight starts";
        // The flight mode is a global and outlives the harness; left on, it would run on into the
        // cases that follow.
        gFlightMode = false;
      },
      [](CTerraxHarness& h) { h.Globe().SetOption(OPTION_FLUGDIALOG, true); });
  add(82, "CloseFlugBt", true, [](CTerraxHarness&) { EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivate, "FlugInfoDialog")); });
  // The profile button hands the key P to the keyboard, which has no action for it (yet): the view
  // stays as it is.
  add(83, "ProfileButton", true, [](CTerraxHarness& h) {
    EXPECT_EQ(h.Globe().mTilt, 0);
    EXPECT_EQ(h.Globe().mRotZ, 0);
  });
  for (const char* name : {"ResetNorthBt", "SmNordBt"}) {
    add(84, name, true,
        [](CTerraxHarness& h) {
          EXPECT_EQ(h.Globe().mRotZ, 0);
          EXPECT_EQ(h.Globe().mRingAngle, 0);
          const std::vector<testui::SCall> turns = Ui().CallsOf(EZ3DcomSetImageAngle);
          // Exactly one image may be turned, the ring. The vector access with at() below throws on
          // a call without a number instead of reading past its end.
          ASSERT_EQ(turns.size(), 1u);
          EXPECT_EQ(turns[0].name, "TerraxRing");
          EXPECT_EQ(turns[0].floats.at(0), 0.0f);
          EXPECT_EQ(h.Globe().mPlaceNames.mReversed, 0);
          ExpectVisibilityRecomputed(h.Globe().mPlaceNames);
        },
        [](CTerraxHarness& h) {
          // The ring angle is set to the negative of the globe's rotation, 200 and -200, so both
          // must be brought to 0 and not just one of them.
          h.Globe().mRotZ = 200;
          h.Globe().mRingAngle = -200;
          h.Globe().mPlaceNames.mReversed = 1;
          h.Globe().mPlaceNames.NewLabel()->mFlags |= LABEL_ENABLED;
          SeedStaleVisibility(h.Globe().mPlaceNames);
        });
  }

  // Web pages: the configured address, or the built-in one; never anything but a web address.
  add(86, "HilfeButton", true,
      [](CTerraxHarness& h) { EXPECT_EQ(h.mPages, std::vector<std::string>{"https://hilfe.example.org/mnk"}); },
      [](CTerraxHarness& h) { h.Globe().mOnlineLinks = {{"https://hilfe.example.org/mnk", "HilfeMnk"}}; });
  add(86, "HilfeButton", true, [](CTerraxHarness& h) {
    EXPECT_EQ(h.mPages, std::vector<std::string>{"http://www.velmora-terrax.de/hilfe"});
  });
  // A configured entry that is no web address opens nothing at all; the built-in page is not taken
  // in its place.
  add(86, "HilfeButton", true, [](CTerraxHarness& h) { EXPECT_TRUE(h.mPages.empty()); },
      [](CTerraxHarness& h) { h.Globe().mOnlineLinks = {{"file:///etc/passwd", "HilfeMnk"}}; });
  add(189, "MnkSchulSuchBt", true, [](CTerraxHarness& h) {
    EXPECT_EQ(h.mPages, std::vector<std::string>{"http://www.velmora-terrax.de/schulsuche"});
  });
  add(87, "CloseButton", true, [](CTerraxHarness&) { EXPECT_TRUE(Ui().Sent(EZ3DcomReleaseButton, "MnkOrtSuchBt")); });

  // Documents.
  for (int id : {88, 248}) {
    // Two buttons on different panels carry out the same command, so the three situations below
    // are tried through both of them.
    const char* name = id == 88 ? "AlbumButton" : "SmKartenBt";
    // The list is read (the page order chosen), shown and filled.
    add(id, name, true, [](CTerraxHarness&) {
      EXPECT_EQ(Ui().buttons["SortPageBt"], 1);
      EXPECT_TRUE(Ui().Sent(EZ3DcomActivateKnot, "DokulistKnot"));
      EXPECT_TRUE(Ui().Sent(EZ3DcomLBClear, "Dokulist"));
    });
    // Two documents are already loaded in this case, and the click then does not show the list.
    // The case before starts without any and gets it.
    add(id, name, true, [](CTerraxHarness&) { EXPECT_FALSE(Ui().Sent(EZ3DcomActivateKnot, "DokulistKnot")); },
        [](CTerraxHarness& h) { h.Globe().mDocumentLists.mDocuments.resize(2); });
    // With Shift the list is read again; the active document is the globe's own copy and stays.
    add(id, name, true,
        [](CTerraxHarness& h) {
          EXPECT_TRUE(Ui().Sent(EZ3DcomActivateKnot, "DokulistKnot"));
          EXPECT_TRUE(h.Globe().mDocumentLists.mDocuments.empty());  // the folder holds no list
          EXPECT_EQ(h.Globe().mActiveDocument.mName, "Alpen");
          // The key is let go and the message pumped, so that Shift is not still held when the
          // case ends.
          h.Mem().Key(h.Window(), plat::VK_SHIFT, false);
          h.Pump();
        },
        [](CTerraxHarness& h) {
          h.Globe().mDocumentLists.mDocuments.resize(2);
          h.Globe().mDocumentLists.mDocuments[1].mName = "Alpen";
          // The active document is copied out of the list. The list is emptied by the click, and
          // the name Alpen must still be found in the copy.
          h.Globe().mActiveDocument = h.Globe().mDocumentLists.mDocuments[1];
          // Shift has to be pressed and pumped before the click, since the command looks at the
          // key while it handles the click.
          h.Mem().Key(h.Window(), plat::VK_SHIFT, true);
          h.Pump();
        });
  }
  // The sort order is stored as the identifier of its button, 89 or 90. The setup takes the other
  // one of the two, so the change is visible from both sides.
  for (int order : {89, 90}) {
    for (const char* name : {order == 89 ? "SortPageBt" : "SortAlphaBt", order == 89 ? "SmSortPageBt" : "SmSortAlphaBt"}) {
      add(order, name, true, [order](CTerraxHarness& h) {
        EXPECT_EQ(h.Globe().mDocumentLists.mSortOrder, order);
        EXPECT_TRUE(Ui().Sent(EZ3DcomLBClear, "Dokulist"));  // refilled in the new order
      }, [order](CTerraxHarness& h) { h.Globe().mDocumentLists.mSortOrder = order == 89 ? 90 : 89; });
    }
  }
  const struct {
    int id;
    const char* name;
  } closers[] = {{91, "AlleAusBt"}, {91, "SmAlleAusBt"}, {91, "SmFallAusBt"}, {149, "TransCloseBt"}};
  for (const auto& c : closers) {
    add(c.id, c.name, true, [](CTerraxHarness& h) {
      EXPECT_EQ(h.Globe().mDocumentActive, 0);
      EXPECT_TRUE(Ui().Sent(EZ3DcomLBClearSelection, "Dokulist"));
    }, [](CTerraxHarness& h) { h.Globe().mDocumentActive = 1; });
  }

  // Printing and the screenshot.
  add(98, "PrintScreenBt", true,
      [](CTerraxHarness& h) {
        // The window of 1280 by 800 gives a print of 800 by 1280. Both sides are multiples of 16
        // already, 50 and 80 times, so the cut removes nothing with these numbers. The word
        // blocked comes from the print hook, which sampled the input state during the print.
        EXPECT_EQ(h.Globe().mDrucker.mUserLegend, &h.Globe().mUserLegendList);
        // The frame is printed upright, its width and height cut to multiples of 16, input blocked.
        EXPECT_EQ(gFrame.printed, std::vector<std::string>{"Velmora Terrax 800x1280 blocked"});
        EXPECT_FALSE(gModalActive);
        EXPECT_FALSE(h.Globe().mLeftButtonDown);
      },
      [](CTerraxHarness& h) { h.Globe().mUserLegendList.AddTail(new CUserLegendInfo(3, "Wald")); });
  // The answer is empty here, so the dialog counts as cancelled and the case looks at the request
  // alone. The written picture has its own test further down.
  add(163, "SaveScreenBt", true, [](CTerraxHarness&) {
    ASSERT_EQ(gFrame.dialogs.size(), 1u);
    EXPECT_EQ(gFrame.dialogs[0].title, "Bildschirminhalt speichern");
    EXPECT_TRUE(gFrame.dialogs[0].save);
    EXPECT_EQ(gFrame.dialogs[0].pattern, "*.jpg");
    EXPECT_TRUE(gFrame.blockedInDialog);
    EXPECT_FALSE(gModalActive);
  });

  for (int id = 101; id <= 104; ++id) {
    const char* n[] = {"LexikonBt", "SuchmaschineBt", "StadtplanBt", "WetterBt"};
    add(id, n[id - 101], true, [id](CTerraxHarness& h) { EXPECT_EQ(h.Globe().mOnlineSlot, id - 101); });
  }

  // Measuring and the tools.
  for (int id : {105, 181}) {
    // Both buttons stand for the same command. Pressed, it clears old legs, enters the measuring
    // mode and sets the fill back from POLY to DRAW; released, it clears the legs and leaves the
    // mode.
    const char* name = id == 105 ? "MeasureButton" : "MinoMessBt";
    add(id, name, true,
        [](CTerraxHarness& h) {
          ExpectMeasureCleared(h);
          EXPECT_EQ(h.Globe().mStiftMode, ESTIFT_MEASURE);
          EXPECT_NE(h.Globe().mMarkers[0], nullptr) << "the measuring mode's markers";
          EXPECT_EQ(h.Globe().mStiftFill, ESTIFTFILL_DRAW);
        },
        [](CTerraxHarness& h) {
          h.Globe().mStiftFill = ESTIFTFILL_POLY;
          AddLeg(h);
        });
    add(id, name, false,
        [](CTerraxHarness& h) {
          ExpectMeasureCleared(h);
          EXPECT_EQ(h.Globe().mMarkers[0], nullptr) << "the measuring mode is left";
        },
        [](CTerraxHarness& h) {
          // The mode is entered first, so that a first marker of null afterwards shows that the
          // command left it.
          h.Globe().InitMessmodus();
          AddLeg(h);
        });
  }
  for (const char* name : {"PenButton", "LineButton"})
    add(std::string(name) == "PenButton" ? 108 : 109, name, true,
        [](CTerraxHarness& h) { EXPECT_EQ(h.Globe().mStiftMode, ESTIFT_PEN); });
  add(111, "ArrowButton", true,
      [](CTerraxHarness& h) {
        EXPECT_EQ(h.Globe().mStiftMode, ESTIFT_NONE);
        for (const char* n : {"LinePropBt", "MeasurePropBt", "PenPropBt"}) EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivate, n));
        EXPECT_EQ(Ui().buttons["ArrowButton"], 1);
        for (const char* n : {"MeasureButton", "PenButton", "LineButton"}) EXPECT_EQ(Ui().buttons[n], 0) << n;
      },
      [](CTerraxHarness& h) {
        h.Globe().mStiftMode = ESTIFT_PEN;
        Ui().buttons["PenButton"] = 1;
      });
  // The pen's newest drawing is taken back.
  add(231, "SmTrashLastBt", true,
      [](CTerraxHarness& h) {
        // The strokes get the colours 1 and then 2. With one line left, colour 1 shows that the
        // newer stroke went and not the older one.
        EXPECT_EQ(h.Globe().mDrawLine.GetLineCount(), 1);
        EXPECT_EQ(h.Globe().mDrawLine.GetLast()->mColorIndex, 1);
      },
      [](CTerraxHarness& h) {
        h.Globe().mStiftMode = 0;
        AddStroke(h.Globe(), 1);
        AddStroke(h.Globe(), 2);
      });

  // The trash: answered No, nothing goes; the button is released 15 ticks later either way.
  for (int id : {110, 183, 230, 245}) {
    // Four buttons ask the same question. Whichever was clicked, the release that is queued names
    // MinoMuellBt, as the check below expects.
    const char* n = id == 110 ? "TrashButton" : id == 183 ? "MinoMuellBt" : id == 230 ? "SmTrashAllBt" : "SmDeleteBt";
    add(id, n, true,
        [](CTerraxHarness& h) {
          ASSERT_EQ(h.mBoxes.Boxes().size(), 1u);
          EXPECT_EQ(h.mBoxes.Boxes()[0].text, "  Alle Zeichnungen und Verkehrszeichen jetzt l\xF6schen?  ");
          EXPECT_EQ(h.mBoxes.Boxes()[0].flags & plat::MB_YESNO, static_cast<unsigned>(plat::MB_YESNO));
          EXPECT_EQ(h.Globe().mDrawLine.GetLineCount(), 1);
          EXPECT_EQ(h.Globe().mSignList.Count(), 1);
          EXPECT_EQ(h.Globe().mTessObjects.size(), 1u) << "the filled areas stay";
          ASSERT_EQ(h.Globe().mEvents.Events().size(), 1u);
          EXPECT_STREQ(h.Globe().mEvents.Events()[0].mButtonRelease->mName, "MinoMuellBt");
          // The count is still the full 15 because the check follows the click directly. That it
          // runs out on the right tick is shown by the test of the trash button below.
          EXPECT_EQ(h.Globe().mEvents.Events()[0].mButtonRelease->mTicks, 15);
        },
        [](CTerraxHarness& h) {
          AddStroke(h.Globe(), 0);
          h.Globe().mSignList.AddTail(new SSignPos);
          h.Globe().mTessObjects.push_back(new CGL_TessObject);
          // The answer must be scripted before the click: the box opens while the click is being
          // handled, and the click does not return before it is answered.
          h.mBoxes.Script({plat::IDNO});
        });
  }
  add(110, "TrashButton", true,
      [](CTerraxHarness& h) {
        C3DTerrax& g = h.Globe();
        EXPECT_EQ(g.mDrawLine.GetLineCount(), 0);
        EXPECT_EQ(g.mAktLine, nullptr);
        EXPECT_EQ(g.mSignList.Count(), 0);
        EXPECT_EQ(g.mSelectedSign, nullptr);
        EXPECT_EQ(g.mUserTexts.Count(), 0);
        EXPECT_EQ(g.mUserLegendList.Count(), 0);
        ExpectMeasureCleared(h);
        EXPECT_TRUE(g.mTessObjects.empty());
        ExpectVisibilityRecomputed(g.mUserTexts);
        EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivate, "UsrLegBox01")) << "the user legend's rows are hidden";
        ASSERT_EQ(Ui().boxEdges["UsrLegend"].size(), 4u);
        // With an empty legend the box shrinks to its fourth edge value of 50, so the checks see
        // both the hidden first row and the adjusted frame around the rows.
        EXPECT_FLOAT_EQ(Ui().boxEdges["UsrLegend"][3], 50) << "its box fits no row";
        EXPECT_EQ(g.mEvents.Events().size(), 1u);
        EXPECT_EQ(Ui().CallsOf(EZ3DcomClearHover).size(), 2u);
      },
      [](CTerraxHarness& h) {
        C3DTerrax& g = h.Globe();
        // The current stroke and the selected sign both point into lists the command empties. They
        // are set here so that the check can see them cleared together with the lists.
        g.mAktLine = AddStroke(g, 0);
        g.mSignList.AddTail(new SSignPos);
        g.mSelectedSign = g.mSignList.mLast;
        g.mUserTexts.AddUserText("Hier", nullptr, 1, 2, 0.1, 0, false);
        SeedStaleVisibility(g.mUserTexts);
        g.mUserLegendList.AddTail(new CUserLegendInfo(1, "Fluss"));
        h.mBoxes.Script({plat::IDYES});
      });

  // The property buttons act only for their selector.
  const char* selectors[] = {"FarbeBt-Pen", "FarbeBt-Line", "St\xC3\xA4rkeBt-Pen", "St\xC3\xA4rkeBt-Line",
                             "TranspBt-Pen", "TranspBt-Line"};
  for (int id = 112; id <= 117; ++id)
    add(id, selectors[id - 112], true, [id](CTerraxHarness& h) { EXPECT_EQ(h.Globe().mPropertySelector, id); });
  for (int id = 118; id <= 127; ++id) {
    // The name gives the transparency and the expected value is the opacity: identifier 118 is
    // "0%Bt" and wants 1.0, identifier 121 is "30%Bt" and wants 0.7, identifier 127 is "90%Bt" and
    // wants 0.1.
    const std::string name = std::to_string((id - 118) * 10) + "%Bt";
    for (int selector : {116, 117, 113}) {
      // Selector 113 is one of the colour selectors, so the percentage is ignored and the opacity
      // stays at 1. The selectors 116 and 117 let it through.
      const float want = selector == 113 ? 1.0f : 1.0f - (id - 118) * 0.1f;
      add(id, Keep(name.c_str()), true,
          [want](CTerraxHarness& h) { EXPECT_FLOAT_EQ(h.Globe().mDrawLine.mLineColor[3], want); },
          [selector](CTerraxHarness& h) { h.Globe().mPropertySelector = selector; });
    }
  }
  for (int id = 129; id <= 132; ++id) {
    // Identifier 129 is "1pxBt" and 132 is "4pxBt", with the widths 1 to 4.
    const std::string name = std::to_string(id - 128) + "pxBt";
    for (int selector : {114, 115, 117}) {
      // Selector 117 belongs to the transparency, so the width keeps its starting value of 1. The
      // selectors 114 and 115 take the new width.
      const float want = selector == 117 ? 1.0f : static_cast<float>(id - 128);
      add(id, Keep(name.c_str()), true, [want](CTerraxHarness& h) { EXPECT_FLOAT_EQ(h.Globe().mDrawLine.mWidth, want); },
          [selector](CTerraxHarness& h) { h.Globe().mPropertySelector = selector; });
    }
  }
  const struct {
    int id;
    const char* name;
    float rgb[3];
  } colours[] = {{133, "RotBt", {1, 0, 0}},       {134, "Gr\xC3\xBCnBt", {0, 1, 0}},  {135, "BlauBt", {0, 0, 1}},
                 {136, "YellowBt", {1, 1, 0}},    {137, "ViolettBt", {1, 0, 1}},      {138, "TurkisBt", {0, 1, 1}},
                 {139, "RotBt50", {0.5f, 0, 0}},  {140, "Gr\xC3\xBCnBt50", {0, 0.5f, 0}}};
  for (const auto& c : colours) {
    for (int selector : {112, 113, 0}) {
      // With selector 0 the colour must stay at the 0.25 the setup wrote. That value occurs in
      // none of the rows above, so an unwanted change cannot look like the old state.
      const std::vector<float> want = selector ? std::vector<float>(c.rgb, c.rgb + 3) : std::vector<float>{0.25f, 0.25f, 0.25f};
      add(c.id, c.name, true,
          [want](CTerraxHarness& h) {
            for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(h.Globe().mDrawLine.mLineColor[i], want[i]);
            // In every case the line goes on as a new stroke.
            EXPECT_EQ(h.Globe().mDrawLine.mCurrentLine, nullptr);
            EXPECT_EQ(h.Globe().mAktLine, nullptr);
          },
          [selector](CTerraxHarness& h) {
            C3DTerrax& g = h.Globe();
            g.mPropertySelector = selector;
            for (int i = 0; i < 3; ++i) g.mDrawLine.mLineColor[i] = 0.25f;
            // The stroke is made current in both places that keep one, the globe and the drawing,
            // so the check sees whether each of them lets go of it.
            g.mAktLine = AddStroke(g, 0);
            g.mDrawLine.mCurrentLine = g.mAktLine;
          });
    }
  }

  // Relief scale.
  for (int id = 141; id <= 144; ++id) {
    // Identifier 141 is "Prof100%Bt" with the factor 1 and 144 is "Prof400%Bt" with the factor 4.
    // The factor starts at 1 in each case, so for 141 the tiles are expected to be fetched anew
    // even though the value does not change.
    const std::string name = "Prof" + std::to_string((id - 140) * 100) + "%Bt";
    add(id, Keep(name.c_str()), true, [id](CTerraxHarness& h) {
      EXPECT_EQ(gContext.gProfileScale, static_cast<float>(id - 140));
      EXPECT_TRUE(gStreamingRequested) << "every tile is fetched anew";
      EXPECT_TRUE(h.Globe().mLineSegmentList.mSegmentList.empty());
    }, [](CTerraxHarness& h) {
      gStreamingRequested = false;
      AddLineTiles(h, {0});
    });
  }

  // The degree entry.
  add(146, "GradEingabeBt", true,
      [](CTerraxHarness&) {
        EXPECT_EQ(Ui().texts["LongitudeText"], "");
        EXPECT_EQ(Ui().texts["LatitudeText"], "");
        EXPECT_EQ(Ui().buttons["WestButtonGE"], 1);
        EXPECT_EQ(Ui().buttons["OstButtonGE"], 0);
        EXPECT_EQ(Ui().buttons["S\xFC" "dButtonGE"], 0);
        EXPECT_EQ(Ui().buttons["NordButtonGE"], 1);
      },
      [](CTerraxHarness& h) {
        // The latitude is the negative of the X rotation and the longitude is the negative of the
        // Y rotation less 90: 70 - 90 = -20, that is 20 west. This is why the West and the North
        // button are expected to be pressed.
        h.Globe().mRotX = -50;  // 50 N
        h.Globe().mRotY = -70;  // 20 W
        Ui().texts["LongitudeText"] = "7";
      });
  add(147, "OkButtonGE", true,
      [](CTerraxHarness& h) {
        // "10.30" means 10 degrees and 30 minutes, which is 10.5, and the pressed West button
        // makes it negative. In "S 45" the letter itself gives the southern sign, without any
        // button being set for it.
        EXPECT_NEAR(CentreLon(h.Globe()), -10.5, 1e-4);
        EXPECT_NEAR(CentreLat(h.Globe()), -45, 1e-4);
        EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, 6400);  // the altitude is kept
        for (const char* n : {"OkButtonGE", "CancelButtonGE", "GradEingabeBt"}) EXPECT_TRUE(Ui().Sent(EZ3DcomReleaseButton, n));
        EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivate, "GradEingabeBox"));
        EXPECT_TRUE(h.Globe().mViewChanged) << "the view is set anew";
        EXPECT_FALSE(Ui().CallsOf(EZ3DcomSetSliderValue).empty()) << "the zoom slider follows";
      },
      [](CTerraxHarness& h) {
        h.Globe().mViewChanged = false;
        Ui().texts["LongitudeText"] = "10.30";
        Ui().texts["LatitudeText"] = "S 45";
        Ui().buttons["WestButtonGE"] = 1;
      });
  add(148, "CancelButtonGE", true, [](CTerraxHarness&) { EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivate, "GradEingabeBox")); });

  // Held arrows and the whiteboard panel's modes.
  const char* arrows[] = {"PfeilLinksBt", "PfeilRechtsBt", "PfeilObenBt", "PfeilUntenBt"};
  for (int id = 150; id <= 153; ++id)
    add(id, arrows[id - 150], true, [id](CTerraxHarness& h) { EXPECT_EQ(h.Globe().mHeldButton, 0); });  // the release ends it
  const struct {
    int id;
    const char* name;
    int mode;
  } modes[] = {{154, "MoveModusBt", 2}, {155, "TurnModusBt", 3}, {156, "SmZoomBt", 1}, {157, "SmKippBt", 4}};
  for (const auto& m : modes) {
    const int mode = m.mode;
    add(m.id, m.name, true, [mode](CTerraxHarness& h) { EXPECT_EQ(h.Globe().mSmartBoardMode, mode); });
  }
  add(159, "SuchOkButton", true, [](CTerraxHarness&) {
    EXPECT_TRUE(Ui().Sent(EZ3DcomSetFocus, "SuchFld"));
    EXPECT_FALSE(Ui().CallsOf(EZ3DcomKillFocus).empty()) << "the search field's text goes to the search";
  });

  // The new-version notice: pressed, it is wanted again.
  for (bool pressed : {true, false}) {
    add(161, "StartVersionBt", pressed, [pressed](CTerraxHarness&) {
      // The file holds the wish to skip the check, so its flag is the reverse of the button:
      // pressed gives false, released gives true.
      EXPECT_EQ(ReadFlagLine(kVersionTestFile, kSkipCheckFlag), !pressed);
    });
  }

  // The online atlas page of the active document.
  auto atlas = [](const char* host, int active) {
    // The atlas list has two entries, and the saved code 100755 matches the second. The first one
    // carries a wrong host, so a command that simply took the first entry would be noticed. The
    // key made of 12 and 3 gives the page and the map number in the address.
    return [host, active](CTerraxHarness& h) {
      h.Globe().mDocumentActive = active;
      h.Globe().mActiveDocument.mKey = MakeDocumentKey(12, 3, 1);
      h.Globe().mSaveAtlasCode = 100755;
      h.Globe().mAtlasList = {{100700, "falsch.example", "1"}, {100755, host, "A 7&x"}};
    };
  };
  add(164, "LinkZusatzBt", true,
      [](CTerraxHarness& h) {
        EXPECT_EQ(h.mPages,
                  std::vector<std::string>{"http://atlas.example:8080/kartenansicht.xtp?artId=A%207%26x&seite=12&kartennr=3"});
      },
      atlas("atlas.example:8080", 1));
  add(164, "LinkZusatzBt", true, [](CTerraxHarness& h) { EXPECT_TRUE(h.mPages.empty()); }, atlas("atlas.example", 0));
  // The text given as host holds a slash, a space and an option, none of which belong to a host
  // name with its port, so no page is opened.
  add(164, "LinkZusatzBt", true, [](CTerraxHarness& h) { EXPECT_TRUE(h.mPages.empty()); }, atlas("x.example/ -o", 1));

  // Scenes: the list box shows the list the button made; saving writes a scene file of the name.
  for (const char* name : {"SzenenButton", "EigeneSzenenBt"}) {
    // The list starts with Kiel and is marked as the publisher's, while the scene saved to disk is
    // Rhein. Showing Rhein alone proves that the list was read anew and not just displayed.
    add(std::string(name) == "SzenenButton" ? 165 : 170, name, true,
        [](CTerraxHarness& h) {
          EXPECT_EQ(SceneListBox(), std::vector<std::string>{"Rhein"});
          EXPECT_EQ(h.Globe().mSzenenListe.mSzeneListKind, CSzenenListe::KIND_OWN);
        },
        [](CTerraxHarness& h) {
          h.Globe().SzeneSpeichern("Rhein");
          h.Globe().mSzenenListe.mUserSzeneList = {{"Kiel", "", 4}};
          h.Globe().mSzenenListe.mSzeneListKind = CSzenenListe::KIND_PUBLISHER;
          Ui().ClearCalls();
        });
  }
  // An empty name is answered with a message and no file is written. The file with the number 0 is
  // the one the first saved scene gets, as the next case shows.
  add(166, "SzeneSaveBt", true,
      [](CTerraxHarness& h) {
        ASSERT_EQ(h.mBoxes.Boxes().size(), 1u);
        EXPECT_EQ(h.mBoxes.Boxes()[0].text, "Du musst einen Namen f\xFCr die Zeichnung angeben.");
        EXPECT_FALSE(testsupport::PathExists(h.mDrawings + "/" + SceneFileName(0)));
      },
      [](CTerraxHarness&) { Ui().texts["SzenenNameFld"] = ""; });
  add(166, "SzeneSaveBt", true,
      [](CTerraxHarness& h) {
        EXPECT_TRUE(h.mBoxes.Boxes().empty());
        EXPECT_TRUE(testsupport::PathExists(h.mDrawings + "/" + SceneFileName(0)));
        EXPECT_EQ(SceneListBox(), std::vector<std::string>{"Alpen"});
      },
      [](CTerraxHarness&) { Ui().texts["SzenenNameFld"] = "Alpen"; });
  for (int answer : {plat::IDNO, plat::IDYES}) {
    add(166, "SzeneSaveBt", true,
        [answer](CTerraxHarness& h) {
          ASSERT_EQ(h.mBoxes.Boxes().size(), 1u);
          EXPECT_EQ(h.mBoxes.Boxes()[0].text,
                    " Diesen Namen gibt es bereits. Soll die Zeichnung \xFC" "berschrieben werden? ");
          // Yes: the scene of the name is replaced by a new file; No: it stays, nothing is written.
          EXPECT_EQ(testsupport::PathExists(h.mDrawings + "/" + SceneFileName(0)), answer == plat::IDNO);
          // The scene saved by the setup has the file number 0. Yes removes it and writes number
          // 1; No leaves number 0 and creates nothing. Exactly one of the two files exists in
          // either case.
          EXPECT_EQ(testsupport::PathExists(h.mDrawings + "/" + SceneFileName(1)), answer == plat::IDYES);
          if (answer == plat::IDYES) {
            EXPECT_EQ(SceneListBox(), std::vector<std::string>{"Alpen"});
          }
        },
        [answer](CTerraxHarness& h) {
          Ui().texts["SzenenNameFld"] = "Alpen";
          h.Globe().SzeneSpeichern("Alpen");
          Ui().ClearCalls();
          h.mBoxes.Script({answer});
        });
  }
  // The entries are given in the wrong order for the button, here and in the next case, so that an
  // unsorted list would be noticed.
  add(168, "SzSortAlphaBt", true,
      [](CTerraxHarness&) { EXPECT_EQ(SceneListBox(), (std::vector<std::string>{"Alpen", "Rhein"})); },
      [](CTerraxHarness& h) { h.Globe().mSzenenListe.mUserSzeneList = {{"Rhein", "", 3}, {"Alpen", "", 7}}; });
  // The entry with the larger third value comes first: Rhein with 7 before Alpen with 3.
  add(169, "SzSortTimeBt", true,
      [](CTerraxHarness&) { EXPECT_EQ(SceneListBox(), (std::vector<std::string>{"Rhein", "Alpen"})); },
      [](CTerraxHarness& h) { h.Globe().mSzenenListe.mUserSzeneList = {{"Alpen", "", 3}, {"Rhein", "", 7}}; });
  // The publisher's list from the content server; without an answer the list stays unshown.
  add(171, "VelmoraSzenenBt", true,
      [](CTerraxHarness& h) {
        const std::vector<std::string> rows = SceneListBox();
        // The rows are copied before the server goes, and it goes before the comparisons, so the
        // connection is already closed when they run.
        gSceneServer.reset();
        EXPECT_EQ(rows, (std::vector<std::string>{"Rhein", "Alpen"}));
        EXPECT_EQ(h.Globe().mSzenenListe.mSzeneListKind, CSzenenListe::KIND_PUBLISHER);
      },
      [](CTerraxHarness& h) {
        gSceneServer.reset(new SSceneServer);
        // The two FILE rows arrive as Alpen with 7 and Rhein with 12. The check expects Rhein
        // first, so the rows are not simply shown in the order they were received.
        gSceneServer->server.SetSceneList("velmora",
                                          "USERDIR\tSTART\r\nFILE\tAlpen\t7\r\nFILE\tRhein\t12\r\nUSERDIR\tEND\r\n");
        h.Globe().mSzenenListe.mRequestPauseMs = 1;
      });
  add(171, "VelmoraSzenenBt", true,
      [](CTerraxHarness& h) {
        EXPECT_TRUE(Ui().CallsOf(EZ3DcomLBClear).empty());
        EXPECT_EQ(h.Globe().mSzenenListe.mSzeneListKind, CSzenenListe::KIND_OWN);
      });
  // The question takes its name from mSzeneGeladen, the scene last loaded. No answer is scripted
  // here, unlike in the cases of saving over a name, and the deletion is expected to go through.
  add(172, "SzLoeschBt", true,
      [](CTerraxHarness& h) {
        ASSERT_EQ(h.mBoxes.Boxes().size(), 1u);
        EXPECT_EQ(h.mBoxes.Boxes()[0].text, "Zeichnung \"Alpen\" wirklich l\xF6schen?");
        EXPECT_FALSE(testsupport::PathExists(h.mDrawings + "/" + SceneFileName(0)));
        EXPECT_TRUE(Ui().Sent(EZ3DcomLBClear, "Szenenlist"));
        EXPECT_TRUE(SceneListBox().empty());
        EXPECT_FALSE(h.Globe().mLeftButtonDown);
      },
      [](CTerraxHarness& h) {
        h.Globe().SzeneSpeichern("Alpen");
        h.Globe().mSzenenListe.mSzeneGeladen = "Alpen";
        Ui().ClearCalls();
      });

  // The pen and its kinds.
  const struct {
    int fill, kind;
    float width;
  } kinds[] = {{0, 0, 8}, {1, 0, 8}, {2, 4, 4}, {3, 5, 4}};
  for (const auto& k : kinds) {
    // The pen button takes up the fill chosen earlier and derives kind and width from it: the
    // fills 0 and 1 draw with kind 0 and width 8, fill 2 with kind 4 and fill 3 with kind 5, both
    // with width 4.
    add(173, "MinoStiftBt", true,
        [k](CTerraxHarness& h) {
          C3DTerrax& g = h.Globe();
          ExpectMeasureCleared(h);
          EXPECT_EQ(g.mStiftMode, ESTIFT_PEN);
          EXPECT_EQ(g.mAktDrawLine, nullptr);
          EXPECT_EQ(g.mDrawLine.mMode, 2);
          EXPECT_EQ(g.mDrawLine.mKind, k.kind);
          EXPECT_FLOAT_EQ(g.mDrawLine.mWidth, k.width);
        },
        [k](CTerraxHarness& h) {
          h.Globe().mStiftFill = k.fill;
          // The measuring drawing is set as the current one, as if the pen were pressed straight
          // after measuring; the command must let go of it, or the next stroke would land among
          // the measuring lines.
          h.Globe().mAktDrawLine = &h.Globe().mMeasureDrawing;
          AddLeg(h);
        });
  }
  add(173, "MinoStiftBt", false,
      [](CTerraxHarness& h) {
        ExpectMeasureCleared(h);
        EXPECT_EQ(h.Globe().mStiftMode, ESTIFT_NONE);
      },
      AddLeg);
  add(174, "MinoPfeilBt", true,
      [](CTerraxHarness& h) {
        ExpectMeasureCleared(h);
        EXPECT_EQ(h.Globe().mMarkers[0], nullptr);
        EXPECT_EQ(h.Globe().mStiftMode, ESTIFT_NONE);
      },
      [](CTerraxHarness& h) {
        h.Globe().mStiftMode = ESTIFT_PEN;
        AddLeg(h);
      });
  const struct {
    int id;
    const char* name;
    int fill, kind;
  } penKinds[] = {{175, "MnkStiftDrawBt", 0, 0}, {176, "MnkStiftLineBt", 2, 4}, {177, "MnkStiftPolyBt", 3, 5},
                  {178, "MnkStiftFillBt", 1, 0}};
  // The pairs of fill and kind are the same as in the table of the pen button. The identifiers do
  // not follow the fill: 178 has fill 1, while 176 and 177 have 2 and 3.
  for (const auto& p : penKinds) {
    add(p.id, p.name, true,
        [p](CTerraxHarness& h) {
          C3DTerrax& g = h.Globe();
          EXPECT_EQ(g.mStiftFill, p.fill);
          EXPECT_EQ(g.mStiftMode, ESTIFT_PEN);
          EXPECT_EQ(g.mDrawLine.mKind, p.kind);
          EXPECT_EQ(g.mAktLine, nullptr);  // a new kind starts a new stroke
          EXPECT_EQ(g.mCurrentFilledPolyline, nullptr);
        },
        [](CTerraxHarness& h) {
          C3DTerrax& g = h.Globe();
          g.mAktLine = AddStroke(g, 0);
        });
  }
  add(180, "AddLayoutTextBt", true,
      [](CTerraxHarness& h) {
        C3DTerrax& g = h.Globe();
        ASSERT_EQ(g.mUserTexts.Count(), 1);
        const CGL_TextString* t = g.mUserTexts.mFirst;
        EXPECT_EQ(t->GetText(), "Hallo");
        EXPECT_NEAR(t->mLongitude, 10, 1e-6);
        EXPECT_NEAR(t->mLatitude, 50, 1e-6);
        // The size follows the altitude: 6400 divided by 120000 is about 0.0533. The text is put
        // at the centre of the view, where the Y rotation of -100 gives 100 - 90 = 10 degrees
        // east.
        EXPECT_NEAR(t->mSize, 6400.0 / 120000.0, 1e-9);
        ExpectMeasureCleared(h);
        EXPECT_EQ(g.mUserTexts.mVisible.size(), 1u) << "the new text is shown";
        EXPECT_FALSE(Ui().CallsOf(EZ3DcomDraw).empty()) << "a frame is drawn";
      },
      [](CTerraxHarness& h) {
        AddLeg(h);
        Ui().texts["LayoutTextFld"] = "Hallo";
        h.Globe().mRotX = -50;
        h.Globe().mRotY = -100;
      });
  for (int id : {182, 225}) {
    add(id, id == 182 ? "MinoSignBt" : "UsrColClose", true,
        [](CTerraxHarness&) { EXPECT_TRUE(Ui().Sent(EZ3DcomReleaseButton, "MnkFarbWahlBt")); });
  }
  add(188, "MnkFarbWahlBt", true, [](CTerraxHarness&) {
    EXPECT_TRUE(Ui().Sent(EZ3DcomResetRadioGroup, "MinoPfeilBt"));
    EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivate, "MinoSignDlg"));
  });

  // Turning and scaling the selected sign or user text; held, the step repeats.
  const struct {
    int id;
    const char* name;
    float scale, rotation;  // of the sign before
    float wantScale, wantRotation;
  } signs[] = {{184, "MinoTRButton", 1, 0, 1, 0.07853981634397f}, {185, "MinoTLButton", 1, 0, 1, -0.07853981634397f},
               {186, "MinoSMButton", 0.5f, 0, 0.5f, 0},           {186, "MinoSMButton", 1, 0, 0.990099f, 0},
               {187, "MinoSPButton", 100, 0, 100, 0},             {187, "MinoSPButton", 1, 0, 1.01f, 0}};
  for (const auto& s : signs) {
    // One step turns by pi/40, which is 4.5 degrees, or scales by 1.01; shrinking divides, so 1
    // becomes 0.990099. At 0.5 and at 100 the scale has reached its limit and stays as it is.
    add(s.id, s.name, true,
        [s](CTerraxHarness& h) {
          const SSignPos& sign = *h.Globe().mSignList.mFirst;
          EXPECT_FLOAT_EQ(sign.mScale, s.wantScale);
          EXPECT_FLOAT_EQ(sign.mRotation, s.wantRotation);
          EXPECT_FALSE(sign.mCornersValid);
          EXPECT_EQ(h.Globe().mHeldRepeatDelay, 10);
        },
        [s](CTerraxHarness& h) {
          C3DTerrax& g = h.Globe();
          g.mSignList.AddTail(new SSignPos);
          g.mSignList.mLast->mScale = s.scale;
          g.mSignList.mLast->mRotation = s.rotation;
          // The corners are marked valid so that the check can see the mark withdrawn. This is
          // expected at the scale limits too, where the size does not change.
          g.mSignList.mLast->mCornersValid = true;
          g.mSelectedSign = g.mSignList.mLast;
        });
  }
  // A selected text and a selected sign are both present, and the text alone takes the step. Its
  // rotation is counted in degrees with the opposite sign: the turn that gives a sign +pi/40 gives
  // the text -4.5.
  add(184, "MinoTRButton", true,
      [](CTerraxHarness& h) {
        EXPECT_DOUBLE_EQ(h.Globe().mUserTexts.mFirst->mRotation, -4.5);
        EXPECT_FLOAT_EQ(h.Globe().mSignList.mFirst->mRotation, 0);  // the text goes first
      },
      [](CTerraxHarness& h) {
        C3DTerrax& g = h.Globe();
        g.mUserTexts.AddUserText("Hier", nullptr, 1, 2, 0.1, 0, false)->mFlags |= LABEL_SELECTED;
        g.mSignList.AddTail(new SSignPos);
        g.mSelectedSign = g.mSignList.mLast;
      });
  add(187, "MinoSPButton", true, [](CTerraxHarness& h) { EXPECT_DOUBLE_EQ(h.Globe().mUserTexts.mFirst->mSize, 0.101); },
      [](CTerraxHarness& h) {
        h.Globe().mUserTexts.AddUserText("Hier", nullptr, 1, 2, 0.1, 0, false)->mFlags |= LABEL_SELECTED;
      });

  // The palette.
  for (int id = 190; id <= 205; ++id) {
    // The element names count from 01 and the palette from 0: identifier 190 is "UsrColBt01" with
    // index 0, identifier 205 is "UsrColBt16" with index 15. The longest name needs 11 of the 16
    // bytes with its terminating zero.
    char name[16];
    std::snprintf(name, sizeof name, "UsrColBt%02d", id - 189);
    add(id, Keep(name), true,
        [id](CTerraxHarness& h) {
          C3DTerrax& g = h.Globe();
          float want[4];
          // The wanted colour is asked from the program's own palette. The case therefore checks
          // that one and the same colour reaches the pen and the interface, not which colours the
          // palette holds.
          C3DTerrax::GetPaletteColour(id - 190, want);
          EXPECT_EQ(g.mPaletteIndex, id - 190);
          EXPECT_EQ(g.mDrawLine.mColorIndex, id - 190);
          for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g.mDrawLine.mLineColor[i], want[i]);
          const std::vector<testui::SCall> set = Ui().CallsOf(EZ3DcomSetColor);
          ASSERT_EQ(set.size(), 1u);
          EXPECT_EQ(set[0].name, "CUSER");
          EXPECT_EQ(set[0].floats, std::vector<float>(want, want + 4));
          EXPECT_EQ(g.mAktLine, nullptr);
        },
        [](CTerraxHarness& h) { h.Globe().mAktLine = AddStroke(h.Globe(), 0); });
  }

  // The two legends.
  for (bool user : {true, false}) {
    // The two buttons mirror each other: what one shows and enables, the other hides and disables,
    // and their pressed states swap. Visibility and input are separate requests, so both are
    // checked for each element.
    add(user ? 206 : 207, user ? "SelectLegUsrBt" : "SelectLegStdBt", true, [user](CTerraxHarness& h) {
      EXPECT_TRUE(Ui().Sent(user ? EZ3DcomHide : EZ3DcomShow, "LegendeDialog"));
      EXPECT_TRUE(Ui().Sent(user ? EZ3DcomDisableChild : EZ3DcomEnableChild, "LegendeDialog"));
      for (const char* n : {"UsrLegend", "UsrLegGreyBt"}) {
        EXPECT_TRUE(Ui().Sent(user ? EZ3DcomShow : EZ3DcomHide, n));
        EXPECT_TRUE(Ui().Sent(user ? EZ3DcomEnableChild : EZ3DcomDisableChild, n));
      }
      EXPECT_EQ(Ui().buttons["SelectLegUsrBt"], user ? 1 : 0);
      EXPECT_EQ(Ui().buttons["SelectLegStdBt"], user ? 0 : 1);
      EXPECT_EQ(h.Globe().mUserLegendShown, user);
    });
  }

  // Deleting the drawings of one legend row.
  auto legend = [](int answer) {
    // Legend row 1 has colour 3 and row 2 has colour 7, while the strokes have the colours 7, 3
    // and 7. Deleting row 2 takes two strokes and leaves one; deleting row 1 takes one and leaves
    // two. The current line is one of the strokes of colour 7.
    return [answer](CTerraxHarness& h) {
      C3DTerrax& g = h.Globe();
      g.mUserLegendList.AddTail(new CUserLegendInfo(3, "Wald"));
      g.mUserLegendList.AddTail(new CUserLegendInfo(7, "Fluss"));
      AddStroke(g, 7);
      AddStroke(g, 3);
      g.mAktLine = AddStroke(g, 7);
      h.mBoxes.Script({answer});
    };
  };
  add(210, "UsrDelBt02", true,
      [](CTerraxHarness& h) {
        C3DTerrax& g = h.Globe();
        ASSERT_EQ(h.mBoxes.Boxes().size(), 1u);
        EXPECT_EQ(h.mBoxes.Boxes()[0].text, "  Alle Zeichnungen dieser Farbe l\xF6schen?  ");
        ASSERT_EQ(g.mDrawLine.GetLineCount(), 1);
        EXPECT_EQ(g.mDrawLine.mFirst->mColorIndex, 3);
        EXPECT_EQ(g.mAktLine, nullptr);
        for (const CGL_TessObject* area : g.mTessObjects) EXPECT_NE(area->mColorIndex, 7);
        ASSERT_EQ(g.mUserLegendList.Count(), 1) << "the row of the colour goes";
        EXPECT_EQ(g.mUserLegendList.mFirst->mColorIndex, 3);
      },
      legend(plat::IDYES));
  // No keeps the drawings, the row and the text typed into it.
  add(210, "UsrDelBt02", true,
      [](CTerraxHarness& h) {
        EXPECT_EQ(h.mBoxes.Boxes().size(), 1u);
        EXPECT_EQ(h.Globe().mDrawLine.GetLineCount(), 3);
        EXPECT_EQ(h.Globe().mUserLegendList.Count(), 2);
      },
      legend(plat::IDNO));
  // A row the legend lacks has no colour: nothing of the drawings goes.
  for (int id = 211; id <= 224; ++id) {
    // The number in the name is the legend row, identifier less 208, so these are the rows 03 to
    // 16 of a legend that has two. Yes is scripted, so that a question, if it came, would not be
    // what keeps the drawings.
    char name[16];
    std::snprintf(name, sizeof name, "UsrDelBt%02d", id - 208);
    add(id, Keep(name), true,
        [id](CTerraxHarness& h) {
          EXPECT_EQ(h.Globe().mDrawLine.GetLineCount(), 3);
          EXPECT_EQ(h.Globe().mUserLegendList.Count(), 2) << "the legend has no row " << id - 208;
        },
        legend(plat::IDYES));
  }
  add(209, "UsrDelBt01", true,
      [](CTerraxHarness& h) {
        // Row 1 has colour 3, and the single stroke of that colour goes while both of colour 7
        // stay.
        EXPECT_EQ(h.Globe().mDrawLine.GetLineCount(), 2);
        ASSERT_EQ(h.Globe().mUserLegendList.Count(), 1);
        EXPECT_EQ(h.Globe().mUserLegendList.mFirst->mColorIndex, 7);
      },
      legend(plat::IDYES));

  for (bool pressed : {true, false}) {
    add(226, "UsrLegGreyBt", pressed, [pressed](CTerraxHarness& h) { EXPECT_EQ(h.Globe().mShadedMode, pressed); });
  }
  for (int id : {227, 228}) {
    add(id, id == 227 ? "MnkSignCloseBt" : "MnkTextCloseBt", true,
        [](CTerraxHarness&) { EXPECT_TRUE(Ui().Sent(EZ3DcomPressButton, "MinoPfeilBt")); });
  }

  // The whiteboard panel.
  const struct {
    int before, after;
  } world[] = {{0, 2}, {3, 1}, {1, 1}, {2, 2}};
  for (const auto& w : world) {
    // The states 0 and 3 move on to 2 and 1, while 1 and 2 stay. Leaving state 0 also saves the
    // altitude, the 6400 the test sets for each case. Two button releases are queued, in this
    // order, whatever the state was.
    add(235, "SmWorldBt", true,
        [w](CTerraxHarness& h) {
          EXPECT_EQ(h.Globe().mWorldViewState, w.after);
          if (w.before == 0) {
            EXPECT_EQ(h.Globe().mSavedAltitude, 6400);
          }
          const std::vector<SEvent>& e = h.Globe().mEvents.Events();
          ASSERT_EQ(e.size(), 2u);
          EXPECT_STREQ(e[0].mButtonRelease->mName, "ViewSmartBt");
          EXPECT_STREQ(e[1].mButtonRelease->mName, "SmWorldBt");
        },
        [w](CTerraxHarness& h) { h.Globe().mWorldViewState = w.before; });
  }
  add(236, "SmStiftBt", true, [](CTerraxHarness& h) {
    EXPECT_TRUE(Ui().Sent(EZ3DcomActivateKnot, "SmartDrawKnot"));
    EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivateKnot, "SmartMoveKnot"));
    EXPECT_EQ(h.Globe().mSmartPanel, 1);
    EXPECT_EQ(h.Globe().mStiftMode, ESTIFT_PEN);
  });
  for (int panel : {2, 1}) {
    // The colour button is a switch between two panels: from panel 2 it goes back to the drawing
    // panel 1, from panel 1 to the colours.
    add(237, "SmColorSelBt", true,
        [panel](CTerraxHarness& h) {
          const bool wasOpen = panel == 2;
          EXPECT_TRUE(Ui().Sent(wasOpen ? EZ3DcomActivateKnot : EZ3DcomDeactivateKnot, "SmartDrawKnot"));
          EXPECT_TRUE(Ui().Sent(wasOpen ? EZ3DcomDeactivateKnot : EZ3DcomActivateKnot, "SmartColorKnot"));
          EXPECT_EQ(h.Globe().mSmartPanel, wasOpen ? 1 : 2);
        },
        [panel](CTerraxHarness& h) { h.Globe().mSmartPanel = panel; });
  }
  add(238, "SmBackBt", true,
      [](CTerraxHarness& h) {
        EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivateKnot, "SmartDrawKnot"));
        EXPECT_TRUE(Ui().Sent(EZ3DcomActivateKnot, "SmartMoveKnot"));
        EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivateKnot, "SmartColorKnot"));
        EXPECT_EQ(h.Globe().mSmartPanel, 0);
        EXPECT_EQ(h.Globe().mStiftMode, ESTIFT_NONE);
        EXPECT_EQ(Ui().buttons["SmStiftBt"], 0);
      },
      [](CTerraxHarness& h) {
        h.Globe().mSmartPanel = 2;
        h.Globe().mStiftMode = ESTIFT_PEN;
        Ui().buttons["SmStiftBt"] = 1;
      });
  for (int id = 239; id <= 244; ++id) {
    // Identifier 239 is "SmLineBt1" with width 1 and 244 is "SmLineBt6" with width 6. Unlike the
    // pixel buttons above, these are tried without a selector being set.
    const std::string name = "SmLineBt" + std::to_string(id - 238);
    add(id, Keep(name.c_str()), true, [id](CTerraxHarness& h) { EXPECT_FLOAT_EQ(h.Globe().mDrawLine.mWidth, id - 238); });
  }
  add(246, "SmMenuBt", true, [](CTerraxHarness& h) {
    EXPECT_TRUE(Ui().Sent(EZ3DcomActivateKnot, "SmStdMenuKnot"));
    EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivateKnot, "SmartMoveKnot"));
    EXPECT_EQ(h.Globe().mSmartPanel, 3);
  });
  add(249, "SmMenuCloseBt", true,
      [](CTerraxHarness& h) {
        EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivateKnot, "SmStdMenuKnot"));
        EXPECT_TRUE(Ui().Sent(EZ3DcomActivateKnot, "SmartMoveKnot"));
        EXPECT_EQ(h.Globe().mSmartPanel, 0);
      },
      [](CTerraxHarness& h) { h.Globe().mSmartPanel = 3; });
  return cases;
}

// Identifiers whose buttons only keep their option bit, which other parts of the program read.
const std::set<int> kOptionOnly = {0, 10, 15, 38, 61, 62, 71, 72, 73, 77, 85, 94, 95, 96, 97, 99, 100, 107, 158,
                                   167, 179, 232, 247};

// Prepares what the harness does not bring along: the off-screen frame with its hooks, a temporary
// settings folder and the relief scale. These are globals, so TearDown sets the hooks, the path
// and the scale back for the tests that run afterwards.
class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFrame();
    gFrame = SFrame();
    gContext.mSettPath = mSettings.Path();
    gContext.gProfileScale = 1;
  }
  void TearDown() override {
    plat::SetFileDialogHandler(nullptr);
    SetGraphicsHost(SGraphicsHost());
    // The path would otherwise name a folder that goes away with the fixture's member.
    gContext.mSettPath.clear();
    gContext.gProfileScale = 1;
  }
  testsupport::TempDir mSettings;
};

}  // namespace

TEST_F(Dispatcher, EveryIdentifierReachesItsAction) {
  std::set<int> covered;
  for (const SCase& c : Cases()) {
    // All cases share this one test body, so the trace is what tells which identifier, element and
    // state a failure belongs to.
    SCOPED_TRACE(std::to_string(c.id) + " " + (c.name ? c.name : "(run directly)") + (c.pressed ? " pressed" : " released"));
    gFrame = SFrame();
    CTerraxHarness h;
    // Several cases compute with this altitude: the degree entry must keep it, the text size is
    // derived from it, and the world view saves it. It is set again for each case because a
    // command may change it.
    gContext.gZoomDistanceKm = 6400;
    gContext.gProfileScale = 1;
    if (c.setup) c.setup(h);
    // The setup may itself send requests to the interface. They are dropped here, so the check
    // sees those of the click alone.
    Ui().ClearCalls();
    if (c.name) {
      h.ClickElement(c.name, c.pressed ? 1 : 0);
      // The option bit holds the button's new state.
      EXPECT_EQ(h.Globe().IsOption(c.id), c.pressed);
    } else {
      h.Globe().ExecuteCommand(c.id, c.pressed);
    }
    c.check(h);
    // A setup may have started the content server. It is ended here even when the check left early
    // through a failed ASSERT, so the next case does not find the connection open.
    gSceneServer.reset();
    covered.insert(c.id);
  }
  // Every identifier the tables name is in the table above or keeps only its bit.
  std::set<int> named = {26};
  // Both tables end with a row without a name. Identifier 26 is put into the set by hand because
  // no element has it.
  for (const SButtonName* t : {kLegendButtonTable, kMainButtonTable})
    for (const SButtonName* row = t; row->mName; ++row) named.insert(row->mId);
  for (int id : kOptionOnly) covered.insert(id);
  // The comparison works both ways: a button added to the tables without a case fails, and so does
  // a case for an identifier that no table names.
  EXPECT_EQ(covered, named);
}

TEST_F(Dispatcher, ButtonsWithoutAnActionOnlyKeepTheirBit) {
  std::set<std::string> names;
  // Elements are gathered by name in a set, so a name listed in both tables is clicked once.
  // SmTranspBt is left out of this round.
  for (const SButtonName* t : {kLegendButtonTable, kMainButtonTable})
    for (const SButtonName* row = t; row->mName; ++row)
      if (kOptionOnly.count(row->mId) && std::string(row->mName) != "SmTranspBt") names.insert(row->mName);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    CTerraxHarness h;
    h.ClickElement(name, 1);
    const int id = h.Globe().mButtonMaps.IdOfClickedName(name);
    EXPECT_TRUE(h.Globe().IsOption(id));
    // A click may draw frames and end a drag of a control, and nothing else may be called. A
    // command that gains an action must therefore leave kOptionOnly and get a case of its own in
    // the table.
    for (const std::string& c : neighbours::gCalls) EXPECT_TRUE(c == "DrawFrame" || c == "EndControlDrag") << c;  // frames only
    h.ClickElement(name, 0);
    EXPECT_FALSE(h.Globe().IsOption(id));
  }
  // An identifier outside the tables does nothing.
  CTerraxHarness h;
  // The values lie on both sides of the range: -1 below it, 250 directly above the largest
  // identifier 249, and 1000 far above. The command still reports true, and neither the
  // neighbouring modules nor the interface are called.
  for (int id : {-1, 250, 1000}) EXPECT_TRUE(h.Globe().ExecuteCommand(id, true));
  EXPECT_TRUE(neighbours::gCalls.empty());
  EXPECT_TRUE(Ui().calls.empty());
}

TEST_F(Dispatcher, TheScreenshotIsWrittenAsAJpegPicture) {
  testsupport::TempDir dir;
  // The first name has no extension and gets .jpg appended. The second ends in .JPG and is taken
  // as it is, so the extension is recognised in capitals too.
  for (const std::string& chosen : {dir / "bild", dir / "zwei.JPG"}) {
    SCOPED_TRACE(chosen);
    CTerraxHarness h;
    // The answer is set after the reset, since replacing gFrame would clear it again.
    gFrame = SFrame();
    gFrame.dialogAnswer = chosen;
    h.ClickElement("SaveScreenBt", 1);
    const std::string written = chosen.back() == 'G' ? chosen : chosen + ".jpg";
    EXPECT_TRUE(CFileIO::Exists(written.c_str()));
    // A JPEG picture (the capture frame's content is the frame composition's to check).
    const std::string head = testsupport::ReadFile(written);
    // A JPEG file starts with the bytes FF D8 FF. The length of 3 is given so that the comparison
    // covers exactly these bytes.
    EXPECT_EQ(head.substr(0, std::min<size_t>(3, head.size())), std::string("\xFF\xD8\xFF", 3));
    EXPECT_FALSE(gModalActive);
  }
}

// A question blocks the globe's input while its box is open: the window layer's nested loop keeps
// the timer running, a press that arrives meanwhile is dropped, and the handlers refuse input. After
// the box the input is open again, and no drag goes on.
TEST_F(Dispatcher, AQuestionBlocksInputWhileItIsOpen) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  AddStroke(g, 0);
  int boxes = 0;
  // The harness's scripted answers are replaced by the window layer's own box, because a scripted
  // answer would return at once and no timer tick would fall into the open box. The former handler
  // is kept and put back below.
  plat::MessageBoxHandler previous = plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    ++boxes;
    return plat::RunMessageBox(r);
  });
  int ticksInBox = 0;
  bool blocked = false, refused = false;
  h.mOnTimer = [&] {
    // The timer also runs while no box is open; those ticks are not counted.
    if (h.Mem().OpenBoxes().empty()) return;
    // On the first tick inside the box the input state is sampled, one press is given directly to
    // the handler and a second is sent through the window's messages. The two take different ways,
    // and both must come to nothing.
    if (++ticksInBox == 1) {
      blocked = gModalActive;
      g.LeftButtonDown(plat::MAKELPARAM(700, 500));  // a press reaching the handler is refused
      refused = !g.mLeftButtonDown;
      h.Mem().Mouse(h.Window(), plat::WM_LBUTTONDOWN, 600, 30, plat::MK_LBUTTON);  // dropped by the loop
    }
    // The third tick answers the question with Yes, which ends the nested loop. Without it the
    // press below would not return.
    if (ticksInBox == 3) h.Mem().CloseBox(plat::IDYES);
  };
  // The click is set up by hand, so that press and release can be sent separately and the question
  // opens inside the press.
  Ui().hovered = 1;
  Ui().clickName = "TrashButton";
  Ui().clickFlags = 1;
  h.Press(600, 30);  // the question opens while the press is handled
  h.Release(600, 30);
  h.Ticks(2);
  // The callback refers to locals of this test, so it is taken off before they go out of scope.
  h.mOnTimer = nullptr;
  plat::SetMessageBoxHandler(std::move(previous));

  EXPECT_EQ(boxes, 1);
  // Three ticks show that the timer ran on inside the box, and that none was counted after it had
  // been closed.
  EXPECT_EQ(ticksInBox, 3);
  EXPECT_TRUE(blocked);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(gModalActive);
  EXPECT_EQ(g.mDrawLine.GetLineCount(), 0);  // answered yes
  EXPECT_FALSE(g.mLeftButtonDown);
  // Input is taken again after the box.
  h.ClickElement("KilometerBt", 1);
  EXPECT_TRUE(g.IsOption(KilometerBt));
}

// A held button repeats through the frame tick: the arrows turn the globe every tick, the turn and
// scale buttons run once at the press, wait 10 ticks and then run every tick; the release stops
// them, also when it happens outside the window.
TEST_F(Dispatcher, HeldButtonsRepeatUntilTheRelease) {
  {
    CTerraxHarness h;
    gContext.gZoomDistanceKm = 6400;
    Ui().hovered = 1;
    Ui().clickName = "PfeilLinksBt";
    Ui().clickFlags = 1;
    CTestGlobe& g = h.Globe();
    // Each tick turns the globe by RotateGlobe(-0.5, 0): a quarter degree westwards at the equator.
    const double start = g.mRotY;
    // The difference is folded into the range from -180 to 180 degrees, so that a rotation passing
    // the 360 degree boundary does not distort it.
    const auto turned = [&] { return std::remainder(start - g.mRotY, 360.0); };
    h.Press(1250, 300);
    h.Ticks(3);
    // (The frame tick's glide adds the turn's speed on top.)
    EXPECT_GE(turned(), 0.75 - 1e-4);
    EXPECT_EQ(g.mRotVelocityY, -0.25f) << "every held tick turns again";
    h.Release(-10, 900);
    h.Ticks(3);
    EXPECT_GT(g.mRotVelocityY, -0.25f) << "the held turn stops: only the glide goes on and slows";
    EXPECT_LE(g.mRotVelocityY, 0.0f);
  }
  {
    CTerraxHarness h;
    CTestGlobe& g = h.Globe();
    g.mSignList.AddTail(new SSignPos);
    g.mSelectedSign = g.mSignList.mLast;
    // The rotation divided by one step of pi/40, rounded to whole steps, so float error does not
    // disturb the count.
    auto steps = [&] { return std::lround(g.mSignList.mLast->mRotation / 0.07853981634397); };
    Ui().hovered = 1;
    Ui().clickName = "MinoTRButton";
    Ui().clickFlags = 1;
    h.Press(40, 300);
    EXPECT_EQ(steps(), 1);
    // The press makes step 1 at once. During the next 10 ticks nothing is added, the 11th makes
    // step 2, and two more ticks make 4. After the release five further ticks leave it at 4.
    h.Ticks(10);
    EXPECT_EQ(steps(), 1);
    h.Ticks(1);
    EXPECT_EQ(steps(), 2);
    h.Ticks(2);
    EXPECT_EQ(steps(), 4);
    h.Release(2000, 300);  // outside the window
    h.Ticks(5);
    EXPECT_EQ(steps(), 4);
    EXPECT_EQ(g.mHeldButton, 0);
  }
}

// Answering No still queues the release. After 14 ticks it must not have been sent, and one more
// tick must send it, so a count that is off by one in either direction fails.
TEST_F(Dispatcher, TheTrashButtonIsReleasedFifteenTicksLater) {
  CTerraxHarness h;
  h.mBoxes.Script({plat::IDNO});
  h.ClickElement("MinoMuellBt", 1);
  h.Ticks(14);
  EXPECT_FALSE(Ui().Sent(EZ3DcomReleaseButton, "MinoMuellBt"));
  h.Ticks(1);
  EXPECT_TRUE(Ui().Sent(EZ3DcomReleaseButton, "MinoMuellBt"));
}

TEST_F(Dispatcher, TheSetUpsRequestsSetButtonsOfBothMaps) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  EXPECT_FALSE(g.InterfaceRequest(0, SatbildBt, 1));
  // One identifier belongs to two elements, one on the normal and one on the whiteboard panel, and
  // both must show the new state. These are the two calls counted below.
  EXPECT_EQ(Ui().buttons["SatbildBt"], 1);
  EXPECT_EQ(Ui().buttons["SmTerraxSatBt"], 1);
  EXPECT_FALSE(g.InterfaceRequest(0, 76, 1));  // no button has 76: nothing is set
  EXPECT_EQ(Ui().CallsOf(EZ3DcomSetButtonState).size(), 2u);
  // Kind 2 sets every legend button to its bit; kind 1 is the click's element event.
  g.SetOption(LegUrbanBt, true);
  EXPECT_FALSE(g.InterfaceRequest(2, -1, 0));
  EXPECT_EQ(Ui().buttons["LegUrbanBt"], 1);
  EXPECT_EQ(Ui().buttons["LegAutobahnBt"], 0);
  // The two calls from before and one for each of the 30 legend buttons. Buttons whose bit is off
  // are set as well, which is why LegAutobahnBt is checked for 0.
  EXPECT_EQ(Ui().CallsOf(EZ3DcomSetButtonState).size(), 2u + 30u);
  Ui().clickName = "KilometerBt";
  // Kind 1 reports true while the interface names a clicked button and false when the name is
  // empty.
  EXPECT_TRUE(g.InterfaceRequest(1, 0, 0));
  Ui().clickName.clear();
  EXPECT_FALSE(g.InterfaceRequest(1, 0, 0));
}

// The trash with the pen on: its question clears the captured flag, but the press that the
// interface took captures again, and its release draws nothing.
TEST_F(Dispatcher, TheTrashLeavesNoStrokeBehindIt) {
  // Tried with the free pen and with the line, since the two pens build their strokes differently.
  for (const char* kind : {"MnkStiftDrawBt", "MnkStiftLineBt"}) {
    SCOPED_TRACE(kind);
    CTerraxHarness h;
    CTestGlobe& g = h.Globe();
    h.ClickElement(kind, 1);
    h.ClickGlobe(600, 400);
    ASSERT_EQ(g.mDrawLine.GetLineCount(), 1);
    // The stroke just drawn may have been recorded as a call itself. The record is emptied so that
    // the last check sees what happens from the trash click on.
    neighbours::Reset();
    h.mBoxes.Script({plat::IDYES});
    // The button is clicked at the point where the stroke was drawn, so a release that fell
    // through to the globe would leave a new stroke there.
    h.ClickElement("TrashButton", 1, 600, 400);
    EXPECT_EQ(g.mDrawLine.GetLineCount(), 0);
    EXPECT_TRUE(CallsOf("AddUserLegendColour").empty());
  }
}

// The degree entry's texts, also under a locale that writes decimal commas.
TEST(ParseDegreeText, DegreesMinutesSecondsAndTheirSign) {
  // The dots separate degrees, minutes and seconds: "10.30.36" is 10 + 30/60 + 36/3600 = 10.51,
  // and "7.5" is 7 degrees and 5 minutes, not seven and a half. A fourth part is ignored. The flag
  // gives the sign when no letter does; a letter in either case overrides it, and of two letters
  // the last one counts, so "w12 N" is positive and "N 12 w" negative.
  const struct {
    const char* text;
    bool negative;
    float want;
  } cases[] = {{"10.30", true, -10.5f},        {"10.30.36 O", true, 10.51f}, {"S 45", false, -45.0f},
               {"", false, 0.0f},              {"abc", false, 0.0f},         {"1.2.3.4", false, 1 + 2 / 60.0f + 3 / 3600.0f},
               {"12n", true, 12.0f},           {"w12 N", false, 12.0f},      {"N 12 w", false, -12.0f},
               {"7.5", false, 7.0f + 5 / 60.0f}, {"52", false, 52.0f}};
  auto all = [&](const char* where) {
    for (const auto& c : cases) {
      // The function takes a writable text, so each call gets its own copy and the second round
      // starts from the unchanged table.
      std::string text = c.text;
      EXPECT_NEAR(ParseDegreeText(&text[0], c.negative), c.want, 1e-5) << c.text << where;
    }
  };
  all("");
  GermanLocale german;
  // The round is left out where the German locale cannot be set on the machine. With it set, the
  // dot must still separate the parts.
  if (german.Active()) all(" (German)");
}
