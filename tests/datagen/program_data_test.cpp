// The program folder's data as the program meets it: the UI description read and laid out by the
// real libZ3DResourceList.so (dlopen) on an off-screen context, every looked-up name present with
// its kind, no two visible elements overlapping unless nested, in every screen and panel state;
// the font files checked against their pictures and a word drawn through the library against
// FreeType. Pictures of the laid-out interface go to the build folder for a look.
#include "graphics/Host.h"
#include "graphics/ScreenRect.h"
#include "graphics/Texture.h"
#include "interaction/ButtonTables.h"
#include "interaction/Z3DReslistInterface.h"
#include "tests/datagen/InterfaceLookups.h"
#include "tests/support/OffscreenContext.h"
#include "uiresources/Z3DKinds.h"
#include "uiresources/Z3DResourceList.h"

#include "base/Graflib.h"
#include "base/GraflibPng.h"
#include "base/GraflibTga.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace z3d;

namespace {

const std::string kProgram = TERRAX_PROGRAM_DIR;
SZ3DHostBlock gHost;
constexpr int kMaxW = 1920, kMaxH = 1080;

void ReportError(const char* text) {
  std::fprintf(stderr, "UI library error: %s", text);
  std::fflush(stderr);
}

class GlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string why;
    if (!testsupport::UseOffscreenContext(kMaxW, kMaxH, &why)) FAIL() << "no off-screen GL context: " << why;
  }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

