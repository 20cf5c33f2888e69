// The binding and the interface operations against the real libZ3DResourceList.so with the
// program's own UI description, drawn on the off-screen context.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/GLHeaders.h"
#include "interaction/InteractionHost.h"
#include "interaction/Z3DReslistInterface.h"
#include "tests/support/OffscreenContext.h"

namespace {

const std::string kProgram = TERRAX_PROGRAM_DIR;
const std::string kDescription = kProgram + "/resource-mnk/TerraxResource.r3d";
constexpr int kWidth = 1280, kHeight = 800;

SZ3DHostBlock gHost;  // the library keeps it for the whole run
std::vector<std::string> gMessages;

void ReportError(const char* text) {
  std::fprintf(stderr, "UI library error: %s", text);
  std::fflush(stderr);
}

void RecordMessage(const char* text, const char*) { gMessages.push_back(text ? text : ""); }

// The process's one binding, made on the first use.
CZ3DReslistInterface& Ui() {
  static CZ3DReslistInterface* ui = [] {
    auto* made = new CZ3DReslistInterface();  // never freed, as the program's
    gHost.mWidth = kWidth;
    gHost.mHeight = kHeight;
    gHost.mErrorCallback = ReportError;
    if (!made->InitZ3DResource(kDescription.c_str(), &gHost, kProgram + "/libZ3DResourceList.so")) return made;
    made->SendCommand(EZ3DcomAdjust, nullptr);
    return made;
  }();
  return *ui;
}

void* Placement(const std::string& name) {
  SZ3DcomData r;
  r.mName = name;
  Ui().SendCommand(EZ3DcomSearchChild, &r);
  return r.mObject;
}

float SliderValue(const std::string& name) {
  SZ3DcomData r;
  r.mName = name;
  r.mObject = Placement(name);
  float block[3] = {0, 0, -1};
  r.mData = block;
  Ui().SendCommand(EZ3DcomGetSlider, &r);
  return block[2];
}

void Projection() {
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, 0, kHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);  // as the globe leaves it before the interface is drawn
  glEnable(GL_LIGHTING);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(testsupport::UseOffscreenContext(kWidth, kHeight, &why)) << why;
    gMessages.clear();
    SInteractionHost host;
    host.showMessage = RecordMessage;
    SetInteractionHost(host);
    ASSERT_TRUE(Ui().IsBound());
    Ui().ReadDescriptionAgain(kDescription.c_str());
    Ui().RegisterStartupReferences();
    Ui().SendCommand(EZ3DcomAdjust, nullptr);
  }
  void TearDown() override { SetInteractionHost(SInteractionHost()); }
};

}  // namespace

