/*
 * Prints one page by replaying a list of drawing operations onto a print job's cairo surface, and
 * answers an open GTK print dialog from code. PrintPage scales the surface to printer dots, lets
 * DrawOps draw, then runs GTK events until JobSent reports through a shared SendState. DrawOps
 * carries the font, its escapement and the converted picture from one operation to the next, so
 * the order of the list matters. AnswerGtkPrintDialog works by polling: it returns false while the
 * dialog is not ready, and a later call goes on from there.
 */
#include "platform/gtk_print.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstdint>
#include <vector>

#include "platform/gtk_app.h"
#include "platform/sync.h"
#include "platform/text.h"

namespace plat {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The picture as a cairo surface: rows turned top-down, blue-green-red into cairo's 32-bit pixels.
cairo_surface_t* PictureSurface(const PrintJob& job) {
  if (!job.pixels || job.width <= 0 || job.height <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, job.width, job.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Cairo must know of direct writes to its pixels: flush before them and mark dirty after them,
  // or it may work from stale contents.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Source rows are padded to a multiple of four bytes: a width of 5 gives 15 + 3 = 18, cut down
  // to 16, while a width of 4 stays at 12.
  const size_t sourceStride = (static_cast<size_t>(job.width) * 3 + 3) & ~static_cast<size_t>(3);
  for (int y = 0; y < job.height; ++y) {
    const unsigned char* src = job.pixels + sourceStride * static_cast<size_t>(job.height - 1 - y);
    uint32_t* dst = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(stride) * static_cast<size_t>(y));
    for (int x = 0; x < job.width; ++x) {
      const unsigned char* p = src + 3 * x;
      // Built as one 32-bit number because cairo defines RGB24 in native byte order; the top byte
      // is ignored.
      dst[x] = 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// The font whose text cell (ascent and descent) is height pixels high, as a printer font of that
// height is.
void SelectFont(cairo_t* cr, const PrintOp& op) {
  cairo_select_font_face(cr, op.face.empty() ? "Sans" : op.face.c_str(), CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  const double height = op.height > 0 ? op.height : 1;
  // The cell is measured at this trial size and the size then corrected in proportion: if a height
  // of 40 measures a cell of 50, the size becomes 40 * 40 / 50 = 32, whose cell is about 40. A
  // height of zero or less counts as 1.
  cairo_set_font_size(cr, height);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  const double cell = extents.ascent + extents.descent;
  if (cell > 0) cairo_set_font_size(cr, height * height / cell);
}

void DrawOps(cairo_t* cr, const PrintJob& job, const std::vector<PrintOp>& ops) {
  cairo_surface_t* picture = nullptr;
  int escapement = 0;
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  for (const PrintOp& op : ops) {
    switch (op.kind) {
      case PrintOp::PICTURE: {
        if (!picture) picture = PictureSurface(job);
        // Here x1 and y1 are a width and a height; in FILL they are the right and bottom edges.
        if (!picture || op.x1 <= 0 || op.y1 <= 0) break;
        cairo_save(cr);
        cairo_rectangle(cr, op.x0, op.y0, op.x1, op.y1);
        cairo_clip(cr);
        cairo_translate(cr, op.x0, op.y0);
        // Stretches the picture to its target: 200 pixels onto a width of 600 give a scale of 3.
        // The restore below keeps the clip and scale from later operations.
        cairo_scale(cr, static_cast<double>(op.x1) / job.width, static_cast<double>(op.y1) / job.height);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        break;
      }
      case PrintOp::FONT:
        SelectFont(cr, op);
        escapement = op.escapement;
        break;
      case PrintOp::TEXT: {
        cairo_font_extents_t extents;
        cairo_font_extents(cr, &extents);
        cairo_save(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_translate(cr, op.x0, op.y0);
        // Escapement counts counter-clockwise on the page; cairo's y axis points down.
        cairo_rotate(cr, -escapement * kPi / 1800.0);
        // The given point is the top left corner of the text cell, but cairo draws from the
        // baseline, hence the step down by the ascent. Made after the rotation, it turns with the
        // text. An escapement of 900 gives -pi / 2, a quarter turn.
        cairo_move_to(cr, 0, extents.ascent);
        cairo_show_text(cr, Cp1252ToUtf8(op.text).c_str());
        cairo_restore(cr);
        break;
      }
      case PrintOp::POLYLINE:
        if (op.points.size() < 2) break;
        cairo_set_source_rgb(cr, 0, 0, 0);
        // The half puts the line on the middle of the dots, so that a straight stroke one unit
        // wide covers one row or column and not halves of two.
        cairo_move_to(cr, op.points[0].first + 0.5, op.points[0].second + 0.5);
        for (size_t i = 1; i < op.points.size(); ++i)
          cairo_line_to(cr, op.points[i].first + 0.5, op.points[i].second + 0.5);
        cairo_stroke(cr);
        break;
      case PrintOp::FILL:
        if (op.x1 <= op.x0 || op.y1 <= op.y0) break;
        cairo_set_source_rgb(cr, op.red / 255.0, op.green / 255.0, op.blue / 255.0);
        cairo_rectangle(cr, op.x0, op.y0, op.x1 - op.x0, op.y1 - op.y0);
        cairo_fill(cr);
        break;
    }
  }
  if (picture) cairo_surface_destroy(picture);
}

struct SendState {
  bool done = false;
  std::string error;
};

void JobSent(GtkPrintJob*, gpointer data, const GError* error) {
  SendState* state = static_cast<SendState*>(data);
  if (error) state->error = error->message;
  state->done = true;
}

}  // namespace

PrintResult PrintPage(const PrinterChoice& printer, const PrintJob& job, const std::vector<PrintOp>& ops,
                      std::string* error) {
  auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return PrintResult::FAILED;
  };
  if (!printer.gtkPrinter || !printer.gtkSettings || !printer.gtkPageSetup || printer.dpi <= 0)
    return fail("no printer chosen");
  if (!EnsureGtk()) return fail("no display");
  GtkPageSetup* page = GTK_PAGE_SETUP(printer.gtkPageSetup);
  GtkPrintJob* printJob = gtk_print_job_new(Cp1252ToUtf8(job.jobName).c_str(), GTK_PRINTER(printer.gtkPrinter),
                                            GTK_PRINT_SETTINGS(printer.gtkSettings), page);
  // Starting the document and the page: the job's surface, in points of the whole sheet.
  GError* gerror = nullptr;
  cairo_surface_t* surface = gtk_print_job_get_surface(printJob, &gerror);
  if (!surface) {
    const std::string text = gerror ? gerror->message : "the page cannot be started";
    if (gerror) g_error_free(gerror);
    g_object_unref(printJob);
    return fail(text);
  }
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, gtk_page_setup_get_left_margin(page, GTK_UNIT_POINTS),
                  gtk_page_setup_get_top_margin(page, GTK_UNIT_POINTS));
  // One unit is now one printer dot: at 300 dpi the scale is 0.24, and 300 units make 72 points,
  // an inch. The margins are in points, so their translation comes before the scale.
  cairo_scale(cr, 72.0 / printer.dpi, 72.0 / printer.dpi);
  DrawOps(cr, job, ops);
  cairo_show_page(cr);
  // A cairo context keeps its error once it has one, so this single check covers all the drawing.
  // It must be read before the context is destroyed.
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing writes out what is left of the page, so it comes before sending. The surface belongs
  // to the job and is not destroyed here.
  cairo_surface_finish(surface);
  // A page that could not be ended is not sent.
  if (status != CAIRO_STATUS_SUCCESS || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    g_object_unref(printJob);
    return fail(cairo_status_to_string(status != CAIRO_STATUS_SUCCESS ? status : cairo_surface_status(surface)));
  }
  SendState state;
  // This only starts the sending; the outcome reaches JobSent from the main loop, which is why
  // events are run below.
  gtk_print_job_send(printJob, JobSent, &state, nullptr);
  const uint64_t until = TickCount() + 60000;
  RunWithGtkModalPump([&] {
    while (!state.done && TickCount() < until) {
      // FALSE keeps the iteration from blocking, so the deadline is tested even when no event
      // comes.
      if (!gtk_main_iteration_do(FALSE)) SleepMs(5);
    }
    return 0;
  });
  g_object_unref(printJob);
  if (!state.done) return fail("the print system did not take the job");
  if (!state.error.empty()) return fail(state.error);
  // The print system has taken the job; this does not tell whether the sheet has come out.
  return PrintResult::PRINTED;
}

bool AnswerGtkPrintDialog(bool print, const std::string& pdfFile) {
  static unsigned turns = 0;
  ++turns;
  GList* windows = gtk_window_list_toplevels();
  bool answered = false;
  for (GList* w = windows; w && !answered; w = w->next) {
    if (!GTK_IS_PRINT_UNIX_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    GtkPrintUnixDialog* dialog = GTK_PRINT_UNIX_DIALOG(w->data);
    if (!print) {
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
      answered = true;
      continue;
    }
    GtkPrinter* chosen = gtk_print_unix_dialog_get_selected_printer(dialog);
    if (pdfFile.empty()) {
      // Without a file name the dialog's own choice is accepted, once it has a selected printer.
      if (chosen) {
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        answered = true;
      }
      continue;
    }
    gchar* uri = g_filename_to_uri(pdfFile.c_str(), nullptr, nullptr);
    GtkPrintSettings* current = gtk_print_unix_dialog_get_settings(dialog);
    const char* currentUri = current ? gtk_print_settings_get(current, GTK_PRINT_SETTINGS_OUTPUT_URI) : nullptr;
    // Pressing OK has to wait until a virtual printer is selected and the output file is the
    // wanted one. currentUri points into current, so it is compared before current is released.
    const bool ready = chosen && gtk_printer_is_virtual(chosen) && uri && currentUri && g_strcmp0(uri, currentUri) == 0;
    if (current) g_object_unref(current);
    if (ready) {
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
      // Not ready yet, so the wanted settings are given to the dialog on calls 1, 11, 21 and so
      // on; the calls between leave it time to take them up.
      answered = true;
    } else if (uri && turns % 10 == 1) {
      // The printers are listed while the dialog runs; the choice is made once the printer is there.
      GtkPrintSettings* settings = gtk_print_settings_new();
      gtk_print_settings_set_printer(settings, "Print to File");
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
      gtk_print_unix_dialog_set_settings(dialog, settings);
      g_object_unref(settings);
    }
    g_free(uri);
  }
  g_list_free(windows);
  return answered;
}

}  // namespace plat
