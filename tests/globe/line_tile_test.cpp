// Line tile replies against the records and the geometry built from them: a table of generated
// replies (valid, and each malformation), the position formula, strips and ribbons, the request,
// the dump files of unexpected replies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "globe/LineTile.h"
#include "graphics/Geometry.h"
#include "tests/support/TempFiles.h"
#include "tests/globe/OverlayReplies.h"

namespace {

using replies::Bytes;
using replies::EquatorPoints;
using replies::Ply3;
using replies::Ply3Record;

constexpr int kStripLayer = 0;   // political borders: strips on radius 25
constexpr int kRibbonLayer = 4;  // main roads: ribbons on radius 25.001

// Angles in degrees and the distance from the globe's centre, in globe units.
struct LonLat {
  double lon, lat, r;
};
// Inverts LonLatToGlobe for a vertex on a sphere: longitude 0 lies on -x and 90 east on +z, hence
// atan2(z, -x), and y / r is the sine of the latitude. For (0, 0, 25) this gives longitude 90,
// latitude 0, r 25. At a pole x and z are 0 and the longitude means nothing; a zero vector would
// divide by zero.
LonLat ToLonLat(const float* v) {
  const double r = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  return {std::atan2(v[2], -v[0]) * RAD_TO_DEG, std::asin(v[1] / r) * RAD_TO_DEG, r};
}

// Column 5 and row 7 are fixed because the fetch tests expect them as xs=5 and ys=7 in the
// request. The layer is set after construction and decides whether the reply becomes strips or
// ribbons.
std::unique_ptr<CLineSegmentElem> Tile(int layer, int level = 3) {
  auto t = std::make_unique<CLineSegmentElem>(5, 7, level);
  t->SetLayer(layer);
  return t;
}

TEST(LonLatToGlobe, AxesOfTheGlobesFrame) {
  // a is the equatorial radius, b the polar one, and the lift h adds to either: 25 + 1 = 26 on the
  // equator, 24 + 1 = 25 at the pole. Unequal radii in the last two rows show a mix-up of a and b.
  struct Case {
    double lon, lat, a, b, h;
    float x, y, z;
  } cases[] = {
      {0, 0, 25, 25, 0, -25, 0, 0},        // longitude 0 on -x
      {90, 0, 25, 25, 0, 0, 0, 25},        // 90 east on +z
      {0, 90, 25, 25, 0, 0, 25, 0},        // north pole on +y
      {180, 0, 25, 25, 0, 25, 0, 0},       // date line on +x
      {-90, 0, 25, 24, 1, 0, 0, -26},      // equatorial radius and lift
      {0, -90, 25, 24, 1, 0, -25, 0},      // polar radius and lift
  };
  for (const Case& c : cases) {
    float v[3];
    LonLatToGlobe(c.lon, c.lat, v, c.a, c.b, c.h);
    EXPECT_NEAR(v[0], c.x, 1e-5) << c.lon << "," << c.lat;
    EXPECT_NEAR(v[1], c.y, 1e-5) << c.lon << "," << c.lat;
    EXPECT_NEAR(v[2], c.z, 1e-5) << c.lon << "," << c.lat;
  }
}

TEST(LineTileRequest, ExactQuery) {
  EXPECT_EQ(LineTileRequest("/cgi-bin/segloader8t", 10, 3, 5, 7), "/cgi-bin/segloader8t?poly=10&level=3&xs=5&ys=7");
  // The tile's numbers go into the query as they are: a negative column keeps its sign and nothing
  // is clamped to the level's range.
  EXPECT_EQ(LineTileRequest("/s", 0, 12, -1, 61440), "/s?poly=0&level=12&xs=-1&ys=61440");
}

// What one reply gives a tile of a strip and of a ribbon layer.
struct ReplyCase {
  const char* name;
  std::string reply;
  int layer;
  // True exactly in the rows where at least one polyline is built; a reply that yields none leaves
  // the tile unloaded, even when its form is valid.
  bool loaded;
  std::vector<int32_t> ids;     // polylines built, in order
  std::vector<int32_t> points;  // their point counts
};

std::vector<ReplyCase> ReplyCases() {
  const auto two = EquatorPoints(2);
  const auto three = EquatorPoints(3);
  std::vector<ReplyCase> c;
  // Ply3Reply encodes whole polylines, whereas the malformed rows use Ply3 and Ply3Record, where
  // the declared counts are given apart from the data and so can contradict it.
  c.push_back({"two strips", fakeserver::Ply3Reply({{7, {{0, 0, 0}, {1, 1, 0}}}, {9, {{2, 2, 0}, {3, 3, 0}, {4, 4, 0}}}}),
               kStripLayer, true, {7, 9}, {2, 3}});
  c.push_back({"two ribbons", fakeserver::Ply3Reply({{7, {{0, 0, 0}, {1, 1, 0}}}, {9, {{2, 2, 0}, {3, 3, 0}}}}),
               kRibbonLayer, true, {7, 9}, {2, 2}});
  c.push_back({"count 0", Ply3(0, {}), kStripLayer, false, {}, {}});
  c.push_back({"negative count", Ply3(-3, {Ply3Record(2, 1, two)}), kStripLayer, false, {}, {}});
  c.push_back({"only the tag", "PLY3", kStripLayer, false, {}, {}});
  c.push_back({"count cut short", std::string("PLY3\x02\x00", 6), kStripLayer, false, {}, {}});
  // The declared count is only an upper bound: reading stops at the end of the bytes, and the
  // complete records before that point are kept.
  c.push_back({"count beyond the records", Ply3(3, {Ply3Record(2, 1, two)}), kStripLayer, true, {1}, {2}});
  c.push_back({"huge count, one record", Ply3(0x7FFFFFFF, {Ply3Record(2, 1, two)}), kStripLayer, true, {1}, {2}});
  // The second record consists of a single 32-bit number, so its head ends before the id can be
  // read.
  c.push_back({"record head cut short", Ply3(2, {Ply3Record(2, 1, two), replies::I32(2)}), kStripLayer, true, {1}, {2}});
  c.push_back({"points beyond the reply", Ply3(2, {Ply3Record(2, 1, two), Ply3Record(10, 2, two)}), kStripLayer, true,
               {1}, {2}});
  c.push_back({"first record cut short", Ply3(1, {Ply3Record(3, 1, two)}), kStripLayer, false, {}, {}});
  // The size check has to be done in a wider type or by division: with 12 bytes a point,
  // 0x7FFFFFFF points make -12 in 32-bit arithmetic, which would pass as fitting into the reply.
  c.push_back({"point count overflowing the size", Ply3(1, {Ply3Record(0x7FFFFFFF, 1, two)}), kStripLayer, false, {}, {}});
  // A negative count gives no length to step over, so the next record can't be found. Record 3 is
  // well formed and still must not appear.
  c.push_back({"negative point count ends the reading",
               Ply3(3, {Ply3Record(2, 1, two), Ply3Record(-1, 2, {}), Ply3Record(2, 3, two)}), kStripLayer, true, {1}, {2}});
  // Zero points are different from a negative count: the record's length is known, so only this
  // record is dropped and reading goes on with the next.
  c.push_back({"strip of no point skipped", Ply3(2, {Ply3Record(0, 1, {}), Ply3Record(3, 2, three)}), kStripLayer, true,
               {2}, {3}});
  c.push_back({"strip of one point kept", Ply3(1, {Ply3Record(1, 4, EquatorPoints(1))}), kStripLayer, true, {4}, {1}});
  // A ribbon needs a direction and therefore two points, while a strip is kept from one point on.
  c.push_back({"ribbon of one point skipped", Ply3(2, {Ply3Record(1, 1, EquatorPoints(1)), Ply3Record(2, 2, two)}),
               kRibbonLayer, true, {2}, {2}});
  c.push_back({"only short ribbons", Ply3(1, {Ply3Record(1, 1, EquatorPoints(1))}), kRibbonLayer, false, {}, {}});
  c.push_back({"not PLY3", "<html>proxy error</html>", kStripLayer, false, {}, {}});
  c.push_back({"empty", "", kStripLayer, false, {}, {}});
  return c;
}

TEST(LineTileReply, TableOfReplies) {
  for (const ReplyCase& c : ReplyCases()) {
    SCOPED_TRACE(c.name);
    auto tile = Tile(c.layer);
    // The tile is new for each row, so the return value and IsLoaded must agree; 1.0 leaves the
    // heights unscaled.
    const bool taken = tile->TakeReply(Bytes(c.reply), c.reply.size(), 1.0f);
    EXPECT_EQ(taken, c.loaded);
    EXPECT_EQ(tile->IsLoaded(), c.loaded);
    // These two stop the test on a mismatch, since the loop below indexes mPolylines by the
    // expected count.
    ASSERT_EQ(tile->mPolylineCount, static_cast<int32_t>(c.ids.size()));
    ASSERT_EQ(tile->mPolylines.size(), c.ids.size());
    std::set<unsigned> ids;
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const CPolyline3D& p = tile->mPolylines[i];
      EXPECT_EQ(p.mPolylineId, c.ids[i]);
      ids.insert(static_cast<unsigned>(c.ids[i]));
      const int32_t n = c.points[i];
      if (c.layer == kRibbonLayer) {
        // Room for four vertices and two triangles per segment: 3 points give 8 vertices and 12
        // indices. The triangles share the vertex pairs between segments, so they reach only index
        // 2n - 1, here 5.
        EXPECT_EQ(p.mVertexCount, 4 * n - 4);
        EXPECT_EQ(p.mIndexCount, 6 * n - 6);
        ASSERT_EQ(p.mIndices.size(), static_cast<size_t>(6 * n - 6));
      } else {
        EXPECT_EQ(p.mVertexCount, n);
        ASSERT_EQ(p.mIndices.size(), static_cast<size_t>(n));
      }
      ASSERT_EQ(p.mVertices.size(), static_cast<size_t>(3 * p.mVertexCount));
      for (uint16_t index : p.mIndices) EXPECT_LT(index, p.mVertexCount);
    }
    EXPECT_EQ(tile->mPolylineIds, ids);
  }
}

