// The interface pictures, drawn with cairo in one look: slate panels, white pictograms, a blue
// accent for pressed states. Also the sign atlas, the measuring markers, the start picture, the
// program icon, the cursors and the motorway texture.
#include "tools/datagen/Pictures.h"

#include "base/GraflibJpeg.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace datagen {

namespace {

const double kPi = 3.14159265358979323846;

// Components run from 0 to 1 with straight, not premultiplied, alpha, which is the form
// cairo_set_source_rgba takes.
struct SColour {
  double r, g, b, a;
};
const SColour kInk{0.96, 0.97, 0.99, 1};
// Face and rim colours share one index, the state 0 to 2 that IconState receives and that ends the
// atlas names of icons and widgets. Index 2 is the blue one; the widgets also borrow kFace[2]
// directly for their filled look.
const SColour kFace[3] = {{0.17, 0.23, 0.30, 0.96}, {0.25, 0.33, 0.43, 0.98}, {0.16, 0.47, 0.80, 1}};
const SColour kRim[3] = {{0.33, 0.42, 0.52, 1}, {0.55, 0.68, 0.82, 1}, {0.55, 0.78, 1.0, 1}};

void Set(cairo_t* cr, const SColour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Builds the outline and leaves it as the current path, so the caller picks the colour and then
// fills or strokes it. The new sub-path keeps cairo from drawing a line from an earlier current
// point to the first corner; the straight sides come from cairo joining one arc to the next. The
// radius must not exceed half of the shorter side, or the corner arcs cross.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A cairo surface that becomes an SPicture (cairo keeps premultiplied BGRA words).
class CCanvas {
 public:
  // A new image surface starts fully transparent, so whatever is not painted stays see-through in
  // the picture. A surface that could not be created puts the context made from it into an error
  // state, so one status check covers both calls.
  CCanvas(int w, int h) : mW(w), mH(h) {
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    mCr = cairo_create(mSurface);
    if (cairo_status(mCr) != CAIRO_STATUS_SUCCESS) throw SDataGenError("cairo cannot draw");
  }
  ~CCanvas() {
    cairo_destroy(mCr);
    cairo_surface_destroy(mSurface);
  }
  // The canvas owns two raw cairo handles; a copy would destroy them a second time.
  CCanvas(const CCanvas&) = delete;
  CCanvas& operator=(const CCanvas&) = delete;
  cairo_t* cr() { return mCr; }
  // Converts the surface to RGBA with straight alpha by dividing each colour by the alpha, rounded
  // to nearest. With alpha 128 a stored 64 becomes (64 * 255 + 64) / 128 = 128. The canvas is not
  // altered and can be drawn on further.
  SPicture Picture() {
    // Cairo may hold back drawing; without the flush the bytes read below could be out of date.
    cairo_surface_flush(mSurface);
    SPicture p(mW, mH);
    const unsigned char* data = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    for (int y = 0; y < mH; ++y)
      for (int x = 0; x < mW; ++x) {
        // Cairo defines the pixel as a native 32-bit word, so reading it whole and shifting gives
        // alpha, red, green and blue in the same places on either byte order. The memcpy avoids an
        // aliasing cast.
        uint32_t v;
        std::memcpy(&v, data + y * stride + x * 4, 4);
        const uint32_t a = v >> 24;
        uint8_t* o = p.At(x, y);
        for (int k = 0; k < 3; ++k) {
          const uint32_t c = (v >> (16 - 8 * k)) & 0xFF;
          // A pixel with zero alpha has no colour to recover and becomes black, which also avoids
          // the division by zero. The minimum keeps a rounded result from wrapping past 255.
          o[k] = static_cast<uint8_t>(a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0);
        }
        o[3] = static_cast<uint8_t>(a);
      }
    return p;
  }
  // Writes RGBA pixels of a picture into the canvas (used for imagery).
  void Put(const SPicture& p, int x0, int y0) {
    // The pixels go straight into the surface memory, so the context's transform, clip and
    // blending have no part in it: x0 and y0 are plain pixel positions and the old pixel is
    // replaced. The flush finishes pending drawing first, so that it cannot land on top later.
    cairo_surface_flush(mSurface);
    unsigned char* data = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const int X = x0 + x, Y = y0 + y;
        // Parts that stick out over the canvas are cut off, so negative or large offsets are
        // allowed.
        if (X < 0 || Y < 0 || X >= mW || Y >= mH) continue;
        const uint8_t* s = p.At(x, y);
        const uint32_t a = s[3];
        // Multiplies the colour by the alpha, because cairo expects no channel to exceed it: 200
        // at alpha 128 is stored as 100. The truncating division keeps that rule.
        const uint32_t v = (a << 24) | ((s[0] * a / 255) << 16) | ((s[1] * a / 255) << 8) | (s[2] * a / 255);
        std::memcpy(data + Y * stride + X * 4, &v, 4);
      }
    // Tells cairo that the pixels changed behind its back; otherwise later drawing might use stale
    // contents.
    cairo_surface_mark_dirty(mSurface);
  }

 private:
  int mW, mH;
  cairo_surface_t* mSurface;
  cairo_t* mCr;
};

// Text in pictures through FreeType with the project's font sources.
class CTextFace {
 public:
  // Loads the first face of the font file. The cairo face is built on the FreeType face, which in
  // turn belongs to the library, and cairo does not take over the FreeType face; so the destructor
  // releases the three itself, in reverse order.
  explicit CTextFace(const std::string& file) {
    if (FT_Init_FreeType(&mLib) != 0) throw SDataGenError("FreeType cannot be started");
    if (FT_New_Face(mLib, file.c_str(), 0, &mFace) != 0)
      throw SDataGenError("font source missing or damaged: " + file);
    mCairo = cairo_ft_font_face_create_for_ft_face(mFace, 0);
  }
  ~CTextFace() {
    cairo_font_face_destroy(mCairo);
    FT_Done_Face(mFace);
    FT_Done_FreeType(mLib);
  }
  // The y given is the baseline in both modes; centring is horizontal. It centres the inked box
  // and not the advance width, hence the bearing: with x 100, width 40 and bearing 2 the text
  // starts at 78 and its ink spans 80 to 120. Afterwards cairo's current point stands behind the
  // last glyph, so a following arc would be joined to it unless a new path is begun.
  void Text(cairo_t* cr, const std::string& utf8, double x, double y, double size, bool centre) {
    cairo_set_font_face(cr, mCairo);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    cairo_move_to(cr, centre ? x - e.width / 2 - e.x_bearing : x, y);
    cairo_show_text(cr, utf8.c_str());
  }

