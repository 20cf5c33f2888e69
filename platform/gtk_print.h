// Printing one page on the printer that the print dialog chose (RunPrintDialog): the page is drawn
// from a list of drawing steps in device pixels, as a printer device context takes them, and handed
// to the print system (CUPS, or GTK's "Print to File") as one job.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs.h"

namespace plat {

// One drawing step. Coordinates are device pixels of the printable area at the printer's resolution,
// origin at its top left, y downwards.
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
};

enum class PrintResult { PRINTED, CANCELLED, FAILED };

// Draws the steps on one page of the chosen printer and sends the job; returns once the print system
// has taken it. FAILED, with GTK's text in error (may be null), when the page cannot be started or
// drawn (nothing is sent then) or the job is refused.
PrintResult PrintPage(const PrinterChoice& printer, const PrintJob& job, const std::vector<PrintOp>& ops,
                      std::string* error = nullptr);

// Answers a print dialog that is open: print false presses "Cancel"; print true presses "Print" once
// a printer is chosen, and with a PDF file first chooses GTK's "Print to File" printer writing that
// file. True when a button was pressed. For a host that must end the dialog, and for tests; called
// from the modal pump, repeatedly until it returns true.
bool AnswerGtkPrintDialog(bool print, const std::string& pdfFile = std::string());

}  // namespace plat
