/*
 * Prints a picture on one page in two stages. LayoutPage turns page size, picture size, legend
 * rows and date into a list of print operations without touching a printer, and Print passes that
 * list with the pixels to plat::PrintPage; PrintWithDialog merely puts the choice of a printer
 * before Print. The small helpers append to the same list, and its order matters: a font comes
 * before the texts that use it, and frames come after the areas they surround. The job name is
 * kept between prints, while the last page and the error text are renewed.
 */
#include "content/Drucker.h"

#include <ctime>

#include "base/Debug.h"
#include "base/DialogHelper.h"

const char* const kPrintMonthNames[13] = {
    "",     "Januar", "Februar", "M\xE4rz",     "April",   "Mai",      "Juni",
    "Juli", "August", "September", "Oktober", "November", "Dezember",
};

SPrintDate TodayForPrint() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  SPrintDate date;
  date.mDay = local.tm_mday;
  // tm_mon counts from 0 and tm_year from 1900, so the values 2 and 124 become March 2024.
  date.mMonth = local.tm_mon + 1;
  date.mYear = local.tm_year + 1900;
  return date;
}

// Text operations carry no font of their own, so this one has to be appended before the texts it
// is meant for. The escapement is in tenths of a degree: -900 is the quarter turn that makes text
// run down the page.
void CDrucker::CreatePrintFont(std::vector<plat::PrintOp>& ops, int height) {
  plat::PrintOp op;
  op.kind = plat::PrintOp::FONT;
  op.face = "ARIAL";
  op.height = height;
  op.escapement = -900;
  ops.push_back(op);
}

void CDrucker::DrawFrame(std::vector<plat::PrintOp>& ops, int x0, int y0, int x1, int y1) {
  plat::PrintOp op;
  op.kind = plat::PrintOp::POLYLINE;
  // The first corner is repeated as the fifth point, because a polyline does not close by itself.
  op.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  ops.push_back(op);
}

void CDrucker::DrawLine(std::vector<plat::PrintOp>& ops, int x0, int y0, int x1, int y1) {
  plat::PrintOp op;
  op.kind = plat::PrintOp::POLYLINE;
  op.points = {{x0, y0}, {x1, y1}};
  ops.push_back(op);
}

void CDrucker::FillBox(std::vector<plat::PrintOp>& ops, int x0, int y0, int x1, int y1, const unsigned char rgb[3]) {
  plat::PrintOp op;
  op.kind = plat::PrintOp::FILL;
  op.x0 = x0;
  op.y0 = y0;
  op.x1 = x1;
  op.y1 = y1;
  op.red = rgb[0];
  op.green = rgb[1];
  op.blue = rgb[2];
  ops.push_back(op);
}

// The fill goes first; in the other order it would cover the inner part of the outline.
void CDrucker::DrawSwatch(std::vector<plat::PrintOp>& ops, int x0, int y0, int x1, int y1, const unsigned char rgb[3]) {
  FillBox(ops, x0, y0, x1, y1, rgb);
  DrawFrame(ops, x0, y0, x1, y1);
}

void CDrucker::DrawText(std::vector<plat::PrintOp>& ops, int x, int y, const std::string& text) {
  plat::PrintOp op;
  op.kind = plat::PrintOp::TEXT;
  op.x0 = x;
  op.y0 = y;
  op.text = text;
  ops.push_back(op);
}

