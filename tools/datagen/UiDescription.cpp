// The German interface of the globe program: "resource-mnk/TerraxResource.r3d".
//
// Screens are sibling knots of one knot group under the root (start, globe view, end, help), so
// that activating one switches the others off. The globe view has a 64-pixel bar at the top
// (menu buttons whose panels open below it, to the right of the drawing toolbox), the compass ring
// around the program's small orientation globe, the navigation column at the right edge, the
// drawing toolbox at the left and a status line at the bottom. Menu buttons of the bar form one
// radio group, so that a click on the globe (which releases the group) closes every open panel.
#include "tools/datagen/DescBuilder.h"
#include "tools/datagen/Pictures.h"

#include <cstdio>

namespace datagen {

namespace {

// Builds the interface description as named entries in one CDesc and writes its text out at the
// end. CUi holds that CDesc and offers helpers that add a widget together with the box, picture,
// string and tooltip it needs. The screen functions add entries and hang them under a parent by
// name, so a child may be placed before its entry exists, but the spelling has to agree in both
// places. GenerateUiDescription first adds colours, fonts, tableaus and the root, then runs the
// screen functions, which pass the CUi and parent entries down to the panel functions. Placement
// is relative to the parent entry, which is why panels compute offsets from the button that
// carries them.
const char* kFont = "verdana12";
const char* kBold = "verdana12b";
const char* kSmall = "verdana10";
const char* kTitle = "verdana16b";

std::string N(int v) { return std::to_string(v); }
// Pads to two digits so that numbered names have a fixed length: 3 becomes "03", 16 stays "16".
// The buffer leaves room for seven characters.
std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// Gathers the entries of the whole interface. Several helpers keep the CRes reference of a new
// entry while they add further ones, so they depend on Add returning references that outlive later
// calls. Box, Img and the picture part of Field look a name up first and share the entry; the
// other helpers add without asking, so their callers must choose fresh names.
class CUi {
 public:
  CDesc d;

  int TextW(const std::string& utf8, const char* font = kFont) {
    return UiFontMetrics(font).TextWidth(Cp1252(utf8));
  }
  int FontH(const char* font = kFont) { return UiFontMetrics(font).height; }

  // A STRING in a font and colour; utf8 text, stored as Windows-1252.
  CRes& Str(const std::string& name, const std::string& utf8, const char* font = kFont,
            const char* colour = "cText") {
    // Only the text is converted to Windows-1252 here; the entry name is handed on byte for byte.
    // A null colour leaves the STRCOLOR record out, which is how tooltips are made.
    CRes& r = d.Add("STRING", name);
    r.Ref(font).Rec({"TEXT", "DE", Cp1252(utf8)});
    if (colour) r.Rec({"COLORREF", "STRCOLOR", colour});
    return r;
  }

  // A box with colour set 0 (and 1, 2 when given), shared by name.
  const std::string& Box(const std::string& name, int w, int h, const char* fill, const char* frame,
                         const char* fill1 = nullptr, const char* frame1 = nullptr,
                         const char* fill2 = nullptr, const char* frame2 = nullptr, const char* mask = nullptr) {
    // When the name exists, the remaining arguments are ignored. A name therefore has to carry
    // whatever can differ between two boxes, as "bx_pn_544x380" does for the start and end panels,
    // which share that one entry.
    if (!d.Has(name)) {
      CRes& r = d.Add("BOX", name);
      r.Rec({"FRECT", "0", "0", N(w), N(h), "LEFT_TOP"});
      const char* fills[3] = {fill, fill1, fill2};
      const char* frames[3] = {frame, frame1, frame2};
      for (int i = 0; i < 3; ++i) {
        // A missing fill or frame is left out for that colour set alone: Choice passes no frame
        // for set 0 but gives one for sets 1 and 2.
        if (fills[i]) r.Rec({"COLORREF", "BOXCOLOR", fills[i], N(i)});
        if (frames[i]) r.Rec({"COLORREF", "FRAMECOLOR", frames[i], N(i)});
      }
      if (mask) r.Rec({"BOXMASK", mask});
    }
    // The result refers to this member, so the next call of Box changes the text behind it.
    // Callers that need the name later store it in a std::string of their own.
    mLast = name;
    return mLast;
  }

  // An IMAGE of up to three atlas pictures (the widget's states), shared by name.
  std::string Img(const std::string& key, int states) {
    // With more than one state the atlas keys get a number: "icon.pen" with 3 states reads
    // icon.pen.0 to icon.pen.2 and becomes the entry "img_icon.pen". With a single state the key
    // is used as it is. A second request returns the first entry, even if it asks for another
    // number of states.
    const std::string name = "img_" + key;
    if (d.Has(name)) return name;
    CRes& r = d.Add("IMAGE", name);
    // The tableau is taken from the first picture alone, so the pictures of one key have to lie on
    // the same tableau.
    r.Ref(AtlasRect(states > 1 ? key + ".0" : key).tableau);
    for (int s = 0; s < states; ++s) {
      const SRect q = AtlasRect(states > 1 ? key + "." + N(s) : key).rect;
      r.Rec({"IRECT", N(s), N(q.x0), N(q.y0), N(q.x1), N(q.y1)});
    }
    return name;
  }

  void Tip(CRes& r, const std::string& utf8) {
    // The tooltip string is named after its widget, "tt_PenButton" for PenButton, so a widget can
    // have one tooltip from here.
    const std::string s = "tt_" + r.Name();
    r.Rec({"TOOLTIPP", s});
    Str(s, utf8, kFont, nullptr);
  }

  // A picture button in three states with its tooltip.
  CRes& IconBt(const std::string& name, const std::string& icon, const std::string& tip) {
    // The image entry depends on the icon, not on the button: the three buttons with the "trash"
    // icon share "img_icon.trash".
    const std::string img = Img("icon." + icon, 3);
    CRes& r = d.Add("BUTTON", name);
    r.Ref(img);
    if (!tip.empty()) Tip(r, tip);
    return r;
  }

  // A button with a box face in three states and a centred text.
  CRes& TextBt(const std::string& name, const std::string& text, int w, int h = 26,
               const char* font = kFont) {
    // The face is shared by all text buttons of the same size, since size is the one thing that
    // varies here. A button with other colours would need another name prefix, or it would
    // silently get this face.
    const std::string box = Box("bx_bt_" + N(w) + "x" + N(h), w, h, "cBtn", "cBtnRim", "cBtnHover",
                                "cBtnHoverRim", "cBtnPress", "cBtnPressRim");
    const std::string s = "s_" + name;
    CRes& r = d.Add("BUTTON", name);
    r.Ref(box);
    r.Content(s, 0, 0, "CENTER_CENTER");
    Str(s, text, font, "cText");
    return r;
  }

  // A check or radio button: the box picture and a label right of it.
  CRes& CheckBt(const std::string& name, const std::string& label, bool radio = false,
                const std::string& labelName = "") {
    // The radio flag picks the round picture and nothing more. A caller that wants buttons to
    // exclude one another still has to add the GROUP and RADIO records, as the kilometre and mile
    // buttons do.
    const std::string img = Img(radio ? "radio" : "check", 3);
    const std::string s = labelName.empty() ? "s_" + name : labelName;
    CRes& r = d.Add("BUTTON", name);
    r.Ref(img);
    r.Content(s, 24, 1);
    Str(s, label, kFont, "cText");
    return r;
  }

  // A panel: a dialog with a box of its size and an optional title line.
  CRes& Panel(const std::string& name, int w, int h, const std::string& title = "") {
    // Panels of equal size share a box. The title line starts 8 pixels from the top, so titled
    // panels place their own content from about y = 36 down; an untitled panel may use that space.
    const std::string box = Box("bx_pn_" + N(w) + "x" + N(h), w, h, "cPanel", "cPanelRim");
    CRes& r = d.Add("DIALOG", name);
    r.Ref(box);
    if (!title.empty()) {
      const std::string s = "ti_" + name;
      r.Child(s, 12, 8);
      Str(s, title, kBold, "cTitle");
    }
    return r;
  }

  // A text field: background picture (rectangle 0) and cursor (rectangle 1).
  CRes& Field(const std::string& name, int w, int maxLen) {
    // The width selects an atlas picture, so a field can have just those widths for which
    // "field.<width>.0" exists; the panels use 110, 220 and 240. The image entry is shared by the
    // fields of one width.
    const std::string img = "img_field." + N(w);
    if (!d.Has(img)) {
      CRes& i = d.Add("IMAGE", img);
      const SRect f = AtlasRect("field." + N(w) + ".0").rect, c = AtlasRect("field.cursor").rect;
      i.Ref("TabUI");
      i.Rec({"IRECT", "0", N(f.x0), N(f.y0), N(f.x1), N(f.y1)});
      i.Rec({"IRECT", "1", N(c.x0), N(c.y0), N(c.x1), N(c.y1)});
    }
    CRes& r = d.Add("TEXTFIELD", name);
    // The second parameter centres the text line in a height of 24: a font 14 pixels high would
    // start 5 pixels down. maxLen is passed on as the limit of the input.
    r.Ref(img).Ref(kFont).Rec({"TPARAMS", "6", N((24 - FontH()) / 2), N(maxLen), "25"});
    return r;
  }

  // A slider: its knob has a normal and a rollover picture (a slider toggles its pressed bit with
  // every press, so a pressed picture would stay after a drag).
  CRes& Slider(const std::string& name, const std::string& knob, bool vertical, int length, int states = 2) {
    // length is the travel given to the slider, not the size of its track. On the drawn tracks it
    // is 16 less than the track: 184 on 200, 84 on 100, 144 on 160. The title handles and the ring
    // pass 0.
    CRes& r = d.Add("SLIDER", name);
    r.Ref(Img(knob, states));
    r.Rec({"SLIDERLIMIT", vertical ? "VERTICAL" : "HORIZONTAL", N(length)});
    return r;
  }

  // Returns the named entry itself, so that a child can be hung on it. Both callers create the
  // background box first and ask for it afterwards; keep that order.
  CRes& ChildOf(const std::string& name) { return d.Get(name); }

