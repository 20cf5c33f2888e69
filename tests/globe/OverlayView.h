// Views of the globe and font atlases for the overlay drawing tests on the off-screen context.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "globe/TownDrawing.h"
#include "graphics/GLHeaders.h"
#include "graphics/TextureTableau.h"

namespace overlay {

// A perspective view (45 degrees, as the renderer's) of the globe from distance units above the
// point (lon, lat), looking at the surface point (lon, lat + lookNorth); turned about the view axis
// by turn degrees. The context is width x height and cleared to the colour.
void LookAtGlobe(int width, int height, double lon, double lat, double distance, double lookNorth = 0,
                 double turn = 0, const float clear[3] = nullptr);

// The town drawing's view of the current matrices and viewport.
STownView CurrentView(double zoomKm, bool flightMode = false, float profileScale = 1);

// Window point of a point of the globe's frame (radius 25 + lift) under the current matrices.
bool Project(double lon, double lat, double lift, double& x, double& y, double* depth = nullptr);

// Switches to window coordinates (origin bottom left), as the frame's 2D phase does.
void Begin2D(int width, int height);

// A white atlas texture of 64 x 64 pixels whose glyphs are all glyphW x glyphH and whose town
// symbols 163 to 169 are symbolSize square; texture coordinates built.
struct SWhiteFont {
  CTextureTableau tab;
  SWhiteFont(int glyphW = 8, int glyphH = 12, int symbolSize = 12);
  ~SWhiteFont();
};

// Writes every font file of the globe into the current folder: the label fonts' colour and alpha
// TGAs under "fonts/", the small fonts' PNGs under "FontsNeu/", each rectangle file with rectangle i
// = (i, 2i, i + 10, 2i + 20). False when a file cannot be written.
bool WriteGlobeFontFiles();

// Pixels of the current framebuffer.
struct SPixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // bottom row first
  static SPixels Read(int width, int height);
  const unsigned char* At(int x, int y) const { return &rgb[3 * (static_cast<size_t>(y) * width + x)]; }
  // Centroid and count of the pixels the predicate picks, within the box (whole frame by default).
  int Count(const std::function<bool(const unsigned char*)>& pick, double* cx = nullptr, double* cy = nullptr,
            int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const;
  // True when a pixel within r of (x, y) is picked.
  bool Near(double x, double y, int r, const std::function<bool(const unsigned char*)>& pick) const;
};

// Colour predicates with a tolerance of 40 per channel.
std::function<bool(const unsigned char*)> IsColour(int r, int g, int b, int tolerance = 40);
std::function<bool(const unsigned char*)> IsBrighterThan(int level);

}  // namespace overlay
