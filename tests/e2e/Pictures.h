// Pictures the tests look at: the print mode's TGA files, the demo world's base map and screen
// shots, all as 0xRRGGBB rows from the top (apptest::SScreen); the colours of the demo imagery.
#pragma once
#include <functional>
#include <string>

#include "tests/app/x11_screen.h"

namespace e2e {

using apptest::SScreen;

// Reads a TGA or JPEG file; false when it cannot be read.
bool ReadPicture(const std::string& path, SScreen* picture);

struct SRgb {
  double r = 0, g = 0, b = 0;
};
// The mean colour of the square of side 2 radius + 1 around (x, y), clipped to the picture.
SRgb MeanAround(const SScreen& picture, int x, int y, int radius);
// The colour of the equirectangular base map at the place: the mean of a few pixels around it.
SRgb MapColour(const SScreen& baseMap, double lon, double lat);

// The demo imagery's kinds of ground, told apart by their colour whatever the light's strength:
// open sea is blue, the Sahara sand, the northern forests dark green.
bool LooksLikeSea(const SRgb& c);
bool LooksLikeDesert(const SRgb& c);
bool LooksLikeForest(const SRgb& c);

// The sum of the channels' differences of two 0xRRGGBB pixels.
int Difference(uint32_t p, uint32_t q);

// Pixels of [x0, x1) x [y0, y1) whose channels differ by more than `by` in sum between the two
// pictures (of one size) and that satisfy the condition on the first picture's pixel (any when
// null).
size_t CountChanged(const SScreen& a, const SScreen& b, int x0, int y0, int x1, int y1, int by,
                    const std::function<bool(uint32_t)>& condition = nullptr);

// Where a test keeps a picture of one of its steps for a person to look at:
// <test binaries>/e2e-shots/<name>.ppm (the folder is made when missing).
std::string ShotPath(const std::string& name);

}  // namespace e2e