TEST_F(LibraryTest, TheDescriptionHoldsTheTwelveReferences) {
  ASSERT_EQ(Ui().ReferenceCount(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(kRegisteredReferences[i].mName);
    ASSERT_NE(Ui().Reference(i)->mObject, nullptr);
    if (!kRegisteredReferences[i].mResource) {
      EXPECT_EQ(Ui().Reference(i)->mObject, Placement(kRegisteredReferences[i].mName));
    }
  }
  EXPECT_TRUE(gMessages.empty());
}

TEST_F(LibraryTest, ReferencesFollowTheTreeReadAgain) {
  std::vector<void*> before;
  for (size_t i = 0; i < 12; ++i) before.push_back(Ui().Reference(i)->mObject);
  SZ3DcomData* slider = Ui().Reference(REF_ZOOMBUTTON2);
  for (int reading = 0; reading < 2; ++reading) {
    if (reading == 0) Ui().ReadDescriptionAgain(kDescription.c_str());
    else Ui().ReloadDescription();
    Ui().SendCommand(EZ3DcomAdjust, nullptr);
    EXPECT_EQ(Ui().Reference(REF_ZOOMBUTTON2), slider);  // the same record
    for (size_t i = 0; i < 12; ++i) {
      SCOPED_TRACE(kRegisteredReferences[i].mName);
      EXPECT_NE(Ui().Reference(i)->mObject, before[i]);
      if (!kRegisteredReferences[i].mResource) {
        EXPECT_EQ(Ui().Reference(i)->mObject, Placement(kRegisteredReferences[i].mName));
      }
      before[i] = Ui().Reference(i)->mObject;
    }
    // The zoom slider of the tree now shown follows the altitude.
    Ui().UpdateZoomSlider(400.3);
    EXPECT_NEAR(SliderValue("ZoomButton2"), 0.5f, 1e-4);
    Ui().UpdateZoomSlider(12800.3);
    EXPECT_NEAR(SliderValue("ZoomButton2"), 1.0f, 1e-4);
  }
}

TEST_F(LibraryTest, ButtonsTextFieldsSlidersAndKnots) {
  Ui().SetButtonState("PenButton", true);
  EXPECT_TRUE(Ui().GetButtonState("PenButton"));
  Ui().SetButtonState("PenButton", false);
  EXPECT_FALSE(Ui().GetButtonState("PenButton"));
  EXPECT_FALSE(Ui().GetButtonState("NoSuchButton"));
  Ui().SetTextFieldText("SuchFld", "Berlin");
  EXPECT_EQ(Ui().GetTextFieldText("SuchFld"), "Berlin");
  EXPECT_EQ(Ui().GetTextFieldText("NoSuchField"), "?");
  Ui().SetSliderValue("ZoomButton1", 0.25f);
  EXPECT_FLOAT_EQ(SliderValue("ZoomButton1"), 0.25f);
  int x = -1, y = -1;
  Ui().GetChildPos("NoSuchElement", &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(Ui().ShowKnot("HelpKnot", true), 1);
  EXPECT_EQ(Ui().ShowKnot("HelpKnot", false), 1);
  EXPECT_TRUE(gMessages.empty());
  EXPECT_EQ(Ui().ShowKnot("PenButton", true), 0);  // a button is no knot
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0], "Knoten nicht gefunden:PenButton");
  EXPECT_EQ(Ui().ActivateResource("NoSuchElement", true), 0);
  EXPECT_EQ(Ui().ActivateResource("FlugInfoDialog", false), 1);
}

TEST_F(LibraryTest, SignTableauTextureOnceLoaded) {
  ASSERT_EQ(Ui().SendCommand(EZ3DcomLoadTableau, const_cast<char*>("TabMino")), 1);
  const int32_t texture = Ui().GetSignTableauTexture();
  EXPECT_NE(texture, 0);
  EXPECT_TRUE(glIsTexture(static_cast<GLuint>(texture)));
}

TEST_F(LibraryTest, InterfaceDrawnWithTheAltitudeAndTheStateItNeeds) {
  Ui().ShowMainKnot();
  Ui().SendCommand(EZ3DcomAdjust, nullptr);
  int sx = 0, sy = 0;
  Ui().GetChildPos("H\xF6heStr", &sx, &sy);
  ASSERT_GT(sx + sy, 0);
  auto drawn = [&](double km) {
    Projection();
    glBindTexture(GL_TEXTURE_2D, 0);
    Ui().DrawInterface(km, "", "");
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glFinish();
    testsupport::CPixels px;
    px.Grab(kWidth, kHeight);
    std::vector<uint32_t> area;
    for (int y = sy - 2; y < sy + 20; ++y)
      for (int x = sx - 2; x < sx + 90; ++x) area.push_back(testsupport::Rgb(px.At(x, y)));
    return area;
  };
  const std::vector<uint32_t> high = drawn(12800.0);
  const std::vector<uint32_t> low = drawn(4.2);
  const std::vector<uint32_t> highAgain = drawn(12800.0);
  EXPECT_NE(high, low) << "the altitude text did not change where the altitude string stands";
  EXPECT_EQ(high, highAgain);
}

TEST_F(LibraryTest, HoverOverAnElementButNotOverTheGlobe) {
  Ui().ShowMainKnot();
  Ui().SendCommand(EZ3DcomAdjust, nullptr);
  Projection();
  Ui().DrawInterface(1000.0, "", "");
  int x = 0, y = 0;
  Ui().GetChildPos("ToolButton", &x, &y);
  ASSERT_GT(x + y, 0);
  // The result also says whether something was hovered before: the empty globe comes first.
  EXPECT_FALSE(Ui().IsMouseOverInterface(kWidth / 2, kHeight / 2));
  EXPECT_TRUE(Ui().IsMouseOverInterface(x + 4, y + 4));
}