  std::string mLast;
};

// A list box: NAME with its margins, rectangle, colours, font and line height.
CRes& ListBox(CUi& ui, const std::string& name, int w, int h, int lineHeight, int rightBorder,
              const char* font, bool separators) {
  // Passing no font gives a picture list: the margins shrink from 8 and 4 to 0 and 2 and no font
  // is referenced. The two sign lists are built that way.
  CRes& r = ui.d.Add("LISTBOX", name);
  r.NameExtra({N(font ? 8 : 0), N(font ? 4 : 2)});
  r.Rec({"FRECT", "0", "0", N(w), N(h), "LEFT_TOP"});
  r.Rec({"COLORREF", "BOXCOLOR", "cList", "0"});
  r.Rec({"COLORREF", "FRAMECOLOR", "cPanelRim", "0"});
  r.Rec({"COLORREF", "LSTCOLOR", "cText"});
  r.Rec({"COLORREF", "SELCOLOR", "cSel"});
  r.Rec({"COLORREF", "SEPACOLOR", "cSep", "0"});
  if (font) r.Ref(font);
  r.Rec({"PROPERTY", "LINEHEIGHT", N(lineHeight)});
  r.Rec({"PROPERTY", "RIGHTBORDER", N(rightBorder)});
  // The separator colour is written for all lists; this property is what differs between the
  // document list and the others.
  if (separators) r.Rec({"PROPERTY", "SEPARATOR"});
  return r;
}

// Defines the colour names that the rest of the code refers to as plain text. A misspelt name
// isn't noticed by the compiler, so a renamed colour has to be followed through the helpers and
// panels by hand. Values are red, green, blue and opacity from 0 to 1.
void Colours(CUi& ui) {
  CDesc& d = ui.d;
  d.Colour("ROLLOVER", 1.0, 0.86, 0.40, 1);
  d.Colour("TT_FRAME", 0.55, 0.68, 0.82, 1);
  d.Colour("TT_BOX", 0.10, 0.13, 0.18, 0.95);
  d.Colour("TT_FONT", 0.96, 0.97, 0.99, 1);
  d.Colour("cBar", 0.10, 0.14, 0.19, 0.90);
  d.Colour("cBarRim", 0.28, 0.36, 0.46, 1);
  d.Colour("cPanel", 0.12, 0.16, 0.22, 0.95);
  d.Colour("cPanelRim", 0.35, 0.45, 0.56, 1);
  d.Colour("cSection", 0.17, 0.22, 0.29, 1);
  d.Colour("cText", 0.94, 0.96, 0.98, 1);
  d.Colour("cDim", 0.66, 0.74, 0.82, 1);
  d.Colour("cTitle", 1.0, 1.0, 1.0, 1);
  d.Colour("cAccent", 0.35, 0.68, 1.0, 1);
  d.Colour("cBtn", 0.21, 0.28, 0.37, 1);
  d.Colour("cBtnRim", 0.36, 0.46, 0.58, 1);
  d.Colour("cBtnHover", 0.29, 0.38, 0.50, 1);
  d.Colour("cBtnHoverRim", 0.60, 0.73, 0.87, 1);
  d.Colour("cBtnPress", 0.16, 0.47, 0.80, 1);
  d.Colour("cBtnPressRim", 0.60, 0.80, 1.0, 1);
  // Opacity 0: choices use it as the resting face, so the drop-down background shows through until
  // the pointer is over them.
  d.Colour("cNone", 0, 0, 0, 0);
  d.Colour("cChoiceHover", 1, 1, 1, 0.18);
  d.Colour("cChoiceRim", 0.60, 0.73, 0.87, 1);
  d.Colour("cList", 0.08, 0.11, 0.15, 0.92);
  d.Colour("cSel", 1.0, 0.84, 0.35, 1);
  d.Colour("cSep", 0.25, 0.32, 0.40, 1);
  d.Colour("cTrack", 0.06, 0.09, 0.13, 0.9);
  d.Colour("cLoadBar", 0.30, 0.64, 1.0, 1);
  d.Colour("cScreen", 0.03, 0.05, 0.09, 1);
  d.Colour("cDimScreen", 0.0, 0.0, 0.0, 0.55);
  d.Colour("cShadow", 0.0, 0.0, 0.0, 0.45);
  d.Colour("CUSER", 0.0, 0.0, 1.0, 1.0);
  // The names count from 1 and the palette from 0, so CUSRCOLOR01 is palette colour 0. These names
  // belong to the rows of the user's legend.
  for (int i = 1; i <= 16; ++i) {
    const SRgb& c = PaletteColour(i - 1);
    d.Colour("CUSRCOLOR" + Two(i), c.r, c.g, c.b, 1);
  }
  // Same start values under a second set of names, used by the palette buttons. The buttons and
  // the legend rows thus refer to separate colour entries.
  for (int i = 0; i < 16; ++i) {
    const SRgb& c = PaletteColour(i);
    d.Colour("cPal" + Two(i + 1), c.r, c.g, c.b, 1);
  }
  // The order has to match the colours and boxes arrays in PropertyValues, which pick these
  // entries by index: cPen0 is red, cPen6 the half-bright red.
  const double pen[8][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {0.5, 0, 0}, {0, 0.5, 0}};
  for (int i = 0; i < 8; ++i) d.Colour("cPen" + N(i), pen[i][0], pen[i][1], pen[i][2], 1);
}

// ---------------------------------------------------------------------------------------------

// The drop-down choices of an option button: a background and one choice per row (or grid cell).
void Choices(CUi& ui, CRes& obt, const std::vector<std::string>& names, int w, int rowH, int cols,
             int y0) {
  // Rounds up to whole rows: 10 transparencies in 2 columns give (10 + 1) / 2 = 5 rows, 8 colours
  // in 4 columns give (8 + 3) / 4 = 2. cols must be at least 1.
  const int rows = static_cast<int>((names.size() + cols - 1) / cols);
  const std::string bg = ui.Box("bx_dd_" + N(w * cols + 8) + "x" + N(rows * rowH + 8), w * cols + 8,
                                rows * rowH + 8, "cPanel", "cPanelRim");
  // Placed ahead of the choices that lie on it, with a margin of 4 pixels on each side, hence the
  // + 8 in its size. y0 is 26 in the calls here: the option button is 24 high and 2 pixels stay
  // free.
  obt.Child(bg, 0, y0);
  for (size_t i = 0; i < names.size(); ++i) {
    // A choice is entered twice, as a reference and as a placed child, so a list of names is all
    // that ties choices to an option button.
    obt.Ref(names[i]);
    // Fills row by row. With 4 columns of 38 by 24, choice 5 lands in column 1 of row 1, at x = 4
    // + 38 = 42 and y = 26 + 4 + 24 = 54.
    obt.Child(names[i], 4 + static_cast<int>(i % cols) * w, y0 + 4 + static_cast<int>(i / cols) * rowH);
  }
}

// A choice: a button with a transparent face (the rollover and pressed looks are frames) whose
// content is what the option button shows once chosen.
CRes& Choice(CUi& ui, const std::string& name, int w, int h, const std::string& content, int cx, int cy) {
  // Set 0 has neither a visible fill nor a frame. The size is the whole name of the box because
  // these colours are the same for all choices.
  const std::string box = ui.Box("bx_ch_" + N(w) + "x" + N(h), w, h, "cNone", nullptr, "cChoiceHover",
                                 "cChoiceRim", "cChoiceHover", "cChoiceRim");
  CRes& r = ui.d.Add("BUTTON", name);
  r.Ref(box);
  r.Content(content, cx, cy);
  return r;
}

CRes& OptionBt(CUi& ui, const std::string& name, int w, const std::string& tip) {
  // The height is fixed at 24, so the width alone names the shared face.
  const std::string box = ui.Box("bx_ob_" + N(w), w, 24, "cBtn", "cBtnRim", "cBtnHover", "cBtnHoverRim",
                                 "cBtnPress", "cBtnPressRim");
  CRes& r = ui.d.Add("OBUTTON", name);
  r.Ref(box);
  r.Rec({"OPOS", "8", "4", "1", "1"});
  if (!tip.empty()) ui.Tip(r, tip);
  return r;
}

// The property option buttons of a drawing tool: colour, width and transparency (ids 112 to 117).
void PropertyPanel(CUi& ui, const std::string& panel, const std::string& kind, const std::string& title) {
  // Runs once for the pen and once for the line. The kind makes the names of the three option
  // buttons differ, as in "FarbeBt-Pen" and "FarbeBt-Line", and the label strings take theirs from
  // the panel.
  CRes& p = ui.Panel(panel, 196, 124, title);
  const std::string lc = "s_" + panel + "_c", lw = "s_" + panel + "_w", lt = "s_" + panel + "_t";
  p.Child(lc, 12, 36).Child("FarbeBt-" + kind, 100, 32);
  p.Child(lw, 12, 64).Child("St\xC3\xA4rkeBt-" + kind, 100, 60);
  p.Child(lt, 12, 92).Child("TranspBt-" + kind, 100, 88);
  ui.Str(lc, "Farbe", kFont, "cDim");
  ui.Str(lw, "St\xC3\xA4rke", kFont, "cDim");
  ui.Str(lt, "Transparenz", kFont, "cDim");
  CRes& fc = OptionBt(ui, "FarbeBt-" + kind, 84, "Farbe w\xC3\xA4hlen");
  // These buttons are merely named here. PropertyValues adds them once, and both tools refer to
  // the same entries; adding them here would create them twice. A new value needs an edit in both
  // functions.
  Choices(ui, fc, {"RotBt", "Gr\xC3\xBCnBt", "BlauBt", "YellowBt", "ViolettBt", "TurkisBt", "RotBt50", "Gr\xC3\xBCnBt50"},
          38, 24, 4, 26);
  CRes& fw = OptionBt(ui, "St\xC3\xA4rkeBt-" + kind, 84, "Strichst\xC3\xA4rke w\xC3\xA4hlen");
  Choices(ui, fw, {"1pxBt", "2pxBt", "3pxBt", "4pxBt"}, 76, 22, 1, 26);
  CRes& ft = OptionBt(ui, "TranspBt-" + kind, 84, "Transparenz w\xC3\xA4hlen");
  Choices(ui, ft, {"0%Bt", "10%Bt", "20%Bt", "30%Bt", "40%Bt", "50%Bt", "60%Bt", "70%Bt", "80%Bt", "90%Bt"}, 38,
          22, 2, 26);
}

void PropertyValues(CUi& ui) {
  // The two arrays and the cPen colours are matched by index, so an entry has to be inserted at
  // the same position in all three places.
  const char* colours[8] = {"RotBt", "Gr\xC3\xBCnBt", "BlauBt", "YellowBt", "ViolettBt", "TurkisBt", "RotBt50", "Gr\xC3\xBCnBt50"};
  const char* boxes[8] = {"ColorBoxRed", "ColorBoxGreen", "ColorBoxBlue", "ColorBoxYellow", "ColorBoxViolet",
                          "ColorBoxCyan", "ColorBoxDarkRed", "ColorBoxDarkGreen"};
  for (int i = 0; i < 8; ++i) {
    // The 24 by 14 colour box is centred in the 36 by 22 button: (36 - 24) / 2 = 6 and (22 - 14) /
    // 2 = 4.
    Choice(ui, colours[i], 36, 22, boxes[i], 6, 4);
    CRes& b = ui.d.Add("BOX", boxes[i]);
    b.Rec({"FRECT", "0", "0", "24", "14", "LEFT_TOP"});
    b.Rec({"COLORREF", "BOXCOLOR", "cPen" + N(i), "0"});
    b.Rec({"COLORREF", "FRAMECOLOR", "cText", "0"});
    b.Rec({"STATUS", "NOROLL"});
  }
  // Builds "1pxBt" to "4pxBt", the names that PropertyPanel spells out for the width.
  for (int px = 1; px <= 4; ++px) {
    const std::string s = N(px) + "pxStr";
    Choice(ui, N(px) + "pxBt", 74, 20, s, 8, 3);
    ui.Str(s, N(px) + " Pixel");
  }
  // Ten steps from "0%Bt" to "90%Bt"; full transparency isn't offered.
  for (int t = 0; t <= 90; t += 10) {
    const std::string s = N(t) + "%Str";
    Choice(ui, N(t) + "%Bt", 36, 20, s, 4, 3);
    ui.Str(s, N(t) + " %");
  }
}

// ---------------------------------------------------------------------------------------------

void StartScreen(CUi& ui, CRes& root) {
  CRes& k = ui.d.Add("KNOT", "StartKnot");
  // The start, globe, end and help knots carry this same group number under the root, which makes
  // them alternatives to one another.
  k.Rec({"GROUP", "1"});
  // Placed without INACTIVE, unlike the other three screens, so this is the one that is active at
  // first.
  root.Child("StartKnot", 0, 0);
  SPlace bg;
  bg.name = "StartBg";
  // The background is stretched in both directions, so the 100 by 100 of its box below is a
  // nominal size.
  bg.stretch = "STRETCH_XY";
  k.Place(bg).Rec({"STATUS", "NOROLL"});
  ui.Box("StartBg", 100, 100, "cScreen", nullptr);
  CRes& pn = ui.Panel("StartPanel", 544, 380);
  // the panel lies on the background box, centred
  ui.ChildOf("StartBg").Child("StartPanel", 0, 0, "CENTER_CENTER", {"NOROLL"});
  pn.Child(ui.Img("start", 1), 16, 16, "LEFT_TOP", {"NOROLL"});
  // The panel is 544 wide: a margin of 16, the 512 of the loading track, and 16 again.
  pn.Child("StartTitleStr", 16, 284).Child("VersionStr", 16, 306).Child("LoadBox0", 16, 330)
      .Child("LoadMessageStr", 16, 352);
  ui.Str("StartTitleStr", "Der Globus wird vorbereitet \xE2\x80\xA6", kBold, "cTitle");
  ui.Str("VersionStr", "Version: 1.0.19", kSmall, "cDim");
  // A single space stands as the text until there is a message. The status line strings start in
  // the same way.
  ui.Str("LoadMessageStr", " ", kSmall, "cDim");
  CRes& b0 = ui.d.Add("BOX", "LoadBox0");
  b0.Rec({"FRECT", "0", "0", "512", "14", "LEFT_TOP"}).Rec({"COLORREF", "BOXCOLOR", "cTrack", "0"});
  b0.Rec({"COLORREF", "FRAMECOLOR", "cPanelRim", "0"}).Rec({"STATUS", "NOROLL"});
  b0.Child("LoadBox1", 1, 1, "LEFT_TOP", {"NOROLL"});
  CRes& b1 = ui.d.Add("BOX", "LoadBox1");
  // The bar starts with width 0 and so shows nothing. At 1, 1 with a height of 12 it lies inside
  // the 1-pixel frame of the 14-pixel track.
  b1.Rec({"FRECT", "0", "0", "0", "12", "LEFT_TOP"}).Rec({"COLORREF", "BOXCOLOR", "cLoadBar", "0"});
}

void EndScreen(CUi& ui, CRes& root) {
  CRes& k = ui.d.Add("KNOT", "EndKnot");
  k.Rec({"GROUP", "1"});
  root.Child("EndKnot", 0, 0, "LEFT_TOP", {"INACTIVE"});
  // Same size as the start panel, so Box hands back the entry made there.
  CRes& pn = ui.Panel("EndPanel", 544, 380);
  k.Child("EndPanel", 0, 0, "CENTER_CENTER", {"NOROLL"});
  CRes& img = ui.d.Add("IMAGE", "EndImg");
  const SRect e = AtlasRect("end").rect;
  // The picture is entered by hand under its fixed name "EndImg"; Img would have called it
  // "img_end". The tableau is named here as well and has to be the one that holds the "end"
  // picture.
  img.Ref("TabEnd").Rec({"IRECT", "0", N(e.x0), N(e.y0), N(e.x1), N(e.y1)});
  pn.Child("EndImg", 16, 16, "LEFT_TOP", {"NOROLL"});
  pn.Child("EndQuestionStr", 16, 290);
  // The literal is split after the escape because a hex escape takes in every hex digit that
  // follows: unsplit, the c of "chtest" would be read as part of it. The same split recurs
  // wherever a, b, c, d, e or f comes after an escaped letter.
  ui.Str("EndQuestionStr", "M\xC3\xB6" "chtest du Velmora Minoka-Terrax jetzt beenden?", kBold, "cTitle");
  // The right button ends at 420 + 108 = 528, which leaves the usual margin of 16 in the 544-pixel
  // panel.
  pn.Child("JaButton", 300, 330).Child("NeinButton", 420, 330);
  ui.TextBt("JaButton", "Ja, beenden", 108, 30);
  ui.TextBt("NeinButton", "Nein", 108, 30);
}

void HelpScreen(CUi& ui, CRes& root) {
  CRes& k = ui.d.Add("KNOT", "HelpKnot");
  k.Rec({"GROUP", "1"});
  root.Child("HelpKnot", 0, 0, "LEFT_TOP", {"INACTIVE"});
  SPlace bg;
  bg.name = "HelpBg";
  bg.stretch = "STRETCH_XY";
  k.Place(bg).Rec({"STATUS", "NOROLL"});
  ui.Box("HelpBg", 100, 100, "cScreen", nullptr);
  // The text lines of the panel in reading order; panel height, entry names and positions are
  // derived from this list, so a line can be added without touching any numbers below.
  const std::vector<std::string> lines = {
      "Globus drehen: mit gedr\xC3\xBC" "ckter linker oder rechter Maustaste ziehen",
      "Zoomen: Mausrad oder Zoomregler rechts (+ oben, - unten)",
      "Neigen: den kleinen Regler unter dem Zoomregler ziehen",
      "Norden: Kompassring drehen oder auf \"N\" klicken",
      "Zeichnen: Werkzeugkasten links (Stift, Linie, Fl\xC3\xA4" "che, Text, Zeichen, Messen)",
      "Karteninhalte: Legende oben in der Leiste",
      "Leertaste: Linie beenden   Entf: Auswahl oder letzten Punkt l\xC3\xB6schen",
      "Strg+Z: letzte Zeichnung zur\xC3\xBC" "cknehmen   F2: Zeichen setzen   F5: grauer Globus",
      "F8: Bildschirmfoto mit Link   F9: Drucken   Esc: Flug und Messen beenden",
      "Klicke irgendwo au\xC3\x9F" "erhalb dieser Tafel, um zur\xC3\xBC" "ck zum Globus zu gelangen."};
  // Ten lines give 64 + 240 = 304 pixels. The last line starts at 40 + 9 * 24 = 256.
  CRes& pn = ui.Panel("HelpPanel", 640, 64 + static_cast<int>(lines.size()) * 24, "Hilfe: Bedienung des Globus");
  ui.ChildOf("HelpBg").Child("HelpPanel", 0, 0, "CENTER_CENTER", {"NOROLL"});
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string n = "HelpLine" + Two(static_cast<int>(i) + 1);
    pn.Child(n, 16, 40 + static_cast<int>(i) * 24);
    // The accent colour goes to whatever line is last, so new help lines belong before the closing
    // sentence.
    ui.Str(n, lines[i], kFont, i + 1 == lines.size() ? "cAccent" : "cText");
  }
}

void ProgressBox(CUi& ui, CRes& root) {
  // No group number here: the message is not one of the alternative screens, so showing it need
  // not switch off the screen below.
  CRes& k = ui.d.Add("KNOT", "MessageKnot");
  root.Child("MessageKnot", 0, 0, "LEFT_TOP", {"INACTIVE"});
  CRes& pn = ui.Panel("MessagePanel", 420, 76);
  // Shifted down by 32, half the height of the 64-pixel bar, which centres the box in the area
  // below the bar.
  k.Child("MessagePanel", 0, 32, "CENTER_CENTER");
  pn.Child("MessageText1", 16, 14).Child("MessageText2", 16, 42);
  ui.Str("MessageText1", "Bitte warten \xE2\x80\xA6", kBold, "cTitle");
  ui.Str("MessageText2", " ", kFont, "cDim");
}

// ---------------------------------------------------------------------------------------------

// Panels open below the bar, never left of x = 118, so the toolbox stays free.
int PanelX(int buttonX) { return std::max(0, 118 - buttonX); }

// A row for an icon button: entry name, atlas key of the icon, and German label. The label serves
// as tooltip, and in the tool menu also as the visible text. The toolbox, the trim panel, the
// arrows and the whiteboard use the same type.
struct STool {
  const char* name;
  const char* icon;
  const char* label;
};

void ToolMenu(CUi& ui, CRes& bt, int bx) {
  CRes& p = ui.Panel("ToolMenuPanel", 204, 304, "Zeichnen und Messen");
  // The offset is relative to the button. The tool button sits at x = 8, so PanelX gives 118 - 8 =
  // 110. Downward it is 12 + 54 = 66, two pixels below the bar.
  bt.Child("ToolMenuPanel", PanelX(bx), 54);
  const STool tools[] = {{"ArrowButton", "pointer", "Zeiger"}, {"PenButton", "pen", "Stift"},
                         {"LineButton", "line", "Linie"},      {"MeasureButton", "measure", "Messen"},
                         {"TextButton", "text", "Text"},       {"TrashButton", "trash", "Alles l\xC3\xB6schen"}};
  // The index decides what a row is: the first five exclude one another, the sixth is a push
  // button, and rows 1 to 4 carry a panel. Reordering the table means changing the tests below.
  for (int i = 0; i < 6; ++i) {
    const int y = 38 + i * 44;
    p.Child(tools[i].name, 12, y);
    const std::string s = "s_tm_" + std::string(tools[i].name);
    p.Child(s, 60, y + 13);
    ui.Str(s, tools[i].label, kFont, "cText");
    CRes& b = ui.IconBt(tools[i].name, tools[i].icon, tools[i].label);
    if (i < 5) b.Rec({"GROUP", "2"}).Rec({"BTPROP", "RADIO"});
    else b.Rec({"BTPROP", "NOACTIVE"});
    // The property panel of a tool opens beside the menu while the tool is chosen.
    const int px = 204 - 12 + 8, py = -y + 0;
    // The panel hangs on the tool's button, so the button's own position has to be taken out
    // again. With the button at 12, y, an offset of 200 and -y puts the panel at 212, 0: 8 pixels
    // right of the 204-pixel menu and level with its top.
    if (i == 1) b.Child("PenPropBt", px, py);
    if (i == 2) b.Child("LinePropBt", px, py);
    if (i == 3) b.Child("MeasurePropBt", px, py);
    if (i == 4) b.Child("TextPanel", px, py);
  }
  // The panels are hung on their buttons in the loop above and given their contents here; the link
  // is the name alone.
  PropertyPanel(ui, "PenPropBt", "Pen", "Stift");
  PropertyPanel(ui, "LinePropBt", "Line", "Linie");
  CRes& m = ui.Panel("MeasurePropBt", 196, 196, "Messen");
  m.Child("LoxodromBt", 12, 36).Child("OrthodromBt", 12, 62).Child("Gro\xC3\x9FkreisBt", 12, 88);
  m.Child("KilometerBt", 12, 128).Child("MeilenBt", 12, 154);
  // Three independent check boxes: they get no group, so several kinds of line may be ticked
  // together. The two units below form a radio group.
  ui.CheckBt("LoxodromBt", "Loxodrome (Kurslinie)");
  ui.CheckBt("OrthodromBt", "Orthodrome (Teilst\xC3\xBC" "cke)");
  ui.CheckBt("Gro\xC3\x9FkreisBt", "ganze Gro\xC3\x9Fkreise");
  ui.CheckBt("KilometerBt", "Kilometer", true).Rec({"GROUP", "3"}).Rec({"BTPROP", "RADIO"});
  ui.CheckBt("MeilenBt", "Meilen", true).Rec({"GROUP", "3"}).Rec({"BTPROP", "RADIO"});
}

// The user's text: a field and its buttons, shown by the text tools.
void TextPanel(CUi& ui) {
  // The panel is placed under two buttons, TextButton in the menu and MinoTextBt in the toolbox,
  // but its entries must be added once. That is why GlobeView calls this function by itself
  // instead of leaving it to either of them.
  CRes& p = ui.Panel("TextPanel", 256, 110, "Text auf den Globus legen");
  p.Child("LayoutTextFld", 12, 36).Child("AddLayoutTextBt", 12, 72).Child("MnkTextCloseBt", 144, 72);
  ui.Field("LayoutTextFld", 220, 60);
  ui.TextBt("AddLayoutTextBt", "Hinzuf\xC3\xBCgen", 120);
  ui.TextBt("MnkTextCloseBt", "Schlie\xC3\x9F" "en", 100);
}

// The legend menu: standard legend (map contents) or the user's own legend; with an atlas document
// open, the document's legend buttons instead.
void LegendMenu(CUi& ui, CRes& bt, int bx) {
  const int w = 432, h = 600;
  CRes& p = ui.Panel("LegendePanel", w, h, "Legende");
  bt.Child("LegendePanel", PanelX(bx), 54);
  // Two knots fill the same panel at the same origin. The normal legend starts active and the one
  // for an atlas document inactive, so their widgets may use the same coordinates.
  p.Child("LegendeKnot", 0, 0, "LEFT_TOP", {"USERSTAT"});
  p.Child("Legende2Knot", 0, 0, "LEFT_TOP", {"USERSTAT", "INACTIVE"});
  CRes& k = ui.d.Add("KNOT", "LegendeKnot");
  k.Child("SelectLegStdBt", 120, 6).Child("SelectLegUsrBt", 226, 6);
  ui.TextBt("SelectLegStdBt", "Karte", 100, 24).Rec({"GROUP", "4"}).Rec({"BTPROP", "RADIO"});
  ui.TextBt("SelectLegUsrBt", "Eigene Legende", 120, 24).Rec({"GROUP", "4"}).Rec({"BTPROP", "RADIO"});
  // The user legend comes first, so that the standard legend above it takes the clicks; both start
  // as the program sets them (standard legend shown, user legend hidden).
  k.Child("UsrLegend", 8, 38, "LEFT_TOP", {"INVISIBLE"}).Child("UsrLegGreyBt", 16, h - 28, "LEFT_TOP", {"INVISIBLE"})
      .Child("LegendeDialog", 8, 38);

  // Map contents: base maps, borders, traffic, water, names, towns.
  CRes& dl = ui.Panel("LegendeDialog", w - 16, h - 74);
  // A heading with its check boxes, each given as entry name and label. Positions are not stored;
  // the loop below works them out from the order.
  struct SSect {
    const char* title;
    std::vector<std::pair<std::string, std::string>> items;
  };
  const std::vector<SSect> left = {
      {"Grundkarte", {{"SatbildLegBt", ""}, {"BodenbedBt", "Bodenbedeckung"}, {"LegGradnetzBt", "Gradnetz"}}},
      {"Grenzen", {{"LegStaatsGrBt", "Staatsgrenzen"}, {"LegRegionGrBt", "L\xC3\xA4ndergrenzen"}}},
      {"Verkehr", {{"LegAutobahnBt", "Autobahnen"}, {"LegFernstrBt", "Fernstra\xC3\x9F" "en"},
                   {"LegHauptstrBt", "Hauptstra\xC3\x9F" "en"}, {"LegSonstigeBt", "sonstige Stra\xC3\x9F" "en"},
                   {"LegEinbahnBt", "Eisenbahnen"}, {"LegFlugh\xC3\xA4" "fenBt", "Flugh\xC3\xA4" "fen"}}},
      {"Gew\xC3\xA4sser", {{"LegNebenflBt", "Fl\xC3\xBCsse"}, {"LegKan\xC3\xA4leBt", "Kan\xC3\xA4le"}}}};
  const std::vector<SSect> right = {
      {"Namen", {{"LegStaatsNaBt", "Staaten"}, {"LegRegionNaBt", "L\xC3\xA4nder, Provinzen"},
                 {"LegLandschNaBt", "Landschaften, Inseln"}, {"LegGew\xC3\xA4ssNaBt", "Fl\xC3\xBCsse, Seen"},
                 {"LegMeeresNaBt", "Meere, Buchten"}, {"LegMeerBodNaBt", "Meeresboden"},
                 {"LegBergMeerBt", "Berge, Meerestiefen"}, {"LegOrtsnamenBt", "Ortsnamen"}}},
      {"St\xC3\xA4" "dte", {{"Leg3MillionBt", "\xC3\xBC" "ber 3 Millionen"}, {"Leg1bis3MillBt", "1 bis 3 Millionen"},
                  {"Leg500000Bt", "500.000 bis 1 Million"}, {"Leg100000Bt", "100.000 bis 500.000"},
                  {"Leg20000Bt", "20.000 bis 100.000"}, {"LegU20000Bt", "unter 20.000"},
                  {"LegCapitals1Bt", "nur Hauptst\xC3\xA4" "dte"}, {"LegCapitals2Bt", "nur Provinzhauptst\xC3\xA4" "dte"},
                  {"LegUrbanBt", "Ballungsr\xC3\xA4ume"}}}};
  int col = 0;
  // col is 0 for the left list and 1 for the right one, 206 pixels apart. Looping over pointers
  // avoids copying the two lists.
  for (const auto* side : {&left, &right}) {
    int y = 8;
    for (const SSect& s : *side) {
      // The heading is named after its position, "lt_8_0" for the first one on the left and
      // "lt_86_0" for the next, which is unique because y keeps growing within a column. The names
      // therefore change when items are added above. The heading "Namen" has a fixed name, and the
      // std::string makes this a comparison of text, not of pointers.
      const std::string t = "lt_" + std::string(s.title == std::string("Namen") ? "Namen" : N(y) + "_" + N(col));
      dl.Child(t, 12 + col * 206, y);
      ui.Str(t, s.title, kBold, "cAccent");
      y += 22;
      for (const auto& it : s.items) {
        // Skipped before y moves on, so the entry leaves no gap: the first section takes 22 + 2 *
        // 24 + 8 = 78 pixels.
        if (it.first == "SatbildLegBt") continue;  // the base maps are buttons of the bar
        dl.Child(it.first, 12 + col * 206, y);
        ui.CheckBt(it.first, it.second);
        y += 24;
      }
      y += 8;
    }
    ++col;
  }

  // The user's own legend: one row per pen colour in use, 30 pixels apart under a 50-pixel head.
  CRes& ul = ui.d.Add("BOX", "UsrLegend");
  // The box covers the 50-pixel head alone. The rows are its children but lie below this
  // rectangle, so the box would have to grow with the rows for them to have a background.
  ul.Rec({"FRECT", "0", "0", N(w - 16), "50", "LEFT_TOP"});
  ul.Rec({"COLORREF", "BOXCOLOR", "cSection", "0"}).Rec({"COLORREF", "FRAMECOLOR", "cPanelRim", "0"});
  ul.Child("UsrLegHeadStr", 12, 10).Child("UsrLegHintStr", 12, 28);
  ui.Str("UsrLegHeadStr", "Eigene Legende", kBold, "cTitle");
  ui.Str("UsrLegHintStr", "Jede benutzte Stiftfarbe bekommt eine Zeile f\xC3\xBCr deinen Text.", kSmall, "cDim");
  for (int r = 1; r <= 16; ++r) {
    const std::string n = Two(r);
    // Rows start inactive. Row 1 is at y = 52 and row 16 at 502, so even a full legend ends at
    // 524, within the 526 pixels that the standard legend takes in the same place.
    ul.Child("UsrLegBox" + n, 12, 50 + (r - 1) * 30 + 2, "LEFT_TOP", {"USERSTAT", "INACTIVE", "NOROLL"});
    CRes& b = ui.d.Add("BOX", "UsrLegBox" + n);
    b.Rec({"FRECT", "0", "0", "22", "22", "LEFT_TOP"});
    b.Rec({"COLORREF", "BOXCOLOR", "CUSRCOLOR" + n, "0"}).Rec({"COLORREF", "FRAMECOLOR", "cText", "0"});
    // Text field and delete button are children of the colour box, so they come and go with its
    // row. The field is 240 wide from x = 32, which puts the button at 280; raising it by 1
    // centres its height of 24 on the box of 22.
    b.Child("UsrLegTxt" + n, 32, -1).Child("UsrDelBt" + n, 32 + 240 + 8, 0);
    ui.Field("UsrLegTxt" + n, 240, 40);
    CRes& del = ui.d.Add("BUTTON", "UsrDelBt" + n);
    del.Ref(ui.Img("close", 3));
    ui.Tip(del, "Alles in dieser Farbe l\xC3\xB6schen");
  }
  ui.CheckBt("UsrLegGreyBt", "Globus grau (ohne Karte)");

  // The legend of an atlas document.
  CRes& k2 = ui.d.Add("KNOT", "Legende2Knot");
  k2.Child("DocLegTitleStr", 12, 40).Child("FbspLegOnBt", 12, 70).Child("FbspLegBigBt", 12, 98)
      .Child("FbspLegOffBt", 12, 126).Child("LinkZusatzBt", 12, 170).Child("NormaleLegBt", 12, 204);
  ui.Str("DocLegTitleStr", "Legende der Atlaskarte", kBold, "cAccent");
  // Showing and hiding form a radio pair. The button for the large legend stands between them on
  // the panel but is an independent check box.
  ui.CheckBt("FbspLegOnBt", "Legende anzeigen", true).Rec({"GROUP", "5"}).Rec({"BTPROP", "RADIO"});
  ui.CheckBt("FbspLegBigBt", "gro\xC3\x9F" "e Legende");
  ui.CheckBt("FbspLegOffBt", "Legende ausblenden", true).Rec({"GROUP", "5"}).Rec({"BTPROP", "RADIO"});
  ui.TextBt("LinkZusatzBt", "Atlasseite im Netz \xC3\xB6" "ffnen", 220);
  ui.TextBt("NormaleLegBt", "Karte schlie\xC3\x9F" "en, normale Legende", 220);
}

void AlbumPanel(CUi& ui, CRes& bt, int bx) {
  CRes& p = ui.Panel("AlbumPanel", 380, 470, "Kartenalbum");
  bt.Child("AlbumPanel", PanelX(bx), 54);
  // The contents hang on a knot of their own at the panel's origin, so their coordinates are still
  // those of the panel and they can be switched as a whole.
  p.Child("DokulistKnot", 0, 0);
  CRes& k = ui.d.Add("KNOT", "DokulistKnot");
  k.Child("ThemaStr", 12, 40).Child("ThemenObt", 110, 36);
  k.Child("BundeslandStr", 12, 70).Child("BundeslandObt", 110, 66);
  k.Child("SortStr", 12, 102).Child("SortPageBt", 110, 98).Child("SortAlphaBt", 236, 98);
  k.Child("Dokulist", 12, 132).Child("AlleAusBt", 12, 434);
  ui.Str("ThemaStr", "Thema", kFont, "cDim");
  ui.Str("BundeslandStr", "Bundesland", kFont, "cDim");
  ui.Str("SortStr", "Sortierung", kFont, "cDim");
  ui.TextBt("SortPageBt", "nach Seite", 120, 24).Rec({"GROUP", "6"}).Rec({"BTPROP", "RADIO"});
  ui.TextBt("SortAlphaBt", "nach Namen", 120, 24).Rec({"GROUP", "6"}).Rec({"BTPROP", "RADIO"});
  ui.TextBt("AlleAusBt", "Karte vom Globus nehmen", 200).Rec({"BTPROP", "NOACTIVE"});

  const std::vector<std::pair<std::string, std::string>> themes = {
      {"ThAlleBt", "Alle Themen"}, {"ThDeutschBt", "Deutschland"}, {"ThEuropaBt", "Europa"},
      {"ThAfrikaBt", "Afrika"},    {"ThAsienBt", "Asien"},          {"ThAustralienBt", "Australien, Ozeanien"},
      {"ThAmerikaBt", "Amerika"},  {"ThPolarBt", "Polargebiete"}};
  // The option button is added first, the choices are created in the loop, and Choices then lays
  // them out. At 232 wide, their background measures 232 + 8 = 240, exactly the button's width.
  CRes& th = OptionBt(ui, "ThemenObt", 240, "Thema w\xC3\xA4hlen");
  std::vector<std::string> names;
  for (auto& t : themes) {
    names.push_back(t.first);
    // The string for all themes has the fixed name "ThAlleStr"; the others are named after their
    // button.
    const std::string s = t.first == "ThAlleBt" ? "ThAlleStr" : "s_" + t.first;
    Choice(ui, t.first, 232, 22, s, 8, 3);
    ui.Str(s, t.second);
  }
  Choices(ui, th, names, 232, 22, 1, 26);
  // The umlaut in an entry name is the single byte FC, while the label beside it holds UTF-8 and
  // is converted by Str. Names are compared as bytes, so they have to be written in the same form
  // wherever they occur.
  const std::vector<std::pair<std::string, std::string>> states = {
      {"BlBayernBt", "Bayern"}, {"BlBaw\xFC" "Bt", "Baden-W\xC3\xBCrttemberg"}, {"BlSchleswBt", "Schleswig-Holstein"},
      {"BlNiederBt", "Niedersachsen"}, {"BlNordrheinBt", "Nordrhein-Westfalen"}, {"BlHessenBt", "Hessen"},
      {"BlRheinBt", "Rheinland-Pfalz"}, {"BlBrandBt", "Brandenburg"}, {"BlMeckpommBt", "Mecklenburg-Vorpommern"},
      {"BlSachsenBt", "Sachsen"}, {"BlSachAnhBt", "Sachsen-Anhalt"}, {"BlTh\xFCrBt", "Th\xC3\xBCringen"}};
  CRes& bl = OptionBt(ui, "BundeslandObt", 240, "Bundesland w\xC3\xA4hlen");
  // The vector still holds the theme names; without this the states' list would show those as
  // well.
  names.clear();
  for (size_t i = 0; i < states.size(); ++i) {
    names.push_back(states[i].first);
    // Numbered by position, "s_bl0" to "s_bl11", so these string names don't repeat the umlaut
    // bytes of the buttons.
    const std::string s = "s_bl" + N(static_cast<int>(i));
    Choice(ui, states[i].first, 232, 22, s, 8, 3);
    ui.Str(s, states[i].second);
  }
  Choices(ui, bl, names, 232, 22, 1, 26);

  // The documents: button entries with the titles, scrolled by the slider at the right edge.
  CRes& l = ListBox(ui, "Dokulist", 356, 294, 24, 20, kFont, true);
  // The list refers to one button entry, which gives its rows their picture; no row is described
  // singly here.
  l.Ref("DokuEntryBt");
  // The right border of 20 keeps the rows clear of the slider, which starts 18 pixels from the
  // edge of the 356-pixel list. Its travel of 262 is shorter than the height of 294.
  l.Child("ScrollButton1", 338, 2);
  CRes& e = ui.d.Add("BUTTON", "DokuEntryBt");
  e.Ref(ui.Img("bullet", 3));
  ui.Slider("ScrollButton1", "knob.h", true, 262);
}

void ScenesPanel(CUi& ui, CRes& bt, int bx) {
  CRes& p = ui.Panel("SzenenPanel", 360, 458, "Szenen (gespeicherte Zeichnungen)");
  bt.Child("SzenenPanel", PanelX(bx), 54);
  // The two upper buttons choose whose scenes are listed and keep their pressed state. The
  // sorting, delete and save buttons below are marked NOACTIVE, as plain push buttons.
  p.Child("EigeneSzenenBt", 12, 36).Child("VelmoraSzenenBt", 180, 36);
  p.Child("SzSortAlphaBt", 12, 68).Child("SzSortTimeBt", 128, 68).Child("SzLoeschBt", 244, 68);
  p.Child("Szenenlist", 12, 100).Child("SzNameStr", 12, 356).Child("SzenenNameFld", 12, 376);
  p.Child("SzeneSaveBt", 12, 414).Child("CancelButtonSa", 236, 414);
  ui.TextBt("EigeneSzenenBt", "Eigene Szenen", 160, 26);
  ui.TextBt("VelmoraSzenenBt", "Szenen des Verlags", 168, 26);
  ui.TextBt("SzSortAlphaBt", "nach Namen", 108, 24).Rec({"BTPROP", "NOACTIVE"});
  ui.TextBt("SzSortTimeBt", "nach Datum", 108, 24).Rec({"BTPROP", "NOACTIVE"});
  ui.TextBt("SzLoeschBt", "L\xC3\xB6schen", 104, 24).Rec({"BTPROP", "NOACTIVE"});
  CRes& l = ListBox(ui, "Szenenlist", 336, 246, 20, 20, kFont, false);
  l.Child("SzenenSlider", 318, 2);
  ui.Slider("SzenenSlider", "knob.h", true, 216);
  ui.Str("SzNameStr", "Name der Zeichnung", kFont, "cDim");
  ui.Field("SzenenNameFld", 240, 60);
  ui.TextBt("SzeneSaveBt", "Speichern", 120).Rec({"BTPROP", "NOACTIVE"});
  // "Abbrechen" closes the panel: as a member of the bar's radio group it releases the scene button.
  ui.TextBt("CancelButtonSa", "Abbrechen", 112).Rec({"GROUP", "1"}).Rec({"GROUPPARENT", "TopBar"})
      .Rec({"BTPROP", "NOACTIVE"});
}

void SearchPanel(CUi& ui, CRes& bt, int bx) {
  CRes& p = ui.Panel("SuchPanel", 380, 420, "Ortssuche");
  bt.Child("SuchPanel", PanelX(bx), 54);
  // The result list starts inactive, so at first the panel shows just the input row and the school
  // search.
  p.Child("CloseButton", 350, 8).Child("SymbSuchenBt", 12, 36).Child("SuchFld", 52, 38)
      .Child("SuchOkButton", 280, 36).Child("MnkSchulSuchBt", 12, 82).Child("SuchlistKnot", 0, 0, "LEFT_TOP",
                                                                             {"USERSTAT", "INACTIVE"});
  CRes& c = ui.d.Add("BUTTON", "CloseButton");
  c.Ref(ui.Img("close", 3));
  ui.Tip(c, "Schlie\xC3\x9F" "en");
  ui.IconBt("SymbSuchenBt", "search", "Ortsnamen eingeben und Enter dr\xC3\xBC" "cken");
  // The tooltip is entered by hand with the name that Tip would give it, in the middle of the
  // chain.
  ui.Field("SuchFld", 220, 40).Rec({"TOOLTIPP", "tt_SuchFld"});
  ui.Str("tt_SuchFld", "Ortsnamen eingeben", kFont, nullptr);
  ui.TextBt("SuchOkButton", "Suchen", 88, 28).Rec({"BTPROP", "NOACTIVE"});
  ui.TextBt("MnkSchulSuchBt", "Schulsuche im Netz", 180, 24).Rec({"BTPROP", "NOACTIVE"});
  CRes& k = ui.d.Add("KNOT", "SuchlistKnot");
  k.Child("SuchErgAnzStr", 12, 112).Child("Suchlist", 12, 134);
  ui.Str("SuchErgAnzStr", "Anzahl gefundenener Orte:", kFont, "cDim");
  // From y = 134 the list reaches 406 in a panel 420 high; its row height of 20 and right border
  // follow the scene list.
  CRes& l = ListBox(ui, "Suchlist", 356, 272, 20, 20, kFont, false);
  l.Child("SuchErgSld", 338, 2);
  ui.Slider("SuchErgSld", "knob.h", true, 242);
}

void DegreePanel(CUi& ui, CRes& bt, int bx) {
  CRes& p = ui.Panel("GradEingabeBox", 320, 168, "Zu Koordinaten springen");
  bt.Child("GradEingabeBox", PanelX(bx), 54);
  p.Child("LaengeStr", 12, 42).Child("LongitudeText", 72, 38).Child("OstButtonGE", 192, 40)
      .Child("WestButtonGE", 252, 40);
  // The name of the south button holds the single byte FC, here and where the button is created
  // below; both spellings have to stay equal.
  p.Child("BreiteStr", 12, 78).Child("LatitudeText", 72, 74).Child("NordButtonGE", 192, 76)
      .Child("S\xFC" "dButtonGE", 252, 76);
  p.Child("GradHintStr", 12, 106).Child("OkButtonGE", 12, 128).Child("CancelButtonGE", 196, 128);
  ui.Str("LaengeStr", "L\xC3\xA4nge", kFont, "cDim");
  ui.Str("BreiteStr", "Breite", kFont, "cDim");
  ui.Str("GradHintStr", "Grad.Minuten.Sekunden, z. B. 10.30.36", kSmall, "cDim");
  ui.Field("LongitudeText", 110, 14);
  ui.Field("LatitudeText", 110, 14);
  // East and west form group 7, north and south group 8. With one common group, choosing a
  // latitude side would clear the longitude side.
  ui.CheckBt("OstButtonGE", "O", true).Rec({"GROUP", "7"}).Rec({"BTPROP", "RADIO"});
  ui.CheckBt("WestButtonGE", "W", true).Rec({"GROUP", "7"}).Rec({"BTPROP", "RADIO"});
  ui.CheckBt("NordButtonGE", "N", true).Rec({"GROUP", "8"}).Rec({"BTPROP", "RADIO"});
  ui.CheckBt("S\xFC" "dButtonGE", "S", true).Rec({"GROUP", "8"}).Rec({"BTPROP", "RADIO"});
  ui.TextBt("OkButtonGE", "Hinfliegen", 120, 28).Rec({"BTPROP", "NOACTIVE"});
  // Joins the bar's radio group like the cancel button of the scenes, so pressing it releases the
  // menu button and the panel closes.
  ui.TextBt("CancelButtonGE", "Abbrechen", 112, 28).Rec({"GROUP", "1"}).Rec({"GROUPPARENT", "TopBar"})
      .Rec({"BTPROP", "NOACTIVE"});
}

void FlightDialog(CUi& ui, CRes& bt, int bx) {
  const std::vector<std::string> lines = {
      "Klicke auf den Globus, um den Flug zu starten.",
      "Die Maus steuert: links/rechts lenkt, oben/unten",
      "steigt und sinkt. Mausrad: schneller oder langsamer.",
      "Esc oder ein Klick auf den Flug-Knopf beendet den Flug."};
  // Four lines give 62 + 80 + 40 = 182 pixels. The text begins at y = 36 in steps of 20, and the
  // buttons follow 10 pixels after the last step, at 126.
  CRes& p = ui.Panel("FlugInfoDialog", 360, 62 + static_cast<int>(lines.size()) * 20 + 40, "Flugmodus");
  bt.Child("FlugInfoDialog", PanelX(bx), 54);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string n = "FlugLine" + N(static_cast<int>(i) + 1);
    p.Child(n, 12, 36 + static_cast<int>(i) * 20);
    ui.Str(n, lines[i]);
  }
  const int y = 36 + static_cast<int>(lines.size()) * 20 + 10;
  p.Child("NichtZeigenBt", 12, y + 4).Child("CloseFlugBt", 240, y);
  ui.CheckBt("NichtZeigenBt", "nicht mehr zeigen");
  ui.TextBt("CloseFlugBt", "Schlie\xC3\x9F" "en", 108).Rec({"BTPROP", "NOACTIVE"});
}

