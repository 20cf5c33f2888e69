/*
 * Drives the user-interface library the way a host program does. An off-screen GL context is made
 * before the first test; SetUp then loads the library, writes a font and sends the init command,
 * and TearDown deletes the temporary folder. Tests join description lines with L, Box, FontDecl
 * and Str, hand the text to Read, and then query or click through records sent with Cmd. Frame
 * draws and stores the pixels in px_, so At shows the state of the latest Frame, not of later
 * commands.
 */
#include "tests/uiresources/ui_host.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace z3dtest {

SZ3DHostBlock gHost;

namespace {

// The lookup runs once per process and the handle is never closed, so the library's state carries
// over from one test to the next.
Z3DSendCommandFn LoadLibrary() {
  static Z3DSendCommandFn fn = [] {
    void* h = dlopen(TERRAX_PROGRAM_DIR "/libZ3DResourceList.so", RTLD_NOW | RTLD_LOCAL);
    if (!h) return static_cast<Z3DSendCommandFn>(nullptr);
    return reinterpret_cast<Z3DSendCommandFn>(dlsym(h, "SendCommand"));
  }();
  return fn;
}

void ReportToStderr(const char* text) {
  std::fprintf(stderr, "CB[%s]", text);
  std::fflush(stderr);
}

class GlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string why;
    if (!testsupport::UseOffscreenContext(kWidth, kHeight, &why)) FAIL() << "no off-screen GL context: " << why;
  }
};

// Registered during static initialisation, before the tests run; gtest takes ownership of the
// object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

}  // namespace

std::string L(std::initializer_list<std::string> fields) {
  std::string s;
  bool first = true;
  for (const std::string& f : fields) {
    if (!first) s += '\t';
    s += f;
    first = false;
  }
  return s + "\r\n";
}

std::string Box(const std::string& name, int w, int h, const std::string& fill) {
  std::string d = L({"NAME", "BOX", name}) +
                  L({"FRECT", "0", "0", std::to_string(w), std::to_string(h), "LEFT_TOP"});
  if (!fill.empty()) d += L({"COLORREF", "BOXCOLOR", fill, "0"});
  return d;
}

std::string FontDecl() { return L({"NAME", "FONT", "Font"}) + L({"FILES", "fonts", "f"}); }

std::string Str(const std::string& name, const std::string& text) {
  return L({"NAME", "STRING", name}) + L({"REF", "Font"}) + L({"TEXT", "DE", text});
}

std::string Ident(const char* what) {
  std::string s;
  for (const char* p = what; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return s;
}

void UiHost::SetUp() {
  send_ = LoadLibrary();
  ASSERT_NE(send_, nullptr) << dlerror();
  char tmpl[] = "/tmp/z3dgltestXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  mkdir(Path("fonts").c_str(), 0700);
  WriteFont(Path("fonts"), "f");
  // Assigned in place: the address stays the same while values from the test before are cleared.
  gHost = SZ3DHostBlock();
  gHost.mWidth = kWidth;
  gHost.mHeight = kHeight;
  gHost.mErrorCallback = ReportToStderr;
  Cmd(EZ3DcomInit, &gHost);
}

void UiHost::TearDown() {
  const std::string cmd = "rm -rf '" + dir_ + "'";
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
}

void UiHost::Read(const std::string& description) {
  WriteFile(Path("main.r3d"), Bytes(description.begin(), description.end()));
  const std::string path = Path("main.r3d");
  Cmd(EZ3DcomReadResource, path.c_str());
}

void* UiHost::Find(const std::string& name) {
  SZ3DcomData r;
  r.mName = name;
  Cmd(EZ3DcomSearchChild, r);
  return r.mObject;
}

// An unknown name records a test failure but still returns a record, with a null object.
SZ3DcomData UiHost::On(const std::string& name) {
  SZ3DcomData r;
  r.mName = name;
  r.mObject = Find(name);
  EXPECT_NE(r.mObject, nullptr) << name;
  return r;
}

std::pair<float, float> UiHost::Pos(const std::string& name) {
  SZ3DcomData r = On(name);
  Cmd(EZ3DcomGetChildPos, r);
  return {r.mX, r.mY};
}

int UiHost::Move(int x, int y) {
  int p[2] = {x, y};
  return Cmd(EZ3DcomMouseMove, p);
}

std::string UiHost::Hovered() {
  SZ3DcomData r;
  return Cmd(EZ3DcomGetHoverName, r) ? r.mName : std::string("-");
}

int UiHost::Click(SZ3DcomData* out) {
  SZ3DcomData r;
  return Cmd(EZ3DcomLeftMouseClick, out ? *out : r);
}

void UiHost::ClickAt(int x, int y) {
  Move(x, y);
  Click();
}

int UiHost::ButtonState(const std::string& name) {
  SZ3DcomData r;
  r.mName = name;
  // Comes back as -1 if the command writes no state.
  r.mFlags = -1;
  Cmd(EZ3DcomGetButtonState, r);
  return r.mFlags;
}

void UiHost::Frame() {
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, 0, kHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  Cmd(EZ3DcomDraw);
  Cmd(EZ3DcomDrawBackdraw);
  // Read back after both draw commands, so the pixels hold the output of the two together.
  px_.Grab(kWidth, kHeight);
  // Also catches an error raised by the setup calls above, since GL keeps it until it is queried.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

}  // namespace z3dtest
