// Behaviour of buttons, option buttons, sliders, list boxes, text fields, fonts, tableaus and
// tooltips through SendCommand.
#include "tests/uiresources/ui_host.h"

#include <gmock/gmock.h>

#include <vector>

namespace z3dtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kRoot = L({"COLOR", "white", "1", "1", "1", "1"}) + L({"NAME", "ROOT", "Root"});

class Widgets : public UiHost {};

// ---------------------------------------------------------------------------------------------
// Buttons: a button at (0, 0), 20 x 20, whose child box "Kid" at (100, 0) can be hovered only
// while the button has switched its children on.

struct ButtonCase {
  const char* what;
  std::string props;  // BTPROP words, or a face with an empty pressed picture
  std::vector<std::pair<int, bool>> afterClicks;  // state and whether Kid is on, click by click
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.what; }

class ButtonClicks : public Widgets, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonClicks, StateAndChildren) {
  const ButtonCase& c = GetParam();
  std::string face = Box("Face", 20, 20);
  if (c.props == "picture") {
    // Normal and rollover pictures, no pressed picture.
    WriteFile(Path("p.tga"), TgaRgb(2, 2, {0, 0, 0, 0}));
    face = L({"NAME", "TABL", "Tab"}) + L({"FILES", "LOAD", "p.tga"}) + L({"NAME", "IMAGE", "Face"}) +
           L({"REF", "Tab"}) + L({"IRECT", "0", "0", "0", "20", "20"}) +
           L({"IRECT", "1", "0", "0", "20", "20"});
  }
  Read(kRoot + L({"CHILD", "Bt", "0", "0", "LEFT_TOP"}) + L({"NAME", "BUTTON", "Bt"}) +
       L({"REF", "Face"}) + (c.props != "picture" && !c.props.empty() ? L({"BTPROP", c.props}) : "") +
       L({"CHILD", "Kid", "100", "0", "LEFT_TOP"}) + face + Box("Kid", 10, 10));
  int n = 0;
  for (auto [state, kidOn] : c.afterClicks) {
    ++n;
    ClickAt(5, 5);
    EXPECT_EQ(ButtonState("Bt"), state) << "click " << n;
    Move(105, 5);
    EXPECT_EQ(Hovered(), kidOn ? "Kid" : "-") << "click " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClicks,
    ::testing::Values(ButtonCase{"plain", "", {{1, true}, {0, false}, {1, true}}},
                      ButtonCase{"radio stays pressed", "RADIO", {{1, true}, {1, true}}},
                      ButtonCase{"no active opens but shows normal", "NOACTIVE", {{0, true}, {0, true}}},
                      // The pressed state is kept without its picture: the second click releases.
                      ButtonCase{"empty pressed picture", "picture", {{0, true}, {0, false}}}),
    [](const ::testing::TestParamInfo<ButtonCase>& i) { return Ident(i.param.what); });

TEST_F(Widgets, HoverAndReleaseCommands) {
  Read(kRoot + L({"CHILD", "Bt", "0", "0", "LEFT_TOP"}) + L({"NAME", "BUTTON", "Bt"}) +
       L({"REF", "Face"}) + L({"CHILD", "Kid", "100", "0", "LEFT_TOP"}) + Box("Face", 20, 20) +
       Box("Kid", 10, 10));
  EXPECT_EQ(Move(5, 5), 1);
  EXPECT_EQ(Hovered(), "Bt");
  EXPECT_EQ(ButtonState("Bt"), 0);  // rollover is not pressed
  SZ3DcomData r;
  r.mName = "Bt";
  r.mFlags = 1;
  Cmd(EZ3DcomSetButtonState, r);
  EXPECT_EQ(ButtonState("Bt"), 1);
  Move(105, 5);
  EXPECT_EQ(Hovered(), "-");  // the state alone switches no children
  EXPECT_EQ(Cmd(EZ3DcomReleaseButton, r), 1);
  EXPECT_EQ(ButtonState("Bt"), 0);
  EXPECT_EQ(Cmd(EZ3DcomPressButton, r), 1);
  EXPECT_EQ(ButtonState("Bt"), 1);
  Move(105, 6);
  EXPECT_EQ(Hovered(), "Kid");
  Cmd(EZ3DcomResetButton, "Bt");
  EXPECT_EQ(ButtonState("Bt"), 0);
  Move(105, 5);
  EXPECT_EQ(Hovered(), "-");
}

TEST_F(Widgets, KlappButtonForgetsItsPressWhenItsParentCloses) {
  // P opens K; closing P resets K, which keeps its pressed bit unless it is a folding button.
  for (auto [prop, stateAfterNextClick] : {std::pair<std::string, int>{"KLAPPBT", 1}, {"", 0}}) {
    Read(kRoot + L({"CHILD", "P", "0", "0", "LEFT_TOP"}) + L({"NAME", "BUTTON", "P"}) +
         L({"REF", "Face"}) + L({"CHILD", "K", "100", "0", "LEFT_TOP"}) + L({"NAME", "BUTTON", "K"}) +
         L({"REF", "Face"}) + (prop.empty() ? "" : L({"BTPROP", prop})) + Box("Face", 20, 20));
    ClickAt(5, 5);     // P pressed, K shown
    ClickAt(105, 5);   // K pressed
    ASSERT_EQ(ButtonState("K"), 1) << prop;
    SZ3DcomData p;
    p.mName = "P";
    Cmd(EZ3DcomReleaseButton, p);  // K's placement off, K told to reset
    EXPECT_EQ(ButtonState("K"), 0) << prop;
    ClickAt(5, 5);
    ClickAt(105, 5);  // a press again, or the release of the press it kept
    EXPECT_EQ(ButtonState("K"), stateAfterNextClick) << prop;
  }
}

TEST_F(Widgets, TextAutoGivesTheFocusToTheFirstField) {
  Read(kRoot + L({"CHILD", "Bt", "0", "0", "LEFT_TOP"}) + L({"CHILD", "Plain", "50", "0", "LEFT_TOP"}) +
       L({"NAME", "BUTTON", "Bt"}) + L({"REF", "Face"}) + L({"BTPROP", "TEXTAUTO"}) +
       L({"CHILD", "F", "0", "30", "LEFT_TOP"}) + L({"NAME", "BUTTON", "Plain"}) + L({"REF", "Face"}) +
       L({"BTPROP", "TEXTAUTO"}) + Box("Face", 20, 20) + L({"NAME", "TEXTFIELD", "F"}) +
       L({"REF", "Img"}) + L({"NAME", "IMAGE", "Img"}) + L({"IRECT", "0", "0", "0", "50", "10"}));
  ClickAt(55, 5);  // no text field below: nothing
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 0);
  ClickAt(5, 5);
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 1);
  SZ3DcomData f;
  Cmd(EZ3DcomGetFocusText, f);
  EXPECT_EQ(f.mName, "F");
  ClickAt(55, 5);  // a button click takes the focus away
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 0);
  EXPECT_EQ(Hovered(), "Plain");
  SZ3DcomData b;
  b.mName = "Bt";
  EXPECT_EQ(Cmd(EZ3DcomPressButton, b), 1);  // the press acts as a click on the button
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 1);
  EXPECT_EQ(Hovered(), "-");  // and forgets the element hovered before
}