 private:
  FT_Library mLib = nullptr;
  FT_Face mFace = nullptr;
  cairo_font_face_t* mCairo = nullptr;
};

// Borrowed pointers to the two faces that live on the stack of GeneratePictures. They are set
// before the painting starts and cleared at its end; pictograms with letters in them can be drawn
// just within that time.
CTextFace* gBold = nullptr;
CTextFace* gRegular = nullptr;

// ---- pictograms, drawn into a square of side s centred at (cx, cy), in the current colour ----

void Stroke(cairo_t* cr, double w) {
  // Strokes and thereby clears the current path. The width is measured under the transform in
  // force at this call, which is why painters that squeeze the context restore it before stroking.
  // Width, round caps and round joins remain set on the context afterwards.
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void Poly(cairo_t* cr, std::initializer_list<double> xy, double cx, double cy, double s, bool close) {
  auto it = xy.begin();
  bool first = true;
  while (it != xy.end()) {
    const double x = cx + *it++ * s, y = cy + *it++ * s;
    if (first) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
    first = false;
  }
  if (close) cairo_close_path(cr);
}

// Text places its y on the baseline, so the baseline is put 0.18 s below the centre to make
// capitals of size 0.55 s sit about the middle.
void Letter(cairo_t* cr, const std::string& t, double cx, double cy, double s) {
  gBold->Text(cr, t, cx, cy + s * 0.18, s * 0.55, true);
}

using Painter = std::function<void(cairo_t*, double cx, double cy, double s)>;

// The pictograms by name; built once, so that pictograms can draw other ones.
const std::map<std::string, Painter>& Pictograms() {
  // The map is static, so the lambdas refer to it directly instead of capturing a copy; a
  // pictogram that uses p.at finds the other one at drawing time. Later calls return the filled
  // map at once. The filling itself has no lock, so the first call must not run on two threads.
  static std::map<std::string, Painter> p;
  if (!p.empty()) return p;
  const double lw = 0.075;
  p["pointer"] = [=](cairo_t* cr, double x, double y, double s) {
    // The painters take the colour the caller has set and expect an empty path. Some set colours
    // of their own, and not all of those put the caller's back, so a caller sets its colour again
    // before the next drawing.
    Poly(cr, {-0.18, -0.34, -0.18, 0.22, -0.04, 0.09, 0.07, 0.33, 0.16, 0.28, 0.05, 0.05, 0.24, 0.04}, x, y, s, true);
    cairo_fill(cr);
  };
  p["pen"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {-0.28, 0.30, -0.22, 0.12, 0.16, -0.26, 0.28, -0.14, -0.10, 0.24}, x, y, s, true);
    cairo_fill(cr);
    Poly(cr, {0.12, -0.22, 0.24, -0.10}, x, y, s, false);
    Stroke(cr, s * 0.03);
  };
  p["draw"] = [=](cairo_t* cr, double x, double y, double s) {
    cairo_move_to(cr, x - 0.32 * s, y + 0.1 * s);
    cairo_curve_to(cr, x - 0.15 * s, y - 0.35 * s, x + 0.0 * s, y + 0.35 * s, x + 0.12 * s, y - 0.05 * s);
    cairo_curve_to(cr, x + 0.2 * s, y - 0.25 * s, x + 0.28 * s, y - 0.1 * s, x + 0.32 * s, y - 0.2 * s);
    Stroke(cr, s * lw);
  };
  p["fill"] = [=](cairo_t* cr, double x, double y, double s) {
    cairo_move_to(cr, x - 0.3 * s, y);
    cairo_curve_to(cr, x - 0.3 * s, y - 0.35 * s, x + 0.15 * s, y - 0.35 * s, x + 0.3 * s, y - 0.1 * s);
    cairo_curve_to(cr, x + 0.4 * s, y + 0.1 * s, x + 0.1 * s, y + 0.35 * s, x - 0.1 * s, y + 0.28 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  p["line"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {-0.32, 0.25, -0.1, -0.15, 0.1, 0.12, 0.32, -0.25}, x, y, s, false);
    Stroke(cr, s * lw);
    // Dots on the four corners of the line. Each pair is allocated inside the list and freed at
    // the end of its own pass, so the loop body must not leave early.
    for (double* q : {new double[2]{-0.32, 0.25}, new double[2]{-0.1, -0.15}, new double[2]{0.1, 0.12}, new double[2]{0.32, -0.25}}) {
      cairo_arc(cr, x + q[0] * s, y + q[1] * s, s * 0.06, 0, 2 * kPi);
      cairo_fill(cr);
      delete[] q;
    }
  };
  p["poly"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {-0.3, 0.22, -0.18, -0.26, 0.2, -0.3, 0.32, 0.08, 0.02, 0.3}, x, y, s, true);
    // Save and restore cover the colour but not the path. The interior is filled with faint white,
    // then the caller's colour returns for the outline, which still has its path because of
    // fill_preserve.
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    Stroke(cr, s * lw);
  };
  p["palette"] = [=](cairo_t* cr, double x, double y, double s) {
    const SColour dots[4] = {{0.95, 0.3, 0.3, 1}, {1, 0.85, 0.2, 1}, {0.3, 0.8, 0.35, 1}, {0.3, 0.55, 1, 1}};
    cairo_arc(cr, x, y, s * 0.33, 0, 2 * kPi);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
      Set(cr, dots[i]);
      // The dots stand 81 degrees apart, at -162, -81, 0 and 81 degrees, which leaves a wider gap
      // at the lower left. The colour of the last dot remains set afterwards.
      const double a = -kPi * 0.9 + i * kPi * 0.45;
      cairo_arc(cr, x + std::cos(a) * s * 0.18, y + std::sin(a) * s * 0.18, s * 0.075, 0, 2 * kPi);
      cairo_fill(cr);
    }
  };
  p["text"] = [=](cairo_t* cr, double x, double y, double s) { Letter(cr, "T", x, y, s * 1.3); };
  p["sign"] = [=](cairo_t* cr, double x, double y, double s) {
    // The end angle is below the start angle, so cairo adds a full turn and the arc runs 234
    // degrees over the top. The line to the tip and the closing line turn it into a pin.
    cairo_arc(cr, x, y - 0.08 * s, s * 0.2, kPi * 0.85, kPi * 0.15);
    cairo_line_to(cr, x, y + 0.34 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  p["measure"] = [=](cairo_t* cr, double x, double y, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Within the turned frame the ruler can be drawn lying flat; a negative angle turns it
    // counterclockwise on the screen, so it rises to the right.
    cairo_rotate(cr, -kPi / 4);
    cairo_rectangle(cr, -0.38 * s, -0.1 * s, 0.76 * s, 0.2 * s);
    Stroke(cr, s * 0.05);
    for (int i = -3; i <= 3; ++i) {
      cairo_move_to(cr, i * 0.1 * s, -0.1 * s);
      // Ticks at odd i end at -0.02 and are 0.08 s long, those at even i end at 0.02 and are 0.12
      // s long. For negative odd i the remainder is -1, which counts as true as well.
      cairo_line_to(cr, i * 0.1 * s, (i % 2 ? -0.02 : 0.02) * s);
      Stroke(cr, s * 0.035);
    }
    cairo_restore(cr);
  };
  p["trash"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {-0.22, -0.18, 0.22, -0.18, 0.17, 0.32, -0.17, 0.32}, x, y, s, true);
    Stroke(cr, s * 0.06);
    Poly(cr, {-0.3, -0.24, 0.3, -0.24}, x, y, s, false);
    Stroke(cr, s * 0.07);
    Poly(cr, {-0.08, -0.3, 0.08, -0.3}, x, y, s, false);
    Stroke(cr, s * 0.07);
    for (double dx : {-0.08, 0.0, 0.08}) {
      Poly(cr, {dx, -0.08, dx, 0.22}, x, y, s, false);
      Stroke(cr, s * 0.04);
    }
  };
  // Makes the painter for one turning direction; the inner lambda holds its own copy of the flag,
  // so it stays valid after this call.
  auto rot = [=](bool right) {
    return [=](cairo_t* cr, double x, double y, double s) {
      // Both arcs end at the bottom of the circle, the right one clockwise and the left one as its
      // mirror image through arc_negative. That is why one arrowhead position serves both and just
      // its direction d changes sign. Moving clockwise through the bottom means going left, so the
      // tip lies at -0.14 s for the right turn.
      if (right) cairo_arc(cr, x, y, s * 0.25, -kPi * 0.9, kPi * 0.5);
      else cairo_arc_negative(cr, x, y, s * 0.25, -kPi * 0.1, kPi * 0.5);
      Stroke(cr, s * lw);
      const double ex = x, ey = y + s * 0.25;
      const double d = right ? 1 : -1;
      Poly(cr, {0.0, 0.0, 0.0, 0.0}, x, y, s, false);
      cairo_new_path(cr);
      cairo_move_to(cr, ex + d * 0.0 * s, ey - 0.12 * s);
      cairo_line_to(cr, ex - d * 0.14 * s, ey);
      cairo_line_to(cr, ex + d * 0.0 * s, ey + 0.12 * s);
      cairo_close_path(cr);
      cairo_fill(cr);
    };
  };
  p["rotright"] = rot(true);
  p["rotleft"] = rot(false);
  // Both variants share the frame and the horizontal bar; the larger one has a square of 0.6 s
  // instead of 0.36 s and gets a vertical bar that turns the minus into a plus.
  auto scale = [=](bool larger) {
    return [=](cairo_t* cr, double x, double y, double s) {
      const double k = larger ? 0.3 : 0.18;
      cairo_rectangle(cr, x - k * s, y - k * s, 2 * k * s, 2 * k * s);
      Stroke(cr, s * 0.06);
      Poly(cr, {-0.1, 0, 0.1, 0}, x, y, s, false);
      Stroke(cr, s * 0.06);
      if (larger) {
        Poly(cr, {0, -0.1, 0, 0.1}, x, y, s, false);
        Stroke(cr, s * 0.06);
      }
    };
  };
  p["smaller"] = scale(false);
  p["larger"] = scale(true);
  p["tool"] = [=](cairo_t* cr, double x, double y, double s) {
    p.at("pen")(cr, x - 0.05 * s, y, s * 0.9);
    Poly(cr, {-0.32, 0.34, 0.34, 0.34}, x, y, s, false);
    Stroke(cr, s * 0.05);
  };
  p["legend"] = [=](cairo_t* cr, double x, double y, double s) {
    for (int i = 0; i < 3; ++i) {
      // Three flat diamonds one above the other, 0.13 s apart; the top one is filled and the two
      // below are outlines.
      const double yy = y + (i - 1) * 0.13 * s;
      Poly(cr, {-0.3, 0.0, 0.0, -0.12, 0.3, 0.0, 0.0, 0.12}, x, yy, s, true);
      if (i == 0) cairo_fill(cr);
      else Stroke(cr, s * 0.05);
    }
  };
  p["album"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {-0.34, -0.24, -0.12, -0.3, 0.12, -0.24, 0.34, -0.3, 0.34, 0.24, 0.12, 0.3, -0.12, 0.24, -0.34, 0.3}, x, y, s, true);
    Stroke(cr, s * 0.055);
    Poly(cr, {-0.12, -0.3, -0.12, 0.24}, x, y, s, false);
    Stroke(cr, s * 0.04);
    Poly(cr, {0.12, -0.24, 0.12, 0.3}, x, y, s, false);
    Stroke(cr, s * 0.04);
  };
  p["scenes"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {-0.34, -0.22, -0.08, -0.22, 0.0, -0.14, 0.34, -0.14, 0.34, 0.28, -0.34, 0.28}, x, y, s, true);
    Stroke(cr, s * 0.055);
    cairo_arc(cr, x, y + 0.07 * s, s * 0.09, 0, 2 * kPi);
    cairo_fill(cr);
  };
  p["search"] = [=](cairo_t* cr, double x, double y, double s) {
    cairo_arc(cr, x - 0.06 * s, y - 0.06 * s, s * 0.2, 0, 2 * kPi);
    Stroke(cr, s * lw);
    Poly(cr, {0.09, 0.09, 0.3, 0.3}, x, y, s, false);
    Stroke(cr, s * 0.11);
  };
  p["grad"] = [=](cairo_t* cr, double x, double y, double s) {
    cairo_arc(cr, x, y, s * 0.3, 0, 2 * kPi);
    Stroke(cr, s * 0.05);
    // Draws a meridian as a circle squeezed to 45 per cent of its width. Dividing x by 0.45
    // cancels the scale for the centre, so it stays at x. The path outlives the restore, and
    // stroking after it gives a line of even thickness instead of one thinned at the sides.
    cairo_save(cr);
    cairo_scale(cr, 0.45, 1);
    cairo_arc(cr, x / 0.45, y, s * 0.3, 0, 2 * kPi);
    cairo_restore(cr);
    Stroke(cr, s * 0.04);
    Poly(cr, {-0.3, 0, 0.3, 0}, x, y, s, false);
    Stroke(cr, s * 0.04);
    // The half length 0.26 follows from the circle: at height 0.15 a radius of 0.3 leaves
    // sqrt(0.09 - 0.0225), about 0.26, so the parallels end on the rim.
    Poly(cr, {-0.26, -0.15, 0.26, -0.15}, x, y, s, false);
    Stroke(cr, s * 0.03);
    Poly(cr, {-0.26, 0.15, 0.26, 0.15}, x, y, s, false);
    Stroke(cr, s * 0.03);
  };
  p["flight"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {0.0, -0.36, 0.05, -0.1, 0.34, 0.06, 0.34, 0.12, 0.05, 0.04, 0.04, 0.22, 0.13, 0.3, 0.13, 0.34,
              0.0, 0.3, -0.13, 0.34, -0.13, 0.3, -0.04, 0.22, -0.05, 0.04, -0.34, 0.12, -0.34, 0.06, -0.05, -0.1},
         x, y, s, true);
    cairo_fill(cr);
  };
  p["options"] = [=](cairo_t* cr, double x, double y, double s) {
    for (int i = 0; i < 8; ++i) {
      const double a = i * kPi / 4;
      Poly(cr, {std::cos(a) * 0.2, std::sin(a) * 0.2, std::cos(a) * 0.33, std::sin(a) * 0.33}, x, y, s, false);
      Stroke(cr, s * 0.11);
    }
    cairo_arc(cr, x, y, s * 0.22, 0, 2 * kPi);
    Stroke(cr, s * 0.09);
  };
  // The kind, 0 to 2, selects the land colour and must stay within that array; kind 2 also gets a
  // paler sea, a second land colour and border lines.
  auto globe = [=](int kind) {
    return [=](cairo_t* cr, double x, double y, double s) {
      cairo_save(cr);
      cairo_arc(cr, x, y, s * 0.32, 0, 2 * kPi);
      const SColour sea{0.2, 0.45, 0.85, 1}, land[3] = {{0.25, 0.55, 0.25, 1}, {0.75, 0.62, 0.35, 1}, {0.9, 0.5, 0.3, 1}};
      Set(cr, kind == 2 ? SColour{0.55, 0.75, 0.95, 1} : sea);
      cairo_fill_preserve(cr);
      // The land shapes reach over the rim, for example the corner at (0.35, 0.1) against a radius
      // of 0.32, and the clip cuts them off. The clip uses up the path that fill_preserve kept and
      // ends with the restore.
      cairo_clip(cr);
      Set(cr, land[kind]);
      Poly(cr, {-0.3, -0.1, -0.1, -0.25, 0.05, -0.1, -0.05, 0.1, -0.2, 0.2}, x, y, s, true);
      cairo_fill(cr);
      if (kind == 2) Set(cr, {0.95, 0.85, 0.3, 1});
      Poly(cr, {0.05, 0.05, 0.25, -0.15, 0.35, 0.1, 0.15, 0.3}, x, y, s, true);
      cairo_fill(cr);
      if (kind == 2) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        Poly(cr, {-0.15, -0.18, -0.05, 0.1}, x, y, s, false);
        Stroke(cr, s * 0.03);
        Poly(cr, {0.2, -0.05, 0.2, 0.2}, x, y, s, false);
        Stroke(cr, s * 0.03);
      }
      cairo_restore(cr);
      // The rim is drawn after the restore, because the clip would cut away its outer half. The
      // ink colour is set here and remains, so this painter ignores the caller's colour.
      Set(cr, kInk);
      cairo_arc(cr, x, y, s * 0.32, 0, 2 * kPi);
      Stroke(cr, s * 0.04);
    };
  };
  p["sat"] = globe(0);
  p["phys"] = globe(1);
  p["pol"] = globe(2);
  p["relief"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {-0.36, 0.26, -0.14, -0.12, 0.0, 0.06, 0.14, -0.26, 0.36, 0.26}, x, y, s, true);
    cairo_fill(cr);
  };
  p["print"] = [=](cairo_t* cr, double x, double y, double s) {
    RoundRect(cr, x - 0.34 * s, y - 0.1 * s, 0.68 * s, 0.3 * s, 0.05 * s);
    cairo_fill(cr);
    cairo_rectangle(cr, x - 0.2 * s, y - 0.32 * s, 0.4 * s, 0.2 * s);
    Stroke(cr, s * 0.05);
    cairo_rectangle(cr, x - 0.2 * s, y + 0.1 * s, 0.4 * s, 0.24 * s);
    cairo_fill(cr);
  };
  p["photo"] = [=](cairo_t* cr, double x, double y, double s) {
    RoundRect(cr, x - 0.34 * s, y - 0.18 * s, 0.68 * s, 0.46 * s, 0.06 * s);
    Stroke(cr, s * 0.055);
    cairo_arc(cr, x, y + 0.05 * s, s * 0.13, 0, 2 * kPi);
    Stroke(cr, s * 0.055);
    cairo_rectangle(cr, x - 0.12 * s, y - 0.28 * s, 0.24 * s, 0.1 * s);
    cairo_fill(cr);
  };
  p["help"] = [=](cairo_t* cr, double x, double y, double s) { Letter(cr, "?", x, y, s * 1.3); };
  p["north"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {0, -0.34, 0.13, 0.0, -0.13, 0.0}, x, y, s, true);
    cairo_fill(cr);
    Poly(cr, {0, 0.34, 0.13, 0.0, -0.13, 0.0}, x, y, s, true);
    Stroke(cr, s * 0.04);
    gBold->Text(cr, "N", x + 0.2 * s, y - 0.08 * s, s * 0.32, false);
  };
  p["untilt"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {-0.34, 0.2, 0.34, 0.2, 0.2, -0.05, -0.2, -0.05}, x, y, s, true);
    Stroke(cr, s * 0.05);
    Poly(cr, {0, -0.34, 0, -0.1}, x, y, s, false);
    Stroke(cr, s * 0.06);
    Poly(cr, {-0.08, -0.18, 0, -0.08, 0.08, -0.18}, x, y, s, false);
    Stroke(cr, s * 0.06);
  };
  p["zoommode"] = [=](cairo_t* cr, double x, double y, double s) {
    p.at("search")(cr, x, y, s);
    // The plus is centred on (-0.06, -0.06), the middle of the lens that "search" draws, not on
    // the middle of the square.
    Poly(cr, {-0.14, -0.06, 0.02, -0.06}, x, y, s, false);
    Stroke(cr, s * 0.05);
    Poly(cr, {-0.06, -0.14, -0.06, 0.02}, x, y, s, false);
    Stroke(cr, s * 0.05);
  };
  p["move"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {-0.3, 0, 0.3, 0}, x, y, s, false);
    Stroke(cr, s * 0.06);
    Poly(cr, {0, -0.3, 0, 0.3}, x, y, s, false);
    Stroke(cr, s * 0.06);
    // One arrowhead, drawn about the origin and turned by quarter turns. The shafts end at 0.3 s,
    // inside the heads, which reach from 0.24 s to 0.36 s.
    for (int i = 0; i < 4; ++i) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, i * kPi / 2);
      Poly(cr, {0.36, 0, 0.24, -0.1, 0.24, 0.1}, 0, 0, s, true);
      cairo_fill(cr);
      cairo_restore(cr);
    }
  };
  p["turn"] = rot(true);
  // The aliases copy the painter at this moment, so the source must already be in the map. With a
  // name that is filled later, the brackets would insert an empty function, and calling it throws.
  p["tilt"] = p["untilt"];
  p["world"] = globe(0);
  p["back"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {0.28, 0, -0.22, 0}, x, y, s, false);
    Stroke(cr, s * 0.08);
    Poly(cr, {-0.05, -0.2, -0.27, 0, -0.05, 0.2}, x, y, s, false);
    Stroke(cr, s * 0.08);
  };
  p["menu"] = [=](cairo_t* cr, double x, double y, double s) {
    for (double dy : {-0.18, 0.0, 0.18}) {
      Poly(cr, {-0.28, dy, 0.28, dy}, x, y, s, false);
      Stroke(cr, s * 0.08);
    }
  };
  p["close"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {-0.2, -0.2, 0.2, 0.2}, x, y, s, false);
    Stroke(cr, s * 0.09);
    Poly(cr, {0.2, -0.2, -0.2, 0.2}, x, y, s, false);
    Stroke(cr, s * 0.09);
  };
  p["sortpage"] = [=](cairo_t* cr, double x, double y, double s) { Letter(cr, "1-9", x, y, s * 0.8); };
  p["sortalpha"] = [=](cairo_t* cr, double x, double y, double s) { Letter(cr, "A-Z", x, y, s * 0.75); };
  p["undo"] = p["rotleft"];
  p["newline"] = p["line"];
  p["maps"] = p["album"];
  p["docoff"] = [=](cairo_t* cr, double x, double y, double s) {
    // The album is drawn smaller and the cross at half size over its lower right part.
    p.at("album")(cr, x, y, s * 0.8);
    p.at("close")(cr, x + 0.18 * s, y + 0.18 * s, s * 0.5);
  };
  p["transp"] = [=](cairo_t* cr, double x, double y, double s) {
    cairo_rectangle(cr, x - 0.3 * s, y - 0.3 * s, 0.4 * s, 0.4 * s);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_rectangle(cr, x - 0.1 * s, y - 0.1 * s, 0.4 * s, 0.4 * s);
    cairo_fill(cr);
    cairo_restore(cr);
  };
  p["scroll"] = [=](cairo_t* cr, double x, double y, double s) {
    Poly(cr, {0, -0.3, 0, 0.3}, x, y, s, false);
    Stroke(cr, s * 0.06);
    Poly(cr, {-0.12, -0.18, 0, -0.3, 0.12, -0.18}, x, y, s, false);
    Stroke(cr, s * 0.06);
    Poly(cr, {-0.12, 0.18, 0, 0.3, 0.12, 0.18}, x, y, s, false);
    Stroke(cr, s * 0.06);
  };
  p["view"] = [=](cairo_t* cr, double x, double y, double s) {
    // The circle is squeezed to an ellipse, and the scale is undone before the stroke so that the
    // outline keeps the same width all round.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, s * 0.32, 0, 2 * kPi);
    cairo_restore(cr);
    Stroke(cr, s * 0.055);
    cairo_arc(cr, x, y, s * 0.1, 0, 2 * kPi);
    cairo_fill(cr);
  };
  return p;
}

