// Tests of libZ3DResourceList.so through its one entry, loaded as the host loads it.
#include "uiresources/Z3DResourceList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// The static initialiser runs the lookup once per process, and the handle is never closed. The
// tests in one process therefore share one loaded library, and Ui::SetUp has to initialise it
// again each time. A failed dlopen or dlsym gives null, which SetUp turns into a fatal failure
// with the dlerror text.
Z3DSendCommandFn LoadLibrary() {
  static Z3DSendCommandFn fn = [] {
    void* h = dlopen(TERRAX_PROGRAM_DIR "/libZ3DResourceList.so", RTLD_NOW | RTLD_LOCAL);
    if (!h) return static_cast<Z3DSendCommandFn>(nullptr);
    return reinterpret_cast<Z3DSendCommandFn>(dlsym(h, "SendCommand"));
  }();
  return fn;
}

SZ3DHostBlock gHost;  // the library keeps pointers into it for the whole process

// The brackets mark where a report begins and ends, so the error tests can match its whole text,
// final line feed included. The flush gets it out before the process ends.
void ReportToStderr(const char* text) {
  std::fprintf(stderr, "CB[%s]", text);
  std::fflush(stderr);
}

// A description line: fields joined by TAB, ended by CR LF.
std::string L(std::initializer_list<const char*> fields) {
  // The separator goes before each field but the first, so an empty field is kept as two
  // neighbouring tabs. L({"REF", "BoxA"}) gives REF, TAB, BoxA, CR, LF.
  std::string s;
  bool first = true;
  for (const char* f : fields) {
    if (!first) s += '\t';
    s += f;
    first = false;
  }
  return s + "\r\n";
}

// Test names in gtest may hold only letters, digits and underscores, so "first button" becomes
// first_button. Names within one suite must be unique, so two cases must not differ in punctuation
// alone.
std::string Ident(const char* what) {
  std::string s;
  for (const char* p = what; *p; ++p) s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return s;
}

// Gives each test its own folder and a freshly initialised library, and wraps the commands in
// small helpers. The helpers pass data in and out through a record whose fields mean different
// things from command to command.
class Ui : public ::testing::Test {
 protected:
  void SetUp() override {
    send_ = LoadLibrary();
    ASSERT_NE(send_, nullptr) << dlerror();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/z3dtestXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The block is overwritten in place, which keeps the address the library holds and clears what
    // an earlier test left in it, such as the tooltip delay or a null error callback.
    gHost = SZ3DHostBlock();
    gHost.mWidth = 800;
    gHost.mHeight = 600;
    gHost.mErrorCallback = ReportToStderr;
    Cmd(EZ3DcomInit, &gHost);
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
  }