Z3DSendCommandFn Library() {
  static Z3DSendCommandFn fn = [] {
    void* h = dlopen((kProgram + "/libZ3DResourceList.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    return h ? reinterpret_cast<Z3DSendCommandFn>(dlsym(h, "SendCommand")) : nullptr;
  }();
  return fn;
}

int Cmd(uint32_t code, void* data = nullptr) { return Library()(code, data); }
int Cmd(uint32_t code, const std::string& name) { return Library()(code, const_cast<char*>(name.c_str())); }

// Reads the description at a window size; an error of the library ends the process with its text.
void ReadAt(int w, int h) {
  gHost = SZ3DHostBlock();
  gHost.mWidth = w;
  gHost.mHeight = h;
  gHost.mErrorCallback = ReportError;
  Cmd(EZ3DcomInit, &gHost);
  const std::string path = kProgram + "/resource-mnk/TerraxResource.r3d";
  Cmd(EZ3DcomReadResource, const_cast<char*>(path.c_str()));
  Cmd(EZ3DcomAdjust);
}

CZ3DResChild* Placement(const std::string& name) {
  SZ3DcomData r;
  r.mName = name;
  Cmd(EZ3DcomSearchChild, &r);
  return static_cast<CZ3DResChild*>(r.mObject);
}

CZ3DResource* Resource(const std::string& name) {
  SZ3DcomData r;
  r.mName = name;
  Cmd(EZ3DcomSearchResource, &r);
  return static_cast<CZ3DResource*>(r.mObject);
}

void Frame(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, w, 0, h, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_DITHER);
  glColor4f(1, 1, 1, 1);
  glClearColor(0.05f, 0.09f, 0.16f, 1);  // the dark blue of space around the globe
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Cmd(EZ3DcomDraw);
  Cmd(EZ3DcomDrawBackdraw);
  glFinish();
}

void SavePng(const std::string& file, int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  mkdir(TERRAX_SCREENS_DIR, 0755);
  FILE* f = std::fopen((std::string(TERRAX_SCREENS_DIR) + "/" + file).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = h - 1; y >= 0; --y) png_write_row(png, &px[static_cast<size_t>(y) * w * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// The program's start state of the globe view: the main knot, the standard legend selected.
void MainState() {
  Cmd(EZ3DcomActivateKnot, "MainKnot");
  for (const char* n : {"UsrLegend", "UsrLegGreyBt"}) {
    Cmd(EZ3DcomHide, n);
    Cmd(EZ3DcomDisableChild, n);
  }
  SZ3DcomData g;
  g.mName = "ThemenObt";
  g.mObject = Placement("ThemenObt");
  g.mData = Placement("ThAlleStr");
  Cmd(EZ3DcomSelectOption, &g);
}

void Press(const std::string& name) {
  SZ3DcomData r;
  r.mName = name;
  EXPECT_EQ(Cmd(EZ3DcomPressButton, &r), 1) << name;
}

struct SElement {
  std::string name;
  float x, y, w, h;
  std::vector<const CZ3DResChild*> path;  // placements from the root down to this one
};

// The visible elements as the last frame drew them.
void Collect(CZ3DResource* res, std::vector<const CZ3DResChild*>& path, std::vector<SElement>& out) {
  for (const auto& c : res->mChildList) {
    if (!c->Shown() || (c->mFlags & (EZ3DInvisible | EZ3DBackdraw | EZ3DFrontdraw)) || !c->mResource) continue;
    path.push_back(c.get());
    const int t = c->mResource->mType;
    if (t != EZ3DKnot && t != EZ3DFrame && t != EZ3DClipframe && t != EZ3DTooltipp && t != EZ3DLine)
      out.push_back({c->mResource->mName, c->mContext.x, c->mContext.y, c->mContext.width, c->mContext.height, path});
    Collect(c->mResource, path, out);
    path.pop_back();
  }
}

bool Nested(const SElement& a, const SElement& b) {
  const auto& p = a.path.size() < b.path.size() ? a.path : b.path;
  const auto& q = a.path.size() < b.path.size() ? b.path : a.path;
  return std::equal(p.begin(), p.end(), q.begin());
}

// The grab area of the compass ring lies over the ring by design.
bool Layered(const std::string& a, const std::string& b) {
  return (a == "TurnSlider" && b == "TerraxRing") || (a == "TerraxRing" && b == "TurnSlider");
}

std::vector<std::string> Overlaps(int w, int h) {
  Frame(w, h);
  std::vector<SElement> all;
  std::vector<const CZ3DResChild*> path;
  Collect(Resource("Root"), path, all);
  std::vector<std::string> found;
  for (size_t i = 0; i < all.size(); ++i) {
    const SElement& a = all[i];
    if (a.w < 1 || a.h < 1) continue;
    if (a.x < -0.5f || a.y < -0.5f || a.x + a.w > w + 0.5f || a.y + a.h > h + 0.5f)
      found.push_back(a.name + " leaves the window");
    for (size_t j = i + 1; j < all.size(); ++j) {
      const SElement& b = all[j];
      if (b.w < 1 || b.h < 1 || Nested(a, b) || Layered(a.name, b.name)) continue;
      const float ix = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
      const float iy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
      if (ix >= 1 && iy >= 1) found.push_back(a.name + " / " + b.name);
    }
  }
  return found;
}

// Each state: how to reach it from the start state of the globe view.
struct SState {
  const char* name;
  std::function<void()> enter;
};

std::vector<SState> States() {
  return {
      {"start screen", [] {}},
      {"globe view", [] { MainState(); }},
      {"tool menu", [] { MainState(); Press("ToolButton"); }},
      {"pen properties", [] { MainState(); Press("ToolButton"); Press("PenButton"); }},
      {"line properties", [] { MainState(); Press("ToolButton"); Press("LineButton"); }},
      {"measure properties", [] { MainState(); Press("ToolButton"); Press("MeasureButton"); }},
      {"text tool", [] { MainState(); Press("ToolButton"); Press("TextButton"); }},
      {"legend", [] { MainState(); Press("LegendeButton"); }},
      {"user legend", [] {
         MainState();
         Press("LegendeButton");
         for (const char* n : {"LegendeDialog"}) { Cmd(EZ3DcomHide, n); Cmd(EZ3DcomDisableChild, n); }
         for (const char* n : {"UsrLegend", "UsrLegGreyBt"}) { Cmd(EZ3DcomShow, n); Cmd(EZ3DcomEnableChild, n); }
         for (int r = 1; r <= 16; ++r) {
           char n[32];
           std::snprintf(n, sizeof n, "UsrLegBox%02d", r);
           Cmd(EZ3DcomActivate, n);
         }
         SZ3DcomData b;
         b.mName = "UsrLegend";
         b.mObject = Placement("UsrLegend");
         float rect[4] = {0, 0, 0, 30 * 16 + 50};
         b.mData = rect;
         b.mFlags = 8;
         Cmd(EZ3DcomSetBoxRect, &b);
       }},
      {"document legend", [] {
         MainState();
         Press("LegendeButton");
         Cmd(EZ3DcomDeactivate, "LegendeKnot");
         Cmd(EZ3DcomActivate, "Legende2Knot");
         Cmd(EZ3DcomActivateKnot, "TranspSliderKnot");
       }},
      {"album", [] { MainState(); Press("AlbumButton"); }},
      {"scenes", [] { MainState(); Press("SzenenButton"); }},
      {"search results", [] { MainState(); Press("MnkOrtSuchBt"); Cmd(EZ3DcomActivateKnot, "SuchlistKnot"); }},
      {"degree entry", [] { MainState(); Press("GradEingabeBt"); }},
      {"options", [] { MainState(); Press("OptionenButton"); }},
      {"flight", [] { MainState(); Press("FlightButton"); }},
      {"palette", [] { MainState(); Press("MnkFarbWahlBt"); }},
      {"signs", [] { MainState(); Press("MinoSignBt"); }},
      {"text", [] { MainState(); Press("MinoTextBt"); }},
      {"trim", [] { MainState(); Cmd(EZ3DcomActivate, "TrimTabDlg"); Cmd(EZ3DcomActivate, "MnkMenuShadow2"); }},
      {"progress box", [] { MainState(); Cmd(EZ3DcomActivateKnot, "MessageKnot"); }},
      {"whiteboard", [] { MainState(); Cmd(EZ3DcomActivateKnot, "SmartBoardKnot"); }},
      {"help", [] { MainState(); Cmd(EZ3DcomActivateKnot, "HelpKnot"); }},
      {"end screen", [] {
         MainState();
         for (const char* k : {"SuchlistKnot", "DokulistKnot", "TranspSliderKnot", "SmartBoardKnot"})
           Cmd(EZ3DcomDeactivateKnot, k);
         Cmd(EZ3DcomActivateKnot, "EndKnot");
         Cmd(EZ3DcomLoadTableau, "TabEnd");
       }},
  };
}

int KindType(datagentest::EKind k) {
  using namespace datagentest;
  switch (k) {
    case kButton: return EZ3DButton;
    case kOButton: return EZ3DOButton;
    case kSlider: return EZ3DSlider;
    case kListBox: return EZ3DListbox;
    case kTextField: return EZ3DTextfield;
    case kString: return EZ3DString;
    case kKnot: return EZ3DKnot;
    case kDialog: return EZ3DDialog;
    case kBox: return EZ3DBox;
    case kImage: return EZ3DImage;
    case kFont: return EZ3DFont;
    case kTableau: return EZ3DTabl;
    default: return 0;
  }
}

// The kind the program expects of a button table's name: the property selectors of the pen and the
// line are option buttons, every other name a button (only a BUTTON reports its pressed state with a
// click, and only a BUTTON takes the state the option bits give it).
datagentest::EKind TableKind(int32_t id) {
  return id >= FarbeBt_Pen && id <= TranspBt_Line ? datagentest::kOButton : datagentest::kButton;
}

// The kinds of the registered references, in their order.
const datagentest::EKind kReferenceKinds[REF_COUNT] = {
    datagentest::kString, datagentest::kString, datagentest::kFont,   datagentest::kFont,
    datagentest::kDialog, datagentest::kListBox, datagentest::kString, datagentest::kString,
    datagentest::kString, datagentest::kSlider, datagentest::kSlider, datagentest::kImage};

// Every name the program looks up: the button tables and the registered references of interaction/,
// then the fixture's list of the other lookups.
std::vector<datagentest::SLookup> AllLookups() {
  std::vector<datagentest::SLookup> all;
  for (const SButtonName* table : {kLegendButtonTable, kMainButtonTable})
    for (const SButtonName* row = table; row->mName; ++row) all.push_back({row->mName, TableKind(row->mId)});
  for (int i = 0; i < REF_COUNT; ++i) all.push_back({kRegisteredReferences[i].mName, kReferenceKinds[i]});
  for (const datagentest::SLookup& l : datagentest::kInterfaceLookups) all.push_back(l);
  return all;
}

TEST(ProgramData, DescriptionDefinesEveryLookupWithItsKind) {
  ASSERT_NE(Library(), nullptr) << dlerror();
  ReadAt(1280, 800);
  const std::vector<datagentest::SLookup> all = AllLookups();
  EXPECT_EQ(all.size(), 211u + 12u + 154u);  // table rows (208 names), references, other lookups
  for (const datagentest::SLookup& l : all) {
    SCOPED_TRACE(l.name);
    if (l.kind == datagentest::kColour) {
      SZ3DcomData r;
      r.mName = l.name;
      float c[4] = {0.5f, 0.5f, 0.5f, 1};
      r.mData = c;
      EXPECT_EQ(Cmd(EZ3DcomSetColor, &r), 1) << "colour missing: " << l.name;
      continue;
    }
    if (l.kind == datagentest::kFont || l.kind == datagentest::kTableau) {
      CZ3DResource* res = Resource(l.name);
      ASSERT_NE(res, nullptr) << "resource missing: " << l.name;
      EXPECT_EQ(res->mType, KindType(l.kind));
      continue;
    }
    CZ3DResChild* p = Placement(l.name);
    ASSERT_NE(p, nullptr) << "not placed: " << l.name;
    ASSERT_NE(p->mResource, nullptr);
    const int t = p->mResource->mType;
    if (l.kind == datagentest::kDialogOrBox) {
      EXPECT_TRUE(t == EZ3DDialog || t == EZ3DBox) << t;
    } else if (l.kind != datagentest::kAnyPlaced) {
      EXPECT_EQ(t, KindType(l.kind)) << l.name;
    }
  }
  // The list boxes draw with a font; the document list clones its button template; each list
  // follows the first slider placed in it.
  auto* doku = static_cast<CZ3DResourceScrollList*>(Placement("Dokulist")->mResource);
  EXPECT_NE(doku->mButtonTemplate, nullptr);
  for (const char* n : {"Dokulist", "Suchlist", "Szenenlist"})
    EXPECT_NE(static_cast<CZ3DResourceScrollList*>(Placement(n)->mResource)->mFont, nullptr) << n;
  const std::pair<const char*, const char*> coupled[] = {{"Dokulist", "ScrollButton1"}, {"Suchlist", "SuchErgSld"},
                                                         {"Szenenlist", "SzenenSlider"}, {"Signlist1", "SignSlider"},
                                                         {"Signlist2", "SignSlider"}};
  for (const auto& c : coupled) {
    const CZ3DResource* list = Placement(c.first)->mResource;
    const CZ3DResource* first = nullptr;
    for (const auto& p : list->mChildList)
      if (p->mResource && p->mResource->mType == EZ3DSlider) {
        first = p->mResource;
        break;
      }
    ASSERT_NE(first, nullptr) << c.first;
    EXPECT_EQ(first->mName, c.second);
  }
  // Screens switch through one knot group: the start screen is on, the others off.
  for (const char* k : {"MainKnot", "EndKnot", "HelpKnot"})
    EXPECT_FALSE(Placement(k)->mFlags & EZ3DActive) << k;
  EXPECT_TRUE(Placement("StartKnot")->mFlags & EZ3DActive);
}

class Layout : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Layout, NoVisibleElementsOverlapUnlessNested) {
  ASSERT_NE(Library(), nullptr);
  const int w = GetParam().first, h = GetParam().second;
  for (const SState& s : States()) {
    ReadAt(w, h);
    s.enter();
    const std::vector<std::string> o = Overlaps(w, h);
    std::string all;
    for (const std::string& e : o) all += "\n  " + e;
    EXPECT_TRUE(o.empty()) << s.name << " at " << w << "x" << h << ":" << all;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

INSTANTIATE_TEST_SUITE_P(ProgramData, Layout,
                         ::testing::Values(std::make_pair(1024, 768), std::make_pair(1280, 800),
                                           std::make_pair(1920, 1080)));

// The picture of a tile the server does not have: a whole tile of the cyan that marks missing data.
TEST(ProgramData, TheMissingTilePictureIsATileOfTheMissingDataColour) {
  CGraflibTga tga;
  ASSERT_TRUE(tga.Read((kProgram + "/GrafikenX/dummy.tga").c_str()));
  EXPECT_EQ(tga.mWidth, 256);
  EXPECT_EQ(tga.mHeight, 256);
  ASSERT_EQ(tga.mBits, 24);
  bool cyan = true;
  for (int i = 0; i < 256 * 256; ++i) {
    const unsigned char* p = tga.mData + 3 * i;
    cyan = cyan && p[0] == 0 && p[1] == 255 && p[2] == 255;
  }
  EXPECT_TRUE(cyan);
  delete[] tga.mData;
}

// A viewport of width x height with one unit per pixel, y counted from the bottom.
void PixelView(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// The measuring tool's markers as the program cuts and draws them from "files\tab01.png": the
// ruler shows in marker 1 (on a plate of its own), the readout plate in marker 2 is dark without
// any of the ruler on it.
TEST(ProgramData, TheMeasuringMarkersShowTheRulerAndTheReadoutPlate) {
  SGraphicsHost host;
  host.clientRect = [] { return plat::RECT{0, 0, 256, 256}; };
  SetGraphicsHost(host);
  PixelView(256, 256);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);
  ::CGL_Texture picture;
  const STextureParams linear{GL_LINEAR, GL_LINEAR, false, false};
  ASSERT_TRUE(picture.LoadTexture((kProgram + "/files/tab01.png").c_str(), &linear));
  CGL_PatchChild ruler, plate;
  ruler.SetTexture(&picture, 3, 17, 47, 62);
  plate.SetTexture(&picture, 1, 78, 126, 123);
  ruler.SetPos(10, 10);
  plate.SetPos(10, 100);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  ruler.Draw();
  plate.Draw();
  glDisable(GL_BLEND);
  std::vector<unsigned char> rgb(256 * 256 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 256, 256, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  // Counts in the window rectangle (x0, top)-(x1, bottom), rows counted from the top.
  auto count = [&](int x0, int top, int x1, int bottom, auto is) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = x0; x < x1; ++x) n += is(&rgb[3 * ((255 - y) * 256 + x)]) ? 1 : 0;
    return n;
  };
  auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 150 && p[2] < 120; };
  auto dark = [](const unsigned char* p) { return p[0] < 120 && p[1] < 120 && p[2] < 120; };
  EXPECT_GT(count(10, 10, 54, 55, yellow), 100) << "the ruler shows in marker 1";
  EXPECT_EQ(count(10, 100, 135, 145, yellow), 0) << "none of the ruler on the plate";
  EXPECT_GT(count(20, 110, 125, 135, dark), 100 * 20) << "the plate is dark";
  picture.DeleteTexture();
  SetGraphicsHost(SGraphicsHost());
}

TEST(ProgramData, PicturesOfTheInterfaceAt1280x800) {
  const std::pair<const char*, std::function<void()>> shots[] = {
      {"globe-view.png", [] { MainState(); }},
      {"legend.png", [] { MainState(); Press("LegendeButton"); }},
      {"album.png", [] { MainState(); Press("AlbumButton"); }},
      {"tools.png", [] { MainState(); Press("ToolButton"); Press("PenButton"); Press("MnkFarbWahlBt"); }},
      {"signs.png", [] { MainState(); Press("MinoSignBt"); }},
      {"scenes.png", [] { MainState(); Press("SzenenButton"); }},
      {"start.png", [] {}},
      {"end.png", [] { MainState(); Cmd(EZ3DcomActivateKnot, "EndKnot"); Cmd(EZ3DcomLoadTableau, "TabEnd"); }},
      {"help.png", [] { MainState(); Cmd(EZ3DcomActivateKnot, "HelpKnot"); }}};
  for (const auto& s : shots) {
    ReadAt(1280, 800);
    s.second();
    Frame(1280, 800);
    SavePng(s.first, 1280, 800);
  }
}

// ---- fonts ----

struct SRectFile {
  int r[256][4];
};

SRectFile ReadRects(const std::string& file) {
  SRectFile f{};
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(b.size(), 4096u) << file;
  for (size_t i = 0; i < 1024 && i * 4 + 3 < b.size(); ++i)
    f.r[i / 4][i % 4] = static_cast<int32_t>(b[i * 4] | (b[i * 4 + 1] << 8) | (b[i * 4 + 2] << 16) | (uint32_t{b[i * 4 + 3]} << 24));
  return f;
}

// The alpha of a picture read with the project's readers: 8-bit TGA or RGBA PNG.
struct SAlpha {
  int w = 0, h = 0;
  std::vector<uint8_t> a;
};

SAlpha ReadAlpha(const std::string& file) {
  SAlpha out;
  std::unique_ptr<::CGraflib> pic;
  if (file.find(".png") != std::string::npos) pic = std::make_unique<::CGraflibPng>();
  else pic = std::make_unique<::CGraflibTga>();
  EXPECT_TRUE(pic->Read(file.c_str())) << file;
  if (!pic->mData) return out;
  out.w = pic->mWidth;
  out.h = pic->mHeight;
  const int bpp = pic->mBits / 8;
  out.a.resize(static_cast<size_t>(out.w) * out.h);
  for (size_t i = 0; i < out.a.size(); ++i) out.a[i] = pic->mData[i * bpp + bpp - 1];
  delete[] pic->mData;
  delete[] pic->mPalette;
  return out;
}

// Every ink pixel lies in a glyph rectangle (grown by the margin the program draws around it);
// rectangles lie inside the picture and do not overlap; every printable letter has ink.
void CheckFont(const std::string& rects, const std::string& alpha, int margin, bool sameHeight) {
  SCOPED_TRACE(rects);
  const SRectFile f = ReadRects(rects);
  const SAlpha a = ReadAlpha(alpha);
  ASSERT_GT(a.w, 0);
  std::vector<uint8_t> covered(a.a.size(), 0);
  for (int c = 0; c < 256; ++c) {
    const int* r = f.r[c];
    if (r[2] - r[0] <= 0) continue;
    EXPECT_GE(r[0], 0);
    EXPECT_GE(r[1], 0);
    EXPECT_LE(r[2], a.w);
    EXPECT_LE(r[3], a.h);
    if (sameHeight) {
      EXPECT_EQ(r[3] - r[1], f.r[32][3] - f.r[32][1]) << c;
    }
    int ink = 0;
    for (int y = std::max(0, r[1] - margin); y < std::min(a.h, r[3] + margin); ++y)
      for (int x = std::max(0, r[0] - margin); x < std::min(a.w, r[2] + margin); ++x) {
        covered[static_cast<size_t>(y) * a.w + x] = 1;
        if (x >= r[0] && x < r[2] && y >= r[1] && y < r[3]) ink += a.a[static_cast<size_t>(y) * a.w + x] > 100;
      }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      EXPECT_GT(ink, 4) << "no ink in glyph " << c;
    }
  }
  int stray = 0;
  for (size_t i = 0; i < a.a.size(); ++i) stray += a.a[i] > 0 && !covered[i];
  EXPECT_EQ(stray, 0) << "ink outside every glyph rectangle";
}

TEST(ProgramData, GlyphRectanglesMatchTheirPictures) {
  for (const char* f : {"verdana12", "verdana12b", "verdana10", "verdana16b"})
    CheckFont(kProgram + "/resource-mnk/fonts/R_" + f + ".bin", kProgram + "/resource-mnk/fonts/A_" + f + ".tga", 0,
              true);
  for (const char* f : {"Verdana10", "Verdana14", "Gradnetz"})
    CheckFont(kProgram + "/FontsNeu/R_" + f + ".bin", kProgram + "/FontsNeu/" + f + ".png", 2, false);
  CheckFont(kProgram + "/fonts/Rect-Arial.bin", kProgram + "/fonts/A_arial.tga", 2, false);
  CheckFont(kProgram + "/fonts/Rect-Arial-0-italic.bin", kProgram + "/fonts/A_Arial-italic.tga", 2, false);
  CheckFont(kProgram + "/fonts/Rect-Font-Rivers.bin", kProgram + "/fonts/A_Font-Rivers.tga", 2, false);
  // The town-class symbols sit where the program cuts them.
  const SRectFile town = ReadRects(kProgram + "/FontsNeu/R_Verdana10.bin");
  EXPECT_EQ(town.r[163][0], 51);
  EXPECT_EQ(town.r[169][3], 244);
}

// A word drawn through the library with the generated font: each glyph's ink, column by column,
// matches FreeType's rendering of the same letter from the font source.
TEST(ProgramData, WordDrawnThroughTheLibraryIsLegible) {
  ReadAt(800, 200);
  CZ3DResource* font = Resource("verdana12");
  ASSERT_NE(font, nullptr);
  const std::string word = "Globus";
  SZ3DcomData r;
  r.mObject = font;
  r.mData = const_cast<char*>(word.c_str());
  r.mX = 20;
  r.mY = 100;
  PixelView(800, 200);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Cmd(EZ3DcomDrawText, &r);
  glFinish();
  std::vector<uint8_t> px(800 * 200 * 4);
  glReadPixels(0, 0, 800, 200, GL_RGBA, GL_UNSIGNED_BYTE, px.data());

  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Face(lib, TERRAX_FONT_SANS, 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 0, 13);
  const SRectFile rects = ReadRects(kProgram + "/resource-mnk/fonts/R_verdana12.bin");
  int x = 20;
  for (unsigned char c : word) {
    const int adv = rects.r[c][2] - rects.r[c][0];
    ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT), 0);
    const FT_Bitmap& bm = face->glyph->bitmap;
    std::vector<int> want(adv, 0), got(adv, 0);
    for (unsigned y = 0; y < bm.rows; ++y)
      for (unsigned gx = 0; gx < bm.width; ++gx) {
        const int col = face->glyph->bitmap_left + static_cast<int>(gx);
        if (col >= 0 && col < adv && bm.buffer[y * bm.pitch + gx] > 128) ++want[col];
      }
    for (int col = 0; col < adv; ++col)
      for (int y = 0; y < 200; ++y) got[col] += px[(static_cast<size_t>(y) * 800 + x + col) * 4] > 128;
    int diff = 0, ink = 0;
    for (int col = 0; col < adv; ++col) {
      diff += std::abs(want[col] - got[col]);
      ink += want[col];
    }
    EXPECT_GT(ink, 3) << c;
    EXPECT_LE(diff, 2) << "glyph " << c << " differs from FreeType's rendering";
    x += adv;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
}

}  // namespace