// Draws the button plate for an atlas cell; the state must be 0, 1 or 2. The path is inset by half
// a pixel so that the one-pixel rim covers whole pixels: with x0 = 10 the line runs along 10.5 and
// fills 10 to 11. It leaves the rim colour set, so callers choose the ink afterwards.
void IconState(cairo_t* cr, const SRect& r, int state) {
  RoundRect(cr, r.x0 + 0.5, r.y0 + 0.5, r.W() - 1, r.H() - 1, 7);
  Set(cr, kFace[state]);
  cairo_fill_preserve(cr);
  Set(cr, kRim[state]);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// ---- signs ----

// Pictogram themes of the sign rows: each cell a badge with a pictogram or a sign of its own.
void PaintSign(cairo_t* cr, const std::map<std::string, Painter>& pic, int cell, const SRect& r) {
  const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0;
  // The shorter side sets the size, so badges remain round in cells that are higher than wide.
  const double s = std::min(r.W(), r.H()) * 0.92;
  static const char* kPictos[] = {"flight", "search", "album", "options", "relief", "print", "photo", "north",
                                  "trash", "pen", "sign", "scenes", "text", "legend", "measure", "grad",
                                  "sat", "phys", "pol", "draw", "fill", "line", "poly", "palette", "move",
                                  "world", "view", "menu", "help", "rotright", "larger", "back", "transp"};
  static const SColour kTheme[6] = {{0.85, 0.2, 0.2, 1}, {0.15, 0.45, 0.85, 1}, {0.2, 0.6, 0.25, 1},
                                    {0.9, 0.55, 0.1, 1}, {0.5, 0.3, 0.7, 1},   {0.25, 0.25, 0.3, 1}};
  // Cells 0 to 116 form nine rows of 13; those from 117 on share row 9, where the shape depends on
  // the proportions of the rectangle. A cell number thus gives a sign of the same colour wherever
  // it is painted, in the atlas or as a thumbnail.
  const int row = cell < 117 ? cell / 13 : 9, col = cell % 13;
  cairo_save(cr);
  if (row < 6) {
    const SColour& c = kTheme[row];
    cairo_arc(cr, cx, cy, s * 0.42, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill_preserve(cr);
    Set(cr, c);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    // The list has 33 names and starts again after them, while the badge colour changes by row.
    // Cell 40, for instance, is row 3, column 1, takes entry 40 % 33 = 7, "north", and gets the
    // orange theme, which is still the current colour from the rim.
    pic.at(kPictos[(row * 13 + col) % (sizeof kPictos / sizeof kPictos[0])])(cr, cx, cy, s * 0.75);
  } else if (row == 6) {  // arrows in eight directions and turning arrows
    Set(cr, {0.85, 0.15, 0.15, 1});
    cairo_translate(cr, cx, cy);
    // Each column turns the upright arrow by a further 45 degrees clockwise, so column 2 points
    // right. Columns 8 to 12 come round to the first five directions again.
    cairo_rotate(cr, col * kPi / 4);
    Poly(cr, {0, -0.42, 0.25, -0.12, 0.1, -0.12, 0.1, 0.4, -0.1, 0.4, -0.1, -0.12, -0.25, -0.12}, 0, 0, s, true);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  } else if (row == 7) {  // numbers and letters in discs
    const char* k[13] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D"};
    cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * kPi);
    Set(cr, {0.1, 0.3, 0.65, 1});
    cairo_fill(cr);
    Set(cr, kInk);
    Letter(cr, k[col], cx, cy, s * 1.2);
  } else if (row == 8) {  // markers in colours
    static const SColour kMark[13] = {{0.9, 0.1, 0.1, 1}, {0.1, 0.4, 0.9, 1}, {0.1, 0.7, 0.2, 1}, {1, 0.85, 0, 1},
                                      {0.6, 0.2, 0.7, 1}, {1, 0.5, 0, 1},   {0.1, 0.1, 0.1, 1}, {1, 1, 1, 1},
                                      {0.9, 0.1, 0.1, 1}, {0.1, 0.4, 0.9, 1}, {0.1, 0.7, 0.2, 1}, {1, 0.85, 0, 1},
                                      {0.6, 0.2, 0.7, 1}};
    Set(cr, kMark[col]);
    // Columns 0 to 7 are pins, with the arc running over the top as in the "sign" pictogram;
    // columns 8 to 12 are flags in the first five colours again.
    if (col < 8) {
      cairo_arc(cr, cx, cy - s * 0.12, s * 0.24, kPi * 0.8, kPi * 0.2);
      cairo_line_to(cr, cx, cy + s * 0.42);
      cairo_close_path(cr);
    } else {
      // The lower part of the flag pole has no width, so the fill leaves nothing there; it is the
      // outline stroked below that makes it visible.
      Poly(cr, {-0.1, 0.42, -0.1, -0.4, 0.35, -0.25, -0.1, -0.1}, cx, cy, s, true);
    }
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.85);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  } else {  // the extra cells: broad arrows, towers, bars in the colours of the themes
    const SColour& c = kTheme[cell % 6];
    Set(cr, c);
    // The shape follows the proportions: a cell of 38 x 30 is wider than 36 and gets the arrow,
    // one of 28 x 50 is higher than 42 and gets the tower, and one of 29 x 30 falls through to the
    // triangle.
    if (r.W() > r.H() * 1.2) {
      Poly(cr, {-0.48, -0.12, 0.2, -0.12, 0.2, -0.3, 0.5, 0, 0.2, 0.3, 0.2, 0.12, -0.48, 0.12}, cx, cy, r.W() * 0.9, true);
    } else if (r.H() > r.W() * 1.5) {
      const double w = r.W() * 0.3, h = r.H() * 0.8;
      Poly(cr, {0, -0.5, 0.5, -0.3, 0.5, 0.5, -0.5, 0.5, -0.5, -0.3}, cx, cy, 1, true);
      cairo_new_path(cr);
      // Body and roof are two sub-paths of one path, so one fill and one stroke below serve both.
      // The roof is twice as wide as the body and as high as the body is wide.
      cairo_rectangle(cr, cx - w / 2, cy - h / 2, w, h);
      cairo_move_to(cr, cx - w, cy - h / 2);
      cairo_line_to(cr, cx, cy - h / 2 - w);
      cairo_line_to(cr, cx + w, cy - h / 2);
      cairo_close_path(cr);
    } else {
      Poly(cr, {0, -0.42, 0.4, 0.34, -0.4, 0.34}, cx, cy, s, true);
    }
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Thumbnails of the sign lists in "TabMino" (the grid and the extra ones the program lists).
const SRect kExtraThumbs[25] = {
    {26, 735, 55, 765},   {55, 735, 86, 765},   {86, 735, 112, 765},  {115, 735, 153, 765}, {158, 735, 191, 765},
    {199, 735, 230, 765}, {25, 771, 55, 801},   {55, 771, 91, 801},   {97, 771, 131, 801},  {137, 771, 181, 801},
    {181, 771, 210, 801}, {238, 750, 266, 800}, {266, 750, 295, 800}, {298, 769, 325, 805}, {328, 754, 347, 797},
    {351, 757, 374, 798}, {387, 755, 413, 781}, {387, 784, 413, 804}, {26, 808, 52, 833},   {58, 809, 82, 833},
    {86, 807, 113, 833},  {117, 808, 144, 833}, {144, 805, 168, 833}, {170, 820, 214, 833}, {274, 820, 301, 833}};

// ---- the Earth seen from space, for the start and end pictures ----

struct SImagery {
  // Rows are stored without padding, three bytes per pixel. Globe treats the picture as a
  // whole-Earth map with longitude -180 degrees at the left edge and the north pole at the top.
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};

// Accepts just three-component pictures of at least 360 x 180 pixels. The decoder's buffer is
// released here on both ways out, after its pixels have been copied; deleting a null pointer on
// failure does no harm.
SImagery ReadBlueMarble(const std::string& file) {
  SImagery m;
  CGraphicsJpeg jpeg;
  int32_t w = 0, h = 0, comp = 0;
  unsigned char* px = jpeg.ReadFile(file.c_str(), &w, &h, &comp);
  if (!px || comp != 3 || w < 360 || h < 180) {
    delete[] px;
    throw SDataGenError("imagery source missing or damaged: " + file);
  }
  m.w = w;
  m.h = h;
  // The cast makes the product 64 bits wide on 64-bit builds; a map of 43200 x 21600 pixels would
  // overflow an int.
  m.rgb.assign(px, px + static_cast<size_t>(w) * h * 3);
  delete[] px;
  return m;
}

// An orthographic view of the Earth centred on (lon0, lat0), with a soft terminator and limb.
SPicture Globe(const SImagery& m, int diameter, double lon0, double lat0) {
  SPicture p(diameter, diameter);
  // Angles are in radians. Each pixel inside the disc is taken as a point on the unit sphere
  // facing the viewer, turned by the latitude of the centre and looked up in the map.
  const double R = diameter / 2.0, c0 = std::cos(lat0), s0 = std::sin(lat0);
  for (int y = 0; y < diameter; ++y)
    for (int x = 0; x < diameter; ++x) {
      // The half pixel samples pixel centres, and y is flipped so that ny points north. Pixels on
      // or outside the unit circle are left as the new picture has them.
      const double nx = (x + 0.5 - R) / R, ny = (R - y - 0.5) / R, rr = nx * nx + ny * ny;
      if (rr >= 1) continue;
      const double nz = std::sqrt(1 - rr);
      // Turns the point about the horizontal axis by lat0. In the middle nx and ny are 0 and nz is
      // 1, so these two lines give back exactly lat0 and lon0.
      const double lat = std::asin(ny * c0 + nz * s0);
      const double lon = lon0 + std::atan2(nx, nz * c0 - ny * s0);
      // Maps longitude to 0 to 1 across the picture and wraps it, so views over the date line
      // work: 200 degrees gives 1.056 and becomes 0.056.
      double u = (lon / (2 * kPi) + 0.5);
      u -= std::floor(u);
      // Rounding can make u exactly 1, and a latitude at a pole can hit the lower edge; the limits
      // keep both indices inside the map.
      const int ix = std::min(m.w - 1, static_cast<int>(u * m.w));
      const int iy = std::min(m.h - 1, std::max(0, static_cast<int>((0.5 - lat / kPi) * m.h)));
      const uint8_t* s = &m.rgb[(static_cast<size_t>(iy) * m.w + ix) * 3];
      // Brightness never falls below 0.35. The light comes from the upper left in front: nx counts
      // with -0.18 and ny with 0.45. The middle of the disc gets 0.35 + 0.65 * 0.85, about 0.90.
      const double light = 0.35 + 0.65 * std::max(0.0, 0.55 * nz + 0.6 * nx * -0.3 + 0.45 * ny + 0.3);
      // Darkens towards the rim, where nz nears 0 and the factor falls to one half; the cube
      // leaves the middle nearly untouched.
      const double limb = 1 - std::pow(1 - nz, 3) * 0.5;
      uint8_t* o = p.At(x, y);
      for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::min(255.0, s[k] * light * limb + (k == 2 ? 8 : 0)));
      // The distance to the rim in pixels, limited to 1, becomes the alpha, so the outermost pixel
      // smooths the edge: half a pixel inside gives 127.
      const double edge = std::min(1.0, (1 - std::sqrt(rr)) * R);
      o[3] = static_cast<uint8_t>(255 * edge);
    }
  return p;
}

// Paints over the whole canvas, so it has to come before the globe and the texts.
void Backdrop(cairo_t* cr, int w, int h) {
  cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.5, h * 0.45, 10, w * 0.5, h * 0.5, w * 0.75);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.09, 0.14, 0.24);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.02, 0.03, 0.06);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  // a few stars
  unsigned seed = 12345;
  // The number of stars follows the area: 568 for 1280 x 800 and 72 for 512 x 256. The fixed seed
  // and the wrapping unsigned arithmetic give the same sky on each run. The positions use the bits
  // from 8 up, because the lowest bits of such a generator repeat after a few steps.
  for (int i = 0; i < w * h / 1800; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double x = (seed >> 8) % static_cast<unsigned>(w);
    seed = seed * 1103515245u + 12345u;
    const double y = (seed >> 8) % static_cast<unsigned>(h);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25 + ((seed >> 4) % 60) / 100.0);
    cairo_arc(cr, x, y, 0.6 + ((seed >> 12) % 10) / 12.0, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

void WriteStartPictures(const SImagery& m, const COutput& out) {
  {  // the start picture of the window, stretched over the client area until the interface runs
    const int w = 1280, h = 800;
    CCanvas c(w, h);
    Backdrop(c.cr(), w, h);
    // The globe goes in after the backdrop and before the texts, because Put replaces pixels and
    // would wipe out lettering beneath it. Half the diameter, 260, is taken off to centre it.
    c.Put(Globe(m, 520, 12 * kPi / 180, 30 * kPi / 180), w / 2 - 260, 110);
    Set(c.cr(), kInk);
    gBold->Text(c.cr(), "Velmora Minoka-Terrax", w / 2, 700, 44, true);
    cairo_set_source_rgba(c.cr(), 0.75, 0.82, 0.9, 1);
    gRegular->Text(c.cr(), "Der digitale Globus f\xC3\xBCr den Unterricht", w / 2, 740, 22, true);
    SPicture p = c.Picture();
    WriteTgaRgb(out, "files/hintergrund.tga", p);
  }
  {  // the picture of the new-version notice, beside its texts
    const int w = 240, h = 280;
    CCanvas c(w, h);
    Backdrop(c.cr(), w, h);
    c.Put(Globe(m, 200, 20 * kPi / 180, 50 * kPi / 180), 20, 14);
    Set(c.cr(), kInk);
    gBold->Text(c.cr(), "Neue Version", w / 2, 252, 24, true);
    WritePng(out, "files/NeueVersion.png", c.Picture());
  }
  // The two pictures mirror each other: at first the globe covers x 20 to 240 with the texts from
  // 260 on, in the second pass it covers 270 to 490 with the text starting at 40.
  for (int end = 0; end < 2; ++end) {  // the loading screen's and the end screen's pictures
    const int w = 512, h = 256;
    CCanvas c(w, h);
    Backdrop(c.cr(), w, h);
    c.Put(Globe(m, 220, (end ? -60 : 12) * kPi / 180, (end ? 10 : 30) * kPi / 180), end ? 270 : 20, 18);
    Set(c.cr(), kInk);
    if (!end) {
      gBold->Text(c.cr(), "Velmora", 260, 110, 34, false);
      gBold->Text(c.cr(), "Minoka-Terrax", 260, 150, 30, false);
    } else {
      gBold->Text(c.cr(), "Bis bald!", 40, 130, 38, false);
    }
    WritePng(out, end ? "resource-mnk/ui/tabend.png" : "resource-mnk/ui/tabstart.png", c.Picture());
  }
}

// ---- the small widgets of "TabUI" ----

void PaintWidgets(const std::map<std::string, Painter>& pic, const COutput& out) {
  CCanvas c(1024, 512);
  cairo_t* cr = c.cr();
  // The places come from AtlasRect by name, with the state appended after a dot. Moving a widget
  // therefore means changing the atlas table, not the drawing here.
  auto R = [](const std::string& k) { return AtlasRect(k).rect; };
  for (int s = 0; s < 3; ++s) {
    const std::string st = std::to_string(s);
    SRect r = R("check." + st);
    // The inset of 1.5 leaves room for the two-pixel line of state 1, which covers 0.5 to 2.5 and
    // so stays within its cell.
    RoundRect(cr, r.x0 + 1.5, r.y0 + 1.5, r.W() - 3, r.H() - 3, 3);
    Set(cr, s == 2 ? kFace[2] : SColour{0.95, 0.96, 0.98, 1});
    cairo_fill_preserve(cr);
    Set(cr, s == 1 ? SColour{0.16, 0.47, 0.80, 1} : SColour{0.45, 0.52, 0.6, 1});
    cairo_set_line_width(cr, s == 1 ? 2 : 1);
    cairo_stroke(cr);
    if (s == 2) {
      Set(cr, kInk);
      Poly(cr, {-0.25, 0.0, -0.05, 0.22, 0.28, -0.22}, (r.x0 + r.x1) / 2.0, (r.y0 + r.y1) / 2.0, r.W(), false);
      Stroke(cr, 2.4);
    }
    r = R("radio." + st);
    cairo_arc(cr, (r.x0 + r.x1) / 2.0, (r.y0 + r.y1) / 2.0, r.W() / 2.0 - 1.5, 0, 2 * kPi);
    Set(cr, {0.95, 0.96, 0.98, 1});
    cairo_fill_preserve(cr);
    Set(cr, s == 1 ? SColour{0.16, 0.47, 0.80, 1} : SColour{0.45, 0.52, 0.6, 1});
    cairo_set_line_width(cr, s == 1 ? 2 : 1);
    cairo_stroke(cr);
    if (s == 2) {
      Set(cr, kFace[2]);
      cairo_arc(cr, (r.x0 + r.x1) / 2.0, (r.y0 + r.y1) / 2.0, r.W() / 2.0 - 5, 0, 2 * kPi);
      cairo_fill(cr);
    }
    for (const char* k : {"close", "arrow.left", "arrow.right", "arrow.up", "arrow.down", "bullet", "colorsel"}) {
      r = R(std::string(k) + "." + st);
      IconState(cr, r, s);
      Set(cr, kInk);
      const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0, sz = r.W();
      const std::string n = k;
      if (n == "close") pic.at("close")(cr, cx, cy, sz);
      else if (n == "bullet") pic.at("album")(cr, cx, cy, sz);
      else if (n == "colorsel") {
        cairo_rectangle(cr, cx - 6, cy - 6, 12, 12);
        cairo_fill(cr);
      } else {
        // The triangle is drawn pointing right and turned into place. As y grows downwards, -90
        // degrees points up and 90 degrees points down.
        const double a = n == "arrow.left" ? kPi : n == "arrow.right" ? 0 : n == "arrow.up" ? -kPi / 2 : kPi / 2;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        Poly(cr, {0.25, 0, -0.15, -0.25, -0.15, 0.25}, 0, 0, sz, true);
        cairo_fill(cr);
        cairo_restore(cr);
      }
    }
    r = R("knob.v." + st);
    RoundRect(cr, r.x0 + 0.5, r.y0 + 0.5, r.W() - 1, r.H() - 1, 4);
    Set(cr, s == 2 ? kFace[2] : s == 1 ? SColour{0.85, 0.9, 0.96, 1} : SColour{0.75, 0.8, 0.87, 1});
    cairo_fill_preserve(cr);
    Set(cr, {0.1, 0.14, 0.2, 1});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The three grip lines are gathered in one path and stroked together after the loop.
    for (double dy : {-3.0, 0.0, 3.0}) {
      cairo_move_to(cr, r.x0 + 9, (r.y0 + r.y1) / 2.0 + dy);
      cairo_line_to(cr, r.x1 - 9, (r.y0 + r.y1) / 2.0 + dy);
    }
    cairo_stroke(cr);
    r = R("knob.h." + st);
    RoundRect(cr, r.x0 + 0.5, r.y0 + 0.5, r.W() - 1, r.H() - 1, 4);
    Set(cr, s == 2 ? kFace[2] : s == 1 ? SColour{0.85, 0.9, 0.96, 1} : SColour{0.75, 0.8, 0.87, 1});
    cairo_fill_preserve(cr);
    Set(cr, {0.1, 0.14, 0.2, 1});
    // Relies on the line width of 1 still set from the vertical knob above; a change of width
    // there shows here too.
    cairo_stroke(cr);
    r = R("drop." + st);
    Set(cr, s == 1 ? SColour{1, 0.86, 0.4, 1} : kInk);
    Poly(cr, {-0.3, -0.15, 0.3, -0.15, 0, 0.25}, (r.x0 + r.x1) / 2.0, (r.y0 + r.y1) / 2.0, r.W(), true);
    cairo_fill(cr);
    for (const char* k : {"handle.100", "handle.280", "handle.240"}) {
      r = R(std::string(k) + "." + st);
      RoundRect(cr, r.x0 + 0.5, r.y0 + 0.5, r.W() - 1, r.H() - 1, 4);
      Set(cr, s == 0 ? SColour{0.22, 0.30, 0.40, 1} : s == 1 ? SColour{0.28, 0.38, 0.50, 1} : kFace[2]);
      cairo_fill(cr);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
      // Five grip dots, counted from the right edge, at 12 to 36 pixels from it, so handles of
      // different lengths carry the same grip.
      for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, r.x1 - 12 - i * 6, (r.y0 + r.y1) / 2.0, 1.3, 0, 2 * kPi);
        cairo_fill(cr);
      }
    }
  }
  for (const char* k : {"field.240.0", "field.220.0", "field.200.0", "field.150.0", "field.110.0"}) {
    SRect r = R(k);
    RoundRect(cr, r.x0 + 0.5, r.y0 + 0.5, r.W() - 1, r.H() - 1, 4);
    Set(cr, {0.97, 0.98, 1.0, 1});
    cairo_fill_preserve(cr);
    Set(cr, {0.45, 0.55, 0.65, 1});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  SRect r = R("field.cursor");
  cairo_rectangle(cr, r.x0, r.y0, r.W(), r.H());
  Set(cr, {0.05, 0.2, 0.5, 1});
  cairo_fill(cr);
  r = R("ring");  // compass ring around the orientation globe: ticks, and north in red
  {
    const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0, ro = r.W() / 2.0 - 1, ri = ro - 9;
    cairo_arc(cr, cx, cy, ro, 0, 2 * kPi);
    // The inner circle runs the other way round, so under cairo's default winding rule it cancels
    // the outer one and the fill leaves a ring 9 pixels wide.
    cairo_arc_negative(cr, cx, cy, ri, 2 * kPi, 0);
    cairo_set_source_rgba(cr, 0.12, 0.17, 0.23, 0.85);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.6, 0.72, 0.85, 1);
    cairo_set_line_width(cr, 1);
    cairo_arc(cr, cx, cy, ro - 0.5, 0, 2 * kPi);
    cairo_stroke(cr);
    for (int i = 0; i < 36; ++i) {
      // A tick for each 10 degrees, starting at the top because of the quarter turn taken off;
      // each ninth one, at the four main directions, is 7 pixels long instead of 3.
      const double a = i * kPi / 18 - kPi / 2, l = i % 9 == 0 ? 7 : 3;
      cairo_move_to(cr, cx + std::cos(a) * (ro - 1), cy + std::sin(a) * (ro - 1));
      cairo_line_to(cr, cx + std::cos(a) * (ro - 1 - l), cy + std::sin(a) * (ro - 1 - l));
      cairo_stroke(cr);
    }
    cairo_set_source_rgba(cr, 0.9, 0.2, 0.15, 1);
    // With a size of 1 the coordinates are plain pixels. The tip touches the outer rim and the
    // base reaches 2 pixels inside the ring's inner edge.
    Poly(cr, {0, -ro + 0.5, 6, -ri + 2, -6, -ri + 2}, cx, cy, 1, true);
    cairo_fill(cr);
  }
  r = R("brand");
  RoundRect(cr, r.x0 + 0.5, r.y0 + 0.5, r.W() - 1, r.H() - 1, 8);
  cairo_set_source_rgba(cr, 0.12, 0.17, 0.23, 0.0);
  cairo_fill(cr);
  Set(cr, kInk);
  gBold->Text(cr, "Velmora", r.x0 + 8, r.y0 + 22, 19, false);
  cairo_set_source_rgba(cr, 0.55, 0.75, 1.0, 1);
  gBold->Text(cr, "Minoka-Terrax", r.x0 + 8, r.y0 + 40, 12, false);
  r = R("cross");
  {
    const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0;
    cairo_new_path(cr);  // the text before left a current point
    cairo_set_source_rgba(cr, 1, 0.25, 0.2, 0.95);
    cairo_set_line_width(cr, 2.5);
    cairo_arc(cr, cx, cy, 15, 0, 2 * kPi);
    cairo_stroke(cr);
    // Four bars from 9 to 22 pixels cross the circle of radius 15 and leave the middle open.
    for (int i = 0; i < 4; ++i) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, i * kPi / 2);
      cairo_move_to(cr, 9, 0);
      cairo_line_to(cr, 22, 0);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  }
  r = R("wbmove");
  {
    const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0;
    RoundRect(cr, r.x0 + 0.5, r.y0 + 0.5, r.W() - 1, r.H() - 1, 14);
    cairo_set_source_rgba(cr, 0.15, 0.2, 0.27, 0.85);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0.6, 0.72, 0.85, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, cx, cy, 120, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 40, 0, 2 * kPi);
    cairo_stroke(cr);
    Set(cr, kInk);
    pic.at("move")(cr, cx, cy, 60);
  }
  WritePng(out, "resource-mnk/ui/tabui.png", c.Picture());
}