TEST_F(Widgets, OptionButtonChoices) {
  Read(kRoot + L({"CHILD", "Opt", "0", "0", "LEFT_TOP"}) + FontDecl() + L({"NAME", "OBUTTON", "Opt"}) +
       L({"REF", "Face"}) + L({"REF", "ChA"}) + L({"REF", "ChB"}) +
       L({"CHILD", "ChA", "0", "20", "LEFT_TOP"}) + L({"CHILD", "ChB", "0", "40", "LEFT_TOP"}) +
       Box("Face", 80, 20) + L({"NAME", "BUTTON", "ChA"}) + L({"REF", "Face"}) +
       L({"CONTENT", "StrA", "0", "0", "LEFT_TOP"}) + L({"NAME", "BUTTON", "ChB"}) + L({"REF", "Face"}) +
       L({"CONTENT", "StrB", "0", "0", "LEFT_TOP"}) + Str("StrA", "A") + Str("StrB", "B"));
  Move(5, 25);
  EXPECT_EQ(Hovered(), "-") << "choices closed";
  ClickAt(5, 5);
  Move(5, 45);
  EXPECT_EQ(Hovered(), "ChB") << "choices open";
  Click();
  Move(5, 46);
  EXPECT_EQ(Hovered(), "-") << "closed after the choice";
  EXPECT_EQ(ButtonState("ChB"), 0);
  ClickAt(5, 5);  // open again: the option button was left unpressed
  Move(5, 25);
  EXPECT_EQ(Hovered(), "ChA");

  SZ3DcomData r = On("Opt");
  r.mData = Find("StrA");  // the host chooses a content itself
  EXPECT_EQ(Cmd(EZ3DcomSelectOption, r), 1);
  r.mData = nullptr;
  EXPECT_EQ(Cmd(EZ3DcomSelectOption, r), 0);
}

