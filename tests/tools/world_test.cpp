// The demo world: a small world made once from the packages' data (a region around Berlin, a few
// levels), checked against the sources and served by the fake content server as the globe asks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/GraflibJpeg.h"
#include "base/GraflibTga.h"
#include "graphics/StringList.h"
#include "graphics/TextureTableau.h"
#include "graphics/TriangleMesh.h"
#include "tests/tools/SmallWorld.h"
#include "tests/tools/SocketClient.h"
#include "tools/fakeserver/FakeContentServer.h"
#include "tools/world/Generator.h"
#include "tools/world/Render.h"
#include "tools/world/Sources.h"

namespace fs = std::filesystem;

namespace {

// Compares the demo world with the data it was made from. The suite takes the cached world once,
// building it if needed, and each WorldTest test then starts a fake server on it and asks over a
// socket. Replies go through the small parsers here or the program's own readers, and the results
// are checked against sources loaded directly from this folder or against known places. The name
// tests need neither world nor server. The damage test generates into a folder of its own, so the
// cached world that other test processes share stays untouched.
const char kMarble[] = "/usr/share/marble/data";

// mkdtemp writes the final name into the pattern, which is why it is a local array and not a
// literal. Failure gives an empty string, which the callers assert against.
std::string TempFolder() {
  char pattern[] = "/tmp/terrax-world-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made ? made : "";
}

// Builds the value from the highest byte down, so the bytes 04 03 02 01 give 0x01020304 on a host
// of either byte order. The cast to unsigned char keeps bytes from 0x80 up from spreading their
// sign over the rest. The caller must make sure that four bytes exist at the position.
int32_t I32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return static_cast<int32_t>(v);
}
// Takes the four bytes as the bit pattern of a float; memcpy does this without breaking the
// aliasing rules.
float F32(const std::string& s, size_t at) {
  int32_t v = I32(s, at);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

// The sizes stay zero when a picture cannot be read, so a failed decode shows up in the size
// checks of the tests.
struct Decoded {
  int width = 0, height = 0, components = 0;
  std::vector<unsigned char> pixels;
};
// A JPEG from bytes, through the program's own reader.
Decoded DecodeJpeg(const std::string& bytes, const std::string& folder) {
  // The reader takes a path, so the bytes pass through a file. Each call overwrites it, which
  // works because the folder belongs to this process and the decodes run one after another.
  const std::string path = folder + "/decode.jpg";
  world::WriteFile(path, bytes);
  Decoded d;
  CGraphicsJpeg jpeg;
  int32_t w, h, c;
  unsigned char* p = jpeg.ReadFile(path.c_str(), &w, &h, &c);
  if (p) {
    d.width = w;
    d.height = h;
    d.components = c;
    d.pixels.assign(p, p + static_cast<size_t>(w) * h * c);
    // The reader hands over an array that the caller has to free; the pixels were copied out just
    // before.
    delete[] p;
  }
  return d;
}

// The world's path and the scratch folder are shared by the suite, while each test gets its own
// server with its own port and log.
class WorldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sFolder = TempFolder();
    ASSERT_FALSE(sFolder.empty());
    std::string error;
    // This can take a while: it waits for the lock if another test process is making the world,
    // and makes it itself if the inputs have changed.
    sWorld = CachedSmallWorld(&error);
    ASSERT_FALSE(sWorld.empty()) << error;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // Only the scratch folder goes; the world stays in the build folder for other processes and
    // later runs. The error code keeps a failed removal from throwing.
    fs::remove_all(sFolder, ec);
    world::ReleaseRenderCaches();
  }
  void SetUp() override {
    ASSERT_FALSE(sWorld.empty());
    std::string error;
    // The world is set before the server starts, so no request can meet a server without it.
    ASSERT_TRUE(server.SetWorld(sWorld, &error)) << error;
    ASSERT_GT(server.Start(), 0);
  }
  Answer Get(const std::string& target) { return Send(server.Port(), "GET", target); }
  // A wrong status is recorded but the body is still returned, so the caller's own checks also
  // report.
  std::string Script(const std::string& query) {
    Answer a = Get("/cgi-bin/segloader8t?" + query);
    EXPECT_EQ(a.status, 200) << query;
    return a.body;
  }
  // The data of an "IMSG" reply of the type, or a failure.
  std::string Imsg(const std::string& query, int32_t type) {
    std::string body = Script(query);
    // The size is tested first, since reading the type at byte 4 needs eight bytes. Failure
    // returns empty data, so callers check the size before they read lengths from it.
    if (body.size() < 8 || body.compare(0, 4, "IMSG") != 0 || I32(body, 4) != type) {
      ADD_FAILURE() << query << ": no IMSG reply of type " << type;
      return std::string();
    }
    return body.substr(8);
  }

  static std::string sFolder;  // scratch files of this process
  static std::string sWorld;
  fakeserver::FakeContentServer server;
};
std::string WorldTest::sFolder;
std::string WorldTest::sWorld;

