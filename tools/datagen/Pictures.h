// Shared between the picture painter and the description writer.
#pragma once

#include "tools/datagen/DataGen.h"

#include <string>
#include <vector>

namespace datagen {

// The icon pictograms of the interface atlas, in atlas order.
const std::vector<std::string>& IconNames();

// The sign cells of "signs.png" (cells 0 to 142) as the program cuts them.
std::vector<SRect> SignCells();

// The 16 palette colours of the pen, as the program defines them (RGB 0..1).
struct SRgb {
  double r, g, b;
};
const SRgb& PaletteColour(int index);

}  // namespace datagen