// ---------------------------------------------------------------------------------------------
// Sliders

struct SliderCase {
  const char* what;
  const char* orientation;
  int pixel;
  float value, knob;
};

void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.what; }

class Slider : public Widgets, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(Slider, PixelBecomesValueAtTheNextLayout) {
  const SliderCase& c = GetParam();
  // A track of 200 pixels from (100, 50).
  Read(kRoot + L({"CHILD", "Sl", "100", "50", "LEFT_TOP"}) + L({"NAME", "SLIDER", "Sl"}) +
       L({"REF", "Knob"}) + L({"SLIDERLIMIT", c.orientation, "200"}) + Box("Knob", 10, 10));
  SZ3DcomData r = On("Sl");
  r.mX = static_cast<float>(c.pixel);
  Cmd(EZ3DcomSetSliderPixel, r);
  float block[3] = {0, 0, 0};
  r.mData = block;
  Cmd(EZ3DcomGetSlider, r);
  EXPECT_FLOAT_EQ(block[2], 0.0f) << "not before the layout";
  Cmd(EZ3DcomAdjust);
  Cmd(EZ3DcomGetSlider, r);
  EXPECT_FLOAT_EQ(block[2], c.value);
  EXPECT_FLOAT_EQ(block[0], c.knob);
  EXPECT_FLOAT_EQ(block[1], 200.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Slider,
                         ::testing::Values(SliderCase{"inside", "HORIZONTAL", 150, 0.25f, 150},
                                           SliderCase{"beyond the end", "HORIZONTAL", 400, 1.0f, 300},
                                           SliderCase{"before the start", "HORIZONTAL", 50, 0.0f, 100},
                                           SliderCase{"vertical", "VERTICAL", 100, 0.25f, 100}),
                         [](const ::testing::TestParamInfo<SliderCase>& i) { return Ident(i.param.what); });

TEST_F(Widgets, SliderKnobFollowsItsValueAndIsReportedOnClick) {
  Read(kRoot + L({"CHILD", "Sl", "100", "50", "LEFT_TOP"}) + L({"CHILD", "Zero", "0", "300", "LEFT_TOP"}) +
       L({"NAME", "SLIDER", "Sl"}) + L({"REF", "Knob"}) + L({"SLIDERLIMIT", "HORIZONTAL", "200"}) +
       L({"NAME", "SLIDER", "Zero"}) + L({"REF", "Knob"}) + Box("Knob", 10, 10));
  SZ3DcomData r = On("Sl");
  r.mX = 0.5f;
  Cmd(EZ3DcomSetSliderValue, r);
  Move(205, 55);  // the knob at 100 + 100
  EXPECT_EQ(Hovered(), "Sl");
  SZ3DcomData click;
  EXPECT_EQ(Click(&click), 1);
  EXPECT_EQ(click.mFlags, 4);
  EXPECT_EQ(click.mName, "Sl");

  // A track without length at x 0: the knob's own pixel is no number and gives 0, a pixel beyond
  // it gives 1.
  SZ3DcomData z = On("Zero");
  float block[3] = {-1, -1, -1};
  z.mData = block;
  for (auto [pixel, value] : {std::pair<float, float>{0, 0}, {30, 1}, {0, 0}}) {
    z.mX = pixel;
    Cmd(EZ3DcomSetSliderPixel, z);
    Cmd(EZ3DcomAdjust);
    Cmd(EZ3DcomGetSlider, z);
    EXPECT_THAT(block, ElementsAre(0.0f, 0.0f, value)) << pixel;
  }
}

// ---------------------------------------------------------------------------------------------
// List box: ten lines of 10 pixels in a box 45 high (four fit) with a coupled slider.

class ListBox : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    Read(kRoot + L({"CHILD", "List", "0", "100", "LEFT_TOP"}) + L({"NAME", "LISTBOX", "List"}) +
         L({"FRECT", "0", "0", "100", "45", "LEFT_TOP"}) + L({"PROPERTY", "LINEHEIGHT", "10"}) +
         L({"PROPERTY", "RIGHTBORDER", "10"}) + L({"CHILD", "LSl", "90", "0", "LEFT_TOP"}) +
         L({"NAME", "SLIDER", "LSl"}) + L({"REF", "Knob"}) + L({"SLIDERLIMIT", "VERTICAL", "35"}) +
         Box("Knob", 10, 10));
    list_ = On("List");
    for (int i = 0; i < 10; ++i) {
      list_.mText = "line " + std::to_string(i);
      Cmd(EZ3DcomLBAddstring, list_);
    }
    slider_ = On("LSl");
    slider_.mData = block_;
    Cmd(EZ3DcomAdjust);
  }
  float SliderValue() {
    Cmd(EZ3DcomGetSlider, slider_);
    return block_[2];
  }
  int SelectedAfterClick(int x, int y) {
    ClickAt(x, y);
    return Cmd(EZ3DcomLBGetSelected, list_);
  }
  SZ3DcomData list_, slider_;
  float block_[3] = {0, 0, 0};
};

