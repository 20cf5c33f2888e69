/*
 * Turns map sources on disk into a complete world folder: map tiles with relief, base maps, line
 * files, a town table, urban meshes, labels, atlas documents and server replies. GenerateWorld
 * builds everything in a temporary folder and renames it into place when the run has succeeded.
 * One Generation object carries the run: it loads the sources into shared members, which the later
 * steps read, and the town table must be made before the documents that draw towns. Tiles and base
 * maps are rendered by several threads. The stamp of all inputs is saved last.
 */
#include "tools/world/Generator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "base/GraflibJpeg.h"
#include "tools/world/Render.h"
#include "tools/world/Sources.h"

namespace world {

namespace {

// Whether a Windows-1252 name holds more than the question marks of characters it could not write.
bool HasWrittenLetter(const std::string& name) { return name.find_first_not_of("? ") != std::string::npos; }

constexpr int kGeneratorVersion = 3;  // raised whenever the same inputs make another world
// Edge of a map tile in pixels. MakeLines also divides by it to get its tolerance, so another
// value changes the line files as well as the tiles.
constexpr int kTile = 256;
constexpr int kJpegQuality = 85;

// Map types of the globe and the combi numbers of their tile requests (map type + 1).
enum MapKind { kPhysical = 1, kSatellite = 2, kPolitical = 7 };

struct Paths {
  std::string countries, land, lakes, urban, borders, provinces, coast, rivers, cities, boundaries, earth, relief;
};

// Puts the paths together without looking whether the files exist. LoadSources reads them and
// InputFiles lists them for the stamp, so both work from the same names.
Paths SourcePaths(const GeneratorOptions& o) {
  const std::string ne = o.marble + "/naturalearth/ne_50m_";
  Paths p;
  p.countries = ne + "admin_0_countries.pn2";
  p.land = ne + "land.pn2";
  p.lakes = ne + "lakes.pn2";
  p.urban = ne + "urban_areas.pn2";
  p.borders = ne + "admin_0_boundary_lines_land.pn2";
  p.provinces = ne + "admin_1_states_provinces_lines.pn2";
  p.coast = ne + "coastline.pn2";
  p.rivers = ne + "rivers_lake_centerlines.pn2";
  p.cities = o.marble + "/placemarks/cityplacemarks.cache";
  p.boundaries = o.marble + "/placemarks/boundaryplacemarks.cache";
  p.earth = o.marble + "/maps/earth/bluemarble/bluemarble.jpg";
  p.relief = o.marble + "/maps/earth/srtm";
  return p;
}

// Lists the files whose size and time go into the stamp. A source that is read but not listed here
// could change without changing the stamp.
std::vector<std::string> InputFiles(const GeneratorOptions& o) {
  Paths p = SourcePaths(o);
  std::vector<std::string> files = {p.countries, p.land,   p.lakes,      p.urban, p.borders, p.provinces, p.coast,
                                    p.rivers,    p.cities, p.boundaries, p.earth, o.isoJson, o.isoGerman};
  for (int r = 0; r < Relief::kRows; ++r) {
    for (int c = 0; c < Relief::kCols; ++c) {
      char name[64];
      // Row 1, column 2 gives "/3/000001/000001_000002.jpg".
      std::snprintf(name, sizeof name, "/3/%06d/%06d_%06d.jpg", r, r, c);
      files.push_back(p.relief + name);
    }
  }
  return files;
}

// One run of the generator into one folder. The Make methods return false with a message in error,
// and Run stops at the first that fails.
class Generation {
 public:
  Generation(const GeneratorOptions& o, const std::string& folder) : mO(o), mDir(folder) {}
  bool Run(std::string* error);

 private:
  bool LoadSources(std::string* error);
  bool Save(const std::string& relative, const std::string& bytes, std::string* error);
  bool SaveJpeg(const std::string& relative, const Pixels& pixels, int width, int height, std::string* error);
  bool MakeTiles(std::string* error);
  bool MakeBaseMaps(std::string* error);
  bool MakeLines(std::string* error);
  bool MakeTowns(std::string* error);
  bool MakeSprawls(std::string* error);
  bool MakeLabels(std::string* error);
  bool MakeDocuments(std::string* error);
  bool MakeReplies(std::string* error);
  void Say(const std::string& text) {
    if (!mO.quiet) std::fprintf(stderr, "%s\n", text.c_str());
  }
  std::string ReliefTga(const Box& box) const;
  Pixels Render(int combi, const Box& box, int width, int height) const;

