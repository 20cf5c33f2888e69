// The demo world's generator: cuts the source data into the tile pyramid, the line, town, file,
// document and scene replies of the content server, and writes them as a world folder (see
// WorldFormat.h). The world is written into a temporary folder beside the target and renamed
// into place only when it is complete; on any failure nothing is left behind.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tools/world/Sources.h"
#include "tools/world/WorldFormat.h"

namespace world {

struct GeneratorOptions {
  std::string marble = "/usr/share/marble/data";                      // marble-qt-data
  std::string isoJson = "/usr/share/iso-codes/json/iso_3166-1.json";  // iso-codes
  std::string isoGerman = "/usr/share/locale/de/LC_MESSAGES/iso_3166-1.mo";
  std::string out;  // the world folder to make

  // Tiles are made only where they meet this box (the whole Earth by default).
  Box region{-180, -90, 180, 90};
  // No tile finer than this level is made (tests make small worlds).
  int maxLevel = 7;
  // The levels that the data supports over the whole Earth, per map; finer levels are made in the
  // detail box only, where the relief of the physical and political maps is worth showing.
  int satelliteLevels = 1;            // Blue Marble: 7.5 pixels a degree, at most twice enlarged up to level 1
  int physicalLevels = 3;             // SRTM: 30 pixels a degree, up to level 3
  int politicalLevels = 4;            // vectors of 1/120 degree, up to level 4
  Box detail{2.4, 46.5, 19.0, 56.7};  // the globe's start box (Germany and its neighbours)
  int detailLevels = 7;               // the finest level of the physical and political maps
  int reliefFromLevel = 5;            // relief heights ride on tiles of this level and finer
  int reliefSamples = 32;             // heights per tile edge

  int baseWidth = 4000;     // the three level-0 base maps (all of one size: the globe loads one
  int baseHeight = 2000;    // into the textures of another when the map type changes)
  int documentSize = 1024;  // pictures of the atlas documents
  int threads = 0;          // 0: one per processor
  bool quiet = false;
};

// Makes the world; false with a message naming the source that is missing or damaged, or the
// output that could not be written.
bool GenerateWorld(const GeneratorOptions& options, std::string* error);

// The legend picture name that the globe derives from a document's FILE name when the document
// names none ("100031_012_3a_karte" gives "100031_12_3a_leg.jpg"); empty without a '_'.
std::string LegendNameOf(const std::string& file);

// The label file of the globe's place-name list (version 258, laid out from the first glyph): the
// states of a placemark list under their German names (ISO code to name) in font 0, the oceans in
// font 1.
std::string PlaceNameLabels(const std::vector<Placemark>& boundaries, const std::map<std::string, std::string>& german);

// The stamp of the inputs a world would be made from (generator version, options, and the size and
// modification time of the running generator and of each source file), as "world.txt" holds it.
std::string InputStamp(const GeneratorOptions& options);

}  // namespace world
