// Printing one page through GTK's print operation: the print dialog chooses the printer (CUPS
// printers, or GTK's "Print to File"), and the page is drawn from a list of drawing steps in device
// pixels, as a printer device context would take them.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// One drawing step. Coordinates are device pixels of the printable area, origin at its top left,
// y downwards.
struct PrintOp {
  enum Kind {
    PICTURE,   // the job's picture stretched into x0, y0 with width x1 and height y1
    FONT,      // selects the font: face, height (the text cell's height), escapement in tenths of a
               // degree counter-clockwise (-900: the text runs downwards)
    TEXT,      // the text (Windows-1252) with the selected font, the top left of its cell at x0, y0
    POLYLINE,  // a line one device pixel wide through the points
    FILL,      // the rectangle x0 <= x < x1, y0 <= y < y1 filled with the colour
  };
  Kind kind = FILL;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string face;
  int height = 0;
  int escapement = 0;
  std::string text;
  std::vector<std::pair<int, int>> points;
  unsigned char red = 0, green = 0, blue = 0;
};

// The printable area of the page in device pixels and the device's resolution.
struct PrintPageSize {
  int width = 0;
  int height = 0;
  int dpi = 0;
};

struct PrintJob {
  std::string jobName;  // Windows-1252
  // The picture: width x height pixels of 3 bytes in blue, green, red order, the bottom row first,
  // each row padded to a multiple of 4 bytes.
  const unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Not empty: the dialog starts with GTK's "Print to File" printer chosen, writing this PDF file.
  std::string presetPdfFile;
};

enum class PrintResult { PRINTED, CANCELLED, FAILED };

// The resolution of the pixels a page is laid out in when the printer's surface has no pixels of its
// own (PDF, PostScript): GTK reports 72 dots per inch there.
constexpr int kVectorPrintDpi = 600;

// Shows the print dialog (no owner window) and, when the user prints, draws one page from the steps
// that layout gives for the page size, and waits until the job has been handed on. Needs GTK
// (EnsureGtk); without a display nothing is printed and the result is FAILED. error (may be null)
// receives GTK's text of a failure.
PrintResult PrintWithGtkDialog(const PrintJob& job, const std::function<std::vector<PrintOp>(const PrintPageSize&)>& layout,
                               std::string* error = nullptr);

// Presses "Print" in a print dialog that PrintWithGtkDialog shows, once a printer is chosen in it
// (print false: "Cancel"). False when no such dialog is open or no printer is chosen yet. For a host
// that must end the dialog, and for tests.
bool AnswerGtkPrintDialog(bool print);

}  // namespace plat