// Columns count eastward from 180 degrees west, rows southward from the north pole.
struct Tile {
  int level, x, y;
};
Tile TileAt(int level, double lon, double lat) {
  return {level, static_cast<int>((lon + 180.0) / 360.0 * world::LevelWidth(level)),
          static_cast<int>((90.0 - lat) / 180.0 * world::LevelHeight(level))};
}
// Serves the combi and poly requests; the town request names its values in another order and is
// put together in its own test.
std::string TileQuery(const char* kind, int value, const Tile& t) {
  return std::string(kind) + "=" + std::to_string(value) + "&level=" + std::to_string(t.level) +
         "&xs=" + std::to_string(t.x) + "&ys=" + std::to_string(t.y);
}

// Mean absolute difference per channel between a picture and the Blue Marble sampled at the
// geographic position of each of its pixels within a box.
double DifferenceToSource(const Decoded& picture, const world::EarthPicture& earth, const world::Box& box) {
  double sum = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // The half takes the centre of the pixel: in a world map 400 pixels wide, column 0 lies at
      // -180 + 0.45 = -179.55 degrees. Without it the comparison would be shifted by half a pixel.
      const double lon = box.west + (x + 0.5) * (box.east - box.west) / picture.width;
      const double lat = box.north - (y + 0.5) * (box.north - box.south) / picture.height;
      unsigned char rgb[3];
      earth.Sample(lon, lat, rgb);
      for (int c = 0; c < 3; ++c)
        sum += std::abs(rgb[c] - picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 3 + c]);
    }
  }
  // The result is on the 0 to 255 scale of a channel. The picture must have pixels and three
  // components, or the index and this division do not hold.
  return sum / (3.0 * picture.width * picture.height);
}

TEST_F(WorldTest, SatelliteTilePixelsAgreeWithTheSourcePictureAtTheirBox) {
  world::EarthPicture earth;
  std::string error;
  ASSERT_TRUE(earth.Load(std::string(kMarble) + "/maps/earth/bluemarble/bluemarble.jpg", &error)) << error;
  // Levels 0 and 1 are the ones for which the world has satellite tiles.
  for (Tile t : {TileAt(0, 13.4, 52.5), TileAt(1, 13.4, 52.5)}) {
    SCOPED_TRACE(t.level);
    std::string data = Imsg(TileQuery("combi", 2, t), fakeserver::IMESSAGE_JPEG);
    ASSERT_GE(data.size(), 8u);
    // The payload is the JPEG's length, the relief's length, then the two blocks.
    const uint32_t jpegLength = static_cast<uint32_t>(I32(data, 0));
    EXPECT_EQ(I32(data, 4), 0) << "satellite tiles of these levels carry no relief";
    // An exact size also rules out stray bytes behind the JPEG.
    ASSERT_EQ(data.size(), 8 + jpegLength);
    Decoded tile = DecodeJpeg(data.substr(8), sFolder);
    ASSERT_EQ(tile.width, 256);
    ASSERT_EQ(tile.height, 256);
    ASSERT_EQ(tile.components, 3);
    const world::Box box = world::TileBox(t.level, t.x, t.y);
    const double here = DifferenceToSource(tile, earth, box);
    // The limit of 6 out of 255 leaves room for JPEG loss and resampling.
    EXPECT_LT(here, 6.0);
    // The same comparison one tile further east and south is far off: the box is the right one.
    const double w = box.east - box.west, h = box.north - box.south;
    // The picture is held against the source one tile width away. The limit is relative: if the
    // right box differs by 5, the shifted one must differ by more than 15, so a tile that fits
    // anywhere would fail.
    const double east = DifferenceToSource(tile, earth, {box.west + w, box.south, box.east + w, box.north});
    const double south = DifferenceToSource(tile, earth, {box.west, box.south - h, box.east, box.north - h});
    EXPECT_GT(east, 3 * here);
    EXPECT_GT(south, 3 * here);
  }
  // The level-0 base map covers the whole Earth in the same way.
  std::string file = Imsg("file=Level1sat.jpg", fakeserver::IMESSAGE_FILE);
  Decoded base = DecodeJpeg(file, sFolder);
  ASSERT_EQ(base.width, 400);
  ASSERT_EQ(base.height, 200);
  EXPECT_LT(DifferenceToSource(base, earth, {-180, -90, 180, 90}), 8.0);
}

// The sizes are baseWidth and baseHeight from SmallWorld and have to change together with them.
TEST_F(WorldTest, AllThreeBaseMapsHaveOneSize) {
  for (const char* name : {"Level1sat.jpg", "Level1phy.jpg", "Level1pol.jpg"}) {
    Decoded d = DecodeJpeg(Imsg(std::string("file=") + name, fakeserver::IMESSAGE_FILE), sFolder);
    EXPECT_EQ(d.width, 400) << name;
    EXPECT_EQ(d.height, 200) << name;
    EXPECT_EQ(d.components, 3) << name;
  }
}

