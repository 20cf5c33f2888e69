// Pixel tests: the library draws into the host's off-screen context; the pixels are compared with
// the places the description gives. Rows are window rows counted from the top (GL row 599 - y).
// Fills, glyphs and pictures are compared exactly; lines, whose pixels depend on the rasteriser's
// rule for a line along a pixel edge, within one pixel.
#include "tests/uiresources/ui_host.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace z3dtest {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFill = 0x336699;   // 0.2 0.4 0.6
constexpr uint32_t kFrame = 0xCC3366;  // 0.8 0.2 0.4
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kYellow = 0xFFFF00;  // the host's default rollover colour

const std::string kColours =
    L({"COLOR", "fill", "0.2", "0.4", "0.6", "1"}) + L({"COLOR", "frame", "0.8", "0.2", "0.4", "1"}) +
    L({"COLOR", "white", "1", "1", "1", "1"}) + L({"COLOR", "green", "0", "1", "0", "1"}) +
    L({"COLOR", "red", "1", "0", "0", "1"}) + L({"COLOR", "blue", "0", "0", "1", "1"});
const std::string kRoot = kColours + L({"NAME", "ROOT", "Root"});

class Draw : public UiHost {
 protected:
  // Pixels of the colour in a row, from x0 to x1 inclusive.
  int CountInRow(int y, int x0, int x1, uint32_t c) const {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += At(x, y) == c;
    return n;
  }
  int CountInColumn(int x, int y0, int y1, uint32_t c) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += At(x, y) == c;
    return n;
  }
  // The colour at (x, y) or one pixel across the line's direction.
  bool NearRow(int x, int y, uint32_t c) const {
    return At(x, y - 1) == c || At(x, y) == c || At(x, y + 1) == c;
  }
  bool NearColumn(int x, int y, uint32_t c) const {
    return At(x - 1, y) == c || At(x, y) == c || At(x + 1, y) == c;
  }
  // A solid run of the colour exactly from x0 to x1 in the row, with other colours beside it.
  void ExpectRun(int y, int x0, int x1, uint32_t c) const {
    EXPECT_EQ(CountInRow(y, x0, x1, c), x1 - x0 + 1) << "row " << y << " from " << x0;
    EXPECT_NE(At(x0 - 1, y), c) << "row " << y << " before " << x0;
    EXPECT_NE(At(x1 + 1, y), c) << "row " << y << " after " << x1;
  }
  void WritePicture(const std::string& name, const Bytes& b) { WriteFile(Path(name), b); }
};

// ---------------------------------------------------------------------------------------------
// Boxes, frames, lines, clip frames

TEST_F(Draw, BoxFillsItsRectangle) {
  // 100 x 20 at (10, 10) in a window 600 high: GL x 10.5 to 110.5, GL y 570.5 to 590.5.
  Read(kRoot + L({"CHILD", "B", "10", "10", "LEFT_TOP"}) + Box("B", 100, 20, "fill"));
  Frame();
  for (int y : {11, 20, 28}) ExpectRun(y, 10, 109, kFill);
  EXPECT_EQ(CountInColumn(60, 5, 35, kFill), 20);  // the row on each edge: one of the two
  EXPECT_EQ(At(60, 8), kBlack);
  EXPECT_EQ(At(60, 31), kBlack);
}

struct FrameCase {
  const char* what;
  const char* mask;  // BOXMASK, or empty for the default of all four edges
  bool left, bottom, right, top;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.what; }