  // A reference, not a copy: the options must outlive this object. GenerateWorld keeps them in a
  // local variable for that reason.
  const GeneratorOptions& mO;
  std::string mDir;
  // Filled by LoadSources and only read afterwards, which lets the rendering threads share it
  // without a lock.
  MapData mData;
  std::vector<Placemark> mCities, mBoundaries;
  // German country names, looked up by the country of a placemark when labels are made.
  std::map<std::string, std::string> mGerman;
  // Filled by MakeTowns, largest population first; MakeDocuments draws from it.
  std::vector<TownEntry> mTowns;
};

// Reads the sources into the members, stopping at the first reader that fails. The table pairs
// each vector file with the shape list it fills, so a new layer needs one more entry here, in
// Paths and in InputFiles.
bool Generation::LoadSources(std::string* error) {
  const Paths p = SourcePaths(mO);
  struct Vector {
    const std::string* path;
    std::vector<MapData::Shape>* shapes;
  } vectors[] = {{&p.countries, &mData.countries}, {&p.land, &mData.land},       {&p.lakes, &mData.lakes},
                 {&p.urban, &mData.urban},         {&p.borders, &mData.borders}, {&p.provinces, &mData.provinces},
                 {&p.coast, &mData.coast},         {&p.rivers, &mData.rivers}};
  for (const Vector& v : vectors) {
    std::vector<Feature> features;
    if (!ReadPn2(*v.path, &features, error)) return false;
    AddShapes(features, v.shapes);
  }
  if (!ReadPlacemarks(p.cities, &mCities, error) || !ReadPlacemarks(p.boundaries, &mBoundaries, error)) return false;
  if (!mData.earth.Load(p.earth, error) || !mData.relief.Load(p.relief, error)) return false;
  return ReadGermanCountryNames(mO.isoJson, mO.isoGerman, &mGerman, error);
}

bool Generation::Save(const std::string& relative, const std::string& bytes, std::string* error) {
  if (!WriteFile(mDir + "/" + relative, bytes)) {
    *error = "cannot write " + mDir + "/" + relative;
    return false;
  }
  return true;
}

bool Generation::SaveJpeg(const std::string& relative, const Pixels& pixels, int width, int height,
                          std::string* error) {
  const std::string path = mDir + "/" + relative;
  // The path holds at least the slash put after mDir, so rfind finds one. The folder is made first
  // because the JPEG writer opens the file by its path.
  const size_t slash = path.rfind('/');
  CGraphicsJpeg jpeg;
  if (!MakeFolders(path.substr(0, slash)) ||
      !jpeg.WriteFile(path.c_str(), width, height, pixels.data(), kJpegQuality)) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Picks the renderer by combi number; a number that is neither satellite nor physical gives the
// political map. It is const and called from several threads at once, so it must not start to
// change members.
Pixels Generation::Render(int combi, const Box& box, int width, int height) const {
  switch (combi) {
    case kSatellite:
      return RenderSatellite(mData, box, width, height);
    case kPhysical:
      return RenderPhysical(mData, box, width, height);
    default:
      return RenderPolitical(mData, box, width, height);
  }
}

// Heights of a tile as the relief of its record: a 16-bit grey TGA (true-colour type with 16-bit
// samples, which is how the picture reader takes one sample a pixel), top row first, west to east,
// signed metres. The relief patch puts sample row r at r/n of the tile from its northern edge and
// sample column k at (n - 1 - k)/n from its eastern edge (its last grid row and column repeat the
// samples before them), so the samples are taken there: neighbouring tiles then meet at their
// northern and eastern edges.
std::string Generation::ReliefTga(const Box& box) const {
  const int n = mO.reliefSamples;
  // The TGA header is 18 bytes and the samples follow directly, two bytes each: with 32 samples a
  // side the relief has 18 + 2 * 32 * 32 = 2066 bytes.
  std::string out(18, '\0');
  out[2] = 2;
  // Width and height, both n, low byte first.
  out[12] = static_cast<char>(n & 0xFF);
  out[13] = static_cast<char>(n >> 8);
  out[14] = static_cast<char>(n & 0xFF);
  out[15] = static_cast<char>(n >> 8);
  out[16] = 16;
  // This bit of the descriptor puts the first row at the top, matching the loop below, which
  // starts at the northern edge.
  out[17] = 0x20;
  for (int y = 0; y < n; ++y) {
    const double lat = box.north - static_cast<double>(y) * (box.north - box.south) / n;
    for (int x = 0; x < n; ++x) {
      // For n = 4 and a tile from longitude 0 to 4 the columns lie at 1, 2, 3 and 4; for latitudes
      // 10 to 14 the rows lie at 14, 13, 12 and 11. The eastern and northern edges are sampled,
      // the western and southern ones are not.
      const double lon = box.east - static_cast<double>(n - 1 - x) * (box.east - box.west) / n;
      // The clamp keeps the height within 16 bits before the narrowing cast. A height of -5
      // becomes 0xFFFB and is written as FB FF.
      const int h = static_cast<int>(std::lround(std::clamp(mData.relief.HeightAt(lon, lat), -32000.0, 32000.0)));
      const uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(h));
      out.push_back(static_cast<char>(v & 0xFF));
      out.push_back(static_cast<char>(v >> 8));
    }
  }
  return out;
}

// Runs the jobs on the worker threads; false with the first job's error.
bool Parallel(size_t count, int threads, const std::function<bool(size_t, std::string*)>& job, std::string* error) {
  // The shared counter deals out the work: next++ gives each index to one thread, so slow jobs do
  // not hold up a fixed share.
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex lock;
  auto work = [&] {
    std::string e;
    // The flag is tested before an index is taken. After a failure no thread that sees it starts
    // another job, but jobs already running finish.
    for (size_t i; !failed && (i = next++) < count;) {
      if (!job(i, &e)) {
        std::lock_guard<std::mutex> guard(lock);
        // The exchange lets one failing thread through, so error is written once. Messages of
        // later failures are dropped.
        if (!failed.exchange(true)) *error = e;
      }
    }
  };
  const int n = std::max(1, threads);
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too: with 4 threads, 3 are created. All are
  // joined before the return, so jobs may refer to the caller's locals.
  for (int t = 1; t < n; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return !failed;
}

// Collects the whole list of tiles first, then renders it in parallel. Each job writes files of
// its own, so the jobs need no lock among themselves.
bool Generation::MakeTiles(std::string* error) {
  struct Job {
    int combi, level, x, y;
  };
  std::vector<Job> jobs;
  const struct {
    int combi, globalLevels;
    bool detail;
  } maps[] = {{kSatellite, mO.satelliteLevels, false},
              {kPhysical, mO.physicalLevels, true},
              {kPolitical, mO.politicalLevels, true}};
  for (const auto& m : maps) {
    // A map without detail ends at its global levels. With detail, say 4 global levels, 6 detail
    // levels and a maxLevel of 5, the last level is 5.
    const int last = std::min(mO.maxLevel, m.detail ? std::max(m.globalLevels, mO.detailLevels) : m.globalLevels);
    for (int level = 0; level <= last; ++level) {
      for (int y = 0; y < LevelHeight(level); ++y) {
        for (int x = 0; x < LevelWidth(level); ++x) {
          const Box b = TileBox(level, x, y);
          if (!b.Intersects(mO.region)) continue;
          // Past the global levels only tiles touching the detail area are made. In the example
          // above, levels 0 to 4 cover the whole region and level 5 just the detail area.
          if (level > m.globalLevels && !b.Intersects(mO.detail)) continue;
          jobs.push_back({m.combi, level, x, y});
        }
      }
    }
  }
  Say("tiles: " + std::to_string(jobs.size()));
  return Parallel(
      jobs.size(), mO.threads,
      [&](size_t i, std::string* e) {
        const Job& j = jobs[i];
        const Box box = TileBox(j.level, j.x, j.y);
        if (!SaveJpeg(TileJpegPath(j.combi, j.level, j.x, j.y), Render(j.combi, box, kTile, kTile), kTile, kTile, e)) {
          return false;
        }
        // The relief is stored with each map's tile, the satellite map included, so the same
        // heights are written once per combi number.
        if (j.level >= mO.reliefFromLevel) return Save(TileReliefPath(j.combi, j.level, j.x, j.y), ReliefTga(box), e);
        return true;
      },
      error);
}

bool Generation::MakeBaseMaps(std::string* error) {
  const struct {
    int combi;
    const char* name;
  } maps[] = {
      {kSatellite, "files/Level1sat.jpg"}, {kPhysical, "files/Level1phy.jpg"}, {kPolitical, "files/Level1pol.jpg"}};
  for (const auto& m : maps) {
    // Rendered in 20 bands of latitude, shared by the threads.
    const int bands = 20, bandHeight = mO.baseHeight / bands;
    std::vector<Pixels> parts(bands);
    // The bands have whole pixel rows, so a remainder would leave the joined picture shorter than
    // the height given to the JPEG writer.
    if (mO.baseHeight % bands != 0) {
      *error = "the base map height must be a multiple of 20";
      return false;
    }
    // The result needs no test, since this job cannot return false.
    Parallel(
        bands, mO.threads,
        [&](size_t b, std::string*) {
          // Each band is 9 degrees high: band 0 runs from 90 to 81, band 19 from -81 to -90.
          const double north = 90.0 - 180.0 * b / bands;
          // Each job assigns its own element of parts, which was sized beforehand, so the threads
          // do not touch the same one.
          parts[b] = Render(m.combi, Box{-180, north - 180.0 / bands, 180, north}, mO.baseWidth, bandHeight);
          return true;
        },
        error);
    Pixels all;
    // Joined in index order, north to south, whatever order the threads finished in.
    for (const Pixels& p : parts) all.insert(all.end(), p.begin(), p.end());
    if (!SaveJpeg(m.name, all, mO.baseWidth, mO.baseHeight, error)) return false;
  }
  return true;
}

// Douglas-Peucker: the points of a line that keep it within the tolerance (degrees).
std::vector<GeoPoint> Simplify(const std::vector<GeoPoint>& pts, double tolerance) {
  // With fewer than three points there is nothing between the ends to drop, and an empty line
  // comes back empty. This also protects front, back and size - 1 below.
  if (pts.size() < 3) return pts;
  std::vector<bool> keep(pts.size(), false);
  keep.front() = keep.back() = true;
  // Spans still to be checked, kept on a stack in place of recursion, so that a long coast line
  // cannot exhaust the call stack. Their order does not matter, since the result is gathered in
  // keep.
  std::vector<std::pair<size_t, size_t>> stack{{0, pts.size() - 1}};
  while (!stack.empty()) {
    auto [a, b] = stack.back();
    stack.pop_back();
    // Below any distance: a span with no points between its ends stays at -1 and is not split.
    double best = -1;
    size_t at = a;
    const double dx = pts[b].lon - pts[a].lon, dy = pts[b].lat - pts[a].lat, len = std::hypot(dx, dy);
    for (size_t i = a + 1; i < b; ++i) {
      // Distance from the straight line through both ends: for ends (0, 0) and (4, 0) the point
      // (2, 1) gives 4 / 4 = 1. In a closed ring both ends coincide and the length is 0, so the
      // distance to that point is used instead.
      double d = len > 0 ? std::fabs(dy * (pts[i].lon - pts[a].lon) - dx * (pts[i].lat - pts[a].lat)) / len
                         : std::hypot(pts[i].lon - pts[a].lon, pts[i].lat - pts[a].lat);
      if (d > best) {
        best = d;
        at = i;
      }
    }
    // The farthest point is kept and splits the span in two. Otherwise all points between the ends
    // are dropped.
    if (best > tolerance) {
      keep[at] = true;
      stack.push_back({a, at});
      stack.push_back({at, b});
    }
  }
  std::vector<GeoPoint> out;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (keep[i]) out.push_back(pts[i]);
  }
  return out;
}

// Writes one file for each layer and level, with the lines thinned to suit the level. Levels 0 to
// 9 are made whatever maxLevel says, and for the whole globe, not just the region.
bool Generation::MakeLines(std::string* error) {
  // The line layers Natural Earth has: 0 country borders, 1 first-level administrative lines,
  // 2 coast lines (with the shores of the lakes), 10 rivers. The road, railway, canal and contour
  // layers have no source in the packages; their tiles are answered empty.
  const struct {
    int layer;
    std::vector<const std::vector<MapData::Shape>*> sources;
  } layers[] = {
      {0, {&mData.borders}}, {1, {&mData.provinces}}, {2, {&mData.coast, &mData.lakes}}, {10, {&mData.rivers}}};
  for (const auto& l : layers) {
    for (int level = 0; level <= 9; ++level) {
      const double edge = 360.0 / LevelWidth(level);
      // The width of one tile pixel in degrees, so that thinning moves a line by no more than
      // about a pixel at this level.
      const double tolerance = edge / kTile;
      const size_t maxPoints = level < 5 ? 256 : 64;
      std::vector<LinePiece> pieces;
      // Numbers start anew in each file: layer 2 begins at 20000001, layer 10 at 100000001, which
      // still fits 32 signed bits. The gap of ten million keeps the layers' ranges apart.
      int32_t next = l.layer * 10000000 + 1;
      for (const auto* shapes : l.sources) {
        for (const auto& s : *shapes) {
          for (const Ring& ring : s.feature.rings) {
            std::vector<GeoPoint> pts = Simplify(ring.points, tolerance);
            // A piece needs two ends; Simplify hands back shorter rings unchanged.
            if (pts.size() < 2) continue;
            // Pieces of bounded length, each sharing its end point with the next.
            for (size_t start = 0; start + 1 < pts.size(); start += maxPoints - 1) {
              LinePiece piece;
              piece.id = next++;
              // With 64 points a piece, a line of 100 points gives points 0 to 63 and 63 to 99. A
              // line of exactly 64 gives one piece, as the outer loop stops when only the shared
              // point is left.
              for (size_t i = start; i < pts.size() && i < start + maxPoints; ++i) {
                // Depths are raised to 0, so a line does not sink below sea level.
                const float h = static_cast<float>(std::max(0.0, mData.relief.HeightAt(pts[i].lon, pts[i].lat)));
                piece.points.push_back({static_cast<float>(pts[i].lon), static_cast<float>(pts[i].lat), h});
              }
              pieces.push_back(std::move(piece));
            }
          }
        }
      }
      const std::string path = mDir + "/" + LineFilePath(l.layer, level);
      if (!MakeFolders(path.substr(0, path.rfind('/'))) || !WriteLineFile(path, pieces)) {
        *error = "cannot write " + path;
        return false;
      }
    }
  }
  return true;
}

// Makes the town table from the cities with a known population. It must run before MakeDocuments,
// which draws from mTowns.
bool Generation::MakeTowns(std::string* error) {
  std::vector<const Placemark*> cities;
  for (const Placemark& p : mCities) {
    if (p.population > 0) cities.push_back(&p);
  }
  // The sort is stable, so cities of equal population keep their source order and the same sources
  // give the same ids.
  std::stable_sort(cities.begin(), cities.end(),
                   [](const Placemark* a, const Placemark* b) { return a->population > b->population; });
  mTowns.clear();
  for (const Placemark* p : cities) {
    TownEntry t;
    // Taken from the towns kept so far, so a name skipped below leaves no gap: the largest kept
    // town is 1, the next 2.
    t.id = static_cast<int32_t>(mTowns.size() + 1);
    t.longitude = static_cast<float>(p->lon);
    t.latitude = static_cast<float>(p->lat);
    t.height = static_cast<float>(p->altitude);
    // Limited before the cast, since a larger number would wrap around to a small one.
    t.population = static_cast<uint32_t>(std::min<int64_t>(p->population, 0xFFFFFFFFll));
    t.flags = p->role == "PPLC" ? 1 : p->role == "PPLA" ? 2 : 0;
    const std::string fips = FipsCode(p->country);
    t.country[0] = fips[0];
    t.country[1] = fips[1];
    // Cut after the conversion, where a character is one byte; cutting the UTF-8 text could split
    // a character.
    t.name = Utf8To1252(p->name).substr(0, 60);
    if (!HasWrittenLetter(t.name)) continue;  // a name in a script the code page cannot write
    mTowns.push_back(std::move(t));
  }
  if (!WriteTownTable(mDir + "/towns.txt", mTowns)) {
    *error = "cannot write " + mDir + "/towns.txt";
    return false;
  }
  return true;
}

// Ear clipping of one simple ring into triangles of its point indices.
std::vector<uint32_t> Triangulate(const std::vector<GeoPoint>& pts) {
  std::vector<uint32_t> tris;
  std::vector<uint32_t> idx;
  for (uint32_t i = 0; i < pts.size(); ++i) idx.push_back(i);
  // A ring that repeats its first point at the end loses the repeat, which would otherwise form a
  // corner without area. Only the index goes; pts stays whole, so the indices still fit the
  // caller's points.
  if (idx.size() > 3 && pts.front().lon == pts.back().lon && pts.front().lat == pts.back().lat) idx.pop_back();
  // The shoelace sum, twice the signed area: positive for a counter-clockwise ring. Clockwise
  // rings are reversed, because the tests below take a positive cross product as a convex corner.
  double area = 0;
  for (size_t i = 0; i < idx.size(); ++i) {
    const GeoPoint &a = pts[idx[i]], &b = pts[idx[(i + 1) % idx.size()]];
    area += a.lon * b.lat - b.lon * a.lat;
  }
  if (area < 0) std::reverse(idx.begin(), idx.end());
  auto cross = [&](uint32_t a, uint32_t b, uint32_t c) {
    return (pts[b].lon - pts[a].lon) * (pts[c].lat - pts[a].lat) -
           (pts[b].lat - pts[a].lat) * (pts[c].lon - pts[a].lon);
  };
  // Each round clips a corner or leaves the loop, so a ring needs at most n - 3 rounds. The guard
  // is merely an upper bound.
  size_t guard = idx.size() * idx.size() + 10;
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    // Looks for the first corner that can be cut off, then starts again on the shorter ring. The
    // counter-clockwise square 0, 1, 2, 3 gives (3, 0, 1), and the three indices left give (1, 2,
    // 3).
    for (size_t i = 0; i < idx.size(); ++i) {
      const uint32_t a = idx[(i + idx.size() - 1) % idx.size()], b = idx[i], c = idx[(i + 1) % idx.size()];
      // Inward and straight corners are no ears.
      if (cross(a, b, c) <= 0) continue;
      bool inside = false;
      for (uint32_t p : idx) {
        if (p == a || p == b || p == c) continue;
        // Points on an edge count as inside too, so a corner is not clipped when another part of
        // the ring touches its triangle.
        if (cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      tris.insert(tris.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // a self-touching ring: the rest is left out
  }
  // The last three indices form the final triangle; after an early stop more are left and nothing
  // is added.
  if (idx.size() == 3) tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
  return tris;
}

// Writes the low byte first on any machine: 258 becomes 02 01 00 00.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutF32(std::string* out, float f) {
  uint32_t bits;
  // Copies the bits of the float, so the number is written as its 32-bit pattern and not rounded
  // to an integer.
  std::memcpy(&bits, &f, 4);
  PutU32(out, bits);
}
void PutU16(std::string* out, uint16_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8));
}

// Writes the records one after another with no count in front, so a reader has to go on to the end
// of the data. A square stored with its closing point takes 4 + 5 * 8 + 4 + 2 * 12 = 72 bytes.
bool Generation::MakeSprawls(std::string* error) {
  // The urban areas as triangle meshes: per outer ring its points and triangles (holes are few and
  // small at this scale and are filled).
  std::string out;
  for (const auto& s : mData.urban) {
    for (const Ring& ring : s.feature.rings) {
      if (ring.kind != Ring::kOuter || ring.points.size() < 3) continue;
      std::vector<uint32_t> tris = Triangulate(ring.points);
      // A ring that yields no triangle is left out before anything of it is written, so no record
      // is half done.
      if (tris.empty()) continue;
      PutU32(&out, static_cast<uint32_t>(ring.points.size()));
      // All points are written, a repeated closing one too, because the triangle indices count
      // from 0 in the ring as it stands here.
      for (const GeoPoint& p : ring.points) {
        PutF32(&out, static_cast<float>(p.lon));
        PutF32(&out, static_cast<float>(p.lat));
      }
      PutU32(&out, static_cast<uint32_t>(tris.size() / 3));
      for (uint32_t i : tris) PutU32(&out, i);
    }
  }
  return Save("files/sprawls.tri", out, error);
}

bool Generation::MakeLabels(std::string* error) {
  return Save("labels/Ortsnamen.lbl", PlaceNameLabels(mBoundaries, mGerman), error);
}

std::string Latin1Of(const std::string& utf8) { return Utf8To1252(utf8); }

}  // namespace

// Derives a legend's file name from a document's: "100032_012_1_deutschland" becomes
// "100032_12_1_leg.jpg". A name without an underscore gives an empty string; with just one,
// "_leg.jpg" is added to the whole name.
std::string LegendNameOf(const std::string& file) {
  const size_t first = file.find('_');
  if (first == std::string::npos) return std::string();
  std::string name = file;
  const size_t second = name.find('_', first + 1);
  if (second == std::string::npos) {
    name += "_leg.jpg";
  } else {
    size_t at = second + 1;
    // Takes digits, hyphens and small letters after the second underscore, which ends the kept
    // part at the title word's underscore.
    while (at < name.size() && (std::isdigit(static_cast<unsigned char>(name[at])) || name[at] == '-' ||
                                (name[at] >= 'a' && name[at] <= 'z'))) {
      ++at;
    }
    // When nothing was taken, the name still ends in an underscore, so the suffix comes without
    // its own.
    name = name.substr(0, at) + (at == second + 1 ? "leg.jpg" : "_leg.jpg");
  }
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // Drops one zero after an underscore, not all: the test looks at the unshortened name, so
    // "_012" becomes "_12" but "_005" becomes "_05".
    if (name[i] == '0' && i > 0 && name[i - 1] == '_') continue;
    out.push_back(name[i]);
  }
  return out;
}