TEST_F(WorldTest, TilesBeyondTheDataAreAnsweredAsMissing) {
  struct Case {
    int combi;
    Tile tile;
  } cases[] = {
      {2, TileAt(2, 13.4, 52.5)},                              // the satellite picture ends at level 1
      {1, TileAt(3, -70, -30)},                                // outside the small world's region
      {1, TileAt(6, 13.4, 52.5)},                              // finer than the small world was made
      {7, {10, -1, 5}},                                        // a neighbour outside the grid
      {7, {12, 5, 30720}},        {3, TileAt(0, 13.4, 52.5)},  // no such map
  };
  for (const Case& c : cases) {
    // Missing is a normal message, not an HTTP error: Script expects status 200, and the body must
    // be exactly the empty not-found reply.
    EXPECT_EQ(Script(TileQuery("combi", c.combi, c.tile)),
              fakeserver::ImsgReply(fakeserver::IMESSAGE_FILE_NOT_FOUND, ""))
        << c.combi << " " << c.tile.level << " " << c.tile.x << " " << c.tile.y;
  }
}

TEST_F(WorldTest, ReliefRidesOnFineTilesAsSixteenBitHeights) {
  world::Relief relief;
  std::string error;
  ASSERT_TRUE(relief.Load(std::string(kMarble) + "/maps/earth/srtm", &error)) << error;
  // Level 5 is the finest the small world is made to (maxLevel); level 4 is the next coarser one,
  // used below to show where relief stops.
  const Tile fine = TileAt(5, 13.4, 52.5), coarse = TileAt(4, 13.4, 52.5);
  const world::Box box = world::TileBox(fine.level, fine.x, fine.y);
  for (int combi : {1, 7}) {
    std::string data = Imsg(TileQuery("combi", combi, fine), fakeserver::IMESSAGE_JPEG);
    ASSERT_GE(data.size(), 8u);
    const uint32_t j = static_cast<uint32_t>(I32(data, 0)), r = static_cast<uint32_t>(I32(data, 4));
    ASSERT_EQ(data.size(), 8 + j + r);
    // A TGA header alone takes 18 bytes, so anything longer has data behind it.
    ASSERT_GT(r, 18u);
    // FF D8 is the marker that opens a JPEG, which shows that the picture comes before the relief.
    EXPECT_EQ(data.substr(8, 2), "\xFF\xD8");
    // Through the program's TGA reader, as the tile disk cache decodes it.
    const std::string path = sFolder + "/relief.tga";
    // The relief starts behind the two lengths and the JPEG, at byte 8 + j.
    world::WriteFile(path, data.substr(8 + j));
    CGraflibTga tga;
    ASSERT_TRUE(tga.Read(path.c_str()));
    EXPECT_EQ(tga.mBits, 16);
    EXPECT_EQ(tga.mWidth, 32);
    EXPECT_EQ(tga.mHeight, 32);
    const auto* samples = reinterpret_cast<const int16_t*>(tga.mData);
    // Both start values lie outside the 16-bit range, so the first sample replaces them.
    int low = 100000, high = -100000;
    for (int i = 0; i < 32 * 32; ++i) {
      low = std::min<int>(low, samples[i]);
      high = std::max<int>(high, samples[i]);
    }
    // Berlin and the plain around it lie between sea level and 200 metres.
    EXPECT_GE(low, -5);
    EXPECT_LE(high, 200);
    // A tile of one constant height would pass the two limits above; this asks for real variation.
    EXPECT_GT(high, low);
    // The relief patch reads sample column k at (31 - k)/32 of the tile from its eastern edge and
    // row r at r/32 from its northern edge: the samples were taken there.
    const double w = box.east - box.west, h = box.north - box.south;
    for (int r : {0, 13, 31}) {
      for (int k : {0, 20, 31}) {
        // Column 31 lies on the eastern edge and column 0 at 31/32 of the width west of it, one
        // step inside the western edge; row 0 lies on the northern edge and row 31 one step short
        // of the southern one. Heights are stored as whole numbers, so rounding costs up to 0.5
        // and the last hundredth is for float error.
        EXPECT_NEAR(samples[r * 32 + k], relief.HeightAt(box.east - (31 - k) * w / 32, box.north - r * h / 32), 0.51)
            << r << " " << k;
      }
    }
    // The pixel array is freed here, and the pointer is cleared so that the reader object does not
    // keep an address of freed memory.
    delete[] tga.mData;
    tga.mData = nullptr;
    std::string plain = Imsg(TileQuery("combi", combi, coarse), fakeserver::IMESSAGE_JPEG);
    ASSERT_GE(plain.size(), 8u);
    EXPECT_EQ(I32(plain, 4), 0) << "coarser tiles carry no relief";
  }
}