class BoxFrame : public Draw, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(BoxFrame, DrawsTheEdgesOfTheMask) {
  const FrameCase& c = GetParam();
  Read(kRoot + L({"CHILD", "B", "10", "10", "LEFT_TOP"}) + Box("B", 100, 20, "fill") +
       L({"COLORREF", "FRAMECOLOR", "frame", "0"}) +
       (*c.mask ? L({"BOXMASK", c.mask}) : std::string()));
  Frame();
  // The frame runs through the pixel centres at GL x 10.5 and 110.5, y 570.5 and 590.5.
  EXPECT_EQ(NearColumn(10, 20, kFrame), c.left);
  EXPECT_EQ(NearColumn(110, 20, kFrame), c.right);
  EXPECT_EQ(NearRow(60, 29, kFrame), c.bottom);
  EXPECT_EQ(NearRow(60, 9, kFrame), c.top);
  EXPECT_EQ(At(60, 20), kFill);
  EXPECT_EQ(At(60, 6), kBlack);
  EXPECT_EQ(At(114, 20), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxFrame,
                         ::testing::Values(FrameCase{"all edges", "", true, true, true, true},
                                           FrameCase{"bottom and top", "0101", false, true, false, true},
                                           FrameCase{"left and right", "1010", true, false, true, false},
                                           FrameCase{"none", "0000", false, false, false, false}),
                         [](const ::testing::TestParamInfo<FrameCase>& i) { return Ident(i.param.what); });

TEST_F(Draw, LineScalesOnlyItsEnd) {
  // From (5.5, 0.5) to (10.5, 0.5), at x 100 y 200 with scale x 2: GL x 105 to 121 on GL y 399.
  Read(kRoot + L({"CHILD", "K", "100", "200", "LEFT_TOP"}) + L({"NAME", "KNOT", "K"}) +
       L({"LINE", "FF0000FF", "5", "0", "10", "0"}) + L({"SCALE", "2", "1"}));
  Frame();
  auto red = [&](int x) { return At(x, 200) == kRed || At(x, 201) == kRed; };
  EXPECT_FALSE(red(103));
  EXPECT_TRUE(red(106));
  EXPECT_TRUE(red(119));
  EXPECT_FALSE(red(122));
  EXPECT_EQ(CountInRow(200, 90, 130, kRed) + CountInRow(201, 90, 130, kRed), 16);
}

TEST_F(Draw, ClipFrameClipsToItsOwnRectangle) {
  // The clip frame keeps the bottom-left 200 x 100 pixels of the window wherever it is placed; the
  // box below it covers x 50 to 349 and window rows 450 to 549.
  for (const char* at : {"0", "300"}) {
    const int dx = std::atoi(at);
    Read(kRoot + L({"CHILD", "Clip", at, "10", "LEFT_TOP"}) + L({"NAME", "CLIPFRAME", "Clip"}) +
         L({"FRECT", "0", "0", "200", "100", "LEFT_TOP"}) +
         L({"CHILD", "B", std::to_string(50 - dx), "440", "LEFT_TOP"}) + Box("B", 300, 100, "fill"));
    Frame();
    EXPECT_EQ(At(100, 520), kFill) << at;
    EXPECT_EQ(At(51, 500), kFill) << at;
    EXPECT_EQ(At(199, 548), kFill) << at;
    EXPECT_EQ(At(200, 520), kBlack) << at;  // right of the clip box
    EXPECT_EQ(At(100, 499), kBlack) << at;  // above it (GL row 100)
  }
}

// ---------------------------------------------------------------------------------------------
// Text

TEST_F(Draw, StringInAGeneratedFont) {
  // Glyph widths 3 + code % 4: A 4, B 5, blank 3, W 6 and 2 more on its left, which lie in the
  // transparent part of the cell before it. Height 8.
  Read(kRoot + L({"CHILD", "S", "200", "300", "LEFT_TOP"}) + FontDecl() + Str("S", "AB W") +
       L({"COLORREF", "STRCOLOR", "green"}));
  Frame();
  for (int y : {300, 304, 307}) {
    ExpectRun(y, 200, 211, kGreen);
    EXPECT_EQ(CountInRow(y, 212, 213, kGreen), 0);
    EXPECT_EQ(CountInRow(y, 214, 219, kGreen), 6);
    EXPECT_EQ(At(220, y), kBlack);
  }
  EXPECT_EQ(At(201, 299), kBlack);
  EXPECT_EQ(At(201, 308), kBlack);
}

TEST_F(Draw, StringOfAnEmptyLanguageSlotShowsSlotZero) {
  Read(kRoot + L({"CHILD", "S", "200", "300", "LEFT_TOP"}) + FontDecl() + Str("S", "AA") +
       L({"TEXT", "EN", "AAAA"}));
  gHost.mLanguage = 2;  // empty: German
  Frame();
  ExpectRun(303, 200, 207, kWhite);
  gHost.mLanguage = 1;
  Frame();
  ExpectRun(303, 200, 215, kWhite);
}

TEST_F(Draw, HostTextInGLCoordinates) {
  Read(kRoot + FontDecl());
  SZ3DcomData r;
  r.mName = "Font";
  ASSERT_EQ(Cmd(EZ3DcomSearchResource, r), 1);
  char text[] = "AB";
  r.mData = text;
  r.mX = 50.7f;
  r.mY = 60.2f;
  Frame();
  Cmd(EZ3DcomDrawText, r);  // after the frame, on top of it
  px_.Grab(kWidth, kHeight);
  // GL rows 60 to 67 are window rows 532 to 539.
  ExpectRun(532, 50, 58, kWhite);
  ExpectRun(539, 50, 58, kWhite);
  EXPECT_EQ(At(52, 531), kBlack);
  EXPECT_EQ(At(52, 540), kBlack);
  r.mName = "Root";
  ASSERT_EQ(Cmd(EZ3DcomSearchResource, r), 1);
  r.mY = 200;
  Cmd(EZ3DcomDrawText, r);  // not a font: nothing
  px_.Grab(kWidth, kHeight);
  EXPECT_EQ(CountInRow(396, 40, 70, kWhite), 0);
}

TEST_F(Draw, TooltipStaysInsideTheWindow) {
  // 30 glyphs of 4 pixels: a text 120 wide and 8 high at x 700 in a window 800 wide moves to x
  // 664; its box spans 656 to 792 (and 10 rows); near the bottom it moves up.
  const std::string tip(30, 'A');
  Read(L({"COLOR", "TT_BOX", "0.2", "0.4", "0.6", "1"}) +
       L({"COLOR", "TT_FRAME", "0.8", "0.2", "0.4", "1"}) + L({"COLOR", "TT_FONT", "0", "1", "0", "1"}) +
       L({"TOOLTIPPTIME", "2"}) + kRoot + L({"CHILD", "Bt", "700", "100", "LEFT_TOP"}) +
       L({"CHILD", "Low", "300", "595", "LEFT_TOP"}) + FontDecl() + L({"NAME", "BUTTON", "Bt"}) +
       L({"REF", "Face"}) + L({"TOOLTIPP", "Tip"}) + Box("Face", 50, 20, "white") +
       L({"NAME", "BUTTON", "Low"}) + L({"REF", "Face2"}) + L({"TOOLTIPP", "Tip"}) +
       Box("Face2", 20, 5, "white") + Str("Tip", tip));
  Move(710, 105);
  Cmd(EZ3DcomTooltipTick);
  Cmd(EZ3DcomTooltipTick);
  Frame();
  EXPECT_EQ(At(664, 104), kBlack) << "before the delay";
  Cmd(EZ3DcomTooltipTick);
  Frame();
  for (int y : {100, 107}) ExpectRun(y, 664, 783, kGreen);
  EXPECT_EQ(At(660, 104), kFill);
  EXPECT_EQ(At(786, 104), kFill);
  EXPECT_EQ(At(700, 108), kFill);
  EXPECT_TRUE(NearColumn(656, 104, kFrame));
  EXPECT_TRUE(NearColumn(792, 104, kFrame));
  EXPECT_EQ(At(795, 104), kBlack);

  Move(305, 597);
  for (int i = 0; i < 3; ++i) Cmd(EZ3DcomTooltipTick);
  Frame();
  EXPECT_EQ(At(710, 104), kWhite) << "the first tooltip is gone";
  for (int y : {590, 597}) ExpectRun(y, 300, 419, kGreen);  // 600 - (8 + 2) = 590
}

// ---------------------------------------------------------------------------------------------
// Buttons

TEST_F(Draw, BoxButtonInEachState) {
  Read(kRoot + L({"COLOR", "c0", "0.2", "0.2", "0.2", "1"}) + L({"COLOR", "c1", "0.4", "0.4", "0.4", "1"}) +
       L({"COLOR", "c2", "0.6", "0.6", "0.6", "1"}) + L({"CHILD", "Bt", "100", "300", "LEFT_TOP"}) +
       FontDecl() + L({"NAME", "BUTTON", "Bt"}) + L({"REF", "Face"}) +
       L({"CONTENT", "Txt", "5", "5", "LEFT_TOP"}) + Box("Face", 60, 20, "c0") +
       L({"COLORREF", "BOXCOLOR", "c1", "1"}) + L({"COLORREF", "BOXCOLOR", "c2", "2"}) +
       Str("Txt", "AAA") + L({"COLORREF", "STRCOLOR", "white"}));
  struct Step {
    const char* what;
    int x, y;  // mouse
    bool click;
    uint32_t face, text;
  };
  const Step steps[] = {
      {"normal", 500, 500, false, 0x333333, kWhite},
      {"rollover", 140, 310, false, 0x666666, kYellow},
      {"pressed", 140, 310, true, 0x999999, kWhite},
      {"pressed, mouse gone", 500, 500, false, 0x999999, kWhite},
      {"released under the mouse", 140, 311, true, 0x333333, kWhite},
      {"rollover again", 141, 311, false, 0x666666, kYellow},
      {"mouse gone", 500, 500, false, 0x333333, kWhite},
  };
  for (const Step& s : steps) {
    Move(s.x, s.y);
    if (s.click) Click();
    Frame();
    EXPECT_EQ(At(140, 315), s.face) << s.what;
    EXPECT_EQ(At(106, 306), s.text) << s.what;  // the text at (105, 305), 12 x 8
    EXPECT_EQ(At(117, 306), s.face) << s.what;
  }
}

// A picture of three parts: red columns 0 to 11, green 12 to 21, blue 22 to 31, 8 rows.
Bytes ThreeColours() {
  std::vector<uint32_t> px;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) px.push_back(x < 12 ? 0xFF0000 : x < 22 ? 0x00FF00 : 0x0000FF);
  return TgaRgb(32, 8, px);
}