TEST_F(ListBox, LineScrollingMovesTheSlider) {
  list_.mFlags = 1;  // up from the first line: stays
  Cmd(EZ3DcomLBScroll, list_);
  EXPECT_EQ(SelectedAfterClick(5, 101), 0);
  list_.mFlags = 0;
  std::vector<float> values;
  for (int i = 0; i < 7; ++i) {
    Cmd(EZ3DcomLBScroll, list_);
    values.push_back(SliderValue());
  }
  EXPECT_THAT(values, ElementsAre(1 / 6.f, 2 / 6.f, 3 / 6.f, 4 / 6.f, 5 / 6.f, 1.f, 1.f));
  EXPECT_EQ(SelectedAfterClick(5, 101), 6);

  list_.mY = 7;  // beyond the six lines that do not fit
  EXPECT_EQ(Cmd(EZ3DcomLBSetpos, list_), 1);
  EXPECT_EQ(SelectedAfterClick(5, 101), 6);
  list_.mY = 0;
  Cmd(EZ3DcomLBSetpos, list_);
  EXPECT_EQ(SelectedAfterClick(5, 101), 0);

  slider_.mX = 0.5f;
  Cmd(EZ3DcomSetSliderValue, slider_);
  EXPECT_EQ(Cmd(EZ3DcomLBSetposSlider, list_), 1);
  EXPECT_EQ(SelectedAfterClick(5, 101), 3);
}

TEST_F(ListBox, HitsOnLinesOnly) {
  EXPECT_EQ(SelectedAfterClick(5, 131), 3);
  Move(92, 101);  // the right border strip belongs to the slider
  EXPECT_EQ(Hovered(), "LSl");
  Move(85, 101);
  EXPECT_EQ(Hovered(), "List");
  Cmd(EZ3DcomLBClear, list_);
  EXPECT_FLOAT_EQ(SliderValue(), 0.0f);
  list_.mText = "only";
  Cmd(EZ3DcomLBAddstring, list_);
  Move(5, 115);  // below the last line: the click passes on
  EXPECT_EQ(Hovered(), "-");
  EXPECT_EQ(SelectedAfterClick(5, 105), 0);
}

TEST_F(ListBox, DragScrollingAndMomentum) {
  list_.mFlags = 1;
  Cmd(EZ3DcomLBSetDragMode, list_);
  Move(5, 101);
  Click();  // a press in drag mode waits for the release
  for (int i = 0; i < 3; ++i) {
    list_.mY = 0.4f;  // less than a pixel each
    Cmd(EZ3DcomLBFineScroll, list_);
  }
  EXPECT_EQ(Cmd(EZ3DcomLBRelease, list_), 1);
  EXPECT_EQ(Cmd(EZ3DcomLBGetSelected, list_), 0);

  Click();
  list_.mY = 10;
  Cmd(EZ3DcomLBFineScroll, list_);
  EXPECT_EQ(Cmd(EZ3DcomLBRelease, list_), 0);  // a drag selects nothing
  int moving = 0;
  while (Cmd(EZ3DcomLBMomentum, list_) && moving < 1000) ++moving;
  EXPECT_EQ(moving, 51);  // 12.5 times 0.93 per step, until under 0.3
  EXPECT_EQ(Cmd(EZ3DcomLBMomentum, list_), 0);
}

