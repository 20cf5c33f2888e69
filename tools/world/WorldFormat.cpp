/*
 * Turns the demo world's line layers and towns into files and back, and answers which pieces or
 * towns a tile or a search needs. Readers load a whole file through ReadFile, check it and fill a
 * vector; writers build the full text in memory and hand it to WriteFile, which makes the folders
 * first. Line pieces then go into a LineIndex, which must be built before Select finds anything.
 * The town queries scan the whole list and return pointers into the caller's vector, so that
 * vector must outlive the result and stay unchanged.
 */
#include "tools/world/WorldFormat.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace world {

namespace {

// Every width is even, so LevelHeight halves it without a remainder.
const int kLevelWidth[kLevels] = {10,   20,   50,    100,   200,   400,    800,   1600,
                                  4800, 9600, 15360, 30720, 61440, 122880, 245760};

// Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01.
void PutLe32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutFloat(std::string* out, float f) {
  uint32_t bits;
  // Copies the bit pattern; a cast would convert the value, and a pointer cast would break the
  // aliasing rules.
  std::memcpy(&bits, &f, 4);
  PutLe32(out, bits);
}
uint32_t GetLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
float GetFloat(const unsigned char* p) {
  uint32_t bits = GetLe32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Windows-1252 lower case for the letters the place search compares.
unsigned char Lower1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // 0xD7 is the multiplication sign, which has no lower case, though it lies amid the accented
  // capitals.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  return c;
}

}  // namespace

// A level out of range gives 0, which TileBox would divide by, so check the level before asking
// for a box.
int LevelWidth(int level) { return level >= 0 && level < kLevels ? kLevelWidth[level] : 0; }
int LevelHeight(int level) { return LevelWidth(level) / 2; }

// Columns count east from -180 and rows south from +90. Level 2 has 50 x 25 tiles of 7.2 degrees,
// so tile (25, 12) has its west edge at 0 and its north edge at 90 - 86.4 = 3.6.
Box TileBox(int level, int x, int y) {
  const double w = 360.0 / LevelWidth(level);
  const double h = 180.0 / LevelHeight(level);
  Box b;
  b.west = -180.0 + x * w;
  b.east = b.west + w;
  b.north = 90.0 - y * h;
  b.south = b.north - h;
  return b;
}

std::string TileJpegPath(int combi, int level, int x, int y) {
  return "tiles/" + std::to_string(combi) + "/" + std::to_string(level) + "/" + std::to_string(y) + "/" +
         std::to_string(x) + ".jpg";
}
std::string TileReliefPath(int combi, int level, int x, int y) {
  std::string p = TileJpegPath(combi, level, x, y);
  return p.substr(0, p.size() - 4) + ".tga";
}

void ComputeBox(LinePiece* piece) {
  // Starts inside out, so the first point sets all four edges. A piece without points keeps this
  // box, which meets no real box and enters no cell of the index.
  Box b{1e9, 1e9, -1e9, -1e9};
  for (const auto& p : piece->points) {
    b.west = std::min(b.west, static_cast<double>(p[0]));
    b.east = std::max(b.east, static_cast<double>(p[0]));
    b.south = std::min(b.south, static_cast<double>(p[1]));
    b.north = std::max(b.north, static_cast<double>(p[1]));
  }
  piece->box = b;
}

std::string LineFilePath(int layer, int level) {
  return "lines/" + std::to_string(layer) + "/" + std::to_string(level) + ".lin";
}

// Boxes are not stored; ReadLineFile computes them again from the points.
bool WriteLineFile(const std::string& path, const std::vector<LinePiece>& pieces) {
  std::string out = "LIN1";
  PutLe32(&out, static_cast<uint32_t>(pieces.size()));
  for (const LinePiece& piece : pieces) {
    PutLe32(&out, static_cast<uint32_t>(piece.id));
    PutLe32(&out, static_cast<uint32_t>(piece.points.size()));
    for (const auto& p : piece.points) {
      for (float v : p) PutFloat(&out, v);
    }
  }
  return WriteFile(path, out);
}