TEST_F(Draw, ThreePartButtonStretchesItsMiddle) {
  WritePicture("parts.tga", ThreeColours());
  Read(kRoot + L({"CHILD", "Bt", "100", "200", "LEFT_TOP"}) + L({"SCALE", "2", "1"}) +
       L({"NAME", "TABL", "Parts"}) + L({"FILES", "LOAD", "parts.tga"}) + L({"NAME", "IMAGE", "Mid"}) +
       L({"REF", "Parts"}) + L({"IRECT", "0", "2", "0", "10", "8"}) + L({"NAME", "IMAGE", "Left"}) +
       L({"REF", "Parts"}) + L({"IRECT", "0", "14", "0", "18", "8"}) + L({"NAME", "IMAGE", "Right"}) +
       L({"REF", "Parts"}) + L({"IRECT", "0", "24", "0", "28", "8"}) + L({"NAME", "BUTTON", "Bt"}) +
       L({"REF", "Mid"}) + L({"REF", "Left"}) + L({"REF", "Right"}));
  Frame();
  for (int y : {200, 204, 207}) {
    ExpectRun(y, 96, 99, kGreen);    // the left cap at its own width, touching the middle
    ExpectRun(y, 100, 115, kRed);    // the middle, 8 pixels at scale 2
    ExpectRun(y, 116, 119, kBlue);   // the right cap
  }
  EXPECT_EQ(At(105, 199), kBlack);
  EXPECT_EQ(At(105, 208), kBlack);
}