TEST_F(ListBox, ButtonEntriesNeedATemplate) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  Cmd(EZ3DcomLBClear, list_);
  list_.mName = "List";
  list_.mText = "x";
  EXPECT_EXIT(Cmd(EZ3DcomLBAddButton, list_), ::testing::ExitedWithCode(1),
              HasSubstr("CB[not defined: List -  Button Template is NULL (EZ3DcomLBAddButton)\n]"));
}

// ---------------------------------------------------------------------------------------------
// Text field: glyphs A 4, B 5, others 3 + code % 4 pixels wide.

class Field : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    Read(kRoot + L({"CHILD", "F", "0", "0", "LEFT_TOP"}) + L({"CHILD", "Short", "0", "50", "LEFT_TOP"}) +
         FontDecl() + L({"NAME", "TEXTFIELD", "F"}) + L({"REF", "Img"}) + L({"REF", "Font"}) +
         L({"TPARAMS", "4", "0", "20", "50"}) + L({"NAME", "TEXTFIELD", "Short"}) + L({"REF", "Img"}) +
         L({"REF", "Font"}) + L({"TPARAMS", "0", "0", "3", "50"}) + L({"NAME", "IMAGE", "Img"}) +
         L({"IRECT", "0", "0", "0", "100", "10"}));
  }
  std::string Text(const std::string& name) {
    SZ3DcomData r;
    r.mName = name;
    Cmd(EZ3DcomGetText, r);
    return r.mText;
  }
  void Focus(const std::string& name, const std::string& text) {
    SZ3DcomData r;
    r.mName = name;
    r.mText = text;
    Cmd(EZ3DcomSetText, r);
    Cmd(EZ3DcomSetFocus, r);
  }
  void Type(const std::string& keys) {
    for (char k : keys) EXPECT_EQ(Cmd(EZ3DcomKeyInput, &k), 1);
  }
};

struct KeyCase {
  const char* what;
  const char* field;
  std::string start, keys, text;  // the keys end with a "*" that shows where the cursor was
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class Keys : public Field, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, EditTheText) {
  const KeyCase& c = GetParam();
  Focus(c.field, c.start);
  Type(c.keys);
  EXPECT_EQ(Text(c.field), c.text);
}

const std::string kBack = "\x08", kDel = "\x10", kLeft = "\x11", kRight = "\x12", kHome = "\x13",
                  kEnd = "\x14";

INSTANTIATE_TEST_SUITE_P(
    Cases, Keys,
    ::testing::Values(
        KeyCase{"typing", "F", "", "K\xF6ln*", "K\xF6ln*"},
        KeyCase{"backspace home delete", "F", "", "K\xF6ln" + kBack + kHome + kDel + "*", "*\xF6l"},
        KeyCase{"characters outside the set", "F", "", "a!#\"\x80\xD7\xF7\x09" "b*", "ab*"},
        KeyCase{"letters and signs of the set", "F", "", "\xC0\xDF\xFF\xB0@'$+,:-.*( /)", "\xC0\xDF\xFF\xB0@'$+,:-.*( /)"},
        KeyCase{"left at the start", "F", "ab", kHome + kLeft + "*", "*ab"},
        KeyCase{"right at the end", "F", "ab", kEnd + kRight + "*", "ab*"},
        KeyCase{"left inside", "F", "abc", kEnd + kLeft + kLeft + "*", "a*bc"},
        KeyCase{"delete at the end", "F", "ab", kEnd + kDel + "*", "ab*"},
        KeyCase{"backspace at the start", "F", "ab", kHome + kBack + "*", "*ab"},
        KeyCase{"backspace inside", "F", "abc", kEnd + kLeft + kBack + "*", "a*c"},
        KeyCase{"full field", "Short", "", "abcd", "abc"},
        KeyCase{"full field after backspace", "Short", "", "abcd" + kBack + "d", "abd"}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return Ident(i.param.what); });

TEST_F(Field, KeysNeedTheFocus) {
  char k = 'a';
  EXPECT_EQ(Cmd(EZ3DcomKeyInput, &k), 0);
  Focus("F", "");
  Cmd(EZ3DcomKillFocus);
  EXPECT_EQ(Cmd(EZ3DcomKeyInput, &k), 0);
  EXPECT_EQ(Text("F"), "");
}

