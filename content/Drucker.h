// Printing the globe view as a worksheet for pupils, on one page of a printer chosen in the print
// dialog: the picture fills the page apart from a margin of one inch, three labelled writing lines
// ("Name:", "Klasse:", "Schule:") stand in that margin, a footer gives the date, frames surround the
// page and the picture, and the user legend is added as a box with colour swatches when it has rows.
// All text runs rotated by 90 degrees, so that the page is read turned to landscape.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "interaction/UserLegendInfo.h"
#include "platform/gtk_print.h"
#include "platform/window_gl.h"

// The month names of the footer, index 1 to 12 (index 0 is empty), Windows-1252.
extern const char* const kPrintMonthNames[13];

struct SPrintDate {
  int mDay = 1;
  int mMonth = 1;  // 1 to 12
  int mYear = 2000;
};

// The local date.
SPrintDate TodayForPrint();

class CDrucker {
 public:
  // The page in device pixels (r = dpi): the picture of picWidth x picHeight fitted to the page,
  // stretched to the one-inch margin, the writing lines, the footer with the date, the frames and the
  // legend box. Empty for a picture or page without pixels, or a page narrower than its margin.
  // Legend rows whose colour is no palette colour are left out.
  static std::vector<plat::PrintOp> LayoutPage(const plat::PrintPageSize& page, int picWidth, int picHeight,
                                              const CUserLegendList* legend, const SPrintDate& date);

  // Shows the print dialog (no owner window) and prints the picture on the chosen printer; a
  // cancelled dialog prints nothing.
  plat::PrintResult PrintWithDialog(const unsigned char* pixels, int width, int height, const char* title);
  // Prints the picture (width x height pixels of 3 bytes, blue, green, red, bottom row first, rows
  // padded to 4 bytes) on one page of the printer, laid out by LayoutPage for its page, with the
  // user legend of mUserLegend. The job is named after the title of the first print of the run.
  plat::PrintResult Print(const plat::PrinterChoice& printer, const unsigned char* pixels, int width, int height,
                          const char* title);

  // The legend rows to print, handed in by the print command before each print (null: none).
  const CUserLegendList* mUserLegend = nullptr;
  // The date of the footer (null: the local date).
  std::function<SPrintDate()> mToday;
  // The job name of the run: the first print's title.
  std::string mJobName;
  bool mJobNamed = false;
  // The page of the last print, and GTK's text when it failed.
  plat::PrintPageSize mLastPage;
  std::string mLastError;

 private:
  static void CreatePrintFont(std::vector<plat::PrintOp>& ops, int height);
  static void DrawFrame(std::vector<plat::PrintOp>& ops, int x0, int y0, int x1, int y1);
  static void FillBox(std::vector<plat::PrintOp>& ops, int x0, int y0, int x1, int y1, const unsigned char rgb[3]);
  static void DrawSwatch(std::vector<plat::PrintOp>& ops, int x0, int y0, int x1, int y1, const unsigned char rgb[3]);
  static void DrawText(std::vector<plat::PrintOp>& ops, int x, int y, const std::string& text);
  static void DrawLine(std::vector<plat::PrintOp>& ops, int x0, int y0, int x1, int y1);
};

// The print entry of the graphics library's host table: the picture (as CDrucker::Print takes it) is
// printed by the one printer object of the run, the main globe object's, with the legend rows handed
// to it before; the print dialog has no owner window. Nothing without a main globe object.
void PrintProgramPicture(plat::GLWindow* owner, const unsigned char* pixels, int width, int height, const char* title);