void OptionsPanel(CUi& ui, CRes& bt, int bx) {
  CRes& p = ui.Panel("OptionenPanel", 300, 270, "Optionen");
  bt.Child("OptionenPanel", PanelX(bx), 54);
  p.Child("LinkStr", 12, 40).Child("LinksOptionBt", 12, 60);
  // The four names have to equal those put together in the loop at the end, from "Prof100%Bt" to
  // "Prof400%Bt". They stand 68 pixels apart for a width of 64.
  p.Child("ReliefStr", 12, 100).Child("Prof100%Bt", 12, 120).Child("Prof200%Bt", 80, 120)
      .Child("Prof300%Bt", 148, 120).Child("Prof400%Bt", 216, 120);
  p.Child("InteraktSwBt", 12, 162).Child("StartVersionBt", 12, 190);
  ui.Str("LinkStr", "Ein Klick auf einen Ort \xC3\xB6" "ffnet im Netz:", kFont, "cDim");
  CRes& lo = OptionBt(ui, "LinksOptionBt", 276, "Was ein Klick auf einen Ort \xC3\xB6" "ffnet");
  const std::vector<std::pair<std::string, std::string>> links = {{"LexikonBt", "Lexikon"},
                                                                  {"SuchmaschineBt", "Suchmaschine"},
                                                                  {"StadtplanBt", "Stadtplan"},
                                                                  {"WetterBt", "Wetter"}};
  std::vector<std::string> names;
  for (auto& l : links) {
    names.push_back(l.first);
    // Replaces the ending "Bt" by "Str": "LexikonBt" shows "LexikonStr". The cut takes off two
    // characters unseen, so a new entry has to end in "Bt".
    const std::string s = l.first.substr(0, l.first.size() - 2) + "Str";
    Choice(ui, l.first, 268, 22, s, 8, 3);
    ui.Str(s, l.second);
  }
  Choices(ui, lo, names, 268, 22, 1, 26);
  ui.Str("ReliefStr", "\xC3\x9C" "berh\xC3\xB6hung des Reliefs", kFont, "cDim");
  // One radio group of four: i = 2 yields "Prof200%Bt" with the label "2-fach".
  for (int i = 1; i <= 4; ++i)
    ui.TextBt("Prof" + N(i * 100) + "%Bt", N(i) + "-fach", 64, 24).Rec({"GROUP", "9"}).Rec({"BTPROP", "RADIO"});
  ui.CheckBt("InteraktSwBt", "Interaktive Orte");
  ui.CheckBt("StartVersionBt", "beim Start nach neuer Version fragen");
}