TEST_F(Field, ClickPutsTheCursor) {
  // "ABAB" from x 4: characters end at 8, 13, 17 and 22.
  struct Click {
    int x;
    std::string text;
  };
  for (const Click& c : {Click{5, "*ABAB"}, Click{8, "A*BAB"}, Click{14, "AB*AB"}, Click{60, "ABAB*"}}) {
    SZ3DcomData r;
    r.mName = "F";
    r.mText = "ABAB";
    Cmd(EZ3DcomSetText, r);
    ClickAt(c.x, 5);
    ASSERT_EQ(Cmd(EZ3DcomHasFocus), 1);
    Type("*");
    EXPECT_EQ(Text("F"), c.text) << "click at " << c.x;
  }
}

TEST_F(Field, ShorterTextKeepsTheCursorOnIt) {
  Focus("F", "ABABAB");
  Type(kEnd);
  SZ3DcomData r;
  r.mName = "F";
  r.mText = "AB";
  Cmd(EZ3DcomSetText, r);
  Type(kLeft + "*");
  EXPECT_EQ(Text("F"), "A*B");
}

// ---------------------------------------------------------------------------------------------
// Fonts and strings

TEST_F(Widgets, GlyphFileGivesTheWidths) {
  // Row layout: a box follows each string, so its place shows the string's width.
  SFontSpec shortFile;
  shortFile.rectBytes = 16 * 66;  // glyphs up to A only
  WriteFont(Path("fonts"), "short", shortFile);
  Read(kRoot + L({"CHILD", "S1", "0", "0", "LEFT_TOP"}) + L({"CHILD", "B1", "0", "0", "RIGHT_OBJECT"}) +
       L({"CHILD", "S2", "0", "20", "LEFT_TOP"}) + L({"CHILD", "B2", "0", "0", "RIGHT_OBJECT"}) +
       L({"CHILD", "S3", "0", "40", "LEFT_TOP"}) + L({"CHILD", "B3", "0", "0", "RIGHT_OBJECT"}) + FontDecl() +
       L({"NAME", "FONT", "Short"}) + L({"FILES", "fonts", "short"}) + Str("S1", "AW") + Str("S2", "") +
       L({"NAME", "STRING", "S3"}) + L({"REF", "Short"}) + L({"TEXT", "DE", "AAB"}) + Box("B1", 1, 1) +
       Box("B2", 1, 1) + Box("B3", 1, 1));
  EXPECT_FLOAT_EQ(Pos("B1").first, 4 + 8);  // W two pixels wider than its rectangle
  EXPECT_FLOAT_EQ(Pos("B2").first, 0);
  EXPECT_FLOAT_EQ(Pos("B3").first, 8);  // B lies beyond the short file: no width
}

TEST_F(Widgets, MissingGlyphFileEndsTheProgram) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(Read(kRoot + L({"NAME", "FONT", "F"}) + L({"FILES", "fonts", "nothing"})),
              ::testing::ExitedWithCode(1),
              ::testing::AllOf(HasSubstr("CB[Cannot read include file: /tmp/"),  // the child's folder
                               HasSubstr("/fonts/R_nothing.bin in file main.r3d in line 4\n]")));
}

TEST_F(Widgets, FontWithoutPicturesKeepsItsWidths) {
  const std::string rect = Path("fonts") + "/R_f.bin";
  std::rename(rect.c_str(), (Path("fonts") + "/R_bare.bin").c_str());
  Read(kRoot + L({"CHILD", "S", "0", "0", "LEFT_TOP"}) + L({"CHILD", "B", "0", "0", "RIGHT_OBJECT"}) +
       L({"NAME", "FONT", "Bare"}) + L({"FILES", "fonts", "bare"}) + L({"NAME", "STRING", "S"}) +
       L({"REF", "Bare"}) + L({"TEXT", "DE", "AB"}) + Box("B", 1, 1));
  EXPECT_FLOAT_EQ(Pos("B").first, 9);
}

// ---------------------------------------------------------------------------------------------
// Tableaus

struct TableauCase {
  const char* what;
  std::string files;  // FILES fields after the mode
  int loaded;         // result of command 43
  int bits;
};

void PrintTo(const TableauCase& c, std::ostream* os) { *os << c.what; }

class Tableau : public Widgets, public ::testing::WithParamInterface<TableauCase> {};