TEST(LineTileReply, ReaderReportsWhatItSkipped) {
  // With a minimum of 2 points, records 1 and 3 are skipped, record 2 is kept, and record 4
  // declares 5 points but brings 2. That last one sets cutShort and isn't counted in skipped,
  // which stays 2, while count remains the declared 4.
  const std::string reply = Ply3(4, {Ply3Record(0, 1, {}), Ply3Record(2, 2, EquatorPoints(2)),
                                     Ply3Record(1, 3, EquatorPoints(1)), Ply3Record(5, 4, EquatorPoints(2))});
  const SPly3Reply r = ReadPly3Reply(Bytes(reply), reply.size(), 2, kMaxRibbonPoints);
  EXPECT_TRUE(r.isPly3);
  EXPECT_EQ(r.count, 4);
  EXPECT_EQ(r.skipped, 2);
  EXPECT_TRUE(r.cutShort);
  ASSERT_EQ(r.polylines.size(), 1u);
  EXPECT_EQ(r.polylines[0].id, 2);
  EXPECT_FLOAT_EQ(r.polylines[0].points[1].longitude, 0.1f);
}

TEST(LineTileReply, SixteenBitIndexLimit) {
  // Indices are 16 bits wide, so the highest may be 65535. A strip of n points ends at n - 1 and a
  // ribbon at 2n - 1, which is why a ribbon may have only about half as many points.
  struct Case {
    int layer;
    int32_t n;
    bool kept;
  } cases[] = {
      {kStripLayer, kMaxStripPoints, true},
      {kStripLayer, kMaxStripPoints + 1, false},
      {kRibbonLayer, kMaxRibbonPoints, true},
      {kRibbonLayer, kMaxRibbonPoints + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // The long record first, then a short one that is read after it in every case.
    const std::string reply = Ply3(2, {Ply3Record(c.n, 1, EquatorPoints(c.n)), Ply3Record(2, 2, EquatorPoints(2))});
    auto tile = Tile(c.layer);
    // True in every case, because the short record alone is enough to load the tile when the long
    // one is dropped.
    ASSERT_TRUE(tile->TakeReply(Bytes(reply), reply.size(), 1.0f));
    ASSERT_EQ(tile->mPolylineCount, c.kept ? 2 : 1);
    const CPolyline3D& p = tile->mPolylines[0];
    // A dropped record leaves no gap: the short polyline moves up to place 0.
    if (!c.kept) {
      EXPECT_EQ(p.mPolylineId, 2);
      continue;
    }
    uint16_t highest = 0;
    // If an index had wrapped past 65535 it would restart at 0, and the highest one found would
    // fall short of the expected value.
    for (uint16_t index : p.mIndices) highest = std::max(highest, index);
    EXPECT_EQ(highest, c.layer == kStripLayer ? c.n - 1 : 2 * c.n - 1);  // the last index still fits
  }
}

TEST(LineTileReply, FakeServerEncoderRoundTrip) {
  std::vector<fakeserver::Polyline> lines = {{11, {{8.5f, 47.25f, 400}, {9.0f, 47.5f, 420}, {9.5f, 47.0f, 380}}},
                                             {12, {{-3, -2, 0}, {-2, -1, 10}}}};
  const std::string reply = fakeserver::Ply3Reply(lines);
  const SPly3Reply r = ReadPly3Reply(Bytes(reply), reply.size(), 1, kMaxStripPoints);
  ASSERT_EQ(r.polylines.size(), 2u);
  EXPECT_FALSE(r.cutShort);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(r.polylines[i].id, lines[i].id);
    ASSERT_EQ(r.polylines[i].points.size(), lines[i].points.size());
    for (size_t k = 0; k < lines[i].points.size(); ++k) {
      // Compared exactly, not within a tolerance: the floats must pass through encoder and reader
      // unchanged, in the order longitude, latitude, height.
      EXPECT_EQ(r.polylines[i].points[k].longitude, lines[i].points[k][0]);
      EXPECT_EQ(r.polylines[i].points[k].latitude, lines[i].points[k][1]);
      EXPECT_EQ(r.polylines[i].points[k].height, lines[i].points[k][2]);
    }
  }
}