TEST_F(Draw, OptionButtonShowsTheChosenContent) {
  Read(kRoot + L({"CHILD", "Opt", "100", "100", "LEFT_TOP"}) + FontDecl() +
       L({"NAME", "OBUTTON", "Opt"}) + L({"REF", "OFace"}) + L({"REF", "ChA"}) + L({"REF", "ChB"}) +
       L({"OPOS", "20", "0", "0.5", "0.5"}) + L({"CHILD", "ChA", "0", "20", "LEFT_TOP"}) +
       L({"CHILD", "ChB", "0", "40", "LEFT_TOP"}) + Box("OFace", 80, 20, "fill") +
       L({"NAME", "BUTTON", "ChA"}) + L({"REF", "CFace"}) + L({"CONTENT", "StrA", "2", "2", "LEFT_TOP"}) +
       L({"NAME", "BUTTON", "ChB"}) + L({"REF", "CFace"}) + L({"CONTENT", "StrB", "2", "2", "LEFT_TOP"}) +
       Box("CFace", 80, 20, "blue") + Str("StrA", "AA") + L({"COLORREF", "STRCOLOR", "red"}) +
       Str("StrB", "AAAA") + L({"COLORREF", "STRCOLOR", "green"}));
  Frame();
  EXPECT_EQ(At(150, 130), kBlack) << "choices closed";
  EXPECT_EQ(At(121, 104), kFill) << "nothing chosen";

  ClickAt(150, 110);
  Frame();
  EXPECT_EQ(At(150, 130), kBlue) << "choices open";
  EXPECT_EQ(At(150, 150), kBlue);
  EXPECT_EQ(At(103, 143), kGreen);

  ClickAt(150, 150);
  Frame();
  EXPECT_EQ(At(150, 130), kBlack) << "choices closed again";
  EXPECT_EQ(At(150, 150), kBlack);
  // The chosen content 20 pixels right of the option button (its own offset replaced).
  for (int y : {100, 107}) ExpectRun(y, 120, 135, kGreen);
}

// ---------------------------------------------------------------------------------------------
// Images and tableaus

// 4 x 4 in quadrants: red top left, green top right, blue bottom left, white bottom right.
std::vector<uint32_t> Quadrants() {
  std::vector<uint32_t> px;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      px.push_back(y < 2 ? (x < 2 ? 0xFF0000 : 0x00FF00) : (x < 2 ? 0x0000FF : 0xFFFFFF));
  return px;
}

std::string PictureAt(const std::string& files) {
  return kRoot + L({"CHILD", "Pic", "10", "300", "LEFT_TOP"}) + L({"SCALE", "5", "5"}) +
         L({"NAME", "TABL", "Tab"}) + files + L({"NAME", "IMAGE", "Pic"}) + L({"REF", "Tab"}) +
         L({"IRECT", "0", "0", "0", "4", "4"});
}

struct PictureCase {
  const char* what;
  std::function<void(const std::string& dir)> write;
  std::string files;
  uint32_t tl, tr, bl, br;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.what; }

class Picture : public Draw, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Picture, QuadrantsLandInPlace) {
  GetParam().write(dir_);
  Read(PictureAt(GetParam().files));
  Frame();
  // 20 x 20 at (10, 300); the quadrant centres, away from the filtered seams.
  EXPECT_EQ(At(13, 303), GetParam().tl);
  EXPECT_EQ(At(26, 303), GetParam().tr);
  EXPECT_EQ(At(13, 316), GetParam().bl);
  EXPECT_EQ(At(26, 316), GetParam().br);
  EXPECT_EQ(At(8, 310), kBlack);
  EXPECT_EQ(At(31, 310), kBlack);
}

Bytes Rgba(const std::vector<uint32_t>& rgb, uint8_t alpha) {
  Bytes b;
  for (uint32_t p : rgb) {
    b.push_back(static_cast<uint8_t>(p >> 16));
    b.push_back(static_cast<uint8_t>(p >> 8));
    b.push_back(static_cast<uint8_t>(p));
    b.push_back(alpha);
  }
  return b;
}

