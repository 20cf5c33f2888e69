// Fonts rasterised with FreeType into the formats the program reads:
// - the UI library's triplets below "resource-mnk/fonts": a 24-bit TGA picture, an 8-bit TGA alpha
//   picture and a 4096-byte glyph rectangle file (256 records x0, y0, x1, y1, little-endian int32);
//   every glyph rectangle is one line high and as wide as the glyph's advance, so that glyphs set
//   side by side by their widths make the text;
// - the small globe fonts "FontsNeu/Verdana10.png", "Verdana14.png", "Gradnetz.png" (RGBA) with
//   their rectangle files: tight advance-wide cells with free padding around them, because the
//   program widens the rectangles by two or three pixels and draws glyphs 4 pixels closer than
//   their quads; the padding carries a dark halo so that white names stay legible on the imagery;
//   the town-class symbols 163 to 169 sit at the rectangles the program sets for them;
// - the label fonts below "fonts": colour and alpha TGA pictures (one colour per font, the glyph
//   shapes in the alpha pictures) and the rectangle files "Rect-Arial.bin",
//   "Rect-Arial-0-italic.bin" and "Rect-Font-Rivers.bin".
// The file names are those the program asks for; the glyphs are DejaVu Sans (see data/README.md).
#include "tools/datagen/DataGen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace datagen {

namespace {

struct SGlyphBitmap {
  int advance = 0;
  int left = 0;  // ink offset from the pen position
  int top = 0;   // ink rows above the baseline
  int w = 0, h = 0;
  std::vector<uint8_t> a;  // coverage, w x h
};

class CFace {
 public:
  CFace(FT_Library lib, const std::string& file, int pixels) : mFile(file) {
    if (FT_New_Face(lib, file.c_str(), 0, &mFace) != 0)
      throw SDataGenError("font source missing or damaged: " + file);
    if (FT_Set_Pixel_Sizes(mFace, 0, static_cast<FT_UInt>(pixels)) != 0)
      throw SDataGenError("font source cannot be scaled: " + file);
    mAscent = static_cast<int>(std::lround(mFace->size->metrics.ascender / 64.0));
    mDescent = static_cast<int>(std::lround(-mFace->size->metrics.descender / 64.0));
  }
  ~CFace() { FT_Done_Face(mFace); }
  CFace(const CFace&) = delete;
  CFace& operator=(const CFace&) = delete;

  int Ascent() const { return mAscent; }
  int Height() const { return mAscent + mDescent; }

  // The glyph of a Windows-1252 byte; false when the byte has no character or the face no glyph.
  bool Glyph(uint8_t code, SGlyphBitmap* g) const {
    const uint32_t cp = Cp1252ToUnicode(code);
    if (code < 32 || cp == 0) return false;
    const FT_UInt index = FT_Get_Char_Index(mFace, cp);
    if (index == 0 && code != 32) return false;
    if (FT_Load_Glyph(mFace, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
      throw SDataGenError("font source cannot render glyph " + std::to_string(code) + ": " + mFile);
    const FT_GlyphSlot s = mFace->glyph;
    g->advance = static_cast<int>((s->advance.x + 32) >> 6);
    g->left = s->bitmap_left;
    g->top = s->bitmap_top;
    g->w = static_cast<int>(s->bitmap.width);
    g->h = static_cast<int>(s->bitmap.rows);
    g->a.assign(static_cast<size_t>(g->w) * g->h, 0);
    for (int y = 0; y < g->h; ++y)
      std::memcpy(&g->a[static_cast<size_t>(y) * g->w], s->bitmap.buffer + y * s->bitmap.pitch,
                  static_cast<size_t>(g->w));
    return true;
  }

 private:
  FT_Face mFace = nullptr;
  std::string mFile;
  int mAscent = 0;
  int mDescent = 0;
};

class CLibrary {
 public:
  CLibrary() {
    if (FT_Init_FreeType(&mLib) != 0) throw SDataGenError("FreeType cannot be started");
  }
  ~CLibrary() { FT_Done_FreeType(mLib); }
  FT_Library Get() const { return mLib; }

 private:
  FT_Library mLib = nullptr;
};

struct SRectFile {
  SRect r[256];
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b;
    b.reserve(4096);
    for (const SRect& q : r)
      for (int v : {q.x0, q.y0, q.x1, q.y1})
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF));
    return b;
  }
};