// A point is longitude, latitude and height, in that order.
struct Polyline {
  int32_t id;
  std::vector<std::array<float, 3>> points;
};
// Reads the line count at byte 4, then for each line its point count, its id and 12 bytes per
// point; one line of two points takes 8 + 8 + 24 = 40 bytes. A cut reply records a failure and
// returns the lines read so far, so nothing is read past the end.
std::vector<Polyline> ParsePly3(const std::string& body) {
  std::vector<Polyline> out;
  if (body.size() < 8 || body.compare(0, 4, "PLY3") != 0) {
    ADD_FAILURE() << "no PLY3 reply";
    return out;
  }
  const int32_t count = I32(body, 4);
  size_t at = 8;
  for (int32_t i = 0; i < count; ++i) {
    if (body.size() < at + 8) {
      ADD_FAILURE() << "PLY3 reply cut short";
      return out;
    }
    Polyline p{I32(body, at + 4), {}};
    const int32_t n = I32(body, at);
    at += 8;
    // A negative count has to be caught first, because the product with 12u is unsigned and would
    // turn it into a huge size.
    if (n < 0 || body.size() < at + 12u * n) {
      ADD_FAILURE() << "PLY3 reply cut short";
      return out;
    }
    for (int32_t k = 0; k < n; ++k, at += 12) p.points.push_back({F32(body, at), F32(body, at + 4), F32(body, at + 8)});
    out.push_back(std::move(p));
  }
  // Bytes left over after the last line count as an error too.
  EXPECT_EQ(at, body.size());
  return out;
}

TEST_F(WorldTest, BorderLineLiesWhereNaturalEarthPutsIt) {
  // Every vertex of the land borders, to 1/1000 degree.
  std::vector<world::Feature> borders;
  std::string error;
  ASSERT_TRUE(
      world::ReadPn2(std::string(kMarble) + "/naturalearth/ne_50m_admin_0_boundary_lines_land.pn2", &borders, &error))
      << error;
  // Positions are compared as whole thousandths of a degree, because the reply carries 32-bit
  // floats: near 14.55 such a float is off by less than a millionth, and both sides round to
  // 14550.
  std::set<std::pair<long, long>> vertices;
  for (const auto& f : borders) {
    for (const auto& r : f.rings) {
      for (const auto& p : r.points) vertices.insert({std::lround(p.lon * 1000), std::lround(p.lat * 1000)});
    }
  }
  // Frankfurt (Oder): the German-Polish border follows the river at about 14.55 degrees east.
  for (int level : {3, 5, 7, 9, 12}) {
    SCOPED_TRACE(level);
    const Tile t = TileAt(level, 14.55, 52.35);
    std::vector<Polyline> lines = ParsePly3(Script(TileQuery("poly", 0, t)));
    ASSERT_FALSE(lines.empty());
    std::set<int32_t> ids;
    bool crossesHere = false;
    for (const Polyline& line : lines) {
      // The set's insert reports false for an id already seen in this tile.
      EXPECT_TRUE(ids.insert(line.id).second) << "an id twice in one tile";
      ASSERT_GE(line.points.size(), 2u);
      for (size_t i = 0; i < line.points.size(); ++i) {
        const auto& p = line.points[i];
        EXPECT_TRUE(vertices.count({std::lround(p[0] * 1000), std::lround(p[1] * 1000)}))
            << "a point that is no Natural Earth vertex: " << p[0] << " " << p[1];
        // Heights from the relief: the Oder valley is lowland, no point lies below sea level.
        EXPECT_GE(p[2], 0.0f);
        // The upper limit holds only near the Oder; a coarse tile can also contain borders that
        // run through mountains.
        if (p[0] > 14.0f && p[0] < 15.0f && p[1] > 52.0f && p[1] < 52.7f) {
          EXPECT_LT(p[2], 150.0f);
        }
        if (i > 0) {
          const auto& q = line.points[i - 1];
          // A product of zero or less means that the two ends lie on different sides of 52.35 N or
          // touch it. Segments along a parallel are left out, as the next line would divide by
          // zero.
          if ((q[1] - 52.35) * (p[1] - 52.35) <= 0 && q[1] != p[1]) {
            // Interpolates the longitude at 52.35 N: from 14.5 E, 52.30 N to 14.6 E, 52.40 N the
            // fraction is 0.5 and the result 14.55.
            const double lon = q[0] + (52.35 - q[1]) / (p[1] - q[1]) * (p[0] - q[0]);
            // Other borders in a coarse tile may cross the same latitude, so only a crossing close
            // to the river counts.
            if (lon > 14.4 && lon < 14.8) crossesHere = true;
          }
        }
      }
    }
    EXPECT_TRUE(crossesHere) << "no border crossing 52.35 N between 14.4 and 14.8 E";
    // The neighbour to the north delivers a piece it shares with the same id and points.
    const Tile north{t.level, t.x, t.y - 1};
    // Pieces are not clipped at the tile's edge, so one that reaches into both tiles must come
    // with identical points from either. Ids found in only one of them are ignored.
    for (const Polyline& other : ParsePly3(Script(TileQuery("poly", 0, north)))) {
      for (const Polyline& line : lines) {
        if (line.id == other.id) {
          EXPECT_EQ(line.points, other.points);
        }
      }
    }
  }
}