// After a "cut short" error the pieces read so far remain in the vector, so use it only when the
// result is true.
bool ReadLineFile(const std::string& path, std::vector<LinePiece>* pieces, std::string* error) {
  std::string bytes;
  pieces->clear();
  if (!ReadFile(path, &bytes)) {
    *error = "cannot read " + path;
    return false;
  }
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 8 || bytes.compare(0, 4, "LIN1") != 0) {
    *error = path + ": not a line file";
    return false;
  }
  const uint32_t count = GetLe32(d + 4);
  size_t at = 8;
  for (uint32_t i = 0; i < count; ++i) {
    // The position never passes the end of the data, so this unsigned difference cannot wrap.
    if (size - at < 8) {
      *error = path + ": cut short";
      return false;
    }
    LinePiece piece;
    piece.id = static_cast<int32_t>(GetLe32(d + at));
    const uint32_t n = GetLe32(d + at + 4);
    at += 8;
    // Dividing the bytes left avoids an overflow of n * 12 and refuses a false count before memory
    // is reserved for it. With 30 bytes left, at most 2 points of 12 bytes fit.
    if (n > (size - at) / 12) {
      *error = path + ": cut short";
      return false;
    }
    piece.points.resize(n);
    for (uint32_t k = 0; k < n; ++k, at += 12) {
      piece.points[k] = {GetFloat(d + at), GetFloat(d + at + 4), GetFloat(d + at + 8)};
    }
    ComputeBox(&piece);
    pieces->push_back(std::move(piece));
  }
  return true;
}

void LineIndex::Build(std::vector<LinePiece> pieces) {
  // Sorting by id first makes positions in mPieces follow id order, which Select relies on when it
  // sorts plain positions.
  std::sort(pieces.begin(), pieces.end(), [](const LinePiece& a, const LinePiece& b) { return a.id < b.id; });
  mPieces = std::move(pieces);
  mCells.assign(static_cast<size_t>(kCols) * kRows, {});
  for (uint32_t i = 0; i < mPieces.size(); ++i) {
    const Box& b = mPieces[i].box;
    // One cell per degree, row 0 at the north pole: west 8.4 gives column 188, north 50.2 gives
    // row 39. The clamp puts longitude 180, which would be column 360, into the last column.
    int c0 = std::clamp(static_cast<int>(std::floor(b.west + 180.0)), 0, kCols - 1);
    int c1 = std::clamp(static_cast<int>(std::floor(b.east + 180.0)), 0, kCols - 1);
    int r0 = std::clamp(static_cast<int>(std::floor(90.0 - b.north)), 0, kRows - 1);
    int r1 = std::clamp(static_cast<int>(std::floor(90.0 - b.south)), 0, kRows - 1);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) mCells[static_cast<size_t>(r) * kCols + c].push_back(i);
    }
  }
}

// The returned pointers lead into mPieces and become invalid with the next Build.
std::vector<const LinePiece*> LineIndex::Select(const Box& box) const {
  std::vector<uint32_t> hits;
  if (mCells.empty()) return {};
  int c0 = std::clamp(static_cast<int>(std::floor(box.west + 180.0)), 0, kCols - 1);
  int c1 = std::clamp(static_cast<int>(std::floor(box.east + 180.0)), 0, kCols - 1);
  int r0 = std::clamp(static_cast<int>(std::floor(90.0 - box.north)), 0, kRows - 1);
  int r1 = std::clamp(static_cast<int>(std::floor(90.0 - box.south)), 0, kRows - 1);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      for (uint32_t i : mCells[static_cast<size_t>(r) * kCols + c]) {
        // A cell only says that a piece is near; the boxes themselves decide.
        if (mPieces[i].box.Intersects(box)) hits.push_back(i);
      }
    }
  }
  // A piece that spans several cells is found once in each, and unique removes only neighbouring
  // duplicates, hence the sort before it.
  std::sort(hits.begin(), hits.end());
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  std::vector<const LinePiece*> out;
  out.reserve(hits.size());
  for (uint32_t i : hits) out.push_back(&mPieces[i]);
  return out;
}

bool WriteTownTable(const std::string& path, const std::vector<TownEntry>& towns) {
  std::ostringstream out;
  out << "# id\tlongitude\tlatitude\theight\tpopulation\tflags\tcountry\tname (Windows-1252)\n";
  char line[128];
  for (const TownEntry& t : towns) {
    std::snprintf(line, sizeof line, "%d\t%.5f\t%.5f\t%.0f\t%u\t%u\t%c%c\t", t.id, t.longitude, t.latitude, t.height,
                  t.population, t.flags, t.country[0], t.country[1]);
    // The name bypasses the fixed buffer, so its length is not bounded by it.
    out << line << t.name << '\n';
  }
  return WriteFile(path, out.str());
}