std::vector<plat::PrintOp> CDrucker::LayoutPage(const plat::PrintPageSize& page, int picWidth, int picHeight,
                                               const CUserLegendList* legend, const SPrintDate& date) {
  std::vector<plat::PrintOp> ops;
  const int r = page.dpi;
  // These checks come before the divisions below. The empty list they return is what Print reports
  // as a failure.
  if (picWidth <= 0 || picHeight <= 0 || page.width <= 0 || page.height <= 0 || r <= 0) return ops;

  // Fit the picture's shape to the page.
  const double a = static_cast<double>(picWidth) / picHeight;
  const double p = static_cast<double>(page.width) / page.height;
  int w, h;
  // The side that limits the picture is taken whole and the other follows from its shape. A square
  // picture on a page of 2480 x 3508 has a = 1 and p = 0.71, so w = h = 2480.
  if (p >= a) {
    h = page.height;
    w = static_cast<int>(page.height * a);
  } else {
    w = page.width;
    h = static_cast<int>(page.width / a);
  }
  // With w equal to r the picture would have no width, and a very flat picture can truncate h to
  // 0, which the next line divides by.
  if (w <= r || h <= 0) return ops;  // no room beside the margin
  const double g = static_cast<double>(w) / h;

  // The picture, one inch from the left edge, centred in the fitted height.
  const int dw = w - r;
  // Taking the margin off the width shrinks the height in proportion. For w = h = 2480 at 300 dpi,
  // dw and dh are 2180, x0 is 300 and y0 is 150.
  const int dh = static_cast<int>(dw / g);
  const int x0 = r;
  const int y0 = (h - dh) / 2;
  plat::PrintOp picture;
  picture.kind = plat::PrintOp::PICTURE;
  picture.x0 = x0;
  picture.y0 = y0;
  // In a picture operation x1 and y1 hold width and height, unlike the corner that a fill
  // operation holds there.
  picture.x1 = dw;
  picture.y1 = dh;
  ops.push_back(picture);

  // The writing lines in the margin, each with its label.
  const int l = r / 4;
  CreatePrintFont(ops, l);
  // Each label hangs from x towards the left edge and its line runs at x - l, where the next label
  // starts. At 300 dpi l is 75, so the labels stand at x = 263, 188 and 113 and the last line at
  // 38, still on the page.
  int x = x0 - l / 2;
  for (const char* label : {"Name:", "Klasse:", "Schule:"}) {
    DrawText(ops, x, y0, label);
    DrawLine(ops, x - l, y0, x - l, y0 + 20 * l);
    x -= l;
  }

  // The footer.
  CreatePrintFont(ops, r / 8);
  // The month indexes kPrintMonthNames, and mToday may supply any number, so one outside 1 to 12
  // falls back to January.
  const int month = date.mMonth >= 1 && date.mMonth <= 12 ? date.mMonth : 1;
  DrawText(ops, x0, y0 + 22 * l,
           "Erstellt mit Velmora Minokaterrax / " + std::to_string(date.mDay) + ". " + kPrintMonthNames[month] + " " +
               std::to_string(date.mYear));

  // The frames of the page and of the picture.
  DrawFrame(ops, 0, 0, page.width - 1, page.height - 1);
  DrawFrame(ops, x0, y0, x0 + dw, y0 + dh);

  // The user legend.
  std::vector<const CUserLegendInfo*> rows;
  // Rows are filtered before anything is drawn, because their number sets the width of the box and
  // their colour index is used below without another check.
  if (legend) {
    for (const CUserLegendInfo* row = legend->mFirst; row; row = row->mNextElem) {
      if (IsPaletteIndex(row->mColorIndex)) {
        rows.push_back(row);
      } else {
        gDebug << "***** CDrucker: legend row of colour index " << row->mColorIndex << " not printed" << DEBUG_ENDL;
      }
    }
  }
  const int n = static_cast<int>(rows.size());
  if (n > 0) {
    const int u = r / 8;
    const int q = u / 4;
    // The box grows to the right by one swatch and one gap per row. At 300 dpi u is 37 and q is 9,
    // so three rows give a box from x = 370 to 545. It starts inside the picture and is drawn
    // after it, so it lies on top.
    const int right = (u + q) * n + 11 * u;
    const unsigned char white[3] = {255, 255, 255};
    FillBox(ops, 10 * u, 8 * u, right, 5 * u + 2 * r, white);
    DrawFrame(ops, 10 * u, 8 * u, right, 5 * u + 2 * r);
    CreatePrintFont(ops, u);
    // The turned page has its top at the right edge, so the first legend row starts there and k
    // moves left for the rows that follow.
    int k = right - u / 2;
    for (const CUserLegendInfo* row : rows) {
      DrawText(ops, k, 10 * u + u / 2, row->mText);
      const float* c = kUserPalette[row->mColorIndex];
      const unsigned char rgb[3] = {static_cast<unsigned char>(c[0] * 255), static_cast<unsigned char>(c[1] * 255),
                                    static_cast<unsigned char>(c[2] * 255)};
      DrawSwatch(ops, k - u, 9 * u, k, 10 * u, rgb);
      k -= u + q;
    }
  }
  return ops;
}

plat::PrintResult CDrucker::PrintWithDialog(const unsigned char* pixels, int width, int height, const char* title) {
  // Checked before the dialog opens, so that nobody chooses a printer for a picture that cannot be
  // printed.
  if (!pixels || width <= 0 || height <= 0) return plat::PrintResult::FAILED;
  const plat::PrinterChoice* printer = DialogHelper::PrintDialog(nullptr);
  if (!printer) return plat::PrintResult::CANCELLED;
  return Print(*printer, pixels, width, height, title);
}

plat::PrintResult CDrucker::Print(const plat::PrinterChoice& printer, const unsigned char* pixels, int width,
                                  int height, const char* title) {
  if (!pixels || width <= 0 || height <= 0) return plat::PrintResult::FAILED;
  // The flag, not an empty mJobName, marks the first print: a null title fixes the empty name for
  // later prints as well.
  if (!mJobNamed) {
    mJobName = title ? title : "";
    mJobNamed = true;
  }
  mLastPage = {printer.pageWidth, printer.pageHeight, printer.dpi};
  const std::vector<plat::PrintOp> ops =
      LayoutPage(mLastPage, width, height, mUserLegend, mToday ? mToday() : TodayForPrint());
  if (ops.empty()) {
    mLastError = "no room for the picture on the page";
    return plat::PrintResult::FAILED;
  }
  plat::PrintJob job;
  job.jobName = mJobName;
  // The job gets the caller's pointer, so the pixels must stay valid until PrintPage returns.
  job.pixels = pixels;
  job.width = width;
  job.height = height;
  mLastError.clear();
  const plat::PrintResult result = plat::PrintPage(printer, job, ops, &mLastError);
  if (result == plat::PrintResult::FAILED) gDebug << "***** CDrucker::Print " << mLastError.c_str() << DEBUG_ENDL;
  return result;
}