// The drawing toolbox, dragged by its title bar; kept inside the window as a box of 100 x 390.
void Toolbox(CUi& ui, CRes& main) {
  CRes& t = ui.Panel("MinoToolDlg", 100, 390);
  // 10 pixels below the 64-pixel bar. The menu panels keep to the right of x = 118 because this
  // box ends at 8 + 100 = 108.
  main.Child("MinoToolDlg", 8, 74);
  t.Child("MnkToolboxSld", 0, 0);
  // A slider of length 0 serves as the title bar: it has no travel of its own, and its press and
  // drag are what move the box.
  ui.Slider("MnkToolboxSld", "handle.100", false, 0);
  const STool grid[] = {{"MinoPfeilBt", "pointer", "Zeiger: Globus drehen, ausw\xC3\xA4hlen"},
                        {"MinoStiftBt", "pen", "Stift"},
                        {"MnkStiftDrawBt", "draw", "freihand zeichnen"},
                        {"MnkStiftFillBt", "fill", "freihand, gef\xC3\xBCllt"},
                        {"MnkStiftLineBt", "line", "Linienzug (Klick f\xC3\xBCr Klick)"},
                        {"MnkStiftPolyBt", "poly", "Fl\xC3\xA4" "che (Klick f\xC3\xBCr Klick)"},
                        {"MnkFarbWahlBt", "palette", "Farbe w\xC3\xA4hlen"},
                        {"MinoTextBt", "text", "Text"},
                        {"MinoSignBt", "sign", "Zeichen setzen"},
                        {"MinoMessBt", "measure", "Entfernungen messen"},
                        {"MinoMuellBt", "trash", "alle Zeichnungen l\xC3\xB6schen"}};
  for (int i = 0; i < 11; ++i) {
    // Two columns, 46 pixels apart both ways, below the title bar. Button 7 stands at x = 6 + 46 =
    // 52 and y = 26 + 3 * 46 = 164.
    const int x = 6 + (i % 2) * 46, y = 26 + (i / 2) * 46;
    t.Child(grid[i].name, x, y);
    CRes& b = ui.IconBt(grid[i].name, grid[i].icon, grid[i].label);
    const std::string n = grid[i].name;
    // The main tools exclude one another in group 10. The four ways of drawing, found below by the
    // name prefix "MnkStift", have group 11, so choosing one of them leaves the pen itself chosen.
    // The palette button is in neither group.
    if (n == "MinoPfeilBt" || n == "MinoStiftBt" || n == "MinoTextBt" || n == "MinoSignBt" || n == "MinoMessBt")
      b.Rec({"GROUP", "10"}).Rec({"BTPROP", "RADIO"});
    if (n.rfind("MnkStift", 0) == 0) b.Rec({"GROUP", "11"}).Rec({"BTPROP", "RADIO"});
    if (n == "MinoMuellBt") b.Rec({"BTPROP", "NOACTIVE"});
    // As in the tool menu, the button's place is taken out: the panel starts 8 pixels right of the
    // 100-pixel toolbox and level with its top, whichever column the button is in. For the text
    // button the offset is 56, -164.
    if (n == "MinoTextBt") b.Rec({"BTPROP", "TEXTAUTO"}).Child("TextPanel", 100 - x + 8, -y);
    if (n == "MinoSignBt") b.Child("MinoSignDlg", 100 - x + 8, -y);
    if (n == "MnkFarbWahlBt") b.Child("PaletteDlg", 100 - x + 8, -y);
  }
  // The current pen colour under the palette button.
  t.Child("CUserSwatch", 52, 26 + 5 * 46, "LEFT_TOP", {"NOROLL"});
  // Fills the twelfth cell of the grid, right of the last button: x = 52 and y = 256 is where an
  // eleventh index would land. Another tool in the table would need that place.
  CRes& sw = ui.d.Add("BOX", "CUserSwatch");
  sw.Rec({"FRECT", "0", "0", "40", "40", "LEFT_TOP"}).Rec({"COLORREF", "BOXCOLOR", "CUSER", "0"})
      .Rec({"COLORREF", "FRAMECOLOR", "cText", "0"});

  // The palette of 16 pen colours.
  CRes& pal = ui.Panel("PaletteDlg", 204, 138, "Stiftfarbe");
  for (int i = 0; i < 16; ++i) {
    const std::string n = "UsrColBt" + Two(i + 1);
    // Eight colours to a row: colour 10, with i = 9, lies at x = 12 + 23 = 35 and y = 34 + 26 =
    // 60.
    pal.Child(n, 12 + (i % 8) * 23, 34 + (i / 8) * 26);
    CRes& b = ui.d.Add("BUTTON", n);
    // The fill is the same in all three states and the frame alone shows rollover and choice, so
    // the colour can be judged at any time. The c_str() pointers belong to temporaries that end
    // with this statement and must not be kept in variables.
    b.Ref(ui.Box("bx_pal" + Two(i + 1), 20, 22, ("cPal" + Two(i + 1)).c_str(), "cPanelRim",
                 ("cPal" + Two(i + 1)).c_str(), "cText", ("cPal" + Two(i + 1)).c_str(), "cSel"));
    b.Rec({"GROUP", "12"}).Rec({"BTPROP", "RADIO"});
  }
  pal.Child("UsrColClose", 12, 98);
  ui.TextBt("UsrColClose", "Fertig", 180, 28).Rec({"BTPROP", "NOACTIVE"});

  // The sign dialog: two picture lists side by side, scrolled together by one slider.
  CRes& sd = ui.Panel("MinoSignDlg", 136, 330);
  sd.Child("MnkSignboxSld", 0, 0).Child("SignTitleStr", 8, 22).Child("Signlist1", 8, 42).Child("Signlist2", 52, 42)
      .Child("MnkSignCloseBt", 8, 296);
  ui.Slider("MnkSignboxSld", "handle.100", false, 0);
  ui.Str("SignTitleStr", "Zeichen", kBold, "cTitle");
  // The one slider is a child of both lists, at the same spot in the dialog: 8 + 96 = 104 from the
  // first list and 52 + 52 = 104 from the second. The copy under the first list starts inactive,
  // so the slider isn't active twice.
  ListBox(ui, "Signlist1", 40, 254, 36, 0, nullptr, false).Child("SignSlider", 96, 2, "LEFT_TOP",
                                                                   {"USERSTAT", "INACTIVE"});
  // The second list is 36 pixels wider than the first, and its right border of 36 reserves just
  // that width for the slider. Rows are 36 high in both lists, which scrolling them side by side
  // requires.
  ListBox(ui, "Signlist2", 76, 254, 36, 36, nullptr, false).Child("SignSlider", 52, 2);
  ui.Slider("SignSlider", "knob.h", true, 224);
  ui.TextBt("MnkSignCloseBt", "Schlie\xC3\x9F" "en", 120).Rec({"BTPROP", "NOACTIVE"});

  // Turning and scaling the chosen sign or text; its shadow strip lies along its lower edge.
  CRes& tr = ui.Panel("TrimTabDlg", 100, 104);
  // Follows 6 pixels below the toolbox, which ends at 74 + 390 = 464. The shadow begins where this
  // panel ends, 470 + 104 = 574, and is a separate child, so both have to be moved and switched
  // together.
  main.Child("TrimTabDlg", 8, 470, "LEFT_TOP", {"INACTIVE"}).Child("MnkMenuShadow2", 8, 574, "LEFT_TOP",
                                                                   {"INACTIVE", "NOROLL"});
  ui.Box("MnkMenuShadow2", 100, 4, "cShadow", nullptr);
  tr.Child("TrimStr", 8, 6);
  ui.Str("TrimStr", "Auswahl", kSmall, "cDim");
  const STool trim[] = {{"MinoTLButton", "rotleft", "nach links drehen"}, {"MinoTRButton", "rotright", "nach rechts drehen"},
                        {"MinoSMButton", "smaller", "kleiner"},           {"MinoSPButton", "larger", "gr\xC3\xB6\xC3\x9F" "er"}};
  for (int i = 0; i < 4; ++i) {
    tr.Child(trim[i].name, 6 + (i % 2) * 46, 20 + (i / 2) * 42);
    ui.IconBt(trim[i].name, trim[i].icon, trim[i].label).Rec({"BTPROP", "NOACTIVE"});
  }
}