// The same 4 x 4 picture stored from another corner: descriptor bit 5 top row first, bit 4 each
// row right to left.
Bytes StoredFrom(const std::vector<uint32_t>& px, uint8_t descriptor) {
  std::vector<uint32_t> stored;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      stored.push_back(px[((descriptor & 0x20) ? r : 3 - r) * 4 + ((descriptor & 0x10) ? 3 - c : c)]);
  Bytes b = TgaRgb(4, 4, stored);
  b[17] = descriptor;
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Picture,
    ::testing::Values(
        PictureCase{"tga", [](const std::string& d) { WriteFile(d + "/q.tga", TgaRgb(4, 4, Quadrants())); },
                    L({"FILES", "LOAD", "q.tga"}), kRed, kGreen, kBlue, kWhite},
        PictureCase{"tga stored bottom up",
                    [](const std::string& d) { WriteFile(d + "/q.tga", StoredFrom(Quadrants(), 0x00)); },
                    L({"FILES", "LOAD", "q.tga"}), kRed, kGreen, kBlue, kWhite},
        PictureCase{"tga stored from the bottom right",
                    [](const std::string& d) { WriteFile(d + "/q.tga", StoredFrom(Quadrants(), 0x10)); },
                    L({"FILES", "LOAD", "q.tga"}), kRed, kGreen, kBlue, kWhite},
        PictureCase{"tga stored from the top right",
                    [](const std::string& d) { WriteFile(d + "/q.tga", StoredFrom(Quadrants(), 0x30)); },
                    L({"FILES", "LOAD", "q.tga"}), kRed, kGreen, kBlue, kWhite},
        PictureCase{"tga with alpha picture",
                    [](const std::string& d) {
                      WriteFile(d + "/q.tga", TgaRgb(4, 4, Quadrants()));
                      Bytes a(16, 255);
                      a[2] = a[3] = a[6] = a[7] = 0;  // top right transparent
                      WriteFile(d + "/a.tga", TgaGrey(4, 4, a));
                    },
                    L({"FILES", "LOAD", "q.tga", "a.tga"}), kRed, kBlack, kBlue, kWhite},
        PictureCase{"png",
                    [](const std::string& d) {
                      WriteFile(d + "/q.png", Png(4, 4, PNG_COLOR_TYPE_RGBA, 8, Rgba(Quadrants(), 255)));
                    },
                    L({"FILES", "LOAD", "q.png"}), kRed, kGreen, kBlue, kWhite},
        PictureCase{"png with half alpha",
                    [](const std::string& d) {
                      WriteFile(d + "/q.png", Png(4, 4, PNG_COLOR_TYPE_RGBA, 8, Rgba(Quadrants(), 153)));
                    },
                    L({"FILES", "LOAD", "q.png"}), 0x990000, 0x009900, 0x000099, 0x999999},
        PictureCase{"png without alpha makes no texture",
                    [](const std::string& d) {
                      Bytes rgb;
                      for (uint32_t p : Quadrants())
                        for (int s : {16, 8, 0}) rgb.push_back(static_cast<uint8_t>(p >> s));
                      WriteFile(d + "/q.png", Png(4, 4, PNG_COLOR_TYPE_RGB, 8, rgb));
                    },
                    L({"FILES", "LOAD", "q.png"}), kWhite, kWhite, kWhite, kWhite},
        PictureCase{"png with a transparent colour",
                    [](const std::string& d) {
                      Bytes rgb;
                      for (uint32_t p : Quadrants())
                        for (int s : {16, 8, 0}) rgb.push_back(static_cast<uint8_t>(p >> s));
                      const png_color_16 green = {0, 0, 255, 0, 0};
                      WriteFile(d + "/q.png", Png(4, 4, PNG_COLOR_TYPE_RGB, 8, rgb, false, {}, &green));
                    },
                    L({"FILES", "LOAD", "q.png"}), kRed, kBlack, kBlue, kWhite},
        PictureCase{"upper-case extension loads nothing",
                    [](const std::string& d) { WriteFile(d + "/q.TGA", TgaRgb(4, 4, Quadrants())); },
                    L({"FILES", "LOAD", "q.TGA"}), kWhite, kWhite, kWhite, kWhite}),
    [](const ::testing::TestParamInfo<PictureCase>& i) { return Ident(i.param.what); });

TEST_F(Draw, ImageTurnsColoursAndFades) {
  WritePicture("q.tga", TgaRgb(4, 4, Quadrants()));
  Read(PictureAt(L({"FILES", "LOAD", "q.tga"})));
  SZ3DcomData r = On("Pic");
  float angle = 90;
  r.mData = &angle;
  Cmd(EZ3DcomSetImageAngle, r);
  Frame();
  // Turned counter-clockwise: the top edge (red, green) now runs up the left side.
  EXPECT_EQ(At(13, 303), kGreen);
  EXPECT_EQ(At(13, 316), kRed);
  EXPECT_EQ(At(26, 303), kWhite);
  EXPECT_EQ(At(26, 316), kBlue);
  float rect[4] = {0, 0, 0, 0};
  r.mData = rect;
  Cmd(EZ3DcomGetImageRect, r);
  EXPECT_THAT(rect, ::testing::ElementsAre(10, 300, 30, 320));  // unturned

  angle = 0;
  r.mData = &angle;
  Cmd(EZ3DcomSetImageAngle, r);
  float green[4] = {0, 1, 0, 1};
  r.mData = green;
  Cmd(EZ3DcomSetImageColor, r);
  float alpha = 0.6f;
  r.mData = &alpha;
  EXPECT_EQ(Cmd(EZ3DcomSetImageAlpha, r), 1);
  Frame();
  EXPECT_EQ(At(26, 316), 0x009900);  // white times green, at alpha 0.6 over black
  EXPECT_EQ(At(13, 303), kBlack);    // red times green
}