// Builds the label file in memory: the header with the record count, then a record for each state
// and each ocean in the table. Other placemarks are skipped.
std::string PlaceNameLabels(const std::vector<Placemark>& boundaries,
                            const std::map<std::string, std::string>& german) {
  // Version 258 records laid out anew from their first glyph (flag 0x800): states in font 0,
  // oceans in font 1 (italic).
  static const std::map<std::string, std::string> kOceans = {{"Arctic Ocean", "Nordpolarmeer"},
                                                             {"Indian Ocean", "Indischer Ozean"},
                                                             {"North Atlantic Ocean", "Nordatlantik"},
                                                             {"North Pacific Ocean", "Nordpazifik"},
                                                             {"South Pacific Ocean",
                                                              "S\xC3\xBC"
                                                              "dpazifik"},
                                                             {"South Atlantic Ocean",
                                                              "S\xC3\xBC"
                                                              "datlantik"},
                                                             {"Southern Ocean",
                                                              "S\xC3\xBC"
                                                              "dlicher Ozean"}};
  // Collected apart from the header, because the count written there is known only after the loop.
  std::string records;
  uint32_t count = 0;
  for (const Placemark& p : boundaries) {
    std::string name;
    uint16_t tab = 0, dmin = 0, dmax = 0;
    uint32_t kind = 0;
    if (p.role == "S") {
      auto it = german.find(p.country);
      // A country without a German entry keeps the name of its placemark.
      name = it != german.end() ? it->second : p.name;
      kind = 1;
      // Sets the two distances by area: 357000 gives 500 and 8000, while 30000 gives 0 and 2000.
      // The limits themselves belong to the smaller class.
      dmin = p.area > 500000 ? 1500 : p.area > 50000 ? 500 : 0;
      dmax = p.area > 500000 ? 20000 : p.area > 50000 ? 8000 : 2000;
    } else if (p.role == "O" && kOceans.count(p.name)) {
      name = kOceans.at(p.name);
      tab = 1;
      kind = 10;
      dmin = 3000;
      dmax = 30000;
    } else {
      continue;
    }
    const std::string text = Utf8To1252(name);
    if (!HasWrittenLetter(text)) continue;
    // Keeps labels off the poles: a centre at latitude 90 is placed at 85.
    const double lat = std::clamp(p.lat, -85.0, 85.0);
    // Counts bytes of the converted text, which are also the glyphs written below. The fixed part
    // of a record is 26 bytes and a glyph 13, so five letters make 91.
    PutU16(&records, static_cast<uint16_t>(text.size()));
    PutU32(&records, 0x800);
    PutU16(&records, tab);
    PutF32(&records, 0.04f);
    PutU16(&records, dmin);
    PutU16(&records, dmax);
    PutF32(&records, 0.0f);
    records.push_back(0);  // no curve points
    records.push_back(0);  // no stretching
    PutU32(&records, kind);
    for (unsigned char c : text) {
      records.push_back(static_cast<char>(c));
      // All glyphs get the same position, the centre of the label; the layout flag above leaves
      // the spreading to the reader.
      PutF32(&records, static_cast<float>(p.lon));
      PutF32(&records, static_cast<float>(lat));
      PutF32(&records, 0.0f);
    }
    ++count;
  }
  std::string out = "TLBL";
  PutU32(&out, 258);
  PutU32(&out, count);
  return out + records;
}