// The navigation column at the right edge: altitude, north and tilt, turning arrows, zoom and tilt
// sliders.
void Navigation(CUi& ui, CRes& main) {
  CRes& nav = ui.Panel("NavPanel", 100, 420);
  // Measured from the right edge, hence the negative offset: the column keeps 8 pixels of distance
  // at any window width.
  main.Child("NavPanel", -8, 132, "RIGHT_TOP");
  nav.Child("HoeheLabelStr", 8, 6).Child("H\xF6heStr", 8, 22);
  ui.Str("HoeheLabelStr", "H\xC3\xB6he", kSmall, "cDim");
  // The starting text until the altitude is known. The name contains the single byte F6, unlike
  // its label above, which is UTF-8.
  ui.Str("H\xF6heStr", "12800km", kBold, "cTitle");
  nav.Child("ResetNorthBt", 6, 44).Child("ResetAngleBt", 54, 44);
  ui.IconBt("ResetNorthBt", "north", "nach Norden ausrichten").Rec({"BTPROP", "NOACTIVE"});
  ui.IconBt("ResetAngleBt", "untilt", "Neigung zur\xC3\xBC" "cksetzen").Rec({"BTPROP", "NOACTIVE"});
  nav.Child("PfeilObenBt", 36, 92).Child("PfeilLinksBt", 6, 120).Child("PfeilRechtsBt", 66, 120)
      .Child("PfeilUntenBt", 36, 148);
  const STool arrows[] = {{"PfeilObenBt", "arrow.up", "nach Norden drehen"}, {"PfeilLinksBt", "arrow.left", "nach Westen drehen"},
                          {"PfeilRechtsBt", "arrow.right", "nach Osten drehen"}, {"PfeilUntenBt", "arrow.down", "nach S\xC3\xBC" "den drehen"}};
  for (const STool& a : arrows) {
    CRes& b = ui.d.Add("BUTTON", a.name);
    // The arrows have atlas keys of their own, such as "arrow.up", without the "icon." prefix that
    // IconBt puts in front. So the button is assembled here by hand.
    b.Ref(ui.Img(a.icon, 3)).Rec({"BTPROP", "NOACTIVE"});
    ui.Tip(b, a.label);
  }
  // Zoom: the knob runs from near (top, 0) to far (bottom, 1).
  nav.Child("ZoomPlusStr", 12, 186).Child("ZoomTrack", 40, 186).Child("ZoomMinusStr", 12, 372);
  ui.Str("ZoomPlusStr", "+", kTitle, "cText");
  ui.Str("ZoomMinusStr", "-", kTitle, "cText");
  CRes& zt = ui.d.Add("BOX", "ZoomTrack");
  zt.Rec({"FRECT", "0", "0", "30", "200", "LEFT_TOP"}).Rec({"COLORREF", "BOXCOLOR", "cTrack", "0"})
      .Rec({"COLORREF", "FRAMECOLOR", "cPanelRim", "0"}).Rec({"STATUS", "NOROLL"});
  // The knob starts at the corner of the track and travels 184 of its 200 pixels.
  zt.Child("ZoomButton2", 0, 0);
  ui.Slider("ZoomButton2", "knob.v", true, 184);
  CRes& zs = ui.Str("ZoomStr", "Zoom", kSmall, "cDim");
  (void)zs;
  nav.Child("ZoomStr", 30, 390);
  // Tilt: a spring slider beside the zoom, back in the middle when released.
  nav.Child("TiltTrack", 76, 236).Child("TiltStr", 70, 390);
  CRes& tt = ui.d.Add("BOX", "TiltTrack");
  tt.Rec({"FRECT", "0", "0", "18", "100", "LEFT_TOP"}).Rec({"COLORREF", "BOXCOLOR", "cTrack", "0"})
      .Rec({"COLORREF", "FRAMECOLOR", "cPanelRim", "0"}).Rec({"STATUS", "NOROLL"});
  // Uses the same knob picture as the zoom, whose track is 30 wide. On this track of 18 an offset
  // of (18 - 30) / 2 = -6 keeps it centred.
  tt.Child("ZoomButton1", -6, 0);
  ui.Slider("ZoomButton1", "knob.v", true, 84);
  ui.Str("TiltStr", "Neig.", kSmall, "cDim");
}