TEST(LineStrip, VerticesLieOnTheLayersSurfaceLiftedByTheirHeight) {
  const std::string reply = fakeserver::Ply3Reply({{3, {{10, 20, 0}, {11, 21, 2549}, {12, 22, -2549}}}});
  // The scale exaggerates the heights only; the layer's radius stays 25.001 at both values.
  for (float scale : {1.0f, 4.0f}) {
    SCOPED_TRACE(scale);
    auto tile = Tile(10);  // rivers: radius 25.001
    ASSERT_TRUE(tile->TakeReply(Bytes(reply), reply.size(), scale));
    EXPECT_EQ(tile->mStyle, LINE_STYLE_STRIP);
    const CPolyline3D& p = tile->mPolylines[0];
    const double heights[3] = {0, 2549, -2549};
    for (int i = 0; i < 3; ++i) {
      const LonLat g = ToLonLat(&p.mVertices[3 * i]);
      EXPECT_NEAR(g.lon, 10 + i, 1e-4);
      EXPECT_NEAR(g.lat, 20 + i, 1e-4);
      // 254900 height units make one globe unit, so 2549 lifts the vertex by 0.01 at scale 1 and
      // by 0.04 at scale 4, and -2549 lowers it as much.
      EXPECT_NEAR(g.r, 25.001 + scale * heights[i] / 254900, 1e-5);
      EXPECT_EQ(p.mIndices[i], i);
    }
    EXPECT_TRUE(p.mTexCoords.empty());
  }
}

