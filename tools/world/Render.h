// Pictures of the Earth for tiles, base maps and documents: each renders a geographic box
// (equirectangular, north up) into width x height red, green, blue pixels.
#pragma once
#include <string>
#include <vector>

#include "tools/world/Sources.h"
#include "tools/world/WorldFormat.h"

namespace world {

// The sources every picture is drawn from, with the bounding boxes of their rings.
struct MapData {
  struct Shape {
    Feature feature;
    Box box;
  };
  std::vector<Shape> countries, land, lakes, urban;
  std::vector<Shape> borders, provinces, coast, rivers;
  EarthPicture earth;
  Relief relief;
};
void AddShapes(const std::vector<Feature>& features, std::vector<MapData::Shape>* shapes);

using Pixels = std::vector<unsigned char>;  // width x height x 3, top row first

Pixels RenderSatellite(const MapData& data, const Box& box, int width, int height);
Pixels RenderPhysical(const MapData& data, const Box& box, int width, int height);
Pixels RenderPolitical(const MapData& data, const Box& box, int width, int height);

// Land and water colours of the physical map (also used by the legends).
void PhysicalColour(double height, bool water, unsigned char rgb[3]);
// The fill colour of a country of the political map by its map colour index.
void PoliticalColour(int colour, unsigned char rgb[3]);

// Draws town dots and names and province lines over a picture (documents).
void DrawTownsOnPicture(const std::vector<TownEntry>& towns, uint32_t minPopulation, const Box& box, int width,
                        int height, Pixels* pixels);
void DrawLinesOnPicture(const std::vector<MapData::Shape>& shapes, const Box& box, int width, int height,
                        double lineWidth, const unsigned char rgb[3], bool dashed, Pixels* pixels);

// A legend picture: a title and rows of colour swatches with their texts (UTF-8).
struct LegendRow {
  unsigned char rgb[3];
  std::string text;
  bool line = false;  // a line sample instead of a filled box
};
Pixels RenderLegend(const std::string& title, const std::vector<LegendRow>& rows, int width, int height);

// Frees the font and cache memory that cairo and fontconfig keep for the whole process (called once
// at the end, so that a leak check sees only real leaks).
void ReleaseRenderCaches();

}  // namespace world