  int Cmd(uint32_t code, void* data = nullptr) { return send_(code, data); }
  // Takes string literals and c_str() results, which do not convert to void*. The cast is needed
  // because the entry has one untyped data parameter.
  int Cmd(uint32_t code, const char* name) { return send_(code, const_cast<char*>(name)); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the library opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The name is fixed, so each call replaces the description before it, and the error reports can
  // be expected to say main.r3d.
  void Read(const std::string& bytes) {
    const std::string path = Write("main.r3d", bytes);
    Cmd(EZ3DcomReadResource, path.c_str());
  }

  // With several placements of one name the first in pre-order from the root is found. An unknown
  // name gives null.
  void* Find(const std::string& name) {
    SZ3DcomData r;
    r.mName = name;
    Cmd(EZ3DcomSearchChild, &r);
    return r.mObject;
  }
  // Asks for the position as last laid out. Right after Read the layout is already done, but after
  // a command that changes it the tests send a draw or an adjust first.
  std::pair<float, float> Pos(const std::string& name) {
    SZ3DcomData r;
    r.mObject = Find(name);
    EXPECT_NE(r.mObject, nullptr) << name;
    Cmd(EZ3DcomGetChildPos, &r);
    return {r.mX, r.mY};
  }
  int Move(int x, int y) {
    int p[2] = {x, y};
    return Cmd(EZ3DcomMouseMove, p);
  }
  // The dash stands for no hovered element, which the command reports by returning 0.
  std::string Hovered() {
    SZ3DcomData r;
    return Cmd(EZ3DcomGetHoverName, &r) ? r.mName : std::string("-");
  }
  // The click goes to the element under the last Move. A caller that passes a record gets the
  // name, object and flags of the clicked element; otherwise a throwaway record takes them.
  int Click(SZ3DcomData* out = nullptr) {
    SZ3DcomData r;
    return Cmd(EZ3DcomLeftMouseClick, out ? out : &r);
  }
  int ButtonState(const std::string& name) {
    SZ3DcomData r;
    r.mName = name;
    // A preset outside the states 0 (released) and 1 (pressed), so that an unanswered query cannot
    // pass for either.
    r.mFlags = -1;
    Cmd(EZ3DcomGetButtonState, &r);
    return r.mFlags;
  }
  void ClickAt(int x, int y) {
    Move(x, y);
    Click();
  }

  Z3DSendCommandFn send_ = nullptr;
  std::string dir_;
};

// The worked example: a panel box with two radio buttons in a row.
// Further placements of the root may be given.
std::string RadioPanel(const std::string& rootChildren = "") {
  // The order of lines matters: CHILD belongs to the resource named last, so rootChildren has to
  // stand before the NAME line of Panel. Text appended by a caller should start with its own NAME
  // line, or it would extend BoxA. Both buttons show the same 30 by 10 box. BtA lies at 10 + 5 =
  // 15, 20 + 5 = 25, and BtB at 55, 25, which is where the clicks at 16, 26 and 56, 26 aim.
  return L({"COLOR", "red", "1", "0", "0", "1"}) + L({"COLOR", "grey", "0.5", "0.5", "0.5", "1"}) +
         L({"NAME", "ROOT", "Root"}) + L({"CHILD", "Panel", "10", "20", "LEFT_TOP"}) +
         rootChildren +
         L({"NAME", "BOX", "Panel"}) + L({"FRECT", "0", "0", "200", "100", "LEFT_TOP"}) +
         L({"COLORREF", "BOXCOLOR", "grey", "0"}) + L({"CHILD", "BtA", "5", "5", "LEFT_TOP"}) +
         L({"CHILD", "BtB", "0", "5", "RIGHT_OBJECT"}) + L({"NAME", "BUTTON", "BtA"}) +
         L({"REF", "BoxA"}) + L({"GROUP", "1"}) + L({"BTPROP", "RADIO"}) +
         L({"NAME", "BUTTON", "BtB"}) + L({"REF", "BoxA"}) + L({"GROUP", "1"}) +
         L({"BTPROP", "RADIO"}) + L({"NAME", "BOX", "BoxA"}) +
         L({"FRECT", "0", "0", "30", "10", "LEFT_TOP"}) + L({"COLORREF", "BOXCOLOR", "red", "0"}) +
         L({"COLORREF", "BOXCOLOR", "red", "2"});
}

// ---------------------------------------------------------------------------------------------
// Layout

// A box of the given size.
std::string Box(const char* name, const char* w, const char* h) {
  return L({"NAME", "BOX", name}) + L({"FRECT", "0", "0", w, h, "LEFT_TOP"});
}

// One description and the position expected for one of its elements. The text in what also becomes
// the test name through Ident.
struct LayoutCase {
  const char* what;
  std::string description;
  const char* element;
  float x, y;
};

// gtest finds this by argument-dependent lookup and prints the short name instead of the raw bytes
// of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class Layout : public Ui, public ::testing::WithParamInterface<LayoutCase> {};

// No draw or adjust is sent here, so the cases also show that reading a description lays it out.
TEST_P(Layout, PlacesElement) {
  Read(GetParam().description);
  auto [x, y] = Pos(GetParam().element);
  EXPECT_FLOAT_EQ(x, GetParam().x);
  EXPECT_FLOAT_EQ(y, GetParam().y);
}

// Ends with the declaration of P, so that CHILD and FRAMEREF lines appended directly to it become
// children of P. P covers 400 by 300 from 10, 20.
const std::string kPanel = L({"NAME", "ROOT", "Root"}) + L({"CHILD", "P", "10", "20", "LEFT_TOP"}) +
                           Box("P", "400", "300");

// A row element's x is parent x + own offset + x and width of the one before: BtB gets 10 + 0 + 15
// + 30 = 55. Centring drops the fraction: 10 + (400 - 101) / 2 = 159.5 becomes 159. A bottom right
// inset of -5 gives 10 + 400 - 30 - 5 = 375. Stretching under scale 2 gives width 400 / 2 = 200,
// so C is at 10 + 10 + 200 = 220. Inherited scales multiply, 30 * 2 * 0.5 = 30, against 30 * 0.5 =
// 15 without. The column starts below D, at 20 + 30 + 10 = 60, and the lower OBUTTON does not
// count.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"first button", RadioPanel(), "BtA", 15, 25},
        LayoutCase{"row adds parent x and gap", RadioPanel(), "BtB", 55, 25},
        LayoutCase{"centre truncates", kPanel + L({"CHILD", "B", "0", "0", "CENTER_CENTER"}) +
                                           Box("B", "101", "51"),
                   "B", 159, 144},
        LayoutCase{"right bottom inset", kPanel + L({"CHILD", "B", "-5", "-5", "RIGHT_BOTTOM"}) +
                                             Box("B", "30", "10"),
                   "B", 375, 305},
        LayoutCase{"below the parent", kPanel + L({"CHILD", "B", "0", "0", "LEFT_BOTTOM2"}) +
                                           Box("B", "30", "10"),
                   "B", 10, 320},
        LayoutCase{"stretch fills", kPanel + L({"FRAMEREF", "B", "0", "0", "LEFT_TOP", "STRETCH_X"}) +
                                        L({"CHILD", "C", "0", "0", "RIGHT_OBJECT"}) +
                                        Box("B", "100", "10") + Box("C", "5", "5"),
                   "C", 420, 20},
        LayoutCase{"stretch divides by own scale",
                   kPanel + L({"FRAMEREF", "B", "0", "0", "LEFT_TOP", "STRETCH_X"}) +
                       L({"SCALE", "2", "1"}) + L({"CHILD", "C", "0", "0", "RIGHT_OBJECT"}) +
                       Box("B", "100", "10") + Box("C", "5", "5"),
                   "C", 220, 20},
        LayoutCase{"inherited scale", L({"NAME", "ROOT", "Root"}) + L({"CHILD", "P", "0", "0", "VOID"}) +
                                          L({"SCALE", "2", "2"}) + L({"NAME", "KNOT", "P"}) +
                                          L({"CHILD", "A", "0", "0", "LEFT_TOP"}) +
                                          L({"STATUS", "INHERITSCALE"}) + L({"SCALE", "0.5", "0.5"}) +
                                          L({"CHILD", "B", "0", "0", "RIGHT_OBJECT"}) +
                                          Box("A", "30", "10") + Box("B", "5", "5"),
                   "B", 30, 0},
        LayoutCase{"own scale only", L({"NAME", "ROOT", "Root"}) + L({"CHILD", "P", "0", "0", "VOID"}) +
                                         L({"SCALE", "2", "2"}) + L({"NAME", "KNOT", "P"}) +
                                         L({"CHILD", "A", "0", "0", "LEFT_TOP"}) +
                                         L({"SCALE", ".5", "0.5"}) +
                                         L({"CHILD", "B", "0", "0", "RIGHT_OBJECT"}) +
                                         Box("A", "30", "10") + Box("B", "5", "5"),
                   "B", 15, 0},
        LayoutCase{"knot has its parent's size",
                   kPanel + L({"CHILD", "K", "0", "0", "LEFT_TOP"}) +
                       L({"CHILD", "C", "0", "0", "RIGHT_OBJECT"}) + L({"NAME", "KNOT", "K"}) +
                       Box("C", "5", "5"),
                   "C", 420, 20},
        LayoutCase{"row follows the last descendant",
                   kPanel + L({"CHILD", "A", "0", "0", "LEFT_TOP"}) +
                       L({"CHILD", "C", "0", "0", "RIGHT_OBJECT"}) + Box("A", "50", "10") +
                       L({"CHILD", "D", "7", "0", "LEFT_TOP"}) + Box("D", "20", "5") +
                       Box("C", "5", "5"),
                   "C", 10 + 17 + 20, 20},
        LayoutCase{"column under a reference ignores own y",
                   L({"NAME", "ROOT", "Root"}) + L({"CHILD", "R", "10", "20", "LEFT_TOP"}) +
                       L({"STATUS", "REFERENCE"}) + L({"CHILD", "N", "7", "99", "BOTTOM_OBJECT"}) +
                       Box("R", "50", "20") + L({"CHILD", "D", "0", "30", "LEFT_TOP"}) +
                       L({"CHILD", "O", "0", "100", "LEFT_TOP"}) + Box("D", "10", "10") +
                       L({"NAME", "OBUTTON", "O"}) + L({"REF", "OB"}) + Box("OB", "10", "10") +
                       Box("N", "5", "5"),
                   "N", 7, 60}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return Ident(i.param.what); });

// A, B and C are 30 wide and A starts at 10, so C lies at 10 + 30 + 30 = 70, or at 10 + 30 = 40
// once B drops out. Deactivating and hiding must both close the gap.
TEST_F(Ui, RowClosesUpWhenAnElementIsOff) {
  Read(L({"NAME", "ROOT", "Root"}) + L({"CHILD", "A", "10", "0", "LEFT_TOP"}) +
       L({"CHILD", "B", "0", "0", "RIGHT_OBJECT"}) + L({"CHILD", "C", "0", "0", "RIGHT_OBJECT"}) +
       Box("A", "30", "10") + Box("B", "30", "10") + Box("C", "30", "10"));
  EXPECT_FLOAT_EQ(Pos("C").first, 70);
  // The new state shows in C's position after the draw, since drawing lays out again and passes
  // over B.
  EXPECT_EQ(Cmd(EZ3DcomDeactivateKnot, "B"), 1);
  Cmd(EZ3DcomDraw);
  EXPECT_FLOAT_EQ(Pos("C").first, 40);  // the picture closes up
  Cmd(EZ3DcomAdjust);
  EXPECT_FLOAT_EQ(Pos("C").first, 70);  // the whole layout visits every placement
  // B has to be active again before the second half, otherwise hiding it would prove nothing.
  Cmd(EZ3DcomActivate, "B");
  EXPECT_EQ(Cmd(EZ3DcomHide, "B"), 1);
  Cmd(EZ3DcomDraw);
  EXPECT_FLOAT_EQ(Pos("C").first, 40);
  Cmd(EZ3DcomShow, "B");
  Cmd(EZ3DcomDraw);
  EXPECT_FLOAT_EQ(Pos("C").first, 70);
}