TEST_F(Draw, TableauLoadedLaterAndUnloaded) {
  WritePicture("q.tga", TgaRgb(4, 4, Quadrants()));
  Read(PictureAt(L({"FILES", "LATER", "q.tga"})));
  Frame();
  EXPECT_EQ(At(13, 303), kWhite);  // no texture yet: the quad in the image's colour
  EXPECT_EQ(Cmd(EZ3DcomLoadTableau, "Tab"), 1);
  Frame();
  EXPECT_EQ(At(13, 303), kRed);
  EXPECT_EQ(At(26, 303), kGreen);
  Cmd(EZ3DcomUnloadTableau, "Tab");
  Frame();
  EXPECT_EQ(At(26, 303), kWhite);
}

// ---------------------------------------------------------------------------------------------
// List box

// A list box at (100, 100) of 100 x 45 pixels, lines 10 high (four fit), entry i of i + 1
// glyphs of 4 pixels; unselected white, selected green.
class ListDraw : public Draw {
 protected:
  void ReadList(const std::string& more = "") {
    Read(kRoot + L({"CHILD", "List", "100", "100", "LEFT_TOP"}) + FontDecl() +
         L({"NAME", "LISTBOX", "List"}) + L({"FRECT", "0", "0", "100", "45", "LEFT_TOP"}) +
         L({"REF", "Font"}) + L({"PROPERTY", "LINEHEIGHT", "10"}) +
         L({"COLORREF", "LSTCOLOR", "white"}) + L({"COLORREF", "SELCOLOR", "green"}) + more);
    list_ = On("List");
    for (int i = 0; i < 10; ++i) {
      list_.mText = std::string(static_cast<size_t>(i) + 1, 'A');
      Cmd(EZ3DcomLBAddstring, list_);
    }
  }
  // The entry whose text ends in the given row: its width in glyphs, 0 when the row is empty.
  int GlyphsIn(int y) const { return CountInRow(y, 100, 199, kWhite) + CountInRow(y, 100, 199, kGreen); }
  SZ3DcomData list_;
};

TEST_F(ListDraw, ScrolledLinesAndSelection) {
  ReadList();
  Frame();
  EXPECT_EQ(GlyphsIn(104), 4);
  EXPECT_EQ(GlyphsIn(134), 16);
  EXPECT_EQ(GlyphsIn(144), 0);  // a fifth line does not fit
  list_.mY = 2;
  EXPECT_EQ(Cmd(EZ3DcomLBSetpos, list_), 1);
  Frame();
  EXPECT_EQ(GlyphsIn(104), 12);  // entries 2 to 5
  EXPECT_EQ(GlyphsIn(114), 16);
  EXPECT_EQ(GlyphsIn(134), 24);
  ClickAt(101, 114);
  EXPECT_EQ(Cmd(EZ3DcomLBGetSelected, list_), 3);
  Frame();
  EXPECT_EQ(CountInRow(114, 100, 199, kGreen), 16);
  EXPECT_EQ(CountInRow(104, 100, 199, kWhite), 12);
  Cmd(EZ3DcomLBClearSelection, list_);
  Frame();
  EXPECT_EQ(CountInRow(114, 100, 199, kWhite), 16);
}

TEST_F(ListDraw, DragModeScrollsByPixelsInsideTheBox) {
  ReadList();
  list_.mY = -15;
  Cmd(EZ3DcomLBFineScroll, list_);
  Frame();
  // The list moved up 15 pixels: entry 1 at row 95 shows its rows 100 to 102 only.
  EXPECT_EQ(GlyphsIn(99), 0);
  EXPECT_EQ(GlyphsIn(100), 8);
  EXPECT_EQ(GlyphsIn(102), 8);
  EXPECT_EQ(GlyphsIn(106), 12);
  EXPECT_EQ(GlyphsIn(136), 24);  // entry 5 at 135
  EXPECT_EQ(GlyphsIn(145), 0);   // below the box
}

TEST_F(ListDraw, EntriesWrapAtTheRightLimit) {
  Read(kRoot + L({"CHILD", "List", "100", "100", "LEFT_TOP"}) + FontDecl() +
       L({"NAME", "LISTBOX", "List"}) + L({"FRECT", "0", "0", "100", "60", "LEFT_TOP"}) +
       L({"REF", "Font"}) + L({"PROPERTY", "LINEHEIGHT", "20"}));
  SZ3DcomData r = On("List");
  r.mText = "AA\\AAA";
  Cmd(EZ3DcomLBAddstring, r);
  r.mText = std::string(30, 'A');
  Cmd(EZ3DcomLBAddstring, r);
  Frame();
  ExpectRun(104, 100, 107, kWhite);
  ExpectRun(112, 100, 111, kWhite);  // after the backslash, one font height lower
  // The limit is x 200: the glyph that passes it stays on the line (26 glyphs), 4 follow.
  ExpectRun(124, 100, 203, kWhite);
  ExpectRun(132, 100, 115, kWhite);
}