namespace {

// Makes picture, position file and legend for each document and gathers the list entries, then
// writes the lists. It needs the towns from MakeTowns.
bool Generation::MakeDocuments(std::string* error) {
  // A few atlas documents. General documents carry the atlas code 100032 and stand in the file
  // list of every edition; the regional one belongs to North Rhine-Westphalia (100755, served from
  // the regional atlas 100750) and is listed when that state is chosen.
  struct Document {
    int code;
    const char* file;   // FILE name: atlas code, page, map, title word
    const char* title;  // UTF-8
    int page, map;
    Box box;
    int combi;
    bool towns;
    const char* legendTitle;
  };
  // Some strings are split after a \x escape because an escape takes in all hex digits that
  // follow: the d of "dte" would otherwise become part of the character.
  const Document docs[] = {
      {100032, "100032_012_1_deutschland",
       "Deutschland: L\xC3\xA4nder und St\xC3\xA4"
       "dte",
       12, 1, Box{5.5, 47.2, 15.5, 55.2}, kPolitical, true, "Deutschland"},
      {100032, "100032_020_1_europa", "Europa: Staaten", 20, 1, Box{-12, 34, 35, 64}, kPolitical, true, "Europa"},
      {100032, "100032_030_2_alpen", "Alpen: Relief", 30, 2, Box{5, 43.5, 17, 48.5}, kPhysical, false, "Alpen"},
      {100755, "100755_005_1_nrw",
       "Nordrhein-Westfalen: Landschaften und St\xC3\xA4"
       "dte",
       5, 1, Box{5.8, 50.3, 9.5, 52.6}, kPhysical, true, "Nordrhein-Westfalen"},
  };
  std::string list;
  for (const Document& d : docs) {
    // Codes 100750 to 100762 share the folder of 100750, so document 100755 goes to kmz-100750 and
    // its legend to Leg-100750.
    const int server = d.code >= 100750 && d.code <= 100762 ? 100750 : d.code;
    const std::string folder = "files/kmz-" + std::to_string(server) + "/" + d.file + "/";
    const std::string picture = std::string(d.file) + ".jpg";
    const int n = mO.documentSize;
    // The picture is square whatever the shape of its box, so degrees per pixel can differ between
    // the two directions. The descriptor below carries the four edges needed to place it.
    Pixels pixels = Render(d.combi, d.box, n, n);
    const unsigned char borderRgb[3] = {120, 40, 60};
    if (d.combi == kPhysical)
      DrawLinesOnPicture(mData.borders, d.box, n, n, std::max(1.5, n / 400.0), borderRgb, false, &pixels);
    // Towns by the width of the map: the million cities of a continent, the large towns of a country,
    // the towns of a region.
    const double span = d.box.east - d.box.west;
    // Europe is 47 degrees wide and takes towns from 1000000, Germany with 10 degrees from 200000,
    // the regional map with 3.7 degrees from 100000.
    if (d.towns) DrawTownsOnPicture(mTowns, span > 20 ? 1000000 : span > 6 ? 200000 : 100000, d.box, n, n, &pixels);
    if (!SaveJpeg(folder + picture, pixels, n, n, error)) return false;
    char descriptor[512];
    std::snprintf(descriptor, sizeof descriptor,
                  "* %s\r\nnorth\t%.4f\r\nsouth\t%.4f\r\neast\t%.4f\r\nwest\t%.4f\r\nrotation\t0\r\nfile\t%s\r\n",
                  d.file, d.box.north, d.box.south, d.box.east, d.box.west, picture.c_str());
    if (!Save(folder + d.file + ".txt", descriptor, error)) return false;

    // The legend under the name the globe would derive from the FILE name itself.
    const std::string legend = LegendNameOf(d.file);
    std::vector<LegendRow> rows;
    if (d.combi == kPhysical) {
      const struct {
        double h;
        const char* text;
      } steps[] = {{-1000, "Meer"},
                   {50, "Tiefland (unter 200 m)"},
                   {350, "200 bis 500 m"},
                   {750, "500 bis 1000 m"},
                   {1500, "1000 bis 2000 m"},
                   {2500, "2000 bis 3000 m"},
                   {4000,
                    "\xC3\xBC"
                    "ber 3000 m"}};
      for (const auto& s : steps) {
        // The heights stand for their ranges, 350 for 200 to 500 m. They go through the same
        // colour function, so the legend follows when that is changed.
        LegendRow r;
        PhysicalColour(s.h, s.h < 0, r.rgb);
        r.text = s.text;
        rows.push_back(r);
      }
    } else {
      LegendRow r;
      PoliticalColour(1, r.rgb);
      r.text = "Staatsgebiet";
      rows.push_back(r);
      LegendRow sea{{170, 208, 238}, "Meer, See", false};
      rows.push_back(sea);
    }
    // The same colour as borderRgb above; the two have to be changed together.
    rows.push_back(LegendRow{{120, 40, 60}, "Staatsgrenze", true});
    if (d.towns) rows.push_back(LegendRow{{40, 25, 25}, "Stadt", false});
    // Half as wide and three quarters as high as the document, with lower limits for small sizes:
    // 2000 gives 1000 by 1500. LEGASPECT in the list repeats these numbers.
    const int lw = std::max(64, n / 2), lh = std::max(96, n * 3 / 4);
    if (!SaveJpeg("files/Leg-" + std::to_string(server) + "/" + legend, RenderLegend(d.legendTitle, rows, lw, lh), lw,
                  lh, error)) {
      return false;
    }
    char record[1024];
    // The edges here run west, north, east, south, unlike the descriptor's north, south, east,
    // west. SHOWTOWNS is added for pictures without drawn towns.
    std::snprintf(record, sizeof record,
                  "NAME\t%s\t%d\r\nSEITE\t%d-%d\r\nFILE\t%s\r\nLEGENDE\t%s\r\nLEGASPECT\t%d\t%d\r\n"
                  "REGION\t%.4f\t%.4f\t%.4f\t%.4f\r\n%s",
                  d.title, d.page, d.page, d.map, d.file, legend.c_str(), lw, lh, d.box.west, d.box.north, d.box.east,
                  d.box.south, d.towns ? "" : "STATUS\tSHOWTOWNS\r\n");
    list += record;
  }
  // One file list per edition's atlas code, and the one of the browser's "load" command (100099).
  const int codes[] = {100030, 100031, 100032, 100033, 100034, 100035, 100037,
                       100039, 100040, 100041, 100042, 100043, 100099};
  // The same list goes out under each code, the regional document included. It stays in UTF-8,
  // unlike the scene list.
  for (int code : codes) {
    const std::string c = std::to_string(code);
    if (!Save("files/kmz-" + c + "/filelist-" + c + ".txt", "VERSION\t1\r\n" + list, error)) return false;
  }
  return true;
}

bool Generation::MakeReplies(std::string* error) {
  // The configuration: the newest program version is the running one, so no new version is
  // offered.
  if (!Save("version2.txt", "* Demo-Welt des Minoka-Terrax\r\nVERSION\t2001\r\n", error)) return false;
  // The data version grows with every new world, so that a globe drops the tiles of an older one.
  if (!Save("dataversion.txt", std::to_string(static_cast<uint32_t>(std::time(nullptr))) + "\n", error)) return false;
  // Converted to one byte a character before it is saved. The string is broken after the escape
  // because the b of "berblick" is a hex digit.
  const std::string scenes = Latin1Of(
      "USERDIR\tSTART\r\nFILE\tDeutschland im \xC3\x9C"
      "berblick\t3\r\nFILE\tDie Alpen\t2\r\n"
      "FILE\tRhein und Main\t1\r\nUSERDIR\tEND\r\n");
  return Save("scenes/velmora.txt", scenes, error);
}

// The sources come first and the towns before the documents. The tiles come last among the map
// steps, so a failure in the other steps shows before they are rendered.
bool Generation::Run(std::string* error) {
  Say("reading the sources");
  if (!LoadSources(error)) return false;
  Say("towns");
  if (!MakeTowns(error)) return false;
  Say("lines");
  if (!MakeLines(error)) return false;
  Say("urban areas, labels, documents");
  if (!MakeSprawls(error) || !MakeLabels(error) || !MakeDocuments(error) || !MakeReplies(error)) return false;
  Say("base maps");
  if (!MakeBaseMaps(error)) return false;
  if (!MakeTiles(error)) return false;
  // Written after everything else, so a folder holding world.txt has been through all the steps.
  return Save("world.txt", InputStamp(mO), error);
}

}  // namespace