// The whiteboard panel (shown only for a whiteboard): move field, modes and sub-panels.
void Whiteboard(CUi& ui, CRes& main) {
  CRes& k = ui.d.Add("KNOT", "SmartBoardKnot");
  main.Child("SmartBoardKnot", 0, 0, "LEFT_TOP", {"INACTIVE"});
  k.Child("SmartCtrlKnot", 0, 0);
  CRes& ctrl = ui.d.Add("KNOT", "SmartCtrlKnot");
  CRes& p = ui.Panel("SmartPanel", 312, 470, "Tafel-Steuerung");
  // Anchored at the bottom: 30 pixels up clears the status line, which is 22 high, and x = 120
  // clears the toolbox.
  ctrl.Child("SmartPanel", 120, -30, "LEFT_BOTTOM");
  // Four pages share the panel at the same origin and just the moving page starts active. They
  // carry no group number, so nothing in this description switches one off when another comes on.
  p.Child("SmartMoveKnot", 0, 0).Child("SmartDrawKnot", 0, 0, "LEFT_TOP", {"INACTIVE"})
      .Child("SmartColorKnot", 0, 0, "LEFT_TOP", {"INACTIVE"}).Child("SmStdMenuKnot", 0, 0, "LEFT_TOP", {"INACTIVE"});
  CRes& mv = ui.d.Add("KNOT", "SmartMoveKnot");
  CRes& box = ui.d.Add("IMAGE", "SmartMoveBox");
  const SRect r = AtlasRect("wbmove").rect;
  box.Ref("TabUI").Rec({"IRECT", "0", N(r.x0), N(r.y0), N(r.x1), N(r.y1)});
  mv.Child("SmartMoveBox", 16, 36, "LEFT_TOP", {"NOROLL"});
  const STool modes[] = {{"SmZoomBt", "zoommode", "Zoomen"}, {"MoveModusBt", "move", "Verschieben"},
                         {"TurnModusBt", "turn", "Drehen"},   {"SmKippBt", "tilt", "Kippen"},
                         {"SmNordBt", "north", "Norden"},     {"SmWorldBt", "world", "Weltansicht"}};
  for (int i = 0; i < 6; ++i) {
    mv.Child(modes[i].name, 16 + i * 46, 332);
    CRes& b = ui.IconBt(modes[i].name, modes[i].icon, modes[i].label);
    // The first four are modes and exclude one another; north and world view act once and are push
    // buttons. The limit 4 depends on the order in the table.
    if (i < 4) b.Rec({"GROUP", "13"}).Rec({"BTPROP", "RADIO"});
    else b.Rec({"BTPROP", "NOACTIVE"});
  }
  const STool mv2[] = {{"ViewSmartBt", "view", "Ansicht"},      {"SmPhySatBt", "phys", "Karte wechseln"},
                       {"SmTerraxSatBt", "sat", "Satellitenbild"}, {"SmTerraxPhyBt", "relief", "physische Karte"},
                       {"TerraxenButtonSB", "pol", "Kartenart wechseln"}, {"SmStiftBt", "pen", "Stift"}};
  for (int i = 0; i < 6; ++i) {
    mv.Child(mv2[i].name, 16 + i * 46, 378);
    ui.IconBt(mv2[i].name, mv2[i].icon, mv2[i].label).Rec({"BTPROP", "NOACTIVE"});
  }
  mv.Child("SmMenuBt", 16, 424).Child("SmTranspBt", 62, 424).Child("SmScrollSldBt", 108, 424)
      .Child("ZoomButton2SB", 170, 426).Child("ZoomButton1SB", 240, 426);
  ui.IconBt("SmMenuBt", "menu", "Men\xC3\xBC").Rec({"BTPROP", "NOACTIVE"});
  ui.IconBt("SmTranspBt", "transp", "Transparenz der Karte (ziehen)").Rec({"BTPROP", "NOACTIVE"});
  ui.IconBt("SmScrollSldBt", "scroll", "Legende verschieben (ziehen)").Rec({"BTPROP", "NOACTIVE"});
  ui.Slider("ZoomButton2SB", "knob.h", false, 50);
  ui.Slider("ZoomButton1SB", "knob.h", false, 50);

  CRes& dr = ui.d.Add("KNOT", "SmartDrawKnot");
  dr.Child("SmBackBt", 16, 36).Child("SmColorSelBt", 62, 36).Child("SmTrashLastBt", 108, 36)
      .Child("SmTrashAllBt", 154, 36).Child("SmDeleteBt", 200, 36).Child("SmNeuLinieBt", 246, 36);
  ui.IconBt("SmBackBt", "back", "zur\xC3\xBC" "ck").Rec({"BTPROP", "NOACTIVE"});
  ui.IconBt("SmColorSelBt", "palette", "Farbe").Rec({"BTPROP", "NOACTIVE"});
  ui.IconBt("SmTrashLastBt", "undo", "letzten Punkt l\xC3\xB6schen").Rec({"BTPROP", "NOACTIVE"});
  ui.IconBt("SmTrashAllBt", "trash", "alles l\xC3\xB6schen").Rec({"BTPROP", "NOACTIVE"});
  ui.IconBt("SmDeleteBt", "close", "Zeichnungen l\xC3\xB6schen").Rec({"BTPROP", "NOACTIVE"});
  ui.IconBt("SmNeuLinieBt", "newline", "neue Linie").Rec({"BTPROP", "NOACTIVE"});
  // Six buttons labelled 1 to 6 in one radio group, in the same 46-pixel columns as the row of
  // tools above them.
  for (int i = 1; i <= 6; ++i) {
    const std::string n = "SmLineBt" + N(i);
    dr.Child(n, 16 + (i - 1) * 46, 84);
    ui.TextBt(n, N(i), 40, 40).Rec({"GROUP", "14"}).Rec({"BTPROP", "RADIO"});
  }
  CRes& co = ui.d.Add("KNOT", "SmartColorKnot");
  co.Child("SmColorHintStr", 16, 140);
  ui.Str("SmColorHintStr", "Farbe mit dem Stift der Tafel w\xC3\xA4hlen", kFont, "cDim");
  CRes& me = ui.d.Add("KNOT", "SmStdMenuKnot");
  const STool menu[] = {{"SmMenuCloseBt", "close", "Men\xC3\xBC schlie\xC3\x9F" "en"}, {"SmSucheBt", "search", "Suche"},
                        {"SmKartenBt", "maps", "Kartenalbum"},                       {"SmSortPageBt", "sortpage", "nach Seite"},
                        {"SmSortAlphaBt", "sortalpha", "nach Namen"},                {"SmAlleAusBt", "docoff", "Karte schlie\xC3\x9F" "en"},
                        {"SmFallAusBt", "docoff", "Fallbeispiel schlie\xC3\x9F" "en"}};
  for (int i = 0; i < 7; ++i) {
    // Six to a row, so the seventh entry wraps to x = 16 and y = 36 + 46 = 82.
    me.Child(menu[i].name, 16 + (i % 6) * 46, 36 + (i / 6) * 46);
    ui.IconBt(menu[i].name, menu[i].icon, menu[i].label).Rec({"BTPROP", "NOACTIVE"});
  }
}