// The vertical counterpart. Each element marked REFERENCE becomes the one the next BOTTOM_OBJECT
// hangs under, so C is at 20 + 20 = 40. With B disabled, A is the latest reference and C moves up
// to 20.
TEST_F(Ui, ColumnClosesUpWhenAnElementIsOff) {
  Read(L({"NAME", "ROOT", "Root"}) + L({"CHILD", "A", "0", "0", "LEFT_TOP"}) +
       L({"STATUS", "REFERENCE"}) + L({"CHILD", "B", "0", "0", "BOTTOM_OBJECT"}) +
       L({"STATUS", "REFERENCE"}) + L({"CHILD", "C", "0", "0", "BOTTOM_OBJECT"}) +
       Box("A", "30", "20") + Box("B", "30", "20") + Box("C", "30", "20"));
  EXPECT_FLOAT_EQ(Pos("C").second, 40);
  Cmd(EZ3DcomDisableChild, "B");
  Cmd(EZ3DcomDraw);
  EXPECT_FLOAT_EQ(Pos("C").second, 20);
  Cmd(EZ3DcomEnableChild, "B");
  Cmd(EZ3DcomDraw);
  EXPECT_FLOAT_EQ(Pos("C").second, 40);
}

TEST_F(Ui, OffsetsAndBoxEdges) {
  // B has its own FRECT here, with edges away from zero and aligned to the right, to keep box
  // edges and placement offsets apart.
  Read(kPanel + L({"CHILD", "B", "0", "0", "LEFT_TOP"}) + L({"NAME", "BOX", "B"}) +
       L({"FRECT", "10", "10", "110", "60", "RIGHT_TOP"}));
  SZ3DcomData r;
  r.mObject = Find("B");
  Cmd(EZ3DcomGetBoxSize, &r);
  // The command returns the right and bottom edges, not width and height: 110 + 800 = 910, while
  // the bottom edge 60 is unchanged by RIGHT_TOP.
  EXPECT_FLOAT_EQ(r.mX, 910);  // the window width is added at reading
  EXPECT_FLOAT_EQ(r.mY, 60);

  // Both fields are filled but the flags select x, so the 4 must be dropped. The record comes back
  // with the offsets now in force, 3 and 0.
  r.mX = 3;
  r.mY = 4;
  r.mFlags = 3;  // bit 0 wins: x only
  EXPECT_EQ(Cmd(EZ3DcomSetChildPos, &r), 1);
  EXPECT_FLOAT_EQ(r.mX, 3);
  EXPECT_FLOAT_EQ(r.mY, 0);
  r.mX = 1;
  r.mY = 2;
  // Without flag bits both axes move, relative to the current offsets: 3 + 1 = 4 and 0 + 2 = 2.
  r.mFlags = 0;
  Cmd(EZ3DcomMoveChildPos, &r);
  EXPECT_FLOAT_EQ(r.mX, 4);
  EXPECT_FLOAT_EQ(r.mY, 2);
  Cmd(EZ3DcomAdjust);
  // P's origin plus the new offsets: 10 + 4 = 14 and 20 + 2 = 22. The box's own left and top edges
  // take no part.
  EXPECT_FLOAT_EQ(Pos("B").first, 14);
  EXPECT_FLOAT_EQ(Pos("B").second, 22);
}

// In a German locale the C library expects a decimal comma and would read "0.5" as 0, which would
// put B at 0. The right reading gives 30.5 * 0.5 = 15.25, and the layout yields 15.
TEST_F(Ui, NumbersReadTheSameUnderAGermanLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
  Read(L({"NAME", "ROOT", "Root"}) + L({"CHILD", "A", "0", "0", "LEFT_TOP"}) +
       L({"SCALE", "0.5", "1"}) + L({"CHILD", "B", "0", "0", "RIGHT_OBJECT"}) +
       L({"NAME", "BOX", "A"}) + L({"FRECT", "0", "0", "30.5", "10", "LEFT_TOP"}) +
       Box("B", "5", "5"));
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, "C");
  EXPECT_FLOAT_EQ(Pos("B").first, 15);
}

// ---------------------------------------------------------------------------------------------
// Reader

// Variants of one description that must read alike: the row of the radio panel.
TEST_F(Ui, LineEndsCommentsBlocksAndIncludes) {
  const std::string body = RadioPanel();
  // Drops the LF of each line end, leaving CR alone to end the lines.
  std::string crOnly;
  for (char c : body)
    if (c != '\n') crOnly += c;
  // Starts from the CR version and puts a NUL byte where each CR stood.
  std::string nulEnds;
  for (char c : crOnly) nulEnds += c == '\r' ? '\0' : c;
  // Cuts off the last CR LF, so the last line is ended by the end of the file.
  std::string noFinalEnd = body.substr(0, body.size() - 2);
  // Covers a heading, an empty line, a closed block hiding a declaration, a closing line with a
  // further field, and a final block that is never closed.
  const std::string commented = "# heading\r\n\r\n" + L({"/*"}) + L({"NAME", "BOX", "Hidden"}) +
                                L({"*/", "x"}) + body + L({"/*"}) + "NAME\tBOX\tNeverClosed\r\n";
  Write("parts.r3d", L({"NAME", "BUTTON", "BtB"}) + L({"REF", "BoxA"}) + L({"GROUP", "1"}) +
                         L({"/*"}));  // a block left open ends with its file
  std::string included = body;
  // The declaration is moved to the include without its BTPROP line. That line stays in main.r3d
  // right after the $INCLUDE, so the resource named last must carry over when the reader returns.
  const std::string btb = L({"NAME", "BUTTON", "BtB"}) + L({"REF", "BoxA"}) + L({"GROUP", "1"});
  included.replace(included.find(btb), btb.size(), L({"$INCLUDE", "parts.r3d"}));

  for (const std::string* text :
       std::vector<const std::string*>{&body, &crOnly, &nulEnds, &noFinalEnd, &commented, &included}) {
    // Reading again over the same library also shows that nothing of the variant before disturbs
    // the next one.
    Read(*text);
    EXPECT_FLOAT_EQ(Pos("BtB").first, 55);
    EXPECT_FLOAT_EQ(Pos("BtB").second, 25);
    // Found here, the name would mean that the commented block had been read.
    EXPECT_EQ(Find("Hidden"), nullptr);
  }
}