TEST_F(WorldTest, LayersWithoutSourceAnswerTheEmptyForm) {
  for (int layer : {3, 4, 5, 6, 7, 8, 9, 11}) {
    // An empty layer is a PLY3 head with count zero, not the not-found message. The length 8 is
    // given because the literal contains zero bytes.
    EXPECT_EQ(Script(TileQuery("poly", layer, TileAt(3, 13.4, 52.5))), std::string("PLY3\0\0\0\0", 8)) << layer;
  }
  // Coasts and rivers have pieces where Natural Earth has them: the Baltic coast near Rostock, the
  // Elbe at Magdeburg.
  EXPECT_FALSE(ParsePly3(Script(TileQuery("poly", 2, TileAt(4, 12.1, 54.15)))).empty());
  EXPECT_FALSE(ParsePly3(Script(TileQuery("poly", 10, TileAt(4, 11.65, 52.13)))).empty());
}

// Holds the fields the tests look at; the record's first four bytes and its last byte before the
// name are not kept.
struct TownRecord {
  float lon, lat, height;
  uint32_t population;
  int32_t id;
  std::string country;
  uint8_t flags;
  std::string name;
};
// Expects the data behind the eight bytes of the IMSG head: a count, then records of 32 bytes plus
// the name. Fewer than four bytes give an empty list without a failure of its own, since Imsg has
// already reported a bad reply.
std::vector<TownRecord> ParseTowns(const std::string& data) {
  std::vector<TownRecord> out;
  if (data.size() < 4) return out;
  const int32_t count = I32(data, 0);
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    if (data.size() < at + 32) {
      ADD_FAILURE() << "town reply cut short";
      return out;
    }
    // The name length sits inside the fixed part, so it is read only after those 32 bytes are
    // known to exist.
    const int32_t length = I32(data, at + 20);
    EXPECT_GE(length, 1);
    EXPECT_LE(length, 60);
    // The sign is tested before the length enters the size sum, where a negative value could make
    // a short record seem long enough.
    if (length < 0 || data.size() < at + 32 + length) {
      ADD_FAILURE() << "town reply cut short";
      return out;
    }
    out.push_back({F32(data, at + 4), F32(data, at + 8), F32(data, at + 12), static_cast<uint32_t>(I32(data, at + 16)),
                   I32(data, at + 24), data.substr(at + 28, 2), static_cast<uint8_t>(data[at + 30]),
                   data.substr(at + 32, static_cast<size_t>(length))});
    // The next record starts right behind the name; a four-letter name moves the position by 36.
    at += 32 + static_cast<size_t>(length);
  }
  EXPECT_EQ(at, data.size());
  return out;
}

TEST_F(WorldTest, TownReplyForBerlinsTileHoldsBerlin) {
  // The levels run past 5, the finest map level of the small world: towns are answered for finer
  // tiles too.
  for (int level = 0; level <= 9; ++level) {
    SCOPED_TRACE(level);
    const Tile t = TileAt(level, 13.40, 52.52);
    const std::string query = "orte=1&xs=" + std::to_string(t.x) + "&ys=" + std::to_string(t.y) +
                              "&level=" + std::to_string(level) + "&lang=0";
    std::vector<TownRecord> towns = ParseTowns(Imsg(query, fakeserver::IMESSAGE_TOWNS));
    const world::Box box = world::TileBox(level, t.x, t.y);
    int berlin = 0;
    for (const TownRecord& town : towns) {
      EXPECT_TRUE(box.Contains(town.lon, town.lat)) << town.name;
      // The minimum depends on the level, so a town too small for it must not appear even if it
      // lies in the box.
      EXPECT_GE(town.population, world::MinPopulationForLevel(level)) << town.name;
      // The other towns only have to fit the box and the population limit.
      if (town.name != "Berlin") continue;
      ++berlin;
      EXPECT_NEAR(town.lon, 13.41, 0.02);
      EXPECT_NEAR(town.lat, 52.52, 0.02);
      EXPECT_GT(town.population, 3000000u);
      // The country letters are not the ISO ones: Germany is GM here, not DE, and Switzerland is
      // SZ in the search test below.
      EXPECT_EQ(town.country, "GM");
      EXPECT_EQ(town.flags & 1, 1) << "the capital of a country";
    }
    // Exactly one: Berlin may neither be missing at a level nor be delivered twice.
    EXPECT_EQ(berlin, 1);
  }
}

