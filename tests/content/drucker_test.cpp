// The printed page's layout: the picture fitted beside the one-inch margin, the writing lines with
// their labels, the footer, the frames and the legend box, in device pixels.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/Drucker.h"

namespace {

using plat::PrintOp;

// Keeps the order of the operations. The pointers lead into the given vector, so it has to outlive
// the result and must not be changed meanwhile.
std::vector<const PrintOp*> OfKind(const std::vector<PrintOp>& ops, PrintOp::Kind kind) {
  std::vector<const PrintOp*> found;
  for (const PrintOp& op : ops) {
    if (op.kind == kind) found.push_back(&op);
  }
  return found;
}

using Points = std::vector<std::pair<int, int>>;
// Five points, the first repeated at the end, because a polyline does not close itself. The
// corners are taken as given, without leaving off a last pixel.
Points Frame(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}; }

// Day, month, year. A fixed date keeps the footer text independent of the clock.
const SPrintDate kDate{3, 3, 2025};

TEST(PrintLayout, TheWorkedExampleAt600Dpi) {
  // The page's shape 4800 / 6600 is narrower than the picture's 0.8, so the width rules: 4800 less
  // the inch of 600 is 4200, and 4200 / 0.8 is 5250. The top 375 is half of what the margin took
  // from the height: (4800 / 0.8 - 5250) / 2.
  const std::vector<PrintOp> ops = CDrucker::LayoutPage({4800, 6600, 600}, 640, 800, nullptr, kDate);
  ASSERT_FALSE(ops.empty());
  const PrintOp& picture = ops[0];
  EXPECT_EQ(picture.kind, PrintOp::PICTURE);
  EXPECT_EQ(picture.x0, 600);
  EXPECT_EQ(picture.y0, 375);
  EXPECT_EQ(picture.x1, 4200);  // width
  EXPECT_EQ(picture.y1, 5250);  // height

  const auto fonts = OfKind(ops, PrintOp::FONT);
  ASSERT_EQ(fonts.size(), 2u);
  // A quarter and an eighth of an inch. Escapement counts in tenths of a degree, so -900 turns the
  // text a quarter clockwise and it runs down the page.
  EXPECT_EQ(fonts[0]->height, 150);
  EXPECT_EQ(fonts[1]->height, 75);
  for (const PrintOp* f : fonts) {
    EXPECT_EQ(f->face, "ARIAL");
    EXPECT_EQ(f->escapement, -900);
  }

  const auto texts = OfKind(ops, PrintOp::TEXT);
  ASSERT_EQ(texts.size(), 4u);
  // As the text is turned, successive lines step in x and not in y: the labels are 150 apart, the
  // height of their font. The footer starts at the margin's edge, 300 pixels beyond the end of the
  // writing lines at 3375.
  struct Text {
    const char* text;
    int x, y;
  } expected[] = {
      {"Name:", 525, 375},
      {"Klasse:", 375, 375},
      {"Schule:", 225, 375},
      {"Erstellt mit Velmora Minokaterrax / 3. M\xE4rz 2025", 600, 3675},
  };
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(texts[i]->text, expected[i].text);
    EXPECT_EQ(texts[i]->x0, expected[i].x) << expected[i].text;
    EXPECT_EQ(texts[i]->y0, expected[i].y) << expected[i].text;
  }

  const auto lines = OfKind(ops, PrintOp::POLYLINE);
  ASSERT_EQ(lines.size(), 5u);
  // Each writing line lies 150 to the left of its label's x, which is below the label once the
  // page is turned.
  EXPECT_EQ(lines[0]->points, (Points{{375, 375}, {375, 3375}}));  // 3000 pixels long
  EXPECT_EQ(lines[1]->points, (Points{{225, 375}, {225, 3375}}));
  EXPECT_EQ(lines[2]->points, (Points{{75, 375}, {75, 3375}}));
  // The page frame ends on the last pixel, 4799 and 6599, but the picture frame ends at start plus
  // size: 600 + 4200 and 375 + 5250.
  EXPECT_EQ(lines[3]->points, Frame(0, 0, 4799, 6599));
  EXPECT_EQ(lines[4]->points, Frame(600, 375, 4800, 5625));
  EXPECT_TRUE(OfKind(ops, PrintOp::FILL).empty());  // no legend: no box

  // The order of the steps: picture, labels and lines, footer, frames.
  EXPECT_EQ(ops[1].kind, PrintOp::FONT);
  EXPECT_EQ(ops[2].kind, PrintOp::TEXT);
  EXPECT_EQ(ops[3].kind, PrintOp::POLYLINE);
}