void PaintTabMino(const std::map<std::string, Painter>& pic, const COutput& out) {
  CCanvas c(1024, 1024);
  cairo_t* cr = c.cr();
  for (const std::string& n : IconNames())
    for (int s = 0; s < 3; ++s) {
      // The name links three places: IconNames lists it, AtlasRect knows its cell for each state,
      // and Pictograms has its painter. The lookup by at throws if the painter is absent, which
      // GeneratePictures rules out beforehand.
      const SRect r = AtlasRect("icon." + n + "." + std::to_string(s)).rect;
      IconState(cr, r, s);
      Set(cr, kInk);
      pic.at(n)(cr, (r.x0 + r.x1) / 2.0, (r.y0 + r.y1) / 2.0, r.W());
    }
  // Sign thumbnails: the grid cells at 30 x 36, then the extra cells, as the program cuts them.
  const std::vector<SRect> cells = SignCells();
  for (int n = 0; n < 117; ++n) {
    const int row = n / 13, col = n % 13;
    // Cell 40, in row 3 and column 1, lies at 55, 518 to 85, 554. The inset of 1 and 2 pixels
    // keeps neighbours apart. The ninth row ends at 734, just above the extra thumbnails.
    const SRect t{25 + 30 * col, 410 + 36 * row, 55 + 30 * col, 446 + 36 * row};
    PaintSign(cr, pic, n, {t.x0 + 1, t.y0 + 2, t.x1 - 1, t.y1 - 2});
  }
  for (int i = 0; i < 25; ++i) PaintSign(cr, pic, 117 + i, kExtraThumbs[i]);
  // Sign cells 135 to 142 are drawn from this picture at their places in "signs.png".
  for (int n = 135; n < 143; ++n) PaintSign(cr, pic, n, cells[n]);
  // The pen marker next to the pointer: a pencil pointing at the lower left corner.
  {
    const SRect r{712, 427, 776, 487};
    cairo_save(cr);
    // The origin is moved to the tip of the pencil at (720, 481) and turned by -45 degrees, so the
    // shaft can be drawn along the x axis and ends up rising to the right. The tip triangle then
    // joins the shaft at x = 12.
    cairo_translate(cr, r.x0 + 8, r.y1 - 6);
    cairo_rotate(cr, -kPi / 4);
    cairo_rectangle(cr, 12, -5, 44, 10);
    cairo_set_source_rgba(cr, 1, 0.8, 0.2, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    Poly(cr, {0, 0, 12, -5, 12, 5}, 0, 0, 1, true);
    cairo_set_source_rgba(cr, 0.95, 0.85, 0.7, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 1);
    // The line width of 1.5 set for the shaft still holds here, so both outlines match.
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  WritePng(out, "resource-mnk/ui/tabmino.png", c.Picture());
}

void PaintSigns(const std::map<std::string, Painter>& pic, const COutput& out) {
  CCanvas c(1024, 1024);
  const std::vector<SRect> cells = SignCells();
  // SignCells has 143 entries, but this picture takes just the first 135. The last eight overlap
  // earlier ones, for example cell 135 at (0, 938) and cell 123 at (0, 900), so they need a
  // picture of their own.
  for (int n = 0; n < 135; ++n) {
    const SRect& r = cells[n];
    PaintSign(c.cr(), pic, n, {r.x0 + 4, r.y0 + 6, r.x1 - 4, r.y1 - 6});
  }
  WritePng(out, "resource-mnk/signs.png", c.Picture());
}

// The measuring markers of "files/tab01.png": a ruler symbol and a readout plate. The program loads
// the picture unturned and cuts its markers with rows counted from the bottom, so the picture is
// painted upside down.
void PaintMeasureMarkers(const std::map<std::string, Painter>& pic, const COutput& out) {
  CCanvas c(128, 128);
  cairo_t* cr = c.cr();
  // From here on y counts upwards from the bottom edge, so coordinates can be given as the program
  // counts them: the plate at y 17 to 62 lands in picture rows 66 to 111. Lettering drawn under
  // this transform would come out mirrored.
  cairo_translate(cr, 0, 128);
  cairo_scale(cr, 1, -1);
  // The markers are drawn without blending: the ruler lies on a plate of its own.
  RoundRect(cr, 3, 17, 44, 45, 6);
  cairo_set_source_rgba(cr, 0.1, 0.14, 0.2, 1);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 1, 0.85, 0.2, 1);
  // The centre is that of the plate, 3 + 22 and 17 + 22.5.
  pic.at("measure")(cr, 25, 39.5, 44);
  RoundRect(cr, 1.5, 78.5, 124, 44, 6);
  cairo_set_source_rgba(cr, 0.1, 0.14, 0.2, 0.7);
  cairo_fill(cr);
  WritePng(out, "files/tab01.png", c.Picture());
}

void PaintProgramIconAndCursors(const std::map<std::string, Painter>& pic, const COutput& out) {
  {
    CCanvas c(64, 64);
    // The globe sets its own colours, so none is chosen first. Its radius is 0.32 of the size,
    // 22.4 pixels, so a size of 70 still fits into 64 pixels.
    pic.at("sat")(c.cr(), 32, 32, 70);
    WritePng(out, "files/terrax.png", c.Picture());
  }
  {  // the turning cursor (a hand-free arrow ring) and the pen cursor; hot spots in data/README.md
    CCanvas c(32, 32);
    // The shape is drawn in black first and then a little smaller in white, which leaves a dark
    // border that keeps the cursor visible on light ground.
    cairo_set_source_rgba(c.cr(), 0, 0, 0, 1);
    pic.at("move")(c.cr(), 16, 16, 34);
    cairo_set_source_rgba(c.cr(), 1, 1, 1, 1);
    pic.at("move")(c.cr(), 16, 16, 28);
    WritePng(out, "files/cursor_drehen.png", c.Picture());
  }
  {
    CCanvas c(32, 32);
    cairo_set_source_rgba(c.cr(), 0, 0, 0, 1);
    pic.at("pen")(c.cr(), 16, 16, 34);
    cairo_set_source_rgba(c.cr(), 1, 0.85, 0.2, 1);
    pic.at("pen")(c.cr(), 16, 16, 30);
    WritePng(out, "files/cursor_stift.png", c.Picture());
  }
}

// The motorway line texture: an orange band with dark edges; its alpha picture fades the edges.
void PaintMotorway(const COutput& out) {
  SPicture p(64, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* o = p.At(x, y);
      // Doubling y makes the 16 rows symmetric without fractions: rows 7 and 8 both give 1, rows 0
      // and 15 give 15. The dark edge, above 9, takes rows 0 to 2 and 13 to 15; the lower alpha,
      // above 13, just rows 0 and 15.
      const int d = std::abs(2 * y - 15);  // 1 at the middle .. 15 at the edges
      const bool edge = d > 9;
      o[0] = edge ? 90 : 250;
      o[1] = edge ? 40 : 160;
      o[2] = edge ? 10 : 40;
      o[3] = static_cast<uint8_t>(d > 13 ? 60 : 255);
    }
  // Both files are written from the same picture, so colour and alpha match pixel for pixel.
  WriteTgaRgb(out, "files/autobahn.tga", p);
  WriteTgaAlpha(out, "files/a_autobahn.tga", p);
}

// The picture of a tile the content server does not have: one tile of the cyan that marks missing
// data, which the globe's emptiness test rejects, so that such a tile is not asked for again.
void PaintMissingTile(const COutput& out) {
  SPicture p(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      uint8_t* o = p.At(x, y);
      o[0] = 0;
      o[1] = 255;
      o[2] = 255;
      o[3] = 255;
    }
  WriteTgaRgb(out, "GrafikenX/dummy.tga", p);
}

}  // namespace