TEST_P(Tableau, LoadReportsTheTexture) {
  const std::vector<uint32_t> px(16, 0x808080);
  WriteFile(Path("rgb.tga"), TgaRgb(4, 4, px));
  WriteFile(Path("a.tga"), TgaGrey(4, 4, Bytes(16, 255)));
  WriteFile(Path("small.tga"), TgaGrey(2, 2, Bytes(4, 255)));
  WriteFile(Path("rgba.png"), Png(4, 4, PNG_COLOR_TYPE_RGBA, 8, Bytes(64, 200)));
  WriteFile(Path("rgb.png"), Png(4, 4, PNG_COLOR_TYPE_RGB, 8, Bytes(48, 200)));
  Read(kRoot + L({"NAME", "TABL", "Tab"}) + "FILES\tLATER\t" + GetParam().files + "\r\n");
  EXPECT_EQ(Cmd(EZ3DcomLoadTableau, "Tab"), GetParam().loaded);
  SZ3DcomData r;
  r.mName = "Tab";
  int32_t tex[4] = {-1, -1, -1, -1};
  r.mData = tex;
  EXPECT_EQ(Cmd(EZ3DcomGetTableau, r), 1);
  EXPECT_EQ(tex[0] != 0, GetParam().loaded == 1);
  EXPECT_EQ(tex[3], GetParam().bits);
  if (GetParam().loaded) {
    EXPECT_EQ(tex[1], 4);
    EXPECT_EQ(tex[2], 4);
  }
  Cmd(EZ3DcomUnloadTableau, "Tab");
  Cmd(EZ3DcomGetTableau, r);
  EXPECT_EQ(tex[0], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tableau,
    ::testing::Values(TableauCase{"tga", "rgb.tga", 1, 24}, TableauCase{"tga and alpha", "rgb.tga\ta.tga", 1, 32},
                      TableauCase{"png", "rgba.png", 1, 32}, TableauCase{"png without alpha", "rgb.png", 0, 0},
                      TableauCase{"alpha of another size", "rgb.tga\tsmall.tga", 0, 0},
                      TableauCase{"grey picture as colour", "a.tga", 0, 0},
                      TableauCase{"missing file", "none.png", 0, 0},
                      TableauCase{"neither png nor tga", "rgb.bmp", 0, 0}),
    [](const ::testing::TestParamInfo<TableauCase>& i) { return Ident(i.param.what); });

TEST_F(Widgets, TexHandleOfATableau) {
  WriteFile(Path("rgb.tga"), TgaRgb(4, 2, std::vector<uint32_t>(8, 0)));
  Read(kRoot + L({"NAME", "TABL", "Tab"}) + L({"FILES", "LOAD", "rgb.tga"}));
  SZ3DcomData r;
  r.mName = "Tab";
  EXPECT_EQ(Cmd(EZ3DcomGetTexHandle, r), 1);
  ASSERT_NE(r.mData, nullptr);  // allocated for the caller
  int32_t* block = static_cast<int32_t*>(r.mData);
  EXPECT_NE(block[0], 0);
  EXPECT_THAT((std::vector<int32_t>{block[1], block[2], block[3]}), ElementsAre(4, 2, 24));
  delete[] block;
  r.mName = "Nothing";
  r.mObject = nullptr;
  r.mData = nullptr;
  EXPECT_EQ(Cmd(EZ3DcomGetTexHandle, r), 0);
}

// ---------------------------------------------------------------------------------------------
// Tooltips: shown from the tick at which the count reaches the delay; once it has passed the
// delay, mouse moves on the same element keep them.

TEST_F(Widgets, TooltipDelays) {
  Read(L({"COLOR", "TT_BOX", "0", "1", "0", "1"}) + L({"TOOLTIPPTIME", "2"}) + kRoot +
       L({"CHILD", "A", "0", "0", "LEFT_TOP"}) + FontDecl() + Box("A", 50, 50) + L({"TOOLTIPP", "Tip"}) +
       Str("Tip", "AA"));
  auto shown = [&]() {
    Frame();
    return At(12, 8) == 0x00FF00;  // the tooltip's box from x -8, 24 x 10, under its text
  };
  std::string seen;
  Move(10, 10);
  for (const char* step : {"t", "t", "t", "m", "t", "m", "m", "h", "m"}) {
    if (*step == 't') Cmd(EZ3DcomTooltipTick);
    if (*step == 'm') Move(10, 11);
    if (*step == 'h') Cmd(EZ3DcomHideTooltip);
    seen += shown() ? '+' : '-';
  }
  // Ticks: first sight, 1, 2 (shown). A move at count 2 hides them, and so does not the tick
  // at 3; from then on each move shows them; command 37 hides them until the next move.
  EXPECT_EQ(seen, "--+--++-+");
}

}  // namespace
}  // namespace z3dtest