TEST(PrintLayout, PicturesWiderThanThePage) {
  // A page wider (in shape) than the picture: the height fills the page.
  const std::vector<PrintOp> wide = CDrucker::LayoutPage({6600, 4800, 600}, 640, 800, nullptr, kDate);
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(wide[0].x0, 600);
  EXPECT_EQ(wide[0].x1, 3240);  // w = 4800 * 0.8 = 3840, minus the inch
  EXPECT_EQ(wide[0].y1, 4050);  // 3240 / 0.8
  EXPECT_EQ(wide[0].y0, 375);   // (4800 - 4050) / 2
  // Equal shapes: the page height rules too.
  const std::vector<PrintOp> same = CDrucker::LayoutPage({800, 1000, 100}, 640, 800, nullptr, kDate);
  EXPECT_EQ(same[0].x0, 100);
  EXPECT_EQ(same[0].x1, 700);
  EXPECT_EQ(same[0].y1, 875);
  EXPECT_EQ(same[0].y0, 62);
}

// An empty list means nothing to print. Each case spoils one value only, so each check is tested
// by itself.
TEST(PrintLayout, NothingForPicturesOrPagesWithoutRoom) {
  EXPECT_TRUE(CDrucker::LayoutPage({4800, 6600, 600}, 0, 800, nullptr, kDate).empty());
  EXPECT_TRUE(CDrucker::LayoutPage({4800, 6600, 600}, 640, 0, nullptr, kDate).empty());
  EXPECT_TRUE(CDrucker::LayoutPage({0, 6600, 600}, 640, 800, nullptr, kDate).empty());
  EXPECT_TRUE(CDrucker::LayoutPage({500, 6600, 600}, 640, 800, nullptr, kDate).empty());  // narrower than the inch
  EXPECT_TRUE(CDrucker::LayoutPage({4800, 6600, 0}, 640, 800, nullptr, kDate).empty());
}

TEST(PrintLayout, TheUserLegendBox) {
  CUserLegendList legend;
  InsertUserLegendInfo(legend, new CUserLegendInfo(2, "Fl\xFCsse"));
  InsertUserLegendInfo(legend, new CUserLegendInfo(9, "Wald"));
  // An empty name still takes up a row, with a swatch and an empty text.
  InsertUserLegendInfo(legend, new CUserLegendInfo(14, ""));
  const std::vector<PrintOp> ops = CDrucker::LayoutPage({4800, 6600, 600}, 640, 800, &legend, kDate);
  const auto fills = OfKind(ops, PrintOp::FILL);
  ASSERT_EQ(fills.size(), 4u);
  // For a FILL x1 and y1 are the far corner, unlike a PICTURE, where they are width and height.
  // The box is 354 wide: three rows of 93 plus 75.
  const PrintOp& box = *fills[0];
  EXPECT_EQ(box.x0, 750);
  EXPECT_EQ(box.y0, 600);
  EXPECT_EQ(box.x1, 1104);
  EXPECT_EQ(box.y1, 1575);
  EXPECT_EQ(box.red, 255);
  EXPECT_EQ(box.green, 255);
  EXPECT_EQ(box.blue, 255);
  // Rows run from right to left, 93 pixels apart: a swatch of 75 and a gap of 18. The first one
  // ends at 1067, which is 37 inside the box's edge at 1104. Truncation matters for palette 14:
  // 0.65 * 255 = 165.75 gives 165 and 0.949 * 255 = 241.995 gives 241.
  struct Swatch {
    int x0, x1;
    unsigned char r, g, b;
  } swatches[] = {
      {992, 1067, 255, 0, 0},    // palette 2: red
      {899, 974, 0, 255, 0},     // palette 9: green
      {806, 881, 16, 165, 241},  // palette 14: (0.063, 0.65, 0.949) times 255, truncated
  };
  for (size_t i = 0; i < 3; ++i) {
    const PrintOp& s = *fills[i + 1];
    EXPECT_EQ(s.x0, swatches[i].x0) << i;
    EXPECT_EQ(s.x1, swatches[i].x1) << i;
    EXPECT_EQ(s.y0, 675) << i;
    EXPECT_EQ(s.y1, 750) << i;
    EXPECT_EQ(s.red, swatches[i].r) << i;
    EXPECT_EQ(s.green, swatches[i].g) << i;
    EXPECT_EQ(s.blue, swatches[i].b) << i;
  }
  const auto fonts = OfKind(ops, PrintOp::FONT);
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[2]->height, 75);
  const auto texts = OfKind(ops, PrintOp::TEXT);
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[4]->text, "Fl\xFCsse");
  // The name starts at the swatch's right edge, 1067, and 37 pixels below its bottom at 750.
  EXPECT_EQ(texts[4]->x0, 1067);
  EXPECT_EQ(texts[4]->y0, 787);
  EXPECT_EQ(texts[5]->x0, 974);
  EXPECT_EQ(texts[6]->text, "");
  // The box and each swatch have their outline after their fill.
  const auto lines = OfKind(ops, PrintOp::POLYLINE);
  ASSERT_EQ(lines.size(), 5u + 1 + 3);
  EXPECT_EQ(lines[5]->points, Frame(750, 600, 1104, 1575));
  EXPECT_EQ(lines[6]->points, Frame(992, 675, 1067, 750));
}