TEST(Ribbon, HalfWidthFollowsTheLayerAndTheLevel) {
  // Main roads (width 0.75): w = 0.0005 x 0.75 / scale[level].
  EXPECT_DOUBLE_EQ(CLineSegmentElem::RibbonHalfWidth(gLineLayers[4], 3), 0.0005 * 0.75 / 2);
  EXPECT_DOUBLE_EQ(CLineSegmentElem::RibbonHalfWidth(gLineLayers[4], 0), 0.0005 * 0.75 / 0.25);
  // The layer's width is a float. 0.4f widened to double differs from 0.4 by more than
  // EXPECT_DOUBLE_EQ allows, whereas 0.75 is exact in both types.
  EXPECT_DOUBLE_EQ(CLineSegmentElem::RibbonHalfWidth(gLineLayers[11], 14), 0.0005 * double(0.4f) / 4096);
  EXPECT_FLOAT_EQ(gRibbonLevelScale[6], 16);
  // An eastward ribbon along the equator: the left vertices lie north, the right ones south, 2 W apart.
  const std::string reply = fakeserver::Ply3Reply({{1, {{10, 0, 0}, {10.5f, 0, 0}}}});
  auto tile = Tile(4, 3);
  ASSERT_TRUE(tile->TakeReply(Bytes(reply), reply.size(), 1.0f));
  const CPolyline3D& p = tile->mPolylines[0];
  // The half width is an angle in radians: 0.0001875, or about 0.0107 degrees.
  const double W = 0.0005 * 0.75 / 2 * RAD_TO_DEG;
  for (int i = 0; i < 2; ++i) {
    // Each point gives two neighbouring vertices, left at 2i and right at 2i + 1, with three
    // floats each.
    const LonLat left = ToLonLat(&p.mVertices[3 * (2 * i)]);
    const LonLat right = ToLonLat(&p.mVertices[3 * (2 * i + 1)]);
    EXPECT_NEAR(left.lat, W, 1e-6);
    EXPECT_NEAR(right.lat, -W, 1e-6);
    EXPECT_NEAR(left.lon, 10 + 0.5 * i, 1e-5);
    EXPECT_NEAR(right.lon, 10 + 0.5 * i, 1e-5);
    EXPECT_NEAR(left.r, 25.001, 1e-5);
  }
}

