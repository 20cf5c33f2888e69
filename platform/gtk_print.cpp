#include "platform/gtk_print.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gtk_app.h"
#include "platform/sync.h"
#include "platform/text.h"

namespace plat {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct DrawState {
  const PrintJob* job;
  const std::function<std::vector<PrintOp>(const PrintPageSize&)>* layout;
  bool drawn = false;
};

// The picture as a cairo surface: rows turned top-down, blue-green-red into cairo's 32-bit pixels.
cairo_surface_t* PictureSurface(const PrintJob& job) {
  if (!job.pixels || job.width <= 0 || job.height <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, job.width, job.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const size_t sourceStride = (static_cast<size_t>(job.width) * 3 + 3) & ~static_cast<size_t>(3);
  for (int y = 0; y < job.height; ++y) {
    const unsigned char* src = job.pixels + sourceStride * static_cast<size_t>(job.height - 1 - y);
    uint32_t* dst = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(stride) * static_cast<size_t>(y));
    for (int x = 0; x < job.width; ++x) {
      const unsigned char* p = src + 3 * x;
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
        if (!picture || op.x1 <= 0 || op.y1 <= 0) break;
        cairo_save(cr);
        cairo_rectangle(cr, op.x0, op.y0, op.x1, op.y1);
        cairo_clip(cr);
        cairo_translate(cr, op.x0, op.y0);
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
        cairo_move_to(cr, 0, extents.ascent);
        cairo_show_text(cr, Cp1252ToUtf8(op.text).c_str());
        cairo_restore(cr);
        break;
      }
      case PrintOp::POLYLINE:
        if (op.points.size() < 2) break;
        cairo_set_source_rgb(cr, 0, 0, 0);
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

void DrawPage(GtkPrintOperation*, GtkPrintContext* context, gint, gpointer data) {
  DrawState* state = static_cast<DrawState*>(data);
  cairo_t* cr = gtk_print_context_get_cairo_context(context);
  const double dpi = gtk_print_context_get_dpi_x(context);
  if (dpi <= 0) return;
  // A surface without pixels of its own is laid out in pixels of kVectorPrintDpi.
  const int layoutDpi = dpi < 300 ? kVectorPrintDpi : static_cast<int>(std::lround(dpi));
  const double scale = dpi / layoutDpi;
  PrintPageSize size;
  size.width = static_cast<int>(gtk_print_context_get_width(context) / scale);
  size.height = static_cast<int>(gtk_print_context_get_height(context) / scale);
  size.dpi = layoutDpi;
  const std::vector<PrintOp> ops = (*state->layout)(size);
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  DrawOps(cr, *state->job, ops);
  cairo_restore(cr);
  state->drawn = true;
}

}  // namespace

PrintResult PrintWithGtkDialog(const PrintJob& job, const std::function<std::vector<PrintOp>(const PrintPageSize&)>& layout,
                               std::string* error) {
  if (!EnsureGtk()) {
    if (error) *error = "no display";
    return PrintResult::FAILED;
  }
  GtkPrintOperation* op = gtk_print_operation_new();
  gtk_print_operation_set_n_pages(op, 1);
  gtk_print_operation_set_job_name(op, Cp1252ToUtf8(job.jobName).c_str());
  if (!job.presetPdfFile.empty()) {
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gchar* uri = g_filename_to_uri(job.presetPdfFile.c_str(), nullptr, nullptr);
    if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_operation_set_print_settings(op, settings);
    g_object_unref(settings);
  }
  DrawState state{&job, &layout};
  g_signal_connect(op, "draw-page", G_CALLBACK(DrawPage), &state);
  GError* gerror = nullptr;
  const int run = RunWithGtkModalPump([&] {
    return static_cast<int>(gtk_print_operation_run(op, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr, &gerror));
  });
  PrintResult result = PrintResult::CANCELLED;
  if (run == GTK_PRINT_OPERATION_RESULT_ERROR) {
    if (error) *error = gerror ? gerror->message : "print error";
    result = PrintResult::FAILED;
  } else if (run == GTK_PRINT_OPERATION_RESULT_APPLY) {
    // The job is handed on asynchronously; the page is complete once the operation says so.
    const uint64_t until = TickCount() + 30000;
    while (!gtk_print_operation_is_finished(op) && TickCount() < until) {
      if (!gtk_main_iteration_do(FALSE)) SleepMs(5);
    }
    const GtkPrintStatus status = gtk_print_operation_get_status(op);
    if (status == GTK_PRINT_STATUS_FINISHED && state.drawn) {
      result = PrintResult::PRINTED;
    } else {
      if (error) *error = gtk_print_operation_get_status_string(op);
      result = PrintResult::FAILED;
    }
  }
  if (gerror) g_error_free(gerror);
  g_object_unref(op);
  return result;
}

bool AnswerGtkPrintDialog(bool print) {
  GList* windows = gtk_window_list_toplevels();
  bool answered = false;
  for (GList* w = windows; w && !answered; w = w->next) {
    if (!GTK_IS_PRINT_UNIX_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    GtkPrintUnixDialog* dialog = GTK_PRINT_UNIX_DIALOG(w->data);
    if (print && !gtk_print_unix_dialog_get_selected_printer(dialog)) continue;
    gtk_dialog_response(GTK_DIALOG(dialog), print ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
    answered = true;
  }
  g_list_free(windows);
  return answered;
}

}  // namespace plat
