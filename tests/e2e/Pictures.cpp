/*
 * Loads pictures into packed 0xRRGGBB pixels and answers questions about their colours. Averages
 * are kept as doubles in SRgb, which the ground tests judge mainly by channel ratios, while the
 * comparison of two pictures works on the packed pixels directly.
 */
#include "tests/e2e/Pictures.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "base/GraficsLoader.h"

namespace e2e {

bool ReadPicture(const std::string& path, SScreen* picture) {
  int32_t width = 0;
  int32_t height = 0;
  // The loop below steps three bytes a pixel, matching the 24 passed here. The unique_ptr releases
  // the array on the early return as well.
  std::unique_ptr<unsigned char[]> pixels(CGraficsLoader::ReadGraficsFile(path.c_str(), &width, &height, 24));
  if (!pixels || width <= 0 || height <= 0) return false;
  // The loader gives TGA pictures as blue, green, red and JPEG pictures as red, green, blue.
  const bool bgr = CGraficsLoader::KindOfName(path.c_str()) == GRAFICS_TGA;
  picture->width = width;
  picture->height = height;
  picture->rgb.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < picture->rgb.size(); ++i) {
    const unsigned char* p = &pixels[i * 3];
    const uint32_t r = bgr ? p[2] : p[0];
    const uint32_t b = bgr ? p[0] : p[2];
    picture->rgb[i] = r << 16 | static_cast<uint32_t>(p[1]) << 8 | b;
  }
  return true;
}

SRgb MeanAround(const SScreen& picture, int x, int y, int radius) {
  SRgb sum;
  int n = 0;
  // At the corner (0, 0) a radius of 2 leaves 3 x 3 = 9 pixels instead of 25.
  for (int py = std::max(0, y - radius); py <= std::min(picture.height - 1, y + radius); ++py) {
    for (int px = std::max(0, x - radius); px <= std::min(picture.width - 1, x + radius); ++px) {
      const uint32_t c = picture.At(px, py);
      sum.r += (c >> 16) & 0xFF;
      sum.g += (c >> 8) & 0xFF;
      sum.b += c & 0xFF;
      ++n;
    }
  }
  // A square wholly outside the picture has no pixels, and the mean stays black.
  if (n > 0) {
    sum.r /= n;
    sum.g /= n;
    sum.b /= n;
  }
  return sum;
}

SRgb MapColour(const SScreen& baseMap, double lon, double lat) {
  // On a 3600 x 1800 map, longitude 0 and latitude 45 give x = 1800, y = 450. Longitude 180 gives
  // x = width, one past the edge, which the clipping in MeanAround absorbs.
  const int x = static_cast<int>((lon + 180.0) / 360.0 * baseMap.width);
  const int y = static_cast<int>((90.0 - lat) / 180.0 * baseMap.height);
  return MeanAround(baseMap, x, y, 2);
}

// For example (10, 30, 60) passes: 60 exceeds 20, 18 and 39. The fixed floor rejects pixels too
// dark for ratios to tell much.
bool LooksLikeSea(const SRgb& c) { return c.b > 20 && c.b > 1.8 * c.r && c.b > 1.3 * c.g; }

bool LooksLikeDesert(const SRgb& c) { return c.r > 60 && c.r > 1.15 * c.b && c.g > 1.05 * c.b && c.r >= c.g; }

bool LooksLikeForest(const SRgb& c) { return c.g > 15 && c.g > 1.15 * c.r && c.g > 1.5 * c.b && c.g < 140; }

int Difference(uint32_t p, uint32_t q) {
  // Converted to int before subtracting, as unsigned differences would wrap. 0x102030 and 0x122A30
  // differ by 2 + 10 + 0 = 12.
  return std::abs(static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((q >> 16) & 0xFF)) +
         std::abs(static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((q >> 8) & 0xFF)) +
         std::abs(static_cast<int>(p & 0xFF) - static_cast<int>(q & 0xFF));
}

size_t CountChanged(const SScreen& a, const SScreen& b, int x0, int y0, int x1, int y1, int by,
                    const std::function<bool(uint32_t)>& condition) {
  size_t n = 0;
  // Pictures of different sizes count as unchanged, the same result as for identical ones.
  if (a.width != b.width || a.height != b.height) return 0;
  for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
      const uint32_t p = a.At(x, y);
      if (Difference(p, b.At(x, y)) > by && (!condition || condition(p))) ++n;
    }
  }
  return n;
}

std::string ShotPath(const std::string& name) {
  // mkdir makes just this last level and fails without effect when the folder exists, so its
  // result is not needed for that case.
  const std::string folder = std::string(TERRAX_TEST_BIN_DIR) + "/e2e-shots";
  ::mkdir(folder.c_str(), 0755);
  return folder + "/" + name + ".ppm";
}

}  // namespace e2e