void TopBar(CUi& ui, CRes& main) {
  SPlace bar;
  bar.name = "TopBar";
  // The bar is stretched across the window, so the width of 100 in its rectangle is nominal; the
  // height of 64 is real, and panels, crosshair and message box are placed by it.
  bar.stretch = "STRETCH_X";
  main.Place(bar);
  CRes& tb = ui.d.Add("BOX", "TopBar");
  tb.Rec({"FRECT", "0", "0", "100", "64", "LEFT_TOP"}).Rec({"COLORREF", "BOXCOLOR", "cBar", "0"})
      .Rec({"COLORREF", "FRAMECOLOR", "cBarRim", "0"}).Rec({"BOXMASK", "0100"});
  // One place in the bar. A row with kind 9 and null pointers is a separator; the remaining kinds
  // differ in the group and button records they receive below.
  struct SBarBt {
    const char* name;
    const char* icon;
    const char* tip;
    int kind;  // 0 menu of the radio group, 1 base map, 2 toggle, 3 push
  };
  const SBarBt bts[] = {{"ToolButton", "tool", "Zeichnen und Messen", 0},
                        {"LegendeButton", "legend", "Legende: was die Karte zeigt", 0},
                        {"AlbumButton", "album", "Kartenalbum: Atlaskarten auf den Globus legen", 0},
                        {"SzenenButton", "scenes", "Szenen speichern und laden", 0},
                        {"MnkOrtSuchBt", "search", "Ortssuche", 0},
                        {"GradEingabeBt", "grad", "zu Koordinaten springen", 0},
                        {"OptionenButton", "options", "Optionen", 0},
                        {"FlightButton", "flight", "Flugmodus", 2},
                        {nullptr, nullptr, nullptr, 9},
                        {"SatbildBt", "sat", "Satellitenbild", 1},
                        {"PhysischKbt", "phys", "physische Karte", 1},
                        {"PolitischKbt", "pol", "politische Karte", 1},
                        {"ProfileButton", "relief", "Relief ein/aus", 2},
                        {nullptr, nullptr, nullptr, 9},
                        {"PrintScreenBt", "print", "Ansicht drucken", 3},
                        {"SaveScreenBt", "photo", "Bildschirmfoto speichern", 3},
                        {"HilfeButton", "help", "Hilfe im Netz", 3}};
  // Runs from left to right, 46 pixels per button and 10 per separator: tools at 8, legend at 54,
  // album at 100. The panels receive this x, so inserting a button also moves the panels after it.
  int x = 8;
  for (const SBarBt& b : bts) {
    // Has to come first: the name of a separator is null and must not reach the code below, which
    // turns it into a std::string.
    if (b.kind == 9) {
      tb.Child("sep_" + N(x), x + 4, 12, "LEFT_TOP", {"NOROLL"});
      // Named after its x, so the two separators differ: "sep_376" and "sep_570".
      ui.Box("sep_" + N(x), 1, 40, "cBarRim", nullptr);
      x += 10;
      continue;
    }
    tb.Child(b.name, x, 12);
    CRes& r = ui.IconBt(b.name, b.icon, b.tip);
    // Without the RADIO record that the base maps receive below. The number 1 counts within
    // TopBar, and the cancel buttons in the panels join this same group.
    if (b.kind == 0) r.Rec({"GROUP", "1"}).Rec({"GROUPPARENT", "TopBar"});
    if (b.kind == 1) r.Rec({"GROUP", "15"}).Rec({"BTPROP", "RADIO"});
    if (b.kind == 3) r.Rec({"BTPROP", "NOACTIVE"});
    const std::string n = b.name;
    // The panel is hung on the button just made, so it belongs to that button's state. The names
    // here have to match the table; an entry without a line here is a button without a panel.
    if (n == "ToolButton") ToolMenu(ui, r, x);
    if (n == "LegendeButton") LegendMenu(ui, r, x);
    if (n == "AlbumButton") AlbumPanel(ui, r, x);
    if (n == "SzenenButton") ScenesPanel(ui, r, x);
    if (n == "MnkOrtSuchBt") SearchPanel(ui, r, x);
    if (n == "GradEingabeBt") DegreePanel(ui, r, x);
    if (n == "OptionenButton") OptionsPanel(ui, r, x);
    // This button is a toggle outside the radio group, so its dialog isn't tied to the other
    // menus.
    if (n == "FlightButton") FlightDialog(ui, r, x);
    x += 46;
  }
  // The compass ring around the program's small orientation globe (centred 201 pixels from the
  // right edge, 62 below the top); the transparent slider over it takes the drags.
  tb.Child("TerraxRing", -(201 - 60), 2, "RIGHT_TOP", {"NOROLL"});
  // Same place as the ring. The offset of -141 puts the right edge 60 pixels right of the globe's
  // centre at 201, and a top of 2 puts the centre 60 below it at 62, which fits a ring 120 pixels
  // across. A ring of another size needs new offsets.
  tb.Child("TurnSlider", -(201 - 60), 2, "RIGHT_TOP");
  // One state, so the atlas key is "ringgrab" without a number, and length 0, as for the title
  // handles.
  CRes& ts = ui.Slider("TurnSlider", "ringgrab", false, 0, 1);
  ui.Tip(ts, "Ring drehen: Himmelsrichtung");
  CRes& ring = ui.d.Add("IMAGE", "TerraxRing");
  const SRect q = AtlasRect("ring").rect;
  ring.Ref("TabUI").Rec({"IRECT", "0", N(q.x0), N(q.y0), N(q.x1), N(q.y1)});
  tb.Child("VelmoraImgBt", -8, 8, "RIGHT_TOP", {"NOROLL"});
  CRes& brand = ui.d.Add("IMAGE", "VelmoraImgBt");
  const SRect br = AtlasRect("brand").rect;
  brand.Ref("TabUI").Rec({"IRECT", "0", N(br.x0), N(br.y0), N(br.x1), N(br.y1)});
}