// Byte pairs of "FontsNeu/Alphabet,txt": typographic variants compare (and draw) as their plain
// characters. The rectangle files give each variant its plain character's rectangle, so glyph
// size and texture agree.
const std::pair<uint8_t, uint8_t> kCharPairs[] = {
    {0xA0, ' '}, {0x91, '\''}, {0x92, '\''}, {0x93, '"'}, {0x94, '"'}, {0x84, '"'},
    {0x82, ','}, {0x96, '-'},  {0x97, '-'},  {0xAD, '-'}};

uint8_t PlainOf(uint8_t code) {
  for (auto& p : kCharPairs)
    if (p.first == code) return p.second;
  return code;
}

// Packs glyph cells row by row into an atlas. pad is the free margin kept around each cell.
struct SPacker {
  int width, limitY, pad, lineHeight;
  int x, y;
  SPacker(int w, int limit, int p, int line) : width(w), limitY(limit), pad(p), lineHeight(line), x(p), y(p) {}
  SRect Place(int w, const std::string& what) {
    if (x + w + pad > width) {
      x = pad;
      y += lineHeight + 2 * pad;
    }
    if (y + lineHeight + pad > limitY) throw SDataGenError("font atlas too small for " + what);
    SRect r{x, y, x + w, y + lineHeight};
    x += w + 2 * pad;
    return r;
  }
};

// Copies a glyph's coverage into the alpha of a picture at the pen position (x, baseline),
// clipped to the clip rectangle.
void Blit(SPicture& p, const SGlyphBitmap& g, int penX, int baseline, const SRect& clip, bool white) {
  for (int gy = 0; gy < g.h; ++gy)
    for (int gx = 0; gx < g.w; ++gx) {
      const int x = penX + g.left + gx, y = baseline - g.top + gy;
      if (x < clip.x0 || x >= clip.x1 || y < clip.y0 || y >= clip.y1) continue;
      uint8_t* px = p.At(x, y);
      const uint8_t a = g.a[static_cast<size_t>(gy) * g.w + gx];
      if (white) px[0] = px[1] = px[2] = 255;
      px[3] = std::max(px[3], a);
    }
}

SFontMetrics gMetrics[8];
std::map<std::string, int> gMetricIndex;

// A font triplet of the UI library: white picture, coverage alpha, rectangle file.
void UiFont(FT_Library lib, const COutput& out, const std::string& file, const std::string& name,
            int pixels) {
  CFace face(lib, file, pixels);
  const int line = face.Height();
  SRectFile rects;
  SFontMetrics& m = gMetrics[gMetricIndex.size()];
  gMetricIndex[name] = static_cast<int>(&m - gMetrics);
  m.height = line;
  for (int h : {128, 256, 512}) {
    SPicture pic(256, h);
    for (size_t i = 0; i < pic.rgba.size(); i += 4) pic.rgba[i] = pic.rgba[i + 1] = pic.rgba[i + 2] = 255;
    SPacker pack(256, h, 2, line);
    bool fits = true;
    try {
      for (int c = 32; c < 256; ++c) {
        SGlyphBitmap g;
        const uint8_t code = static_cast<uint8_t>(c);
        if (PlainOf(code) != code || !face.Glyph(code, &g)) continue;
        // 'W' is drawn from two pixels further left: keep them free.
        SRect r = pack.Place(g.advance + (c == 'W' ? 2 : 0), name);
        if (c == 'W') r.x0 += 2;
        rects.r[c] = r;
        Blit(pic, g, r.x0, r.y0 + face.Ascent(), r, true);
      }
    } catch (const SDataGenError&) {
      if (h == 512) throw;
      fits = false;
    }
    if (!fits) continue;
    for (auto& pr : kCharPairs) rects.r[pr.first] = rects.r[pr.second];
    for (int c = 0; c < 256; ++c) m.advance[c] = rects.r[c].W();
    WriteTgaRgb(out, "resource-mnk/fonts/" + name + ".tga", pic);
    WriteTgaAlpha(out, "resource-mnk/fonts/A_" + name + ".tga", pic);
    out.WriteBytes("resource-mnk/fonts/R_" + name + ".bin", rects.Bytes());
    return;
  }
}