TEST_F(Draw, SeparatorLinesBetweenEntries) {
  Read(kRoot + L({"CHILD", "List", "100", "100", "LEFT_TOP"}) + FontDecl() +
       L({"NAME", "LISTBOX", "List"}) + L({"FRECT", "0", "0", "100", "65", "LEFT_TOP"}) +
       L({"REF", "Font"}) + L({"PROPERTY", "LINEHEIGHT", "20"}) + L({"PROPERTY", "RIGHTBORDER", "10"}) +
       L({"PROPERTY", "SEPARATOR"}) + L({"COLORREF", "SEPACOLOR", "red", "0"}));
  SZ3DcomData r = On("List");
  for (int i = 0; i < 3; ++i) {
    r.mText = "A";
    Cmd(EZ3DcomLBAddstring, r);
  }
  Frame();
  // 5 pixels above the top of each following line, from x 100 to 190; three lines fit.
  for (int y : {115, 135, 155}) {
    EXPECT_TRUE(NearRow(150, y, kRed)) << y;
    EXPECT_TRUE(NearRow(101, y, kRed)) << y;
    EXPECT_FALSE(NearRow(192, y, kRed)) << y;
  }
  EXPECT_FALSE(NearRow(150, 95, kRed));
  EXPECT_FALSE(NearRow(150, 125, kRed));
}

TEST_F(Draw, DialogDrawsItsBoxUnderItsChildren) {
  Read(kRoot + L({"CHILD", "Dlg", "50", "50", "LEFT_TOP"}) + L({"NAME", "DIALOG", "Dlg"}) +
       L({"REF", "DBox"}) + L({"CHILD", "In", "10", "10", "LEFT_TOP"}) + Box("DBox", 100, 50, "fill") +
       Box("In", 20, 20, "green"));
  Frame();
  EXPECT_EQ(At(55, 55), kFill);
  EXPECT_EQ(At(70, 70), kGreen);
  EXPECT_EQ(At(160, 70), kBlack);
  Move(70, 70);
  EXPECT_EQ(Hovered(), "In");
  Move(55, 55);
  EXPECT_EQ(Hovered(), "Dlg");
}

TEST_F(Draw, ButtonEntriesShowTheirButtonPressedWhenSelected) {
  Read(kRoot + L({"COLOR", "c0", "0.2", "0.2", "0.2", "1"}) + L({"COLOR", "c2", "0.6", "0.6", "0.6", "1"}) +
       L({"CHILD", "List", "100", "100", "LEFT_TOP"}) + FontDecl() + L({"NAME", "LISTBOX", "List"}) +
       L({"FRECT", "0", "0", "100", "45", "LEFT_TOP"}) + L({"REF", "Font"}) + L({"REF", "Tmpl"}) +
       L({"PROPERTY", "LINEHEIGHT", "10"}) + L({"NAME", "BUTTON", "Tmpl"}) + L({"REF", "TFace"}) +
       Box("TFace", 6, 6, "c0") + L({"COLORREF", "BOXCOLOR", "c2", "2"}));
  SZ3DcomData r = On("List");
  r.mText = "AA";
  Cmd(EZ3DcomLBAddButton, r);
  r.mText = "AAA";
  Cmd(EZ3DcomLBAddButton, r);
  Frame();
  EXPECT_EQ(At(102, 102), 0x333333);  // the button at the entry's corner
  ExpectRun(106, 106, 113, kWhite);     // the text behind it, 2 rows lower
  ClickAt(150, 112);
  Frame();
  EXPECT_EQ(At(102, 112), 0x999999);
  EXPECT_EQ(At(102, 102), 0x333333);
}

TEST_F(Draw, PictureEntriesAreCentred) {
  WritePicture("q.tga", TgaRgb(4, 4, Quadrants()));
  Read(kRoot + L({"CHILD", "List", "100", "100", "LEFT_TOP"}) + L({"NAME", "LISTBOX", "List"}) +
       L({"FRECT", "0", "0", "100", "45", "LEFT_TOP"}) + L({"NAME", "TABL", "Tab"}) +
       L({"FILES", "LOAD", "q.tga"}));
  SZ3DcomData t;
  t.mName = "Tab";
  int32_t tex[4] = {0, 0, 0, 0};
  t.mData = tex;
  ASSERT_EQ(Cmd(EZ3DcomGetTableau, t), 1);
  EXPECT_NE(tex[0], 0);
  EXPECT_THAT((std::vector<int32_t>{tex[1], tex[2], tex[3]}), ::testing::ElementsAre(4, 4, 24));
  CZ3DDcomGraf g;
  g.mTexture = tex;
  const float uv[4] = {0.5f, 0.5f, 1.0f, 1.0f};  // the bottom right quadrant, 2 x 2
  std::copy(uv, uv + 4, g.mTexCoords);
  SZ3DcomData r = On("List");
  r.mData = &g;
  EXPECT_EQ(Cmd(EZ3DcomLBAddImage, r), 1);
  Frame();
  // Centred in the 100-pixel width: x 100 + 50 - 1 = 149, two pixels, rows 100 and 101.
  EXPECT_EQ(CountInRow(100, 100, 199, kWhite), 2);
  EXPECT_EQ(At(149, 100), kWhite);
  EXPECT_EQ(At(150, 101), kWhite);
  EXPECT_EQ(At(150, 102), kBlack);
}