bool ReadTownTable(const std::string& path, std::vector<TownEntry>* towns, std::string* error) {
  std::string bytes;
  towns->clear();
  if (!ReadFile(path, &bytes)) {
    *error = "cannot read " + path;
    return false;
  }
  std::istringstream in(bytes);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Comments and empty lines count too, so the number in an error message is the one a text
    // editor shows.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    size_t start = 0;
    // Seven tabs end the seven fields before the name; later tabs stay part of the name.
    for (int k = 0; k < 7; ++k) {
      size_t tab = line.find('\t', start);
      if (tab == std::string::npos) break;
      f.push_back(line.substr(start, tab - start));
      start = tab + 1;
    }
    if (f.size() != 7 || f[6].size() != 2) {
      *error = path + ": bad line " + std::to_string(number);
      return false;
    }
    TownEntry t;
    char* end = nullptr;
    t.id = static_cast<int32_t>(std::strtol(f[0].c_str(), &end, 10));
    t.longitude = std::strtof(f[1].c_str(), nullptr);
    t.latitude = std::strtof(f[2].c_str(), nullptr);
    t.height = std::strtof(f[3].c_str(), nullptr);
    t.population = static_cast<uint32_t>(std::strtoul(f[4].c_str(), nullptr, 10));
    t.flags = static_cast<uint8_t>(std::strtoul(f[5].c_str(), nullptr, 10));
    t.country[0] = f[6][0];
    t.country[1] = f[6][1];
    t.name = line.substr(start);
    towns->push_back(std::move(t));
  }
  return true;
}

// Level 3 asks for 100000 people; from level 6 on, every town qualifies.
uint32_t MinPopulationForLevel(int level) {
  // The town drawing hides small towns by the zoom distance; a tile of a level carries what the
  // nearest view of that level can show.
  static const uint32_t kMin[] = {500000, 500000, 250000, 100000, 50000, 5000};
  return level >= 0 && level < 6 ? kMin[level] : 0;
}

std::vector<const TownEntry*> SelectTowns(const std::vector<TownEntry>& towns, int level, int x, int y) {
  std::vector<const TownEntry*> out;
  if (level < 0 || level >= kLevels || x < 0 || y < 0 || x >= LevelWidth(level) || y >= LevelHeight(level)) {
    return out;
  }
  const Box box = TileBox(level, x, y);
  const uint32_t minimum = MinPopulationForLevel(level);
  for (const TownEntry& t : towns) {
    if (t.population >= minimum && box.Contains(t.longitude, t.latitude)) out.push_back(&t);
  }
  // Sorting comes before the cut, so the smallest towns are dropped. Towns of equal population
  // keep their order in the list, which makes the choice repeatable.
  std::stable_sort(out.begin(), out.end(),
                   [](const TownEntry* a, const TownEntry* b) { return a->population > b->population; });
  if (out.size() > kMaxTownsPerTile) out.resize(kMaxTownsPerTile);
  return out;
}

// Compares byte by byte, so the text must be in Windows-1252 like the names; UTF-8 input would
// miss accented letters. An empty text finds nothing instead of every town.
std::vector<const TownEntry*> FindTowns(const std::vector<TownEntry>& towns, const std::string& text) {
  std::vector<const TownEntry*> out;
  if (text.empty()) return out;
  for (const TownEntry& t : towns) {
    if (t.name.size() < text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < text.size() && same; ++i) {
      same = Lower1252(static_cast<unsigned char>(t.name[i])) == Lower1252(static_cast<unsigned char>(text[i]));
    }
    if (same) out.push_back(&t);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const TownEntry* a, const TownEntry* b) { return a->population > b->population; });
  if (out.size() > kMaxFound) out.resize(kMaxFound);
  return out;
}

bool ReadFile(const std::string& path, std::string* bytes) {
  struct stat st;
  // Only regular files pass, since opening a folder as a stream can succeed on Linux.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  *bytes = out.str();
  // Only the input stream is asked: copying an empty file sets the fail bit of the output stream,
  // yet an empty file is a valid result.
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk shows up in the check that follows.
  out.close();
  return !out.fail();
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  // "/a/b" makes "/a", then "/a/b"; starting at 1 skips the leading slash.
  for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
    std::string part = pos == std::string::npos ? path : path.substr(0, pos);
    if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) break;
  }
  struct stat st;
  // mkdir also reports EEXIST for a plain file, so the end result is checked to be a folder.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace world