TEST_F(Ui, ReadingAgainDropsTheOldTree) {
  // Field takes 50 by 10 units from 300, 300, clear of the panel, so a click at 305, 305 gives it
  // the focus.
  Read(RadioPanel(L({"CHILD", "Field", "300", "300", "LEFT_TOP"})) +
       L({"NAME", "TEXTFIELD", "Field"}) + L({"REF", "FieldImg"}) + L({"NAME", "IMAGE", "FieldImg"}) +
       L({"IRECT", "0", "0", "0", "50", "10"}));
  // Kept across the second Read to check the old placement further down.
  void* old = Find("BtA");
  ClickAt(305, 305);
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 1);
  Move(16, 26);
  EXPECT_EQ(Hovered(), "BtA");

  // The first tree left behind a focused field and a hovered button. After the new Read neither
  // may linger, so keys, clicks and tooltip ticks must find nothing to act on and return 0.
  Read(kPanel + Box("Q", "5", "5"));
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 0);
  EXPECT_EQ(Hovered(), "-");
  EXPECT_EQ(Find("BtA"), nullptr);
  char key = 'a';
  EXPECT_EQ(Cmd(EZ3DcomKeyInput, &key), 0);
  EXPECT_EQ(Click(), 0);
  EXPECT_EQ(Cmd(EZ3DcomTooltipTick), 0);
  SZ3DcomData r;
  r.mObject = old;  // a placement the host kept from the earlier tree stays valid
  EXPECT_EQ(Cmd(EZ3DcomGetChildPos, &r), 1);
  EXPECT_FLOAT_EQ(r.mX, 15);
  // The command carries no path, and P is still at 10 afterwards, as in the description read last.
  Cmd(EZ3DcomReload);
  EXPECT_FLOAT_EQ(Pos("P").first, 10);
}

// ---------------------------------------------------------------------------------------------
// Hover, clicks and groups

TEST_F(Ui, RadioGroupKeepsOnePressed) {
  Read(RadioPanel());
  // 16, 26 lies inside BtA, which covers 15 to 45 by 25 to 35. BtB begins at x 55.
  ClickAt(16, 26);
  EXPECT_EQ(ButtonState("BtA"), 1);
  EXPECT_EQ(ButtonState("BtB"), 0);
  ClickAt(56, 26);
  EXPECT_EQ(ButtonState("BtA"), 0);
  EXPECT_EQ(ButtonState("BtB"), 1);
  ClickAt(56, 26);  // a pressed radio button stays pressed
  EXPECT_EQ(ButtonState("BtB"), 1);

  // The group is named by one of its buttons. The reset releases that button and also drops the
  // hover, although the mouse has not moved.
  SZ3DcomData r;
  r.mName = "BtB";
  Cmd(EZ3DcomResetRadioGroup, &r);
  EXPECT_EQ(ButtonState("BtB"), 0);
  EXPECT_EQ(Hovered(), "-");
}

TEST_F(Ui, ClickReportsTheElement) {
  Read(RadioPanel());
  SZ3DcomData r;
  // A value no click would write, to show that a click on nothing leaves the record as it was.
  r.mFlags = 77;
  EXPECT_EQ(Click(&r), 0);  // nothing hovered
  EXPECT_EQ(r.mObject, nullptr);
  EXPECT_EQ(r.mFlags, 77);

  // Move returns 1 when the hovered element changes and 0 when it stays the same. Entering BtA and
  // leaving it each give 1; the last step, from nothing to nothing, gives 0.
  EXPECT_EQ(Move(16, 26), 1);
  EXPECT_EQ(Click(&r), 1);
  EXPECT_EQ(r.mName, "BtA");
  EXPECT_EQ(r.mObject, Find("BtA"));
  // The flags now hold the button's state after the click, which is pressed.
  EXPECT_EQ(r.mFlags, 1);
  EXPECT_EQ(Move(700, 500), 1);  // left the button
  EXPECT_EQ(Move(700, 501), 0);
}

// Under and Over share a corner to test the order, while Quiet and Bt stand apart to test one flag
// each. STATUS applies to the CHILD line just before it, so NOROLL affects Quiet alone.
TEST_F(Ui, HitOrderAndFlags) {
  const std::string d = L({"NAME", "ROOT", "Root"}) + L({"CHILD", "Under", "0", "0", "LEFT_TOP"}) +
                        L({"CHILD", "Over", "0", "0", "LEFT_TOP"}) +
                        L({"CHILD", "Quiet", "100", "0", "LEFT_TOP"}) + L({"STATUS", "NOROLL"}) +
                        L({"CHILD", "Bt", "200", "0", "LEFT_TOP"}) + Box("Under", "50", "50") +
                        Box("Over", "20", "20") + Box("Quiet", "20", "20") +
                        L({"NAME", "BUTTON", "Bt"}) + L({"REF", "Face"}) + Box("Face", "20", "20");
  Read(d);
  Move(10, 10);
  EXPECT_EQ(Hovered(), "Over");  // drawn last, tried first
  Move(40, 40);
  EXPECT_EQ(Hovered(), "Under");
  Move(105, 5);
  EXPECT_EQ(Hovered(), "-");  // never hovered
  Cmd(EZ3DcomHide, "Bt");
  Move(205, 5);
  EXPECT_EQ(Hovered(), "Bt");  // invisible, still hit
  // Disabling differs from hiding: a hidden button still takes the hover, a disabled one does not.
  Cmd(EZ3DcomDisableChild, "Bt");
  Move(206, 5);
  EXPECT_EQ(Hovered(), "-");

  // A hit test asks one placement directly and does not need the mouse. Over is 20 wide, and 20.9
  // still counts as 20, while 21 lies outside.
  SZ3DcomData r;
  r.mObject = Find("Over");
  r.mX = 20.9f;
  r.mY = 0;
  EXPECT_EQ(Cmd(EZ3DcomHitTest, &r), 1);  // edges included
  r.mX = 21;
  EXPECT_EQ(Cmd(EZ3DcomHitTest, &r), 0);
}

// A button's content is tested after its face: a content that can be hovered itself takes the
// hit, and the walk ends there; one that cannot only answers, and the button takes the hit.
TEST_F(Ui, AHoverableContentTakesTheHitItself) {
  // Bt has no REF and gets its extent from the content Inner, 20 by 10. Under lies below it in the
  // same corner, and the text in Str has no font.
  Read(L({"NAME", "ROOT", "Root"}) + L({"CHILD", "Under", "0", "0", "LEFT_TOP"}) +
       L({"CHILD", "Bt", "0", "0", "LEFT_TOP"}) + L({"CHILD", "Str", "100", "40", "LEFT_TOP"}) +
       L({"NAME", "BUTTON", "Bt"}) + L({"CONTENT", "Inner", "0", "0", "LEFT_TOP"}) +
       Box("Inner", "20", "10") + Box("Under", "5", "5") + L({"NAME", "BUTTON", "Str"}) +
       L({"CONTENT", "Text", "0", "0", "LEFT_TOP"}) + L({"NAME", "STRING", "Text"}));
  Move(15, 5);
  EXPECT_EQ(Hovered(), "Inner");
  Move(2, 2);  // the button, placed later, is tried before the box under it
  EXPECT_EQ(Hovered(), "Inner");
  Move(100, 40);  // a text without font has no size: only its corner lies on it
  EXPECT_EQ(Hovered(), "Str");
  Move(101, 40);
  EXPECT_EQ(Hovered(), "-");
  // Asked directly, the button answers for the area of its content, with the edge at 20, 10
  // included.
  SZ3DcomData r;
  r.mObject = Find("Bt");
  r.mX = 20;
  r.mY = 10;
  EXPECT_EQ(Cmd(EZ3DcomHitTest, &r), 1);
  r.mX = 21;
  EXPECT_EQ(Cmd(EZ3DcomHitTest, &r), 0);
}