// Adds a dark halo of one pixel around the white glyphs (in the free padding) so that the names
// stay legible on light and dark imagery.
void AddHalo(SPicture& p) {
  std::vector<uint8_t> a(static_cast<size_t>(p.width) * p.height);
  for (size_t i = 0; i < a.size(); ++i) a[i] = p.rgba[i * 4 + 3];
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      int halo = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= p.width || yy >= p.height) continue;
          halo = std::max(halo, static_cast<int>(a[static_cast<size_t>(yy) * p.width + xx]));
        }
      const int g = a[static_cast<size_t>(y) * p.width + x];
      const int h = halo * 3 / 4;
      const int total = std::max(g, h);
      uint8_t* px = p.At(x, y);
      const uint8_t level = total ? static_cast<uint8_t>(255 * g / total) : 255;
      px[0] = px[1] = px[2] = level;
      px[3] = static_cast<uint8_t>(total);
    }
}

using SymbolPainter = std::function<void(SPicture&, const SRect&, int code)>;

// A small globe font: white glyphs with halo, rectangles of the advance width and the line height.
void GlobeFont(FT_Library lib, const COutput& out, const std::string& file, const std::string& name,
               int pixels, int width, int height, int limitY, int pad, const std::string& chars,
               const std::map<int, SRect>& symbols, const SymbolPainter& paint) {
  CFace face(lib, file, pixels);
  SPicture pic(width, height);
  SPacker pack(width, limitY, pad, face.Height());
  SRectFile rects;
  for (unsigned char c : chars) {
    SGlyphBitmap g;
    if (symbols.count(c) || PlainOf(c) != c || !face.Glyph(c, &g)) continue;
    SRect r = pack.Place(g.advance, name);
    rects.r[c] = r;
    SRect clip{r.x0 - pad + 1, r.y0 - pad + 1, r.x1 + pad - 1, r.y1 + pad - 1};
    Blit(pic, g, r.x0, r.y0 + face.Ascent(), clip, true);
  }
  for (auto& pr : kCharPairs) rects.r[pr.first] = rects.r[pr.second];
  AddHalo(pic);
  for (auto& s : symbols) {
    rects.r[s.first] = s.second;
    paint(pic, s.second, s.first);
  }
  WritePng(out, "FontsNeu/" + name + ".png", pic);
  out.WriteBytes("FontsNeu/R_" + name + ".bin", rects.Bytes());
}

// Town-class symbols: filled discs and squares of falling size with a dark rim; 169 the airport.
void PaintTownSymbol(SPicture& p, const SRect& r, int code) {
  const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0;
  const double inner = std::min(r.W(), r.H()) / 2.0 - 2.0;  // 2 pixels stay free for the widening
  const int cls = code - 163;                               // 0 largest towns .. 5 smallest
  const double radius = std::max(2.0, inner - cls * 0.6);
  const bool square = cls == 0 || cls == 2;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double d;
      if (code == 169) {
        // a plane seen from above: fuselage, wings and tail
        const double fx = std::fabs(dx), fy = dy;
        const bool body = fx < 1.6 && std::fabs(fy) < inner;
        const bool wings = std::fabs(fy + 1) < 2.0 && fx < inner;
        const bool tail = std::fabs(fy - inner + 2) < 1.4 && fx < inner / 2.5;
        d = (body || wings || tail) ? -1 : 2;
        if (d > 0) {
          const bool rim = (fx < 2.8 && std::fabs(fy) < inner + 1) || (std::fabs(fy + 1) < 3.2 && fx < inner + 1) ||
                           (std::fabs(fy - inner + 2) < 2.6 && fx < inner / 2.5 + 1);
          d = rim ? 0.5 : 2;
        }
      } else {
        d = square ? std::max(std::fabs(dx), std::fabs(dy)) - radius : std::hypot(dx, dy) - radius;
      }
      uint8_t* px = p.At(x, y);
      if (d < -1.2) {
        const bool capitalDot = cls == 0 && std::hypot(dx, dy) < radius * 0.4;
        const uint8_t rgb[3] = {static_cast<uint8_t>(code == 169 ? 255 : capitalDot ? 255 : 230),
                                static_cast<uint8_t>(code == 169 ? 255 : capitalDot ? 255 : 40),
                                static_cast<uint8_t>(code == 169 ? 255 : capitalDot ? 255 : 40)};
        std::memcpy(px, rgb, 3);
        px[3] = 255;
      } else if (d < 0.8) {
        px[0] = px[1] = px[2] = 20;
        px[3] = 235;
      } else {
        px[3] = 0;
      }
    }
}

