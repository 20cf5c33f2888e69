// The picture reading of the model textures: a 24-bit picture from the picture loader as red, green,
// blue rows with the bottom row first.
#include "base/GraficsLoader.h"
#include "graphics/Model3D.h"

unsigned char* ReadModelPicture(const char* fileName, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  if (!fileName) return nullptr;
  int32_t w = 0, h = 0;
  unsigned char* pixels = CGraficsLoader::ReadGraficsFile(fileName, &w, &h, 24);
  if (!pixels) return nullptr;
  if (w <= 0 || h <= 0) {
    delete[] pixels;
    return nullptr;
  }
  // TGA and PNG deliver blue, green, red; JPEG delivers red, green, blue already and is not swapped.
  const bool jpeg = CGraficsLoader::KindOfName(fileName) == GRAFICS_JPG;
  CGraficsLoader::PostProcess(pixels, w, h, !jpeg, true, 24);
  width = w;
  height = h;
  return pixels;
}