TEST_F(Ui, KnotGroupsAndSwitching) {
  // A and B cover the same square. K2 is placed later and would win the point if it were active,
  // so hovering A first shows that INACTIVE took effect. Both knots are in group 3.
  Read(L({"NAME", "ROOT", "Root"}) + L({"CHILD", "K1", "0", "0", "LEFT_TOP"}) +
       L({"CHILD", "K2", "0", "0", "LEFT_TOP"}) + L({"STATUS", "INACTIVE"}) +
       L({"NAME", "KNOT", "K1"}) + L({"GROUP", "3"}) + L({"CHILD", "A", "0", "0", "LEFT_TOP"}) +
       L({"NAME", "KNOT", "K2"}) + L({"GROUP", "3"}) + L({"CHILD", "B", "0", "0", "LEFT_TOP"}) +
       Box("A", "10", "10") + Box("B", "10", "10"));
  Move(5, 5);
  EXPECT_EQ(Hovered(), "A");
  EXPECT_EQ(Cmd(EZ3DcomActivateKnot, "K2"), 1);
  Move(6, 6);
  EXPECT_EQ(Hovered(), "B");
  // A name that exists but is a box gives 0, just as an unknown name does.
  EXPECT_EQ(Cmd(EZ3DcomActivateKnot, "A"), 0);  // not a knot
  EXPECT_EQ(Cmd(EZ3DcomActivateKnot, "Nope"), 0);
}

TEST_F(Ui, TooltipsAppearAfterTheDelay) {
  // The TOOLTIPP line follows Box A and so belongs to the resource, while the text it names is
  // declared later.
  Read(L({"TOOLTIPPTIME", "3"}) + L({"NAME", "ROOT", "Root"}) +
       L({"CHILD", "A", "0", "0", "LEFT_TOP"}) + Box("A", "10", "10") + L({"TOOLTIPP", "Tip"}) +
       L({"NAME", "STRING", "Tip"}) + L({"TEXT", "DE", "Hallo"}));
  // The delay is written back into the host block, which is how the host learns it.
  EXPECT_EQ(gHost.mTooltipDelay, 3);
  EXPECT_EQ(Cmd(EZ3DcomTooltipTick), 0);
  Move(5, 5);
  std::vector<int> ticks;
  for (int i = 0; i < 6; ++i) ticks.push_back(Cmd(EZ3DcomTooltipTick));
  // The first tick after the move returns 1 with or without a delay, as the next test shows. The 1
  // in fourth place comes after three ticks, the delay set above.
  EXPECT_EQ(ticks, (std::vector<int>{1, 0, 0, 1, 0, 0}));
}