// The label fonts share two glyph layouts (upright and oblique) at a size fit for the globe's
// mipmapped labels.
struct SLabelAtlas {
  SPicture alpha{512, 512};
  SRectFile rects;
};

SLabelAtlas LabelAtlas(FT_Library lib, const std::string& file, const std::string& what) {
  CFace face(lib, file, 24);
  SLabelAtlas atlas;
  SPacker pack(512, 440, 3, face.Height());
  for (int c = 32; c < 256; ++c) {
    SGlyphBitmap g;
    const uint8_t code = static_cast<uint8_t>(c);
    if (c == 158 || c == 159 || PlainOf(code) != code || !face.Glyph(code, &g)) continue;
    SRect r = pack.Place(g.advance, what);
    atlas.rects.r[c] = r;
    SRect clip{r.x0 - 2, r.y0, r.x1 + 2, r.y1};
    Blit(atlas.alpha, g, r.x0, r.y0 + face.Ascent(), clip, false);
  }
  for (auto& pr : kCharPairs) atlas.rects.r[pr.first] = atlas.rects.r[pr.second];
  return atlas;
}

void Disc(SPicture& p, const SRect& r, bool triangle) {
  const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0, R = std::min(r.W(), r.H()) / 2.0 - 4;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const bool in = triangle ? (dy < R * 0.8 && dy > -R && std::fabs(dx) < (dy + R) * 0.62) : std::hypot(dx, dy) < R;
      if (in) p.At(x, y)[3] = 255;
    }
}

SPicture Uniform(uint8_t r, uint8_t g, uint8_t b) {
  SPicture p(512, 512);
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = r;
    p.rgba[i + 1] = g;
    p.rgba[i + 2] = b;
    p.rgba[i + 3] = 255;
  }
  return p;
}

void LabelFonts(FT_Library lib, const SSources& src, const COutput& out) {
  SLabelAtlas upright = LabelAtlas(lib, src.sans, "fonts/A_arial.tga");
  SLabelAtlas oblique = LabelAtlas(lib, src.sansOblique, "fonts/A_Arial-italic.tga");
  Disc(upright.alpha, {390, 460, 430, 500}, true);   // code 158 of font 0: a summit
  Disc(oblique.alpha, {417, 450, 457, 500}, false);  // code 159 of the river font: a spring
  upright.rects.r[158] = {390, 460, 430, 500};
  oblique.rects.r[159] = {417, 450, 457, 500};
  WriteTgaRgb(out, "fonts/arial.tga", Uniform(255, 255, 250));
  WriteTgaRgb(out, "fonts/arial2.tga", Uniform(255, 240, 200));
  WriteTgaRgb(out, "fonts/arial-weiss.tga", Uniform(255, 255, 255));
  WriteTgaRgb(out, "fonts/Font-Rivers.tga", Uniform(150, 205, 255));
  WriteTgaAlpha(out, "fonts/A_arial.tga", upright.alpha);
  WriteTgaAlpha(out, "fonts/A_Arial-italic.tga", oblique.alpha);
  WriteTgaAlpha(out, "fonts/A_Arial-italic2.tga", oblique.alpha);
  WriteTgaAlpha(out, "fonts/A_Font-Rivers.tga", oblique.alpha);
  WriteTgaAlpha(out, "fonts/A_Font-Rivers2.tga", oblique.alpha);
  out.WriteBytes("fonts/Rect-Arial.bin", upright.rects.Bytes());
  out.WriteBytes("fonts/Rect-Arial-0-italic.bin", oblique.rects.Bytes());
  out.WriteBytes("fonts/Rect-Font-Rivers.bin", oblique.rects.Bytes());

  // The symbol atlas: its symbols at the rectangles the program sets.
  SPicture sym(512, 512);
  const SRect cells[] = {{19, 58, 66, 105},  {22, 125, 62, 166},  {27, 193, 58, 223}, {136, 63, 172, 99},
                         {141, 129, 168, 157}, {139, 167, 165, 193}, {10, 251, 49, 289}, {58, 251, 97, 289},
                         {211, 116, 281, 209}, {299, 116, 368, 209}, {304, 35, 364, 97}};
  for (size_t i = 0; i < sizeof cells / sizeof cells[0]; ++i) Disc(sym, cells[i], i % 2 == 1);
  SPicture symColour = Uniform(230, 60, 50);
  WriteTgaRgb(out, "fonts/2D-Signaturen.tga", symColour);
  WriteTgaAlpha(out, "fonts/A_2D-Signaturen.tga", sym);
}