// Describes everything that shapes a world as text: options, then each input file with its size
// and time. Equal stamps mean nothing seen here has changed; file contents are not read. A new
// option that alters the output has to be added to this text. The thread count is left out, since
// it does not affect the result.
std::string InputStamp(const GeneratorOptions& o) {
  char line[512];
  std::snprintf(line, sizeof line,
                "terraxworld %d\nregion %g %g %g %g\nlevels %d %d %d %d %d detail %g %g %g %g\nrelief %d %d\n"
                "sizes %d %d %d\n",
                kGeneratorVersion, o.region.west, o.region.south, o.region.east, o.region.north, o.maxLevel,
                o.satelliteLevels, o.physicalLevels, o.politicalLevels, o.detailLevels, o.detail.west, o.detail.south,
                o.detail.east, o.detail.north, o.reliefFromLevel, o.reliefSamples, o.baseWidth, o.baseHeight,
                o.documentSize);
  std::string stamp = line;
  // The generator itself is an input too: a changed generator makes the world anew.
  std::vector<std::string> files = InputFiles(o);
  char self[4096];
  // readlink adds no terminating zero, so the string is built from the returned length. If it
  // fails, the stamp goes without the program's line.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) files.insert(files.begin(), std::string(self, static_cast<size_t>(n)));
  for (const std::string& f : files) {
    struct stat st;
    if (stat(f.c_str(), &st) != 0) {
      // A missing file is noted and not treated as an error, so the stamp changes when the file
      // appears.
      stamp += f + "\tmissing\n";
    } else {
      stamp += f + "\t" + std::to_string(st.st_size) + "\t" + std::to_string(st.st_mtime) + "\n";
    }
  }
  return stamp;
}