TEST_F(Ui, TooltipsNeverAppearByTickWithoutDelay) {
  Read(L({"TOOLTIPPTIME", "0"}) + L({"NAME", "ROOT", "Root"}) +
       L({"CHILD", "A", "0", "0", "LEFT_TOP"}) + Box("A", "10", "10") + L({"TOOLTIPP", "Tip"}) +
       L({"NAME", "STRING", "Tip"}));
  Move(5, 5);
  std::vector<int> ticks;
  for (int i = 0; i < 4; ++i) ticks.push_back(Cmd(EZ3DcomTooltipTick));
  // With a delay of 0 the first tick still returns 1, but the second 1 of the test above never
  // comes.
  EXPECT_EQ(ticks, (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(Ui, ButtonClickTakesTheFocusAndLinesHaveSize) {
  // LINE has no name and is placed directly in the root between F and K, so K follows the line in
  // the row and not the text field.
  Read(RadioPanel(L({"CHILD", "F", "300", "300", "LEFT_TOP"}) +
                  L({"LINE", "FF0000FF", "0", "0", "10", "0"}) +
                  L({"CHILD", "K", "0", "0", "RIGHT_OBJECT"})) +
       L({"NAME", "KNOT", "K"}) + L({"NAME", "TEXTFIELD", "F"}) + L({"REF", "Img"}) +
       L({"NAME", "IMAGE", "Img"}) + L({"IRECT", "0", "0", "0", "50", "10"}));
  EXPECT_FLOAT_EQ(Pos("K").first, 10);  // after the line from 0.5 to 10.5 at x 0
  ClickAt(301, 301);
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 1);
  // BtA is no text field, yet clicking it must take the focus away from F.
  ClickAt(16, 26);
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 0);
  SZ3DcomData r;
  r.mObject = Find("K");  // knots never claim a hit
  r.mX = 1;
  r.mY = 1;
  EXPECT_EQ(Cmd(EZ3DcomHitTest, &r), 0);
}

TEST_F(Ui, CommandsWithoutDrawing) {
  // Str has neither text nor font, Sl is a track of 200 from x 100, and Sl0 has no limit and so no
  // length.
  Read(RadioPanel(L({"CHILD", "Str", "0", "0", "LEFT_TOP"}) +
                  L({"CHILD", "Sl", "100", "0", "LEFT_TOP"}) +
                  L({"CHILD", "Sl0", "0", "0", "LEFT_TOP"})) +
       L({"NAME", "STRING", "Str"}) + L({"NAME", "SLIDER", "Sl"}) +
       L({"SLIDERLIMIT", "HORIZONTAL", "200"}) + L({"NAME", "SLIDER", "Sl0"}));
  // Unknown codes are answered with 0. The cast is needed because a bare nullptr fits two Cmd
  // overloads equally well.
  EXPECT_EQ(Cmd(75, static_cast<void*>(nullptr)), 0);
  EXPECT_EQ(Cmd(0xFFFFFFFFu, static_cast<void*>(nullptr)), 0);

  // With no focused field, or with an unknown name, the text becomes a question mark. For the
  // existing STRING Str the record's text is left untouched, so callers cannot take it as fresh.
  SZ3DcomData r;
  Cmd(EZ3DcomGetFocusText, &r);
  EXPECT_EQ(r.mText, "?");
  r.mName = "Unknown";
  r.mText = "keep";
  Cmd(EZ3DcomGetText, &r);
  EXPECT_EQ(r.mText, "?");
  r.mName = "Str";
  r.mText = "keep";
  Cmd(EZ3DcomGetText, &r);
  EXPECT_EQ(r.mText, "keep");

  SZ3DcomData b;
  b.mName = "BtA";
  EXPECT_EQ(Cmd(EZ3DcomReleaseButton, &b), 1);  // not pressed: 1, nothing changes
  b.mFlags = 1;
  Cmd(EZ3DcomSetButtonState, &b);
  EXPECT_EQ(ButtonState("BtA"), 1);
  EXPECT_EQ(Cmd(EZ3DcomReleaseButton, &b), 1);  // radio: stays pressed
  EXPECT_EQ(ButtonState("BtA"), 1);
  // The return value is 0 although the reset works, so the state has to be checked separately.
  // Unlike a release, a reset does let go of a pressed radio button.
  EXPECT_EQ(Cmd(EZ3DcomResetButton, "BtA"), 0);
  EXPECT_EQ(ButtonState("BtA"), 0);
  EXPECT_EQ(Cmd(EZ3DcomPressButton, &b), 1);
  EXPECT_EQ(ButtonState("BtA"), 1);
  // Pressing by command must not make the button hovered.
  EXPECT_EQ(Hovered(), "-");
  b.mName = "Nope";
  EXPECT_EQ(Cmd(EZ3DcomPressButton, &b), 0);
  // Panel exists but is a box, and pressing it gives 0 like an unknown name.
  b.mName = "Panel";
  EXPECT_EQ(Cmd(EZ3DcomPressButton, &b), 0);

  SZ3DcomData s;
  s.mObject = Find("Sl");
  s.mX = 1.5f;
  Cmd(EZ3DcomSetSliderValue, &s);
  // Receives three numbers from the slider; the checks read the position from the first and the
  // value from the last.
  float block[3] = {0, 0, 0};
  s.mData = block;
  EXPECT_EQ(Cmd(EZ3DcomGetSlider, &s), 1);
  EXPECT_FLOAT_EQ(block[2], 1.5f);  // not clamped
  // The amount is given in pixels: -100 over a track of 200 changes the value by -0.5.
  s.mX = -100;
  Cmd(EZ3DcomAddSliderValue, &s);
  EXPECT_FLOAT_EQ(s.mY, 1.0f);  // 1.5 - 0.5, clamped
  // The pixel is a window position: (150 - 100) / 200 = 0.25, with the track starting at x 100.
  // The adjust lays the slider out again, and its position then reads 150.
  s.mX = 150;
  Cmd(EZ3DcomSetSliderPixel, &s);
  Cmd(EZ3DcomAdjust);
  Cmd(EZ3DcomGetSlider, &s);
  EXPECT_FLOAT_EQ(block[2], 0.25f);
  EXPECT_FLOAT_EQ(block[0], 150);
  // Without a block to fill, the command refuses with 0.
  s.mData = nullptr;
  EXPECT_EQ(Cmd(EZ3DcomGetSlider, &s), 0);

  SZ3DcomData z;
  z.mObject = Find("Sl0");  // a track without length
  z.mX = 0;  // 0 / 0 is no number; the value becomes 0
  Cmd(EZ3DcomAddSliderValue, &z);
  EXPECT_FLOAT_EQ(z.mY, 0.0f);
  // 5 / 0 is infinite, and the clamp brings it down to 1.
  z.mX = 5;
  Cmd(EZ3DcomAddSliderValue, &z);
  EXPECT_FLOAT_EQ(z.mY, 1.0f);

  SZ3DcomData c;
  c.mName = "grey";
  // A colour is passed as four floats, and an unknown name gives 0.
  float rgba[4] = {0, 1, 0, 1};
  c.mData = rgba;
  EXPECT_EQ(Cmd(EZ3DcomSetColor, &c), 1);
  c.mName = "nocolour";
  EXPECT_EQ(Cmd(EZ3DcomSetColor, &c), 0);

  SZ3DcomData q;
  // BoxA is used through REF and is not placed as a child, so it is looked up among the resources.
  // A miss overwrites the object with null.
  q.mName = "BoxA";
  EXPECT_EQ(Cmd(EZ3DcomSearchResource, &q), 1);
  EXPECT_NE(q.mObject, nullptr);
  q.mName = "Nope";
  EXPECT_EQ(Cmd(EZ3DcomSearchResource, &q), 0);
  EXPECT_EQ(q.mObject, nullptr);

  SZ3DcomData in;
  // Here mText names the element to search within and mName the one wanted.
  in.mText = "Panel";
  in.mName = "BtB";
  EXPECT_EQ(Cmd(EZ3DcomSearchChildIn, &in), 1);
  EXPECT_EQ(in.mObject, Find("BtB"));
  in.mText = "Nothing";
  // Any address other than null will do: an unknown parent returns 0 and must leave the object
  // field alone. A known parent without the child is a fatal error instead, as the last test
  // shows.
  in.mObject = &in;
  EXPECT_EQ(Cmd(EZ3DcomSearchChildIn, &in), 0);
  EXPECT_EQ(in.mObject, &in);
}

TEST_F(Ui, LongTextsAndManyTooltips) {
  // Longer than 65535, so a length held in 16 bits would cut the name short and the lookup below
  // would fail.
  const std::string longName(70000, 'N');
  const std::string longText(200000, 'x');
  // The same tooltip is given twice on the placement and once on the resource, before Tip is
  // declared, and reading must accept that.
  Read(L({"NAME", "ROOT", "Root"}) + L({"CHILD", longName.c_str(), "0", "0", "LEFT_TOP"}) +
       L({"TOOLTIPP", "Tip"}) + L({"TOOLTIPP", "Tip"}) + Box(longName.c_str(), "10", "10") +
       L({"TOOLTIPP", "Tip"}) + L({"NAME", "STRING", "Tip"}) +
       L({"TEXT", "FR", longText.c_str()}));
  EXPECT_NE(Find(longName), nullptr);
  Move(1, 1);
  EXPECT_EQ(Hovered(), longName);
}

TEST_F(Ui, TwoPlacementsOfOneResource) {
  // A is placed inside K and again in the root. K comes first in the tree, so its A at 5, 6 is
  // found first, although the root's line for A comes earlier in the file.
  Read(L({"NAME", "ROOT", "Root"}) + L({"CHILD", "K", "0", "0", "LEFT_TOP"}) +
       L({"CHILD", "A", "50", "60", "LEFT_TOP"}) + L({"NAME", "KNOT", "K"}) +
       L({"CHILD", "A", "5", "6", "LEFT_TOP"}) + Box("A", "10", "10"));
  EXPECT_FLOAT_EQ(Pos("A").first, 5);  // pre-order from the root
  // Inside the root's placement, which covers 50 to 60 by 60 to 70. The other placement ends at
  // 15, 16, so each of the two can be hit.
  Move(55, 65);
  EXPECT_EQ(Hovered(), "A");
}

TEST_F(Ui, TextFieldFocusAndTexts) {
  Read(L({"NAME", "ROOT", "Root"}) + L({"CHILD", "F", "0", "0", "LEFT_TOP"}) +
       L({"NAME", "TEXTFIELD", "F"}) + L({"REF", "Img"}) + L({"NAME", "IMAGE", "Img"}) +
       L({"IRECT", "0", "0", "0", "50", "10"}));
  SZ3DcomData r;
  r.mName = "F";
  r.mText = "Hallo";
  Cmd(EZ3DcomSetText, &r);
  // Cleared so that the text must really come back from the field.
  r.mText.clear();
  Cmd(EZ3DcomGetText, &r);
  EXPECT_EQ(r.mText, "Hallo");
  EXPECT_EQ(Cmd(EZ3DcomSetFocus, &r), 1);
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 1);
  // A fresh record, so name and text can only come from the focused field.
  SZ3DcomData f;
  Cmd(EZ3DcomGetFocusText, &f);
  EXPECT_EQ(f.mName, "F");
  EXPECT_EQ(f.mText, "Hallo");
  Cmd(EZ3DcomKillFocus);
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 0);
  // Focus can also be won by a click on the field, which covers 50 by 10 from the corner.
  ClickAt(3, 3);
  EXPECT_EQ(Cmd(EZ3DcomHasFocus), 1);
}