TEST(Ribbon, AlongAMeridianTheOffsetWidensTowardsThePoles) {
  const double w = 0.01;  // radians
  const double W = w * RAD_TO_DEG;
  for (double lat : {0.0, 60.0}) {
    SCOPED_TRACE(lat);
    // Two points on one meridian, the first south of the second.
    const SPly3Point points[2] = {{20, static_cast<float>(lat), 0}, {20, static_cast<float>(lat + 1), 0}};
    auto tile = Tile(kRibbonLayer);
    CPolyline3D p;
    // Called directly with its own half width, so neither the layer's width nor the level's scale
    // takes part.
    tile->BuildRibbon(points, 2, p, w, 1.0f);
    const LonLat left = ToLonLat(&p.mVertices[0]);
    const LonLat right = ToLonLat(&p.mVertices[3]);
    // Degrees of longitude shrink with the cosine of the latitude, so the offset grows by its
    // inverse to keep the width on the ground: 0.573 degrees at the equator, 1.146 at latitude 60.
    // Heading north, left is west.
    const double offset = W / std::cos(lat * DEG_TO_RAD);  // twice the half width at 60 degrees
    EXPECT_NEAR(left.lon, 20 - offset, 1e-4);
    EXPECT_NEAR(right.lon, 20 + offset, 1e-4);
    EXPECT_NEAR(left.lat, lat, 1e-4);
    if (lat == 60.0) {
      EXPECT_NEAR(offset, 2 * W, 1e-9);
    }
  }
}

