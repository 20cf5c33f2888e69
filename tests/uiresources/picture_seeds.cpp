// Writes the seed pictures of the picture fuzzers (TGA and PNG of every kind the readers take)
// into the folder given as argument.
#include "tests/uiresources/picture_writers.h"

#include <string>

using namespace z3dtest;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = std::string(argv[1]) + "/";
  const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  STgaSpec s;
  s.width = 2;
  s.height = 2;
  WriteFile(dir + "raw24.tga", Tga(s, rgb));
  s.descriptor = 0;
  WriteFile(dir + "bottom24.tga", Tga(s, rgb));
  s.descriptor = 0x10;
  WriteFile(dir + "bottomright24.tga", Tga(s, rgb));
  s.descriptor = 0x30;
  WriteFile(dir + "topright24.tga", Tga(s, rgb));
  s.descriptor = 0;
  s.type = 10;
  WriteFile(dir + "rle24.tga", Tga(s, {0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}));
  s.bits = 16;
  s.type = 2;
  WriteFile(dir + "raw16.tga", Tga(s, {1, 2, 3, 4, 5, 6, 7, 8}));
  s.type = 10;
  WriteFile(dir + "rle16.tga", Tga(s, {0x83, 1, 2}));
  s.bits = 8;
  s.type = 3;
  s.id = {'i', 'd'};
  WriteFile(dir + "grey.tga", Tga(s, {1, 2, 3, 4}));
  s.type = 11;
  WriteFile(dir + "rlegrey.tga", Tga(s, {0x83, 9}));
  s.type = 1;
  s.mapType = 1;
  s.mapEntries = 2;
  s.mapEntryBits = 24;
  s.map = {255, 0, 0, 0, 0, 255};
  WriteFile(dir + "mapped.tga", Tga(s, {0, 1, 1, 0}));

  const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4};
  WriteFile(dir + "rgba.png", Png(2, 2, PNG_COLOR_TYPE_RGBA, 8, rgba));
  WriteFile(dir + "interlaced.png", Png(2, 2, PNG_COLOR_TYPE_RGBA, 8, rgba, true));
  WriteFile(dir + "rgb.png", Png(2, 2, PNG_COLOR_TYPE_RGB, 8, rgb));
  WriteFile(dir + "grey16.png", Png(2, 2, PNG_COLOR_TYPE_GRAY, 16, {0, 1, 0, 2, 0, 3, 0, 4}));
  const png_color_16 key = {0, 4, 5, 6, 2};
  WriteFile(dir + "rgbkey.png", Png(2, 2, PNG_COLOR_TYPE_RGB, 8, rgb, false, {}, &key));
  WriteFile(dir + "greykey.png", Png(2, 2, PNG_COLOR_TYPE_GRAY, 2, {0x90, 0x60}, false, {}, &key));
  WriteFile(dir + "palette.png",
            Png(2, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 1, 0}, false, {{255, 0, 0}, {0, 0, 255}}));
  return 0;
}