// The buttons of list entries are laid out when drawn; clearing the list must not leave the
// next row element following a placement that no longer exists.
TEST_F(Ui, RowAfterClearedButtonEntriesKeepsItsPlace) {
  // The list box takes Tmpl as the template for its button entries. Each entry brings a Mark,
  // which is the last thing laid out in a frame and so the one a following row element could refer
  // to.
  Read(L({"NAME", "ROOT", "Root"}) + L({"CHILD", "A", "0", "0", "LEFT_TOP"}) +
       L({"CHILD", "N", "0", "0", "RIGHT_OBJECT"}) + L({"CHILD", "List", "0", "100", "LEFT_TOP"}) +
       Box("A", "30", "10") + Box("N", "5", "5") + L({"NAME", "LISTBOX", "List"}) +
       L({"FRECT", "0", "0", "100", "40", "LEFT_TOP"}) + L({"PROPERTY", "LINEHEIGHT", "10"}) +
       L({"REF", "Tmpl"}) + L({"NAME", "BUTTON", "Tmpl"}) + L({"REF", "Face"}) +
       L({"CHILD", "Mark", "3", "0", "LEFT_TOP"}) + L({"STATUS", "CLDACTIVE"}) +
       Box("Face", "8", "8") + Box("Mark", "2", "2"));
  SZ3DcomData r;
  r.mObject = Find("List");
  r.mText = "one";
  Cmd(EZ3DcomLBAddButton, &r);
  r.mText = "two";
  Cmd(EZ3DcomLBAddButton, &r);
  Cmd(EZ3DcomDraw);
  // Kept for the comparison at the end, when A is back and the list is empty.
  const float drawn = Pos("N").first;
  // With A off, N has no element before it in its own frame, which is what makes the stale
  // reference matter.
  EXPECT_EQ(Cmd(EZ3DcomDeactivateKnot, "A"), 1);
  Cmd(EZ3DcomLBClear, &r);
  // N is the first element laid out and follows the last one of the frame before (an entry's
  // mark, now removed); in the normal pass it then follows the list box.
  Cmd(EZ3DcomDraw);
  // The list box starts at 0 and is 100 wide, and N follows its right edge.
  EXPECT_FLOAT_EQ(Pos("N").first, 100);
  EXPECT_EQ(Cmd(EZ3DcomActivate, "A"), 1);
  Cmd(EZ3DcomDraw);
  EXPECT_FLOAT_EQ(Pos("N").first, drawn);
}

TEST_F(Ui, ListBoxLinesAndSelection) {
  Read(L({"NAME", "ROOT", "Root"}) + L({"CHILD", "List", "0", "100", "LEFT_TOP"}) +
       L({"NAME", "LISTBOX", "List"}) + L({"FRECT", "0", "0", "100", "40", "LEFT_TOP"}) +
       L({"PROPERTY", "LINEHEIGHT", "10"}));
  SZ3DcomData r;
  r.mObject = Find("List");
  // Ten lines of height 10 in a box 40 high: four are visible, so the first visible line can be at
  // most 10 - 4 = 6.
  for (int i = 0; i < 10; ++i) {
    r.mText = "line " + std::to_string(i);
    EXPECT_EQ(Cmd(EZ3DcomLBAddstring, &r), 1);
  }
  Cmd(EZ3DcomAdjust);  // four lines fit
  r.mFlags = 0;
  for (int i = 0; i < 8; ++i) Cmd(EZ3DcomLBScroll, &r);  // stops at six
  // The call returns 1 even though 9 is refused, so the click below is what proves the position.
  r.mY = 9;
  EXPECT_EQ(Cmd(EZ3DcomLBSetpos, &r), 1);  // out of range: unchanged
  ClickAt(5, 105);
  EXPECT_EQ(Cmd(EZ3DcomLBGetSelected, &r), 6);
  r.mY = 2;
  Cmd(EZ3DcomLBSetpos, &r);
  ClickAt(5, 115);
  EXPECT_EQ(Cmd(EZ3DcomLBGetSelected, &r), 3);
  Cmd(EZ3DcomLBClear, &r);
  Move(5, 106);
  // After clearing there is no line under the mouse, and the empty list takes no hover.
  EXPECT_EQ(Hovered(), "-");
}

// ---------------------------------------------------------------------------------------------
// Fatal errors: the report text, then the end of the process with a failure code

struct ErrorCase {
  // A description that must fail and the exact report text, without the brackets the callback
  // adds.
  const char* what;
  std::string description;
  std::string report;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class Errors : public Ui, public ::testing::WithParamInterface<ErrorCase> {};

// In the threadsafe style the child process runs the test from its start, so SetUp and the files
// below are made again there. The child alone performs the Read and ends with code 1. Matching the
// closing bracket as well rules out further text after the expected report.
TEST_P(Errors, ReportsAndEnds) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The two files include each other. They are written for each case, but the cases about cycles
  // are the ones that name them.
  Write("loop.r3d", L({"$INCLUDE", "loop2.r3d"}));
  Write("loop2.r3d", L({"NAME", "KNOT", "X"}) + L({"$INCLUDE", "loop.r3d"}));
  EXPECT_EXIT(Read(GetParam().description), ::testing::ExitedWithCode(1),
              HasSubstr("CB[" + GetParam().report + "]"));
}

const std::string kRoot = L({"NAME", "ROOT", "Root"});

