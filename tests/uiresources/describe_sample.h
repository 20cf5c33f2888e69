// A generated UI description of panels, rows and columns of buttons, strings, sliders, list boxes
// and tooltips, for the fuzz seeds and the benchmark.
#pragma once

#include <string>
#include <vector>

namespace z3dsample {

// Joins the fields with single tabs and ends with CR LF, so {"NAME", "ROOT"} gives NAME, tab,
// ROOT. Nothing is escaped: a tab inside a field would split it in two.
inline std::string Line(const std::vector<std::string>& fields) {
  std::string s;
  for (size_t i = 0; i < fields.size(); ++i) s += (i ? "\t" : "") + fields[i];
  return s + "\r\n";
}

// About 30 resources a panel.
inline std::string Description(int panels) {
  std::string d = Line({"COLOR", "grey", "0.5", "0.5", "0.5", "1"}) +
                  Line({"COLOR", "TT_BOX", "1", "1", "0.8", "1"}) +
                  Line({"TOOLTIPPTIME", "50"}) + "# interface\r\n" + Line({"NAME", "ROOT", "Root"});
  // A CHILD line names no parent, so these must directly follow the ROOT line. Panel 0 sits at x
  // 10, panel 1 at 15, so the 360 wide panels overlap.
  for (int p = 0; p < panels; ++p)
    d += Line({"CHILD", "Dlg" + std::to_string(p), std::to_string(10 + p * 5), "20", "LEFT_TOP"});
  // Declared once outside the loop, because every panel refers to the same Face and Font.
  d += Line({"NAME", "BOX", "Face"}) + Line({"FRECT", "0", "0", "40", "16", "LEFT_TOP"}) +
       Line({"COLORREF", "BOXCOLOR", "grey", "0"}) + Line({"NAME", "FONT", "Font"});
  for (int p = 0; p < panels; ++p) {
    const std::string P = std::to_string(p);
    d += Line({"NAME", "DIALOG", "Dlg" + P}) + Line({"REF", "DlgBox" + P});
    // The first button is placed from the corner; the others line up to the right of the one
    // before.
    for (int b = 0; b < 8; ++b) {
      const std::string B = P + "_" + std::to_string(b);
      d += Line({"CHILD", "Bt" + B, b == 0 ? "4" : "2", "4", b == 0 ? "LEFT_TOP" : "RIGHT_OBJECT"});
    }
    d += Line({"CHILD", "Col" + P, "4", "30", "LEFT_TOP"}) + Line({"STATUS", "REFERENCE"});
    d += Line({"CHILD", "List" + P, "4", "0", "BOTTOM_OBJECT"});
    d += Line({"CHILD", "Sl" + P, "4", "200", "LEFT_BOTTOM"});
    d += Line({"NAME", "BOX", "DlgBox" + P}) + Line({"FRECT", "0", "0", "360", "240", "LEFT_TOP"}) +
         Line({"COLORREF", "BOXCOLOR", "grey", "0"});
    // Must build the same names as the CHILD loop above, such as Bt1_7. Three resources a button
    // make 24 of the panel's 33.
    for (int b = 0; b < 8; ++b) {
      const std::string B = P + "_" + std::to_string(b);
      d += Line({"NAME", "BUTTON", "Bt" + B}) + Line({"REF", "Face"}) + Line({"GROUP", P}) +
           Line({"BTPROP", "RADIO"}) + Line({"CONTENT", "Txt" + B}) + Line({"TOOLTIPP", "Tip" + B}) +
           Line({"NAME", "STRING", "Txt" + B}) + Line({"REF", "Font"}) + Line({"TEXT", "DE", "Knopf " + B}) +
           Line({"TEXT", "EN", "Button " + B}) + Line({"NAME", "STRING", "Tip" + B}) +
           Line({"TEXT", "DE", "Hilfe"});
    }
    d += Line({"NAME", "KNOT", "Col" + P});
    for (int k = 0; k < 3; ++k)
      d += Line({"CHILD", "Row" + P + "_" + std::to_string(k), "0", "2", k ? "BOTTOM_OBJECT" : "LEFT_TOP"}) +
           Line({"STATUS", "REFERENCE"});
    // A second loop, since a NAME line between the CHILD lines would end the knot's own list.
    for (int k = 0; k < 3; ++k)
      d += Line({"NAME", "BOX", "Row" + P + "_" + std::to_string(k)}) +
           Line({"FRECT", "0", "0", "100", "12", "LEFT_TOP"});
    // The scroll slider starts at 190 of the list's 200 pixels.
    d += Line({"NAME", "LISTBOX", "List" + P, "4", "2"}) +
         Line({"FRECT", "0", "0", "200", "60", "LEFT_TOP"}) + Line({"PROPERTY", "LINEHEIGHT", "12"}) +
         Line({"CHILD", "LSl" + P, "190", "0", "LEFT_TOP"}) + Line({"NAME", "SLIDER", "LSl" + P}) +
         Line({"REF", "Face"}) + Line({"SLIDERLIMIT", "VERTICAL", "40"});
    d += Line({"NAME", "SLIDER", "Sl" + P}) + Line({"REF", "Face"}) +
         Line({"SLIDERLIMIT", "HORIZONTAL", "150"}) +
         Line({"LINE", "FF0000FF", "0", "0", "10", "0"});
  }
  // With zero or negative panels, only the shared head remains.
  return d;
}

}  // namespace z3dsample