TEST(PrintLayout, LegendRowsWithoutAPaletteColourAreLeftOut) {
  CUserLegendList legend;
  InsertUserLegendInfo(legend, new CUserLegendInfo(16, "zu gross"));
  InsertUserLegendInfo(legend, new CUserLegendInfo(-1, "negativ"));
  // The page is a temporary that dies with this expression, so the found pointers are only counted
  // and not followed. With no row left, even the white box is missing.
  EXPECT_TRUE(OfKind(CDrucker::LayoutPage({4800, 6600, 600}, 640, 800, &legend, kDate), PrintOp::FILL).empty());
  InsertUserLegendInfo(legend, new CUserLegendInfo(0, "rosa"));
  const std::vector<PrintOp> ops = CDrucker::LayoutPage({4800, 6600, 600}, 640, 800, &legend, kDate);
  const auto fills = OfKind(ops, PrintOp::FILL);
  // The box and one swatch; the two rows outside the palette add neither colour nor width.
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0]->x1, 93 + 825);  // one row
}

TEST(PrintLayout, FooterDates) {
  // The first and last month are included, since an index that is off by one would show there.
  struct Case {
    SPrintDate date;
    const char* text;
  } cases[] = {
      {{1, 1, 2024}, "Erstellt mit Velmora Minokaterrax / 1. Januar 2024"},
      {{31, 12, 1999}, "Erstellt mit Velmora Minokaterrax / 31. Dezember 1999"},
      {{15, 5, 2026}, "Erstellt mit Velmora Minokaterrax / 15. Mai 2026"},
  };
  for (const Case& c : cases) {
    const std::vector<PrintOp> ops = CDrucker::LayoutPage({4800, 6600, 600}, 640, 800, nullptr, c.date);
    const auto texts = OfKind(ops, PrintOp::TEXT);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[3]->text, c.text);
  }
  // Reads the real clock, so only ranges can be tested.
  const SPrintDate today = TodayForPrint();
  EXPECT_GE(today.mMonth, 1);
  EXPECT_LE(today.mMonth, 12);
  EXPECT_GE(today.mYear, 2024);
}

TEST(PrintLayout, APrintWithoutPixelsShowsNoDialog) {
  CDrucker printer;
  // The size is valid, so the null pixels alone cause the failure. It has to come before the
  // dialog, which would wait for a user, and before the job is named.
  EXPECT_EQ(printer.PrintWithDialog(nullptr, 16, 16, "Velmora Terrax"), plat::PrintResult::FAILED);
  EXPECT_FALSE(printer.mJobNamed);
}

}  // namespace
