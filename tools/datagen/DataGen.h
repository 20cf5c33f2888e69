// The generator of the program folder's data: the UI description, the interface pictures, the
// fonts in the formats the program and the UI library read, and the program's other files.
// Everything is written below one output folder; a failure throws SDataGenError, which names the
// file or source at fault.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace datagen {

struct SDataGenError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The source files the generator reads (Debian packages), checked before anything is written.
struct SSources {
  std::string sans;        // DejaVu Sans (or Liberation Sans) regular
  std::string sansBold;    // the bold face
  std::string sansOblique; // the oblique face
  std::string blueMarble;  // marble-qt-data's Blue Marble picture (JPEG)
};

// The output: every path is relative to the program folder and uses "/" between folders.
class COutput {
 public:
  explicit COutput(std::string root) : mRoot(std::move(root)) {}
  std::string Path(const std::string& rel) const;  // creates the folders on the way
  void WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes) const;
  void WriteText(const std::string& rel, const std::string& text) const;
  const std::string& Root() const { return mRoot; }

 private:
  std::string mRoot;
};

// RGBA picture, rows top first, 4 bytes per pixel (red, green, blue, alpha), not premultiplied.
struct SPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  SPicture() = default;
  SPicture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Writers through the project's own picture code: TGA through base/ (24-bit colour, 8-bit grey),
// PNG through libpng.
void WritePng(const COutput& out, const std::string& rel, const SPicture& p);
void WriteTgaRgb(const COutput& out, const std::string& rel, const SPicture& p);  // alpha dropped
void WriteTgaAlpha(const COutput& out, const std::string& rel, const SPicture& p); // alpha only
void WriteJpeg(const COutput& out, const std::string& rel, const SPicture& p, int quality);

// A rectangle in picture pixels, x1 and y1 exclusive.
struct SRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int W() const { return x1 - x0; }
  int H() const { return y1 - y0; }
};

// The interface atlases: every picture of a widget state has a key ("icon.tool.0") and a place in
// one of the tableau pictures. The painter and the description writer share this table.
struct SAtlasEntry {
  std::string tableau;  // tableau resource name ("TabMino", "TabUI", ...)
  SRect rect;
};
const std::map<std::string, SAtlasEntry>& InterfaceAtlas();
const SAtlasEntry& AtlasRect(const std::string& key);  // throws for an unknown key

// Font metrics of a generated UI font, for laying out texts in the description.
struct SFontMetrics {
  int height = 0;
  int advance[256] = {};
  int TextWidth(const std::string& text) const {
    int w = 0;
    for (unsigned char c : text) w += advance[c];
    return w;
  }
};

// The generators. Each writes its files below out.
void GenerateFonts(const SSources& src, const COutput& out);
const SFontMetrics& UiFontMetrics(const std::string& fontName);  // after GenerateFonts
void GeneratePictures(const SSources& src, const COutput& out);
void GenerateUiDescription(const COutput& out);
void GenerateProgramFiles(const SSources& src, const COutput& out);

// Windows-1252 text from UTF-8 source text (the system's texts are 1252 bytes).
std::string Cp1252(const std::string& utf8);
// Unicode code point of a Windows-1252 byte (0 for the five undefined ones).
uint32_t Cp1252ToUnicode(uint8_t byte);

}  // namespace datagen