TEST(Ribbon, TextureCoordinatesAndTriangles) {
  auto tile = Tile(kRibbonLayer);
  const SPly3Point three[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  CPolyline3D p;
  tile->BuildRibbon(three, 3, p, 0.001, 1.0f);
  EXPECT_EQ(tile->mStyle, LINE_STYLE_RIBBON);
  ASSERT_EQ(p.mTexCoords.size(), 2u * 8);
  // t is 2j / 7, where 7 is one less than the 8 vertices, so the last of three points gets 4/7 and
  // not 1.
  const float t[3] = {0, 2.0f / 7, 4.0f / 7};
  for (int j = 0; j < 3; ++j) {
    EXPECT_FLOAT_EQ(p.mTexCoords[2 * (2 * j)], 0);      // left s
    EXPECT_FLOAT_EQ(p.mTexCoords[2 * (2 * j + 1)], 1);  // right s
    EXPECT_FLOAT_EQ(p.mTexCoords[2 * (2 * j) + 1], t[j]);
    EXPECT_FLOAT_EQ(p.mTexCoords[2 * (2 * j + 1) + 1], t[j]);
  }
  // Each segment's quad is split into two triangles that run counter-clockwise seen from outside
  // the globe: for left 0, right 1, next left 2 and next right 3 these are 0-3-2 and 0-1-3. The
  // next segment adds 2 to each index. Changing the order would turn the faces round.
  const std::vector<uint16_t> indices = {0, 3, 2, 0, 1, 3, 2, 5, 4, 2, 3, 5};
  EXPECT_EQ(p.mIndices, indices);

  const SPly3Point two[2] = {{0, 0, 0}, {1, 0, 0}};
  CPolyline3D q;
  tile->BuildRibbon(two, 2, q, 0.001, 1.0f);
  EXPECT_FLOAT_EQ(q.mTexCoords[1], 0);
  // Two points are a case of their own: the rule for three would give 2/3 here. Element 5 is the t
  // of vertex 2, the second point's left one.
  EXPECT_FLOAT_EQ(q.mTexCoords[5], 1);  // the two points of a two-point ribbon: t = 0 and 1
}

TEST(Ribbon, PointAtThePoleStaysFinite) {
  auto tile = Tile(kRibbonLayer);
  // At latitude 90 the cosine that divides the offset is practically 0; an infinite offset would
  // turn into NaN in the sine and cosine of the position.
  const SPly3Point points[2] = {{0, 89, 0}, {0, 90, 0}};
  CPolyline3D p;
  tile->BuildRibbon(points, 2, p, 0.001, 1.0f);
  for (float v : p.mVertices) EXPECT_TRUE(std::isfinite(v));
}

// A fetch that answers from a table and records what it was asked and what it freed.
struct FakeFetch {
  SOverlayFetch fetch;
  std::vector<std::string> asked;
  int freed = 0;
  std::string body;
  bool null = false;
  // Both callbacks capture this, so the object has to stay where it was made; a copy's callbacks
  // would still use the first object.
  explicit FakeFetch(std::string reply) : body(std::move(reply)) {
    fetch.serverScript = "/cgi-bin/segloader8t";
    fetch.receive = [this](const char* path, int* length) -> char* {
      asked.push_back(path);
      // Leaves length untouched, so a caller may read it only after a non-null reply.
      if (null) return nullptr;
      // The extra byte is never set, so the body has no terminating zero and its end is known from
      // length alone.
      char* b = new char[body.size() + 1];
      std::memcpy(b, body.data(), body.size());
      *length = static_cast<int>(body.size());
      return b;
    };
    fetch.release = [this](void* b) {
      ++freed;
      // Has to match the new[] in receive; the counter shows that a reply is given back exactly
      // once.
      delete[] static_cast<char*>(b);
    };
  }
};

TEST(LineTileFetch, RequestsItsTileAndFreesTheReply) {
  testsupport::TempDir dir;
  FakeFetch fake(fakeserver::Ply3Reply({{7, {{0, 0, 0}, {1, 1, 0}}}}));
  fake.fetch.dumpFolder = dir.Path();
  CLineSegmentList list;
  list.mFetch = &fake.fetch;
  auto tile = Tile(10, 3);
  EXPECT_TRUE(tile->AddSegmentNet(&list));
  ASSERT_EQ(fake.asked.size(), 1u);
  EXPECT_EQ(fake.asked[0], "/cgi-bin/segloader8t?poly=10&level=3&xs=5&ys=7");
  EXPECT_EQ(fake.freed, 1);
  EXPECT_TRUE(tile->IsLoaded());

  // An empty body is freed too and leaves the tile unloaded; no reply at all changes nothing.
  fake.body.clear();
  auto empty = Tile(10, 3);
  // The return value is true here and for the null reply below, so it doesn't tell whether the
  // tile got any lines; IsLoaded does.
  EXPECT_TRUE(empty->AddSegmentNet(&list));
  EXPECT_EQ(fake.freed, 2);
  EXPECT_FALSE(empty->IsLoaded());
  fake.null = true;
  EXPECT_TRUE(empty->AddSegmentNet(&list));
  // Still 2: with no buffer received, release must not be called.
  EXPECT_EQ(fake.freed, 2);
  EXPECT_FALSE(empty->IsLoaded());
}

TEST(LineTileFetch, UnexpectedRepliesAreDumpedNumbered) {
  testsupport::TempDir dir;
  // The counter is global and supplies the number in the file name, so without this reset the
  // names would depend on the tests run before.
  gNetDebugCount = 0;
  // The explicit length keeps the zero byte and what follows: 16 characters, the zero and 4 more
  // make 21. A plain literal would end at the zero.
  FakeFetch fake(std::string("<html>407</html>\0tail", 21));
  fake.fetch.dumpFolder = dir.Path();
  CLineSegmentList list;
  list.mFetch = &fake.fetch;
  auto a = Tile(0), b = Tile(0);
  a->AddSegmentNet(&list);
  fake.body = "Bad Gateway";
  b->AddSegmentNet(&list);
  EXPECT_FALSE(a->IsLoaded());
  EXPECT_FALSE(b->IsLoaded());
  EXPECT_EQ(fake.freed, 2);
  EXPECT_EQ(testsupport::ReadFile(dir.File("netdebug-0.txt")), "<html>407</html>\r\n");  // up to the zero byte
  EXPECT_EQ(testsupport::ReadFile(dir.File("netdebug-1.txt")), "Bad Gateway\r\n");
  EXPECT_EQ(gNetDebugCount, 2);
}

TEST(LineTileFetch, DumpsAreBoundedInSizeAndNumber) {
  testsupport::TempDir dir;
  gNetDebugCount = 0;
  const std::string noZero(200000, 'x');  // a reply without any zero byte
  EXPECT_TRUE(WriteNetDebugFile(dir.Path(), Bytes(noZero), noZero.size()));
  // With no zero byte to end the text, the dump stops after kDumpLimit bytes; the line end comes
  // on top of that limit.
  EXPECT_EQ(testsupport::ReadFile(dir.File("netdebug-0.txt")), std::string(kDumpLimit, 'x') + "\r\n");
  // Stands for a run that has already written its full number of dumps, without creating the
  // files.
  gNetDebugCount = kMaxNetDebugFiles;
  EXPECT_FALSE(WriteNetDebugFile(dir.Path(), Bytes(noZero), 10));
  EXPECT_EQ(access(dir.File("netdebug-" + std::to_string(kMaxNetDebugFiles) + ".txt").c_str(), F_OK), -1);
  // Gives later tests in the same process their dumps back, as the counter would otherwise stay at
  // its limit.
  gNetDebugCount = 0;
}

}  // namespace