TEST_F(WorldTest, PlaceSearchFindsTownsByTheBeginningOfTheirName) {
  std::vector<TownRecord> found = ParseTowns(Imsg("find=Berlin", fakeserver::IMESSAGE_TOWNS));
  ASSERT_FALSE(found.empty());
  // Only the first hit is fixed; further towns whose names begin the same way may follow it.
  EXPECT_EQ(found[0].name, "Berlin");
  EXPECT_EQ(found[0].country, "GM");
  // Without case, Windows-1252 letters included, and percent-encoded as the globe sends them.
  std::vector<TownRecord> zurich = ParseTowns(Imsg("find=z%FCr", fakeserver::IMESSAGE_TOWNS));
  ASSERT_FALSE(zurich.empty());
  EXPECT_EQ(zurich[0].name, "Z\xFCrich");
  EXPECT_EQ(zurich[0].country, "SZ");
  EXPECT_TRUE(ParseTowns(Imsg("find=Qqqqxx", fakeserver::IMESSAGE_TOWNS)).empty());
}

// The tagged records of a file list or descriptor: tag to the fields after it, per record.
std::vector<std::multimap<std::string, std::vector<std::string>>> Records(const std::string& text, const char* first) {
  std::vector<std::multimap<std::string, std::vector<std::string>>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // getline splits at the line feed only, so the carriage return has to be taken off or it would
    // stick to the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    // An empty field at the end of a line is lost in this splitting: a tag followed by a tab and
    // nothing else has no fields.
    std::stringstream parts(line);
    std::string part;
    while (std::getline(parts, part, '\t')) f.push_back(part);
    if (f.empty()) continue;
    if (f[0] == first) out.emplace_back();
    if (!out.empty()) out.back().insert({f[0], std::vector<std::string>(f.begin() + 1, f.end())});
  }
  return out;
}

// atoi stops at the underscore, so a full document name works as well as a plain code. The codes
// 100750 to 100762 share one server folder: 100755_005_1_nrw gives 100750, while 100037 stays
// itself.
int ServerCode(const std::string& name) {
  const int code = std::atoi(name.c_str());
  return code >= 100750 && code <= 100762 ? 100750 : code;
}

// Follows the chain a client takes: file list, descriptor, map picture, legend. Each path is built
// from names found in the step before, so a broken link anywhere fails the test.
TEST_F(WorldTest, DocumentsResolveThroughTheServerPathsOfTheirFileList) {
  for (int code : {100032, 100037, 100099}) {
    SCOPED_TRACE(code);
    const std::string c = std::to_string(code);
    auto docs = Records(Imsg("file=kmz-" + c + "/filelist-" + c + ".txt", fakeserver::IMESSAGE_FILE), "NAME");
    ASSERT_GE(docs.size(), 3u);
    int regional = 0;
    for (auto& d : docs) {
      ASSERT_EQ(d.count("FILE"), 1u);
      const std::string file = d.find("FILE")->second.at(0);
      // Names with these codes are the regional documents; they are counted to check below that
      // the list has just one.
      if (std::atoi(file.c_str()) >= 100751 && std::atoi(file.c_str()) <= 100762) ++regional;
      const std::vector<std::string> region = d.find("REGION")->second;
      ASSERT_EQ(region.size(), 4u);
      char path[256];
      // The folder comes from the shared code, the subfolder from the full name: 100755_005_1_nrw
      // is found as kmz-100750/100755_005_1_nrw/100755_005_1_nrw.txt.
      std::snprintf(path, sizeof path, "kmz-%d/%s/%s.txt", ServerCode(file), file.c_str(), file.c_str());
      // The descriptor has to contain north exactly once. It opens the record, so the tags read
      // below must not stand before it.
      auto tags = Records(Imsg(std::string("file=") + path, fakeserver::IMESSAGE_FILE), "north");
      ASSERT_EQ(tags.size(), 1u);
      auto value = [&](const char* tag) { return tags[0].find(tag)->second.at(0); };
      // REGION lists west, north, east, south. The values are compared as numbers, so 12.5 and
      // 12.50 count as equal.
      EXPECT_DOUBLE_EQ(std::atof(value("west").c_str()), std::atof(region[0].c_str()));
      EXPECT_DOUBLE_EQ(std::atof(value("north").c_str()), std::atof(region[1].c_str()));
      EXPECT_DOUBLE_EQ(std::atof(value("east").c_str()), std::atof(region[2].c_str()));
      EXPECT_DOUBLE_EQ(std::atof(value("south").c_str()), std::atof(region[3].c_str()));
      const std::string picture = value("file");
      // The code is taken from the picture's name but the subfolder from the document's, as the
      // two names need not agree.
      std::snprintf(path, sizeof path, "kmz-%d/%s/%s", ServerCode(picture), file.c_str(), picture.c_str());
      Decoded map = DecodeJpeg(Imsg(std::string("file=") + path, fakeserver::IMESSAGE_FILE), sFolder);
      // 128 is the documentSize set in SmallWorld.
      EXPECT_EQ(map.width, 128);
      EXPECT_EQ(map.height, 128);
      const std::string legend = d.find("LEGENDE")->second.at(0);
      // The listed legend must be the one the naming rule derives from the file name, so both ways
      // lead to the same picture.
      EXPECT_EQ(legend, world::LegendNameOf(file));
      Decoded key = DecodeJpeg(
          Imsg("file=Leg-" + std::to_string(ServerCode(file)) + "/" + legend, fakeserver::IMESSAGE_FILE), sFolder);
      EXPECT_GT(key.width, 0) << legend;
    }
    EXPECT_EQ(regional, 1) << "one regional document, for one federal state";
  }
}