void GlobeView(CUi& ui, CRes& root) {
  CRes& m = ui.d.Add("KNOT", "MainKnot");
  m.Rec({"GROUP", "1"});
  root.Child("MainKnot", 0, 0, "LEFT_TOP", {"INACTIVE"});
  TopBar(ui, m);
  Toolbox(ui, m);
  Navigation(ui, m);
  // Entries that several buttons refer to are added here, once, after the toolbars have named
  // them.
  TextPanel(ui);
  PropertyValues(ui);
  // The status line at the bottom: status and debug texts, the position under the crosshair.
  SPlace st;
  st.name = "StatusBar";
  st.align = "LEFT_BOTTOM";
  st.stretch = "STRETCH_X";
  m.Place(st);
  CRes& sb = ui.d.Add("BOX", "StatusBar");
  sb.Rec({"FRECT", "0", "0", "100", "22", "LEFT_TOP"}).Rec({"COLORREF", "BOXCOLOR", "cBar", "0"})
      .Rec({"BOXMASK", "0001"}).Rec({"COLORREF", "FRAMECOLOR", "cBarRim", "0"});
  // The left texts count from the left edge; the position texts have negative offsets from the
  // right edge and stay there when the window is resized.
  sb.Child("StatusStr", 10, 4).Child("DebugStr", 420, 4).Child("LongStr", -130, 4, "RIGHT_TOP")
      .Child("LatiStr", -20, 4, "RIGHT_TOP");
  ui.Str("StatusStr", " ", kSmall, "cDim");
  ui.Str("DebugStr", " ", kSmall, "cDim");
  ui.Str("LongStr", " ", kSmall, "cDim");
  ui.Str("LatiStr", " ", kSmall, "cDim");
  // The transparency box of an atlas document, placed by the program.
  CRes& tk = ui.d.Add("KNOT", "TranspSliderKnot");
  m.Child("TranspSliderKnot", 0, 0, "LEFT_TOP", {"INACTIVE"});
  CRes& tp = ui.Panel("TranspSliderDlg", 280, 60);
  // The same place as the start value 600 130 of TRANSPSLIDERPOS in the settings defaults; change
  // both together.
  tk.Child("TranspSliderDlg", 600, 130);
  // The title handle is 240 wide and the close button starts at 254, so a click on the button
  // doesn't land on the handle.
  tp.Child("TransBoxSld", 0, 0).Child("TransCloseBt", 254, 0).Child("TranspTitleStr", 8, 20)
      .Child("TransLeftStr", 8, 38).Child("TranspTrack", 70, 42).Child("TransRightStr", 240, 38);
  ui.Slider("TransBoxSld", "handle.240", false, 0);
  ui.Str("TranspTitleStr", " ", kSmall, "cText");
  CRes& tc = ui.d.Add("BUTTON", "TransCloseBt");
  tc.Ref(ui.Img("close", 3)).Rec({"BTPROP", "NOACTIVE"});
  ui.Tip(tc, "Karte vom Globus nehmen");
  ui.Str("TransLeftStr", "deckend", kSmall, "cDim");
  ui.Str("TransRightStr", "durchs.", kSmall, "cDim");
  CRes& trk = ui.d.Add("BOX", "TranspTrack");
  trk.Rec({"FRECT", "0", "0", "160", "12", "LEFT_TOP"}).Rec({"COLORREF", "BOXCOLOR", "cTrack", "0"})
      .Rec({"COLORREF", "FRAMECOLOR", "cPanelRim", "0"}).Rec({"STATUS", "NOROLL"});
  // Raised by 7 so that the knob, taller than the 12-pixel track, sits across it. The travel is
  // 160 - 16 = 144.
  trk.Child("TranspSlider", 0, -7);
  ui.Slider("TranspSlider", "knob.h", false, 144);
  // The crosshair at the centre of the view below the bar, blinked after a sign is placed.
  CRes& ck = ui.d.Add("KNOT", "MnkFadenkreuz");
  m.Child("MnkFadenkreuz", 0, 0, "LEFT_TOP", {"INACTIVE"});
  // Half the bar's height, as for the message box; if the bar changes, both shifts have to follow.
  ck.Child(ui.Img("cross", 1), 0, 32, "CENTER_CENTER", {"NOROLL"});
  Whiteboard(ui, m);
  // Buttons the program knows but that start nothing: kept out of sight.
  CRes& rk = ui.d.Add("KNOT", "ReserveKnot");
  m.Child("ReserveKnot", 0, 0, "LEFT_TOP", {"INACTIVE"});
  int rx = 0;
  for (const char* n : {"BoxButton", "RahmenButton", "UpdateButton", "DateiButton", "NeutralKbt"}) {
    rk.Child(n, rx, 0);
    // The entry name doubles as the label, since the knot around these buttons is inactive. They
    // still have to exist under these names.
    ui.TextBt(n, n, 80);
    rx += 90;
  }
}

}  // namespace

// Creates the CUi, fills it in a fixed order and writes the finished text once. The description
// lives in this local object alone, so a call starts from nothing.
void GenerateUiDescription(const COutput& out) {
  CUi ui;
  Colours(ui);
  ui.d.Global({"TOOLTIPPTIME", "40"});
  // Fonts and tableaus first: the tableaus load while the description is read.
  for (const char* f : {kFont, kBold, kSmall, kTitle}) ui.d.Add("FONT", f).Rec({"FILES", "fonts", f});
  // These names are what the image entries refer to, through the atlas or as a literal such as
  // "TabUI". They have to agree with the tableau names that AtlasRect returns.
  ui.d.Add("TABL", "TabMino").Rec({"FILES", "LOAD", "ui/tabmino.png"});
  ui.d.Add("TABL", "TabUI").Rec({"FILES", "LOAD", "ui/tabui.png"});
  ui.d.Add("TABL", "TabStart").Rec({"FILES", "LOAD", "ui/tabstart.png"});
  // The one tableau marked NOLOAD; the end screen is the only place here that uses it.
  ui.d.Add("TABL", "TabEnd").Rec({"FILES", "NOLOAD", "ui/tabend.png"});
  // Must exist before the screens, because each of them hangs its knot on it.
  CRes& root = ui.d.Add("ROOT", "Root");
  StartScreen(ui, root);
  GlobeView(ui, root);
  EndScreen(ui, root);
  HelpScreen(ui, root);
  ProgressBox(ui, root);
  std::string text = "# Velmora Minoka-Terrax: the interface of the globe program.\r\n"
                     "# Made by the program folder's generator; TAB-separated records, CR LF line ends.\r\n";
  // Taken after the last screen has been added; entries made later would be missing from the file.
  text += ui.d.Text();
  out.WriteText("resource-mnk/TerraxResource.r3d", text);
}

}  // namespace datagen
