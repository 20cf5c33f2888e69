// The demo world on disk, shared by its generator (tools/world) and the fake content server that
// serves it. A world folder holds:
//
//   world.txt            the generator's version and the inputs it was made from (see WorldStamp)
//   dataversion.txt      the data version of the hello reply, a decimal number
//   version2.txt         the configuration reply ("/cgi-bin/version2.pl", "/cgi-bin/version.pl")
//   files/...            everything "?file=" serves: the three level-0 base maps, "sprawls.tri",
//                        the document file lists, descriptors, pictures and legends
//   tiles/C/L/Y/X.jpg    the JPEG of tile (X, Y) of level L for combi C (map type + 1), 256 x 256
//   tiles/C/L/Y/X.tga    its relief heights when it carries them (16-bit signed metres)
//   lines/N/L.lin        line layer N at level L: polyline pieces with their ids (see LineFile)
//   towns.txt            the towns of the town tiles and of the place search (see TownTable)
//   scenes/OWNER.txt     the scene list reply for an owner word
//   labels/Ortsnamen.lbl a label file of country and ocean names for the place-name list
//
// Everything is little-endian where it is binary.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace world {

// ---- Tile grid ----------------------------------------------------------------------------------

constexpr int kLevels = 15;
// Tiles per row of latitude band at each level; a level has half as many rows.
int LevelWidth(int level);
int LevelHeight(int level);

// The geographic box of a tile: west and east longitude, north and south latitude in degrees.
struct Box {
  double west = 0, south = 0, east = 0, north = 0;
  bool Intersects(const Box& o) const {
    return west <= o.east && o.west <= east && south <= o.north && o.south <= north;
  }
  bool Contains(double lon, double lat) const { return lon >= west && lon < east && lat <= north && lat > south; }
};
Box TileBox(int level, int x, int y);

// Paths of a tile's files inside the world folder.
std::string TileJpegPath(int combi, int level, int x, int y);
std::string TileReliefPath(int combi, int level, int x, int y);

// ---- Line layers --------------------------------------------------------------------------------

struct LinePiece {
  int32_t id = 0;
  std::vector<std::array<float, 3>> points;  // longitude, latitude, height in metres
  Box box;                                   // computed from the points
};
void ComputeBox(LinePiece* piece);

// "LIN1", u32 count, then per piece: i32 id, u32 n, n x (float lon, float lat, float height).
std::string LineFilePath(int layer, int level);
bool WriteLineFile(const std::string& path, const std::vector<LinePiece>& pieces);
bool ReadLineFile(const std::string& path, std::vector<LinePiece>* pieces, std::string* error);

// The pieces of one layer and level, indexed by a coarse grid so that a tile finds its pieces fast.
class LineIndex {
 public:
  void Build(std::vector<LinePiece> pieces);
  // Every piece whose box meets the given box, each once, in id order.
  std::vector<const LinePiece*> Select(const Box& box) const;
  size_t Size() const { return mPieces.size(); }

 private:
  static constexpr int kCols = 360, kRows = 180;  // one cell per degree
  std::vector<LinePiece> mPieces;
  std::vector<std::vector<uint32_t>> mCells;
};

// ---- Towns --------------------------------------------------------------------------------------

struct TownEntry {
  int32_t id = 0;
  float longitude = 0, latitude = 0, height = 0;
  uint32_t population = 0;
  uint8_t flags = 0;             // bit 0 capital of a country, bit 1 capital of a province or state
  char country[2] = {'X', 'X'};  // two-letter country code of the town replies (FIPS 10-4 style)
  std::string name;              // Windows-1252 bytes
};
// One town a line: id, longitude, latitude, height, population, flags, country, name, TAB-separated;
// the name is the rest of the line. Lines beginning with '#' are comments.
bool WriteTownTable(const std::string& path, const std::vector<TownEntry>& towns);
bool ReadTownTable(const std::string& path, std::vector<TownEntry>* towns, std::string* error);

// The towns of a town tile: those inside the tile's box whose population reaches what a view of
// that level can show, the largest first, at most kMaxTownsPerTile.
constexpr size_t kMaxTownsPerTile = 250;
uint32_t MinPopulationForLevel(int level);
std::vector<const TownEntry*> SelectTowns(const std::vector<TownEntry>& towns, int level, int x, int y);
// The place search: towns whose name begins with the text, compared without case (Windows-1252
// letters included), the largest first, at most kMaxFound.
constexpr size_t kMaxFound = 100;
std::vector<const TownEntry*> FindTowns(const std::vector<TownEntry>& towns, const std::string& text);

// ---- Small file helpers --------------------------------------------------------------------------

bool ReadFile(const std::string& path, std::string* bytes);
bool WriteFile(const std::string& path, const std::string& bytes);
// Creates the folder and its parents.
bool MakeFolders(const std::string& path);

}  // namespace world