TEST(WorldLegendName, FollowsTheGlobesDefaultRule) {
  // The three-digit part keeps its last two digits and the title gives way to leg.jpg: 012 becomes
  // 12, and 005 becomes 05 rather than 5. A name with no such parts just gets _leg.jpg added, and
  // one without a leading code gives an empty string.
  EXPECT_EQ(world::LegendNameOf("100031_012_3a_karte"), "100031_12_3a_leg.jpg");
  EXPECT_EQ(world::LegendNameOf("100031_karte"), "100031_karte_leg.jpg");
  EXPECT_EQ(world::LegendNameOf("100755_005_1_nrw"), "100755_05_1_leg.jpg");
  EXPECT_EQ(world::LegendNameOf("karte"), "");
}

// Names go into the world in Windows-1252: letters the code page lacks become their plain letter,
// so that no town is labelled with a question mark where a letter was.
TEST(WorldNames, LettersTheCodePageLacksBecomeTheirPlainLetter) {
  // Some expected texts are split into two literals, as in "\xF3" "dz": a hex escape runs on over
  // following hex digits and would swallow the d.
  const struct {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"Al \u1E28udaydah", "Al Hudaydah"},          // Latin Extended Additional
      {"C\u1EA7n Th\u01A1", "Can Tho"},             // Vietnamese, and an o with horn
      {"Hamh\u016Dng", "Hamhung"},                  // Latin Extended-A
      {"\u0141\u00F3d\u017A", "L\xF3" "dz"},       // the code page's own letters stay
      {"\u0160ibenik \u0152uvre", "\x8A" "ibenik \x8C" "uvre"},
      {"Mare\u0301", "Mare"},                       // a combining accent after its letter
      {"Sana\u02BFa", "Sana'a"},
      {"Peta\u1E96 Tiqwa", "Petah Tiqwa"},             // a lower-case letter without a pair
      {"\u5317\u4EAC", "??"},                       // no Latin letter: a question mark each
  };
  for (const auto& c : cases) EXPECT_EQ(world::Utf8To1252(c.utf8), c.cp1252) << c.cp1252;
}

TEST_F(WorldTest, StartUpRepliesComeFromTheWorld) {
  std::string version;
  // The expected version is read from the world itself, since a newly made world may have another
  // number.
  ASSERT_TRUE(world::ReadFile(sWorld + "/dataversion.txt", &version));
  std::string hello = Script("hello");
  ASSERT_EQ(hello.size(), 24u);
  EXPECT_EQ(hello.substr(0, 8), std::string("IMSG\x06\0\0\0", 8));
  EXPECT_EQ(static_cast<uint32_t>(I32(hello, 20)), std::strtoul(version.c_str(), nullptr, 10));
  EXPECT_GT(std::strtoul(version.c_str(), nullptr, 10), 1600000000ul);
  for (const char* config : {"/cgi-bin/version2.pl", "/cgi-bin/version.pl"}) {
    Answer a = Get(config);
    EXPECT_EQ(a.status, 200);
    // The leading line feed makes sure that VERSION starts a line of its own and is not the tail
    // of another tag.
    EXPECT_NE(a.body.find("\nVERSION\t2001\r\n"), std::string::npos) << a.body;
  }
  Answer scenes = Get("/cgi-bin/ifuserscenes?command=LIST&owner=velmora");
  ASSERT_EQ(scenes.status, 200);
  // The 15 characters are the whole first line including its line end, so nothing may come before
  // it.
  EXPECT_EQ(scenes.body.compare(0, 15, "USERDIR\tSTART\r\n"), 0);
  EXPECT_NE(scenes.body.find("FILE\tDeutschland im \xDC"
                             "berblick\t3\r\n"),
            std::string::npos);
  EXPECT_NE(scenes.body.find("USERDIR\tEND\r\n"), std::string::npos);
}