// The position in the list is the cell number that PaintSign takes, so the order matters and new
// cells belong at the end. First come 117 grid cells of 75 x 90 in 13 columns, which end at x 975
// and y 810, then 26 single ones, 143 in total.
std::vector<SRect> SignCells() {
  std::vector<SRect> cells;
  for (int n = 0; n < 117; ++n) {
    const int row = n / 13, col = n % 13;
    cells.push_back({col * 75, row * 90, col * 75 + 75, row * 90 + 90});
  }
  const SRect extra[] = {{0, 810, 75, 900},    {75, 810, 150, 900},  {150, 810, 225, 900}, {225, 840, 320, 900},
                         {330, 810, 420, 900}, {430, 810, 520, 900}, {0, 900, 75, 990},    {80, 930, 170, 990},
                         {180, 930, 270, 990}, {280, 930, 390, 990}, {390, 920, 500, 990}, {530, 850, 600, 990},
                         {605, 850, 675, 990}, {685, 895, 745, 990}, {769, 847, 806, 986}, {827, 877, 868, 986},
                         {904, 859, 980, 930}, {903, 930, 977, 983}, {0, 938, 69, 1020},   {78, 938, 143, 1020},
                         {154, 938, 220, 1020}, {228, 938, 294, 1020}, {307, 936, 352, 1020}, {365, 971, 470, 1020},
                         {489, 962, 596, 1020}, {619, 967, 707, 1020}};
  for (const SRect& r : extra) cells.push_back(r);
  return cells;
}