bool GenerateWorld(const GeneratorOptions& options, std::string* error) {
  namespace fs = std::filesystem;
  if (options.out.empty()) {
    *error = "no world folder given";
    return false;
  }
  GeneratorOptions o = options;
  // The system may report 0 processors when it does not know, hence at least one thread.
  if (o.threads <= 0) o.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const fs::path target = fs::absolute(o.out);
  // The process id in the name keeps two runs at the same time out of each other's folder.
  const fs::path temp = target.string() + ".tmp-" + std::to_string(getpid());
  std::error_code ec;
  // Clears what an earlier process with the same id may have left, so that no stale file gets into
  // the new world.
  fs::remove_all(temp, ec);
  if (!MakeFolders(temp.string())) {
    *error = "cannot create " + temp.string();
    return false;
  }
  Generation g(o, temp.string());
  if (!g.Run(error)) {
    // The unfinished folder goes and the world already in place has not been touched. The message
    // in error is the one from the failed step.
    fs::remove_all(temp, ec);
    return false;
  }
  // Into place: the old world goes only once the new one is complete.
  const fs::path old = target.string() + ".old-" + std::to_string(getpid());
  if (fs::exists(target)) fs::rename(target, old, ec);
  fs::rename(temp, target, ec);
  if (ec) {
    *error = "cannot rename " + temp.string() + " to " + target.string() + ": " + ec.message();
    fs::remove_all(temp, ec);
    return false;
  }
  fs::remove_all(old, ec);
  return true;
}

}  // namespace world
