// The picture reading of the model textures: the picture loader's pixels as red, green, blue rows
// with the bottom row first; a ".c32" picture keeps its four bytes per pixel (red, green, blue,
// alpha after the same exchange of the first and third byte as TGA and PNG pixels).
#include <utility>

#include "base/GraficsLoader.h"
#include "graphics/Model3D.h"

unsigned char* ReadModelPicture(const char* fileName, int32_t& width, int32_t& height, int32_t& bytesPerPixel) {
  width = 0;
  height = 0;
  bytesPerPixel = 0;
  if (!fileName) return nullptr;
  int32_t w = 0, h = 0;
  unsigned char* pixels = CGraficsLoader::ReadGraficsFile(fileName, &w, &h, 24);
  if (!pixels) return nullptr;
  if (w <= 0 || h <= 0) {
    delete[] pixels;
    return nullptr;
  }
  const EGraficsKind kind = CGraficsLoader::KindOfName(fileName);
  if (kind == GRAFICS_C32) {
    // The loader gives a ".c32" picture with 4 bytes per pixel whatever depth was asked for.
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < count; ++i) std::swap(pixels[4 * i], pixels[4 * i + 2]);
    CGraficsLoader::FlipRows(pixels, static_cast<size_t>(w) * 4, h);
    bytesPerPixel = 4;
  } else {
    // TGA and PNG deliver blue, green, red; JPEG delivers red, green, blue already and is not swapped.
    CGraficsLoader::PostProcess(pixels, w, h, kind != GRAFICS_JPG, true, 24);
    bytesPerPixel = 3;
  }
  width = w;
  height = h;
  return pixels;
}
