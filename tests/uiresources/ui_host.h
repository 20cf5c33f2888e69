// The test process as the host of libZ3DResourceList.so: an off-screen GL context made current
// for the whole run, the host block, description files in a temporary folder, and the commands.
#pragma once

#include "tests/support/OffscreenContext.h"
#include "tests/uiresources/picture_writers.h"
#include "uiresources/Z3DResourceList.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace z3dtest {

extern SZ3DHostBlock gHost;  // the library keeps pointers into it for the whole process
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A description line: fields joined by TAB, ended by CR LF.
std::string L(std::initializer_list<std::string> fields);
// A box of the given size, with fill colour set 0 when a colour is named.
std::string Box(const std::string& name, int w, int h, const std::string& fill = "");
// The generated font "Font" of the folder "fonts" (written by UiHost::SetUp).
std::string FontDecl();
// A STRING in the font with its German text.
std::string Str(const std::string& name, const std::string& text);
// A name usable in a test name.
std::string Ident(const char* what);

class UiHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  int Cmd(uint32_t code, void* data = nullptr) { return send_(code, data); }
  int Cmd(uint32_t code, const char* name) { return send_(code, const_cast<char*>(name)); }
  int Cmd(uint32_t code, SZ3DcomData& r) { return send_(code, &r); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Read(const std::string& description);

  void* Find(const std::string& name);
  // A record for the placement of that name.
  SZ3DcomData On(const std::string& name);
  std::pair<float, float> Pos(const std::string& name);
  int Move(int x, int y);
  std::string Hovered();
  int Click(SZ3DcomData* out = nullptr);
  void ClickAt(int x, int y);
  int ButtonState(const std::string& name);

  // One frame as the host draws it: projection of one unit per pixel, origin bottom left, depth
  // test, lighting and dithering off, cleared to black; commands 2 and 57; the pixels read back.
  // Checks that the library left blending, texturing and scissoring off.
  void Frame();
  uint32_t At(int x, int y) const { return testsupport::Rgb(px_.At(x, y)); }

  Z3DSendCommandFn send_ = nullptr;
  std::string dir_;
  testsupport::CPixels px_;
};

}  // namespace z3dtest