std::string Printable() {
  std::string s;
  for (int c = 32; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

}  // namespace

void GenerateFonts(const SSources& src, const COutput& out) {
  CLibrary lib;
  UiFont(lib.Get(), out, src.sans, "verdana12", 13);
  UiFont(lib.Get(), out, src.sansBold, "verdana12b", 13);
  UiFont(lib.Get(), out, src.sans, "verdana10", 11);
  UiFont(lib.Get(), out, src.sansBold, "verdana16b", 16);

  std::map<int, SRect> town9 = {{163, {51, 224, 68, 240}},  {164, {70, 224, 85, 240}},
                                {165, {88, 224, 100, 240}}, {166, {102, 224, 115, 240}},
                                {167, {116, 224, 128, 240}}, {168, {130, 224, 140, 240}},
                                {169, {143, 218, 170, 244}}};
  std::map<int, SRect> town10 = {{163, {10, 230, 29, 247}},  {164, {33, 230, 50, 247}},
                                 {165, {53, 230, 67, 247}},  {166, {76, 230, 92, 247}},
                                 {167, {97, 230, 114, 247}}, {168, {117, 230, 132, 247}},
                                 {169, {133, 228, 156, 250}}};
  GlobeFont(lib.Get(), out, src.sans, "Verdana10", 12, 256, 256, 214, 2, Printable(), town9, PaintTownSymbol);
  GlobeFont(lib.Get(), out, src.sansBold, "Verdana14", 15, 512, 256, 224, 3, Printable(), town10,
            PaintTownSymbol);
  GlobeFont(lib.Get(), out, src.sansBold, "Gradnetz", 11, 128, 64, 64, 2,
            std::string(" 0123456789'.-NOSW") + static_cast<char>(0xB0), {}, PaintTownSymbol);

  // The characters the town fonts show (everything else in a town name becomes 'Q').
  std::string valid;
  for (int c = 32; c < 256; ++c)
    if ((c < 163 || c > 169) && (c < 0x80 || c >= 0xA0 || Cp1252ToUnicode(static_cast<uint8_t>(c)) != 0))
      valid += static_cast<char>(c);
  out.WriteText("FontsNeu/Alphabet.txt", valid);
  std::string pairs;
  for (auto& p : kCharPairs) {
    pairs += static_cast<char>(p.first);
    pairs += static_cast<char>(p.second);
  }
  out.WriteText("FontsNeu/Alphabet,txt", pairs);

  LabelFonts(lib.Get(), src, out);
}

const SFontMetrics& UiFontMetrics(const std::string& fontName) {
  auto it = gMetricIndex.find(fontName);
  if (it == gMetricIndex.end()) throw SDataGenError("no metrics of font " + fontName);
  return gMetrics[it->second];
}

}  // namespace datagen
