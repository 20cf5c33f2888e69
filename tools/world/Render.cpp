/*
 * Draws maps, town marks and legends as 8-bit RGB pixel arrays, three bytes a pixel, row 0 in the
 * north. The satellite and physical pictures are computed pixel by pixel from sampled data, the
 * physical one with a land mask that cairo draws first. The political map and the overlays are
 * vector drawings on a Canvas, which turns degrees into pixels linearly on both axes. The overlay
 * functions load a finished picture into a new Canvas, draw on it and write the result back to the
 * same array. Shapes carry boxes computed once when they are added, so that each drawing can skip
 * those outside its view.
 */
#include "tools/world/Render.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace world {

namespace {

// The start values lie far outside any coordinate, so the first point replaces all four. A feature
// without points keeps this inverted box, with west greater than east.
Box RingsBox(const Feature& f) {
  Box b{1e9, 1e9, -1e9, -1e9};
  for (const Ring& r : f.rings) {
    for (const GeoPoint& p : r.points) {
      b.west = std::min(b.west, p.lon);
      b.east = std::max(b.east, p.lon);
      b.south = std::min(b.south, p.lat);
      b.north = std::max(b.north, p.lat);
    }
  }
  return b;
}

// A cairo surface over a geographic box.
class Canvas {
 public:
  // The box must have a positive width and height, as both scales divide by them. Each axis gets
  // its own scale in pixels a degree: 4000 pixels over 360 degrees give 11.1, which puts longitude
  // 0 at x = 2000.
  Canvas(const Box& box, int width, int height, cairo_format_t format) : mBox(box), mWidth(width), mHeight(height) {
    mSurface = cairo_image_surface_create(format, width, height);
    mCr = cairo_create(mSurface);
    mSx = width / (box.east - box.west);
    mSy = height / (box.north - box.south);
  }
  ~Canvas() {
    cairo_destroy(mCr);
    cairo_surface_destroy(mSurface);
  }
  cairo_t* Cr() { return mCr; }
  double X(double lon) const { return (lon - mBox.west) * mSx; }
  // Measured from the north edge, because pixel rows count downwards while latitude grows upwards.
  double Y(double lat) const { return (mBox.north - lat) * mSy; }
  // Pixel margin as degrees, so that a line of some pixels near the edge is still drawn.
  Box Grown(double pixels) const {
    return {mBox.west - pixels / mSx, mBox.south - pixels / mSy, mBox.east + pixels / mSx, mBox.north + pixels / mSy};
  }
  // Only adds to the current path, so that the caller can collect several rings and paint them
  // together. An empty ring must be left out, as the first point is read without a further check.
  void RingPath(const Ring& ring, bool close) {
    if (ring.points.empty()) return;
    cairo_move_to(mCr, X(ring.points[0].lon), Y(ring.points[0].lat));
    for (size_t i = 1; i < ring.points.size(); ++i) cairo_line_to(mCr, X(ring.points[i].lon), Y(ring.points[i].lat));
    if (close) cairo_close_path(mCr);
  }
  // With a nonzero colourOf each shape takes its own palette colour and r, g and b are ignored.
  // Otherwise all shapes share the colour given.
  void FillShapes(const std::vector<MapData::Shape>& shapes, double r, double g, double b, int colourOf = 0) {
    const Box view = Grown(2);
    // All rings of a shape form one path, so under the even-odd rule a ring inside another becomes
    // a hole whichever way its points run. Painting ring by ring would fill the holes.
    cairo_set_fill_rule(mCr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const auto& s : shapes) {
      if (!s.box.Intersects(view)) continue;
      for (const Ring& ring : s.feature.rings) {
        if (ring.kind != Ring::kLine) RingPath(ring, true);
      }
      if (colourOf) {
        unsigned char rgb[3];
        PoliticalColour(s.feature.colour, rgb);
        cairo_set_source_rgb(mCr, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
      } else {
        cairo_set_source_rgb(mCr, r, g, b);
      }
      // The fill also clears the path, so the next shape starts with an empty one.
      cairo_fill(mCr);
    }
  }
  // Width is in pixels, whatever the scale of the map. Rings of the line kind stay open; the
  // others are closed, so that their last edge is drawn too.
  void StrokeShapes(const std::vector<MapData::Shape>& shapes, double width, double r, double g, double b,
                    bool dashed) {
    const Box view = Grown(width + 2);
    cairo_set_line_width(mCr, width);
    cairo_set_line_join(mCr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(mCr, CAIRO_LINE_CAP_ROUND);
    if (dashed) {
      const double dash[] = {4.0, 3.0};
      cairo_set_dash(mCr, dash, 2, 0);
    }
    cairo_set_source_rgb(mCr, r, g, b);
    for (const auto& s : shapes) {
      if (!s.box.Intersects(view)) continue;
      for (const Ring& ring : s.feature.rings) RingPath(ring, ring.kind != Ring::kLine);
      cairo_stroke(mCr);
    }
    // The dash pattern stays in the cairo context, so it is switched off here; otherwise later
    // strokes on this canvas would be dashed as well.
    cairo_set_dash(mCr, nullptr, 0, 0);
  }
  // The canvas as RGB pixels (ARGB32 surfaces).
  Pixels Rgb() {
    // Cairo may still hold drawing back, so it must be flushed before the memory is read directly.
    cairo_surface_flush(mSurface);
    Pixels out(static_cast<size_t>(mWidth) * mHeight * 3);
    const unsigned char* d = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    for (int y = 0; y < mHeight; ++y) {
      // A pixel is one 32-bit number in the machine's own byte order, hence the shifts instead of
      // byte offsets: 0x00AAD0EE gives 170, 208, 238. RGB24 surfaces have the same layout with the
      // top byte unused. Rows are stepped by the stride, which belongs to cairo.
      const uint32_t* row = reinterpret_cast<const uint32_t*>(d + y * stride);
      for (int x = 0; x < mWidth; ++x) {
        unsigned char* o = &out[(static_cast<size_t>(y) * mWidth + x) * 3];
        o[0] = (row[x] >> 16) & 0xFF;
        o[1] = (row[x] >> 8) & 0xFF;
        o[2] = row[x] & 0xFF;
      }
    }
    return out;
  }
  // An A8 canvas as one byte per pixel.
  std::vector<unsigned char> Alpha() {
    cairo_surface_flush(mSurface);
    std::vector<unsigned char> out(static_cast<size_t>(mWidth) * mHeight);
    const unsigned char* d = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    // Copied row by row, since cairo may pad its rows while the result has none.
    for (int y = 0; y < mHeight; ++y) std::memcpy(&out[static_cast<size_t>(y) * mWidth], d + y * stride, mWidth);
    return out;
  }
  // Paints RGB pixels onto the canvas.
  void Load(const Pixels& pixels) {
    unsigned char* d = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    for (int y = 0; y < mHeight; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(d + y * stride);
      for (int x = 0; x < mWidth; ++x) {
        const unsigned char* p = &pixels[(static_cast<size_t>(y) * mWidth + x) * 3];
        row[x] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      }
    }
    // Tells cairo that its memory was changed from outside; without this it may go on using older
    // contents.
    cairo_surface_mark_dirty(mSurface);
  }

 private:
  Box mBox;
  int mWidth, mHeight;
  double mSx, mSy;
  cairo_surface_t* mSurface;
  cairo_t* mCr;
};

// Land (255) and water (0) of a box: the land polygons less the lakes.
std::vector<unsigned char> LandMask(const MapData& data, const Box& box, int width, int height) {
  Canvas c(box, width, height, CAIRO_FORMAT_A8);
  c.FillShapes(data.land, 0, 0, 0);
  // From here on filling erases: the lakes take the mask back to 0 inside their outlines and leave
  // the rest as it is. The land must therefore be filled first. Edges are smoothed, so shore
  // pixels hold values between 0 and 255.
  cairo_set_operator(c.Cr(), CAIRO_OPERATOR_CLEAR);
  c.FillShapes(data.lakes, 0, 0, 0);
  return c.Alpha();
}

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// Table rows are a value followed by red, green and blue, in rising order of value. Values beyond
// either end take the colour of that end. Between two rows the channels are blended and rounded:
// on the land table 350 lies halfway from 200 to 500 and gives 178, 194, 121.
void Ramp(const double (*table)[4], int n, double v, unsigned char rgb[3]) {
  if (v <= table[0][0]) {
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<unsigned char>(table[0][c + 1]);
    return;
  }
  for (int i = 1; i < n; ++i) {
    if (v <= table[i][0]) {
      const double t = (v - table[i - 1][0]) / (table[i][0] - table[i - 1][0]);
      for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<unsigned char>(Lerp(table[i - 1][c + 1], table[i][c + 1], t) + 0.5);
      return;
    }
  }
  for (int c = 0; c < 3; ++c) rgb[c] = static_cast<unsigned char>(table[n - 1][c + 1]);
}

}  // namespace

// Appends to what the list already holds, and stores a copy of each feature beside its box.
void AddShapes(const std::vector<Feature>& features, std::vector<MapData::Shape>* shapes) {
  for (const Feature& f : features) shapes->push_back({f, RingsBox(f)});
}

void PhysicalColour(double height, bool water, unsigned char rgb[3]) {
  static const double kLand[][4] = {{0, 112, 164, 96},     {200, 150, 186, 110}, {500, 206, 201, 132},
                                    {1000, 202, 166, 110}, {2000, 166, 122, 86}, {3000, 150, 132, 126},
                                    {4500, 236, 236, 236}, {6000, 252, 252, 252}};
  static const double kSea[][4] = {
      {-8000, 38, 78, 158}, {-4000, 66, 116, 188}, {-1000, 120, 168, 216}, {-200, 160, 198, 232}, {0, 178, 212, 240}};
  // The mask decides between the tables, not the height. A lake at 400 metres is cut to 0 and gets
  // the shallowest sea colour; land at -100 metres gets the lowest land colour.
  if (water) {
    Ramp(kSea, 5, std::min(height, 0.0), rgb);
  } else {
    Ramp(kLand, 8, std::max(height, 0.0), rgb);
  }
}

void PoliticalColour(int colour, unsigned char rgb[3]) {
  static const unsigned char kColours[][3] = {{236, 200, 150}, {200, 220, 150}, {240, 180, 180}, {190, 200, 230},
                                              {240, 230, 150}, {210, 180, 220}, {170, 215, 190}, {245, 205, 120},
                                              {220, 160, 140}, {180, 230, 220}, {230, 190, 210}, {200, 200, 170},
                                              {160, 200, 160}};
  // The remainder of a negative number is negative in C++, so 13 is added and the remainder taken
  // again: -1 gives entry 12, and 13 gives entry 0.
  const auto& c = kColours[((colour % 13) + 13) % 13];
  rgb[0] = c[0];
  rgb[1] = c[1];
  rgb[2] = c[2];
}

Pixels RenderSatellite(const MapData& data, const Box& box, int width, int height) {
  Pixels out(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // Samples at pixel centres. For the whole Earth at 4000 by 2000 a pixel is 0.09 degrees, so
    // the first one is read at latitude 89.955 and longitude -179.955.
    const double lat = box.north - (y + 0.5) * (box.north - box.south) / height;
    for (int x = 0; x < width; ++x) {
      const double lon = box.west + (x + 0.5) * (box.east - box.west) / width;
      data.earth.Sample(lon, lat, &out[(static_cast<size_t>(y) * width + x) * 3]);
    }
  }
  return out;
}

Pixels RenderPhysical(const MapData& data, const Box& box, int width, int height) {
  const std::vector<unsigned char> land = LandMask(data, box, width, height);
  const double dLon = (box.east - box.west) / width, dLat = (box.north - box.south) / height;
  // Slopes over at least the spacing of the relief data (1/30 degree), so that pictures finer than
  // the data are shaded like the finest the data makes; exaggerated more the coarser the picture,
  // so that mountains show at every level.
  const double step = std::max(dLat, 1.0 / 30.0);
  // 111320 is the length of a degree of latitude in metres. The smallest step, 1/30 degree, is
  // about 3711 metres and gives an exaggeration of 9.3; from 12 kilometres upwards it stays at 30.
  const double stepMetres = step * 111320.0;
  const double exaggeration = std::clamp(stepMetres / 400.0, 2.0, 30.0);
  Pixels out(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const double lat = std::clamp(box.north - (y + 0.5) * dLat, -89.9, 89.9);
    // Degrees of longitude shrink towards the poles, so the step east and west is widened to cover
    // the same ground as the step north and south: at 60 degrees it doubles. That is why both
    // slopes can divide by stepMetres. The lower limit on the cosine and the cap of 10 degrees
    // keep the step bounded near the poles.
    const double coslat = std::max(std::cos(lat * M_PI / 180.0), 0.05);
    const double stepLon = std::min(step / coslat, 10.0);
    for (int x = 0; x < width; ++x) {
      const double lon = box.west + (x + 0.5) * dLon;
      // Half coverage decides at the smoothed shoreline. Water keeps its plain depth colour and is
      // not shaded.
      const bool water = land[static_cast<size_t>(y) * width + x] < 128;
      unsigned char* o = &out[(static_cast<size_t>(y) * width + x) * 3];
      PhysicalColour(data.relief.HeightAt(lon, lat), water, o);
      if (water) continue;
      const double gx = (data.relief.HeightAt(lon + stepLon, lat) - data.relief.HeightAt(lon - stepLon, lat)) /
                        (2 * stepMetres) * exaggeration;
      // South minus north, so gy is positive where the ground rises southwards. It is therefore
      // already the northward part of the surface normal, while gx needs its sign turned.
      const double gy = (data.relief.HeightAt(lon, lat - step) - data.relief.HeightAt(lon, lat + step)) /
                        (2 * stepMetres) * exaggeration;
      // Light from the north-west, 45 degrees high.
      const double nx = -gx, ny = gy, nz = 1.0;
      const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
      const double lx = -0.5, ly = 0.5, lz = 0.7071;
      const double lit = (nx * lx + ny * ly + nz * lz) / len;
      // Flat ground has lit = 0.7071 and keeps 0.99 of its colour. With an exaggerated slope of 1,
      // ground rising to the east faces the light and gets 1.12, ground rising to the west 0.48.
      // The limits keep shadows from turning black.
      const double shade = std::clamp(0.35 + 0.9 * lit, 0.45, 1.25);
      for (int c = 0; c < 3; ++c) o[c] = static_cast<unsigned char>(std::clamp(o[c] * shade, 0.0, 255.0));
    }
  }
  return out;
}

Pixels RenderPolitical(const MapData& data, const Box& box, int width, int height) {
  Canvas c(box, width, height, CAIRO_FORMAT_RGB24);
  cairo_set_source_rgb(c.Cr(), 170 / 255.0, 208 / 255.0, 238 / 255.0);
  cairo_paint(c.Cr());
  // The order matters: countries cover the sea colour, lakes are painted over them in that same
  // colour, and coasts and borders come last so that no fill hides them.
  c.FillShapes(data.countries, 0, 0, 0, 1);
  c.FillShapes(data.lakes, 170 / 255.0, 208 / 255.0, 238 / 255.0);
  c.StrokeShapes(data.coast, 0.8, 90 / 255.0, 130 / 255.0, 170 / 255.0, false);
  c.StrokeShapes(data.borders, 1.2, 120 / 255.0, 40 / 255.0, 60 / 255.0, false);
  return c.Rgb();
}

// The array is both input and output and must match width and height. Towns are drawn in list
// order, later ones over earlier ones, with no check for overlapping names.
void DrawTownsOnPicture(const std::vector<TownEntry>& towns, uint32_t minPopulation, const Box& box, int width,
                        int height, Pixels* pixels) {
  Canvas c(box, width, height, CAIRO_FORMAT_RGB24);
  c.Load(*pixels);
  cairo_t* cr = c.Cr();
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  // Sizes follow the picture: at 1024 pixels the font is 14.6 and the dots have a radius of 4.4,
  // or 6.6 for towns with the lowest flag bit set. Pictures up to 700 pixels wide use the minimum
  // of 10.
  const double fontSize = std::max(10.0, width / 70.0);
  cairo_set_font_size(cr, fontSize);
  for (const TownEntry& t : towns) {
    if (t.population < minPopulation || !box.Contains(t.longitude, t.latitude)) continue;
    const double x = c.X(t.longitude), y = c.Y(t.latitude);
    const double r = t.flags & 1 ? fontSize * 0.45 : fontSize * 0.3;
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.15, 0.1, 0.1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Names are Windows-1252; cairo wants UTF-8.
    std::string utf8;
    for (unsigned char ch : t.name) {
      if (ch < 0x80) {
        utf8.push_back(static_cast<char>(ch));
      } else if (ch >= 0xA0) {
        utf8.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        utf8.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
      }
    }
    cairo_move_to(cr, x + r + 2, y - 2);
    cairo_text_path(cr, utf8.c_str());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    // The white outline goes first and keeps the path; the dark fill then covers its inner half,
    // leaving a rim that makes the name readable on any ground.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_fill(cr);
  }
  *pixels = c.Rgb();
}

void DrawLinesOnPicture(const std::vector<MapData::Shape>& shapes, const Box& box, int width, int height,
                        double lineWidth, const unsigned char rgb[3], bool dashed, Pixels* pixels) {
  Canvas c(box, width, height, CAIRO_FORMAT_RGB24);
  c.Load(*pixels);
  c.StrokeShapes(shapes, lineWidth, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, dashed);
  *pixels = c.Rgb();
}

Pixels RenderLegend(const std::string& title, const std::vector<LegendRow>& rows, int width, int height) {
  // The box is only a formality here, as everything below is placed in pixels.
  Canvas c(Box{0, 0, 1, 1}, width, height, CAIRO_FORMAT_RGB24);
  cairo_t* cr = c.Cr();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  // All measures follow the width: at 320 pixels a unit is 20, the first row starts at y = 60 and
  // rows are 26 apart. The height does not adapt, so rows beyond it are cut off.
  const double unit = width / 16.0;
  cairo_set_font_size(cr, unit * 0.9);
  cairo_move_to(cr, unit * 0.6, unit * 1.6);
  // Title and row texts go to cairo unchanged, so they must already be UTF-8, unlike the town
  // names.
  cairo_show_text(cr, title.c_str());
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, unit * 0.7);
  double y = unit * 3;
  for (const LegendRow& row : rows) {
    cairo_set_source_rgb(cr, row.rgb[0] / 255.0, row.rgb[1] / 255.0, row.rgb[2] / 255.0);
    if (row.line) {
      cairo_set_line_width(cr, unit * 0.18);
      cairo_move_to(cr, unit * 0.6, y + unit * 0.4);
      cairo_line_to(cr, unit * 2.6, y + unit * 0.4);
      cairo_stroke(cr);
    } else {
      cairo_rectangle(cr, unit * 0.6, y, unit * 2, unit * 0.8);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, unit * 3.2, y + unit * 0.65);
    cairo_show_text(cr, row.text.c_str());
    y += unit * 1.3;
  }
  return c.Rgb();
}

// Call only when no thread is drawing and every canvas is gone, since cairo's shared data is
// dropped. Cairo goes first because its cached fonts can still hold fontconfig objects.
void ReleaseRenderCaches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace world