TEST_F(WorldTest, UrbanAreasAndLabelsReadThroughTheGlobesReaders) {
  std::string tri = Imsg("file=sprawls.tri", fakeserver::IMESSAGE_FILE);
  const std::string path = sFolder + "/sprawls.tri";
  ASSERT_TRUE(world::WriteFile(path, tri));
  CGL_TriangleObject urban;
  ASSERT_TRUE(urban.InitTriangles(path.c_str(), 25.0f, 25.0f));
  // Lower limits are used instead of exact counts, which would change with the installed data.
  EXPECT_GT(urban.mTriList.Count(), 1000);

  CGL_StringList labels;
  CTableauList fonts;
  labels.SetParams(25.001, 25.001, 100000, 0);
  // The labels are read from the world's folder directly; only the triangle file goes through the
  // server in this test.
  labels.Load((sWorld + "/labels/Ortsnamen.lbl").c_str(), &fonts, 1.0);
  ASSERT_GT(labels.Count(), 200);
  bool germany = false, ocean = false;
  for (CGL_TextString* l = labels.GetFirst(); l; l = labels.GetNext()) {
    // The kind is checked with the text, so a name filed under the wrong sort of label does not
    // count.
    if (l->GetText() == "Deutschland" && l->mKind == 1) germany = true;
    if (l->GetText() == "Nordatlantik" && l->mKind == 10) ocean = true;
  }
  EXPECT_TRUE(germany);
  EXPECT_TRUE(ocean);
}

// ---- A damaged source leaves no world -------------------------------------------------------------

// A copy of the package folder made of links to the real files, so that one of them can be replaced.
void LinkTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) {
    // Folders are made anew and only files become links. Links to whole folders would not do, as
    // replacing a file in one would change the installed data.
    if (e.is_directory()) {
      LinkTree(e.path(), to / e.path().filename());
    } else {
      fs::create_symlink(e.path(), to / e.path().filename());
    }
  }
}

// Each case damages one input, runs the generator and expects three things: it fails, it names the
// file, and it leaves the output folder as it was.
TEST(WorldDamagedInput, GeneratorNamesTheFileAndLeavesNoWorld) {
  const std::string folder = TempFolder();
  ASSERT_FALSE(folder.empty());
  const fs::path marble = fs::path(folder) / "marble";
  // Only these parts are linked; for the relief that is the single folder 3.
  for (const char* part : {"naturalearth", "placemarks", "maps/earth/bluemarble", "maps/earth/srtm/3"}) {
    LinkTree(fs::path(kMarble) / part, marble / part);
  }
  struct Case {
    const char* file;    // inside the copy, or the German catalogue
    const char* damage;  // "cut", "garbage", "missing"
  } cases[] = {
      {"naturalearth/ne_50m_admin_0_countries.pn2", "cut"}, {"naturalearth/ne_50m_coastline.pn2", "garbage"},
      {"placemarks/cityplacemarks.cache", "cut"},           {"maps/earth/srtm/3/000003/000003_000008.jpg", "missing"},
      {"maps/earth/bluemarble/bluemarble.jpg", "garbage"},  {"iso_3166-1.mo", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    world::GeneratorOptions o = SmallWorld(folder + "/world");
    o.marble = marble.string();
    // The catalogue lies outside the linked tree and has an option of its own. Its path points to
    // a file that was never made, which is already the missing case.
    const bool iso = std::string(c.file) == "iso_3166-1.mo";
    const fs::path target = iso ? fs::path(folder) / c.file : marble / c.file;
    if (iso) o.isoGerman = target.string();
    std::string original;
    if (!iso) {
      // The content is read through the link, so this has to happen before the link is removed.
      ASSERT_TRUE(world::ReadFile(target.string(), &original));
    }
    // Removing the link first is essential: a write to the path while it is still a link would go
    // through to the installed file. For "missing" this is the whole damage.
    fs::remove(target);
    if (std::string(c.damage) == "cut") {
      // The first half keeps a valid beginning, so a check of the file's head alone would not
      // notice the damage.
      ASSERT_TRUE(world::WriteFile(target.string(), original.substr(0, original.size() / 2)));
    } else if (std::string(c.damage) == "garbage") {
      ASSERT_TRUE(world::WriteFile(target.string(), std::string(4096, '\x5A')));
    }
    // An older world in place stays as it is.
    fs::remove_all(folder + "/world");
    // Stands in for an earlier world, so the test can tell an untouched folder from one that was
    // emptied or partly rewritten.
    ASSERT_TRUE(world::WriteFile(folder + "/world/world.txt", "older world\n"));
    std::string error;
    EXPECT_FALSE(world::GenerateWorld(o, &error));
    // Only the last part of the path is looked for, such as 000003_000008.jpg, so the message may
    // give the path in another form.
    EXPECT_NE(error.find(fs::path(c.file).filename().string()), std::string::npos) << error;
    std::string kept;
    EXPECT_TRUE(world::ReadFile(folder + "/world/world.txt", &kept));
    EXPECT_EQ(kept, "older world\n");
    for (const auto& e : fs::directory_iterator(folder)) {
      // Looks for work folders or files beside the output whose names contain "world." with the
      // dot; the folder "world" itself has none and is not matched.
      EXPECT_EQ(e.path().filename().string().find("world."), std::string::npos) << "left behind: " << e.path();
    }
    // Restore the link for the next case.
    fs::remove(target);
    // Without the link the next case would fail because of this case's damage and name the wrong
    // file.
    if (!iso) fs::create_symlink(fs::path(kMarble) / c.file, target);
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  world::ReleaseRenderCaches();
}

}  // namespace