// ---------------------------------------------------------------------------------------------
// Text field

// Background picture: blue columns 0 to 47, red cursor columns 50 and 51, 16 rows.
Bytes FieldPicture() {
  std::vector<uint32_t> px;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) px.push_back(x < 48 ? 0x0000FF : (x >= 49 && x <= 52) ? 0xFF0000 : 0);
  return TgaRgb(64, 16, px);
}

class FieldDraw : public Draw {
 protected:
  void SetUp() override {
    Draw::SetUp();
    WritePicture("field.tga", FieldPicture());
    // At (300, 400), background 40 x 12, cursor 2 x 10, text offset (4, 2), blinking every 2.
    Read(kRoot + L({"CHILD", "F", "300", "400", "LEFT_TOP"}) + FontDecl() +
         L({"NAME", "TABL", "FTab"}) + L({"FILES", "LOAD", "field.tga"}) +
         L({"NAME", "IMAGE", "FImg"}) + L({"REF", "FTab"}) + L({"IRECT", "0", "0", "0", "40", "12"}) +
         L({"IRECT", "1", "50", "0", "52", "10"}) + L({"NAME", "TEXTFIELD", "F"}) + L({"REF", "FImg"}) +
         L({"REF", "Font"}) + L({"TPARAMS", "4", "2", "20", "2"}));
    field_.mName = "F";
  }
  void SetText(const std::string& t) {
    field_.mText = t;
    Cmd(EZ3DcomSetText, field_);
  }
  std::string Text() {
    Cmd(EZ3DcomGetText, field_);
    return field_.mText;
  }
  void Key(uint8_t k) { Cmd(EZ3DcomKeyInput, &k); }
  SZ3DcomData field_;
};

TEST_F(FieldDraw, UnfocusedTextIsDarkBlue) {
  SetText("AB");
  Frame();
  ExpectRun(405, 304, 312, 0x000033);
  EXPECT_EQ(At(320, 405), kBlue);
  EXPECT_EQ(At(335, 405), kBlue);
  EXPECT_EQ(At(341, 405), kBlack);
}

TEST_F(FieldDraw, FocusedCursorBlinks) {
  SetText("AB");
  ASSERT_EQ(Cmd(EZ3DcomSetFocus, field_), 1);
  Key(20);  // end: the cursor after B, at 4 + 9
  std::string seen;
  for (int i = 0; i < 9; ++i) {
    Frame();
    seen += At(313, 405) == kRed ? '|' : At(313, 405) == kBlue ? '.' : '?';
  }
  // Shown, then hidden and shown for 3 frames each (period 2 + 1).
  EXPECT_EQ(seen, "||...|||.");
  EXPECT_EQ(At(305, 405), kBlack);  // the text in the default focus colour
}

TEST_F(FieldDraw, TooLongTextLosesOneCharacterPerFrame) {
  Cmd(EZ3DcomSetFocus, field_);
  SetText(std::string(8, 'A'));  // ends at 304 + 32, past 300 + 40 - 12
  Key(20);                       // the cursor at the end
  SZ3DcomData placed = On("F");
  std::vector<size_t> lengths;
  for (int i = 0; i < 3; ++i) {
    Frame();
    if (i == 0) {
      EXPECT_EQ(At(330, 405), kBlack);  // the text, clipped 8 pixels short of the field's end
      EXPECT_EQ(At(333, 405), kBlue);
    }
    EXPECT_EQ(Cmd(EZ3DcomTextfieldFull, placed), 0);  // cleared in the frame that sets it
    lengths.push_back(Text().size());
  }
  EXPECT_THAT(lengths, ::testing::ElementsAre(7, 6, 6));
  Key(17);  // the cursor followed the text's end: one left is before the last character
  Key('B');
  EXPECT_EQ(Text(), "AAAAABA");
}

// ---------------------------------------------------------------------------------------------
// Hits where the drawing puts the elements

TEST_F(Draw, InvisibleElementTakesNoRoomInARow) {
  Read(kRoot + L({"CHILD", "A", "10", "0", "LEFT_TOP"}) + L({"CHILD", "B", "0", "0", "RIGHT_OBJECT"}) +
       L({"CHILD", "C", "0", "0", "RIGHT_OBJECT"}) + Box("A", 30, 10, "red") + Box("B", 50, 10, "green") +
       Box("C", 30, 10, "blue"));
  Cmd(EZ3DcomHide, "B");
  Frame();
  EXPECT_EQ(At(45, 5), kBlue);  // C closes the gap
  Move(45, 5);
  EXPECT_EQ(Hovered(), "C");
  Move(75, 5);
  EXPECT_EQ(Hovered(), "B");  // still hit where C does not cover it
  Cmd(EZ3DcomShow, "B");
  Move(45, 5);
  EXPECT_EQ(Hovered(), "B");
  Frame();
  EXPECT_EQ(At(45, 5), kGreen);
}

}  // namespace
}  // namespace z3dtest