INSTANTIATE_TEST_SUITE_P(
    Cases, Errors,
    ::testing::Values(
        ErrorCase{"keyword case", kRoot + L({"name", "KNOT", "A"}),
                  "unknown keyword: name in file main.r3d in line 2\n"},
        ErrorCase{"LF alone ends nothing", "CHILD\tA\nNAME\tKNOT\tA\n",
                  "wrong parameter count. expected 5, got 4 in file main.r3d in line 1\n"},
        ErrorCase{"too few fields", "# c\r\n\r\n" + L({"NAME", "KNOT"}),
                  "wrong parameter count. expected 3, got 2 in file main.r3d in line 3\n"},
        ErrorCase{"double name before type", kRoot + L({"NAME", "BOGUS", "Root"}),
                  "double name tag: Root in file main.r3d in line 2\n"},
        ErrorCase{"LINE is no type", L({"NAME", "LINE", "X"}),
                  "unknown type: LINE in file main.r3d in line 1\n"},
        ErrorCase{"CHILD needs five", kRoot + L({"CHILD", "A", "1", "2"}),
                  "wrong parameter count. expected 5, got 4 in file main.r3d in line 2\n"},
        ErrorCase{"alignment case", kRoot + L({"CHILD", "A", "1", "2", "left_top"}),
                  "unknown type: left_top in file main.r3d in line 2\n"},
        ErrorCase{"status word", kRoot + L({"STATUS", "INACTIVE", "BOGUS"}),
                  "not defined: BOGUS in file main.r3d in line 2\n"},
        ErrorCase{"colour used before defined",
                  L({"COLOR", "c", "1", "0", "0"}) + kRoot + Box("B", "1", "1") +
                      L({"COLORREF", "BOXCOLOR", "c", "0"}),
                  "unknown color name: c in file main.r3d in line 5\n"},
        ErrorCase{"group parent declared later",
                  kRoot + L({"NAME", "BUTTON", "B"}) + L({"GROUPPARENT", "Later"}) +
                      L({"NAME", "DIALOG", "Later"}),
                  "reference not found: from: B to: Later\n"},
        ErrorCase{"unbound child", kRoot + L({"CHILD", "Nope", "0", "0", "LEFT_TOP"}),
                  "reference not found: from: Root to: Nope\n"},
        ErrorCase{"language", L({"NAME", "STRING", "S"}) + L({"TEXT", "XX", "Hallo"}),
                  "unsupported language: XX in file main.r3d in line 2\n"},
        ErrorCase{"text without string", L({"NAME", "IMAGE", "I"}) + L({"TEXT", "DE", "x"}),
                  "not defined: STRING in file main.r3d in line 2\n"},
        ErrorCase{"rectangle without image", L({"IRECT", "0", "0", "0", "1", "1"}),
                  "not defined: IMAGE in file main.r3d in line 1\n"},
        ErrorCase{"second button word", L({"NAME", "BUTTON", "B"}) + L({"BTPROP", "RADIO", "WOBBLE"}),
                  "not defined: WOBBLE in file main.r3d in line 2\n"},
        ErrorCase{"rectangle index", L({"NAME", "IMAGE", "I"}) + L({"IRECT", "3", "0", "0", "1", "1"}),
                  "not defined: 3 in file main.r3d in line 2\n"},
        ErrorCase{"colour set index",
                  L({"COLOR", "c", "1", "0", "0", "1"}) + Box("B", "1", "1") +
                      L({"COLORREF", "FRAMECOLOR", "c", "-1"}),
                  "not defined: -1 in file main.r3d in line 4\n"},
        ErrorCase{"colour slot word before the count",
                  L({"COLOR", "c", "1", "0", "0", "1"}) + L({"COLORREF", "BOGUS"}),
                  "not defined: BOGUS in file main.r3d in line 2\n"},
        ErrorCase{"colour set needs its index",
                  L({"COLOR", "c", "1", "0", "0", "1"}) + Box("B", "1", "1") +
                      L({"COLORREF", "BOXCOLOR", "c"}),
                  "wrong parameter count. expected 4, got 3 in file main.r3d in line 4\n"},
        ErrorCase{"child without resource", L({"CHILD", "A", "0", "0", "LEFT_TOP"}),
                  "not defined: NAME in file main.r3d in line 1\n"},
        ErrorCase{"reference needs a name", kRoot + L({"REF"}),
                  "wrong parameter count. expected 2, got 1 in file main.r3d in line 2\n"},
        ErrorCase{"missing include", kRoot + L({"$INCLUDE", "parts.r3d"}),
                  "Cannot read include file: parts.r3d\n"},
        ErrorCase{"include alone", kRoot + L({"$INCLUDE"}),
                  "wrong parameter count. wrong include parameter count in file main.r3d in line 2\n"},
        ErrorCase{"include of itself", kRoot + L({"$INCLUDE", "main.r3d"}),
                  "Cannot read include file: main.r3d (include cycle)\n"},
        ErrorCase{"cycle of includes", kRoot + L({"$INCLUDE", "loop.r3d"}),
                  "Cannot read include file: loop.r3d (include cycle)\n"},
        ErrorCase{"error in an include", kRoot + L({"$INCLUDE", "loop2.r3d"}) + L({"NAME", "KNOT", "X"}),
                  "Cannot read include file: loop2.r3d (include cycle)\n"},
        ErrorCase{"placed font", kRoot + L({"CHILD", "F", "0", "0", "LEFT_TOP"}) + L({"NAME", "FONT", "F"}),
                  "virtual functio undefined: virtual CZ3DResource::UnscaledWidth() not supported "
                  "for this type\n"},
        ErrorCase{"placed inside itself",
                  kRoot + L({"CHILD", "K", "0", "0", "LEFT_TOP"}) + L({"NAME", "KNOT", "K"}) +
                      L({"CHILD", "J", "0", "0", "LEFT_TOP"}) + L({"NAME", "KNOT", "J"}) +
                      L({"CHILD", "K", "0", "0", "LEFT_TOP"}),
                  "unspecific error: K is placed inside itself\n"},
        ErrorCase{"knot sized by the button it fills",
                  kRoot + L({"CHILD", "Bt", "0", "0", "LEFT_TOP"}) + L({"NAME", "BUTTON", "Bt"}) +
                      L({"CONTENT", "K", "0", "0", "LEFT_TOP"}) + L({"NAME", "KNOT", "K"}),
                  "unspecific error: K takes its size from itself\n"},
        ErrorCase{"row without a first element",
                  kRoot + L({"CHILD", "B", "0", "0", "RIGHT_OBJECT"}) + Box("B", "1", "1"),
                  "not defined: LastObject=NULL in CZ3DResChild::CalcAlignPosition\n"}),
    [](const ::testing::TestParamInfo<ErrorCase>& i) { return Ident(i.param.what); });

// Each EXPECT_EXIT ends a child process, so this one keeps its tree and can try the next command.
TEST_F(Ui, CommandErrorsReportAndEnd) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  Read(RadioPanel(L({"CHILD", "List", "0", "100", "LEFT_TOP"})) + L({"NAME", "LISTBOX", "List"}));
  SZ3DcomData r;
  r.mName = "BtA";
  EXPECT_EXIT(Cmd(EZ3DcomGetTexHandle, &r), ::testing::ExitedWithCode(1),
              HasSubstr("CB[unspecific error: BtA is not an Listbox\n]"));
  r.mObject = Find("BtA");
  EXPECT_EXIT(Cmd(EZ3DcomLBAddstring, &r), ::testing::ExitedWithCode(1),
              HasSubstr("CB[unspecific error: BtA is not a Listbox (EZ3DcomLBAddstring)\n]"));
  EXPECT_EXIT(Cmd(EZ3DcomLBFineScroll, &r), ::testing::ExitedWithCode(1),
              HasSubstr("CB[unspecific error: BtA is not a Listbox (EZ3DcomLBFineScroll)\n]"));
  // List has no REF line and so no button template, which adding a button entry needs.
  SZ3DcomData l;
  l.mName = "List";
  l.mObject = Find("List");
  EXPECT_EXIT(Cmd(EZ3DcomLBAddButton, &l), ::testing::ExitedWithCode(1),
              HasSubstr("CB[not defined: List -  Button Template is NULL (EZ3DcomLBAddButton)\n]"));
  SZ3DcomData in;
  in.mText = "Panel";
  in.mName = "Missing";
  EXPECT_EXIT(Cmd(EZ3DcomSearchChildIn, &in), ::testing::ExitedWithCode(1),
              HasSubstr("CB[unspecific error: Missing not found\n]"));
  // Changed in the host block without another init, and the library notices because it reads the
  // callback through its pointer. The report then goes to stderr directly, with a prefix and
  // without the CB brackets.
  gHost.mErrorCallback = nullptr;
  EXPECT_EXIT(Cmd(EZ3DcomSearchChildIn, &in), ::testing::ExitedWithCode(1),
              HasSubstr("CZ3DResource: unspecific error: Missing not found\n"));
}

}  // namespace