const SRgb& PaletteColour(int i) {
  static const SRgb k[16] = {{1.0, 0.5, 0.5},   {1.0, 0.5, 1.0},     {1.0, 0.0, 0.0},  {0.5, 0.0, 0.0},
                             {1.0, 1.0, 0.0},   {1.0, 0.8, 0.2},     {1.0, 0.5, 0.0},  {0.5, 0.25, 0.0},
                             {0.5, 1.0, 0.898}, {0.0, 1.0, 0.0},     {0.36, 0.518, 0.274}, {0.0, 0.5, 0.0},
                             {1.0, 1.0, 1.0},   {0.5, 0.5, 1.0},     {0.063, 0.65, 0.949}, {0.067, 0.29, 0.843}};
  // The mask wraps the index into the table, so 16 gives entry 0 again and -1 gives entry 15. The
  // table is static, so the reference stays valid.
  return k[i & 15];
}

// Sets up the fonts, checks the pictograms, then runs the painters. Errors are reported by
// exceptions and pictures already written stay: the imagery is read late, so if it is missing, the
// interface pictures exist but the start pictures and the orientation texture do not.
void GeneratePictures(const SSources& src, const COutput& out) {
  CTextFace bold(src.sansBold), regular(src.sans);
  gBold = &bold;
  gRegular = &regular;
  const std::map<std::string, Painter>& pic = Pictograms();
  // Checks the icon names before anything is written, so a name without a painter stops the run
  // with a clear message instead of failing halfway through the atlas.
  for (const std::string& n : IconNames())
    if (!pic.count(n)) throw SDataGenError("no pictogram " + n);
  PaintTabMino(pic, out);
  PaintWidgets(pic, out);
  PaintSigns(pic, out);
  PaintMeasureMarkers(pic, out);
  PaintProgramIconAndCursors(pic, out);
  PaintMotorway(out);
  PaintMissingTile(out);
  const SImagery blue = ReadBlueMarble(src.blueMarble);
  WriteStartPictures(blue, out);
  {  // the orientation globe's texture, 1024 x 512
    SPicture k(1024, 512);
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 1024; ++x) {
        // Takes the nearest source pixel without averaging: for a source 5400 wide, x 512 reads
        // column 2700. Since x and y stay below the target size, the result stays below the source
        // size.
        const int sx = x * blue.w / 1024, sy = y * blue.h / 512;
        std::memcpy(k.At(x, y), &blue.rgb[(static_cast<size_t>(sy) * blue.w + sx) * 3], 3);
        k.At(x, y)[3] = 255;
      }
    WriteTgaRgb(out, "files/LevelK.tga", k);
  }
  // The faces end with this function, so the shared pointers are cleared and do not point at dead
  // objects.
  gBold = gRegular = nullptr;
}

}  // namespace datagen
