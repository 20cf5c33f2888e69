/*
 * Turns the raw map sources into memory structures: vector outlines, place lists, an Earth
 * picture, relief heights, and country names and codes. Each reader loads its files completely
 * before parsing or sampling, and reports failure by returning false with a message that starts
 * with the path. The binary readers share a big-endian cursor whose failure flag sticks, so a
 * record is read field by field and tested once before it is kept. The Earth picture and the
 * relief must load successfully before they are sampled, because sampling indexes their stored
 * pixels directly. The text helpers at the end need no loaded data.
 */
#include "tools/world/Sources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "base/GraflibJpeg.h"
#include "tools/world/WorldFormat.h"

namespace world {

namespace {

// A big-endian reader over a whole file that remembers when it ran past the end.
class BigEndian {
 public:
  // Only a reference is kept, so the string must outlive the reader; the callers hold it in a
  // local declared just before.
  explicit BigEndian(const std::string& bytes) : mBytes(bytes) {}
  bool Ok() const { return mOk; }
  bool AtEnd() const { return mAt >= mBytes.size(); }
  size_t Offset() const { return mAt; }
  // Past the end this gives 0 and clears mOk, so a caller may read on and test Ok() later, but
  // must not trust a 0 until it has.
  uint32_t U8() { return Need(1) ? static_cast<unsigned char>(mBytes[mAt++]) : 0; }
  uint32_t U16() {
    // The high part is read in its own statement because C++ does not fix which operand of | is
    // evaluated first. Bytes 01 2C give 300. U32 and S64 are split for the same reason.
    uint32_t hi = U8();
    return (hi << 8) | U8();
  }
  // Narrowing to 16 bits before the signed cast restores the sign: FF 88 becomes -120 instead of
  // 65416.
  int32_t S16() { return static_cast<int16_t>(static_cast<uint16_t>(U16())); }
  int32_t S8() { return static_cast<int8_t>(static_cast<uint8_t>(U8())); }
  uint32_t U32() {
    uint32_t hi = U16();
    return (hi << 16) | U16();
  }
  int64_t S64() {
    uint64_t hi = U32();
    return static_cast<int64_t>((hi << 32) | U32());
  }
  double F64() {
    uint64_t bits = static_cast<uint64_t>(S64());
    double d;
    // The bits are copied rather than converted or reached through a cast pointer, which would
    // break the aliasing rules.
    std::memcpy(&d, &bits, 8);
    return d;
  }
  // A Qt string: a byte length (0xFFFFFFFF for none), then UTF-16 big-endian.
  std::string QString() {
    uint32_t n = U32();
    if (n == 0xFFFFFFFFu) return std::string();
    // The whole length is checked here, so the loop can index mBytes without further tests. Need()
    // already clears mOk on a short file; the assignment below is there for an odd length.
    if (n % 2 != 0 || !Need(n)) {
      mOk = false;
      return std::string();
    }
    std::string out;
    for (uint32_t i = 0; i < n; i += 2) {
      uint32_t c = (static_cast<unsigned char>(mBytes[mAt + i]) << 8) | static_cast<unsigned char>(mBytes[mAt + i + 1]);
      if (c >= 0xD800 && c < 0xDC00 && i + 3 < n) {  // a surrogate pair
        uint32_t lo =
            (static_cast<unsigned char>(mBytes[mAt + i + 2]) << 8) | static_cast<unsigned char>(mBytes[mAt + i + 3]);
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i then skips the
        // second unit, which has been used up.
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        i += 2;
      }
      AppendUtf8(&out, c);
    }
    // mAt moves only now because the loop addresses bytes relative to the start of the text.
    mAt += n;
    return out;
  }
  // Static, so that JsonString can use it without a reader. The code's size picks one to four
  // bytes: U+00FC becomes C3 BC.
  static void AppendUtf8(std::string* out, uint32_t c) {
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (c >> 18)));
      out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }

 private:
  bool Need(size_t n) {
    // Every advance of mAt follows a successful check, so mAt never exceeds the size and the
    // subtraction cannot wrap; adding n to mAt would not have that guarantee for a garbled length.
    // After one failure mAt stands still, which lets Offset() point near the damage.
    if (!mOk || mBytes.size() - mAt < n) {
      mOk = false;
      return false;
    }
    return true;
  }
  const std::string& mBytes;
  size_t mAt = 0;
  bool mOk = true;
};

// Nodes of one ring: an absolute node (latitude, longitude in 1/120 degree, then the number of
// relative nodes), each relative node two signed bytes counted from its absolute node.
bool ReadNodes(BigEndian* in, uint32_t absolute, Ring* ring) {
  // Testing Ok() in both loops stops a garbled count soon after the bytes run out, instead of
  // adding up to four billion empty points.
  for (uint32_t k = 0; k < absolute && in->Ok(); ++k) {
    // Latitude comes first in the file, while GeoPoint is filled with longitude first.
    const int32_t lat = in->S16(), lon = in->S16();
    const uint32_t relative = in->U16();
    ring->points.push_back({lon / 120.0, lat / 120.0});
    for (uint32_t j = 0; j < relative && in->Ok(); ++j) {
      const int32_t dlat = in->S8(), dlon = in->S8();
      // Offsets count from the absolute node, not from the previous point, so they don't
      // accumulate. With lat 6000 and dlat -60 the point lies at 5940 / 120 = 49.5 degrees.
      ring->points.push_back({(lon + dlon) / 120.0, (lat + dlat) / 120.0});
    }
  }
  return in->Ok();
}

// Relative nodes may step a little past the date line or a pole; anything further off is garbage.
bool ValidCoordinates(Ring* ring) {
  for (GeoPoint& p : ring->points) {
    // Sixteen bits can express about 273 degrees, so garbled data can land far off the globe. A
    // legitimate offset adds at most 128 / 120 degrees, well inside these margins.
    if (!(p.lon >= -185 && p.lon <= 185 && p.lat >= -92 && p.lat <= 92)) return false;
    // Clamping follows the test, otherwise garbage would be pulled onto the edge and accepted. A
    // longitude of 180.5 becomes 180.
    p.lon = std::clamp(p.lon, -180.0, 180.0);
    p.lat = std::clamp(p.lat, -90.0, 90.0);
  }
  return true;
}

}  // namespace

bool ReadPn2(const std::string& path, std::vector<Feature>* features, std::string* error) {
  features->clear();
  std::string bytes;
  if (!ReadFile(path, &bytes)) {
    *error = path + ": missing or unreadable";
    return false;
  }
  BigEndian in(bytes);
  const uint32_t version = in.U8();
  // This counts rings, not features; it is compared with ringsRead once everything is read.
  const uint32_t rings = in.U32();
  const uint32_t hasColour = in.U8();
  // A file shorter than the header fails through Ok(), since the missing fields read as 0.
  if (!in.Ok() || version != 2 || hasColour > 1 || rings == 0) {
    *error = path + ": not a vector file of the expected version";
    return false;
  }
  uint32_t ringsRead = 0;
  while (in.Ok() && !in.AtEnd()) {
    Feature f;
    const uint32_t kind = in.U8();
    f.id = in.U32();
    if (hasColour) f.colour = static_cast<int>(in.U8());
    uint32_t parts = 1;
    // For kind 4 this byte takes the place of the node count, and each part then brings its own
    // kind, id and node count. For other kinds the feature is its own single part.
    if (kind == 4) parts = in.U8();  // a polygon with holes, or several lines: its parts follow
    for (uint32_t p = 0; p < parts && in.Ok(); ++p) {
      Ring ring;
      uint32_t ringKind = kind;
      if (kind == 4) {
        ringKind = in.U8();
        // The value is dropped, but its four bytes must be consumed or the node count would be
        // read from the wrong place.
        in.U32();  // the feature's id again
      }
      // Checked before the cast to Ring::Kind, and it also refuses a kind 4 nested in a kind 4. If
      // the bytes have run out, the kind reads as 0 and passes; ReadNodes then notices the
      // failure.
      if (ringKind != 0 && ringKind != 2 && ringKind != 3) {
        *error = path + ": unknown record kind " + std::to_string(ringKind) + " at byte " + std::to_string(in.Offset());
        return false;
      }
      ring.kind = static_cast<Ring::Kind>(ringKind);
      const uint32_t nodes = in.U32();
      // This leaves only the loop over parts; the Ok() test after it ends the outer loop, so a
      // half-read feature is not added.
      if (!ReadNodes(&in, nodes, &ring)) break;
      if (!ValidCoordinates(&ring)) {
        *error = path + ": damaged (a point off the Earth near byte " + std::to_string(in.Offset()) + ")";
        features->clear();
        return false;
      }
      f.rings.push_back(std::move(ring));
      ++ringsRead;
    }
    if (!in.Ok()) break;
    features->push_back(std::move(f));
  }
  // Two kinds of damage end here: a file cut inside a record clears Ok(), while one cut exactly
  // between records reads cleanly and shows only in the ring count.
  if (!in.Ok() || ringsRead != rings) {
    *error = path + ": damaged (cut short or garbled near byte " + std::to_string(in.Offset()) + ")";
    features->clear();
    return false;
  }
  return true;
}

bool ReadPlacemarks(const std::string& path, std::vector<Placemark>* places, std::string* error) {
  places->clear();
  std::string bytes;
  if (!ReadFile(path, &bytes)) {
    *error = path + ": missing or unreadable";
    return false;
  }
  BigEndian in(bytes);
  // The operands of || run left to right, so the two numbers are read in file order; a file too
  // short for them reads 0 and is refused.
  if (in.U32() != 0x31415926u || in.U32() != 13) {
    *error = path + ": not a placemark list of the expected version";
    return false;
  }
  while (in.Ok() && !in.AtEnd()) {
    Placemark p;
    // Records have no length field, so each field must be read in file order, unused ones
    // included, to reach the next record.
    p.name = in.QString();
    // The file holds radians: 0.2338 becomes about 13.4 degrees.
    p.lon = in.F64() * 180.0 / M_PI;
    p.lat = in.F64() * 180.0 / M_PI;
    p.altitude = in.F64();
    p.role = in.QString();
    in.QString();  // description
    p.country = in.QString();
    in.QString();  // state
    p.area = in.F64();
    p.population = in.S64();
    // Three bytes that are not used close the record.
    in.U8();
    in.U8();
    in.U8();
    if (!in.Ok()) break;
    // Written as a negated "within range" so that NaN, which garbled bytes can form, is refused
    // too. Values up to half a degree outside are kept as they are, not clamped.
    if (!(std::fabs(p.lon) <= 180.5 && std::fabs(p.lat) <= 90.5)) {
      *error = path + ": damaged (a place outside the Earth near byte " + std::to_string(in.Offset()) + ")";
      places->clear();
      return false;
    }
    places->push_back(std::move(p));
  }
  // A file with a good header but no places counts as damaged.
  if (!in.Ok() || places->empty()) {
    *error = path + ": damaged (cut short near byte " + std::to_string(in.Offset()) + ")";
    places->clear();
    return false;
  }
  return true;
}

bool ReadJpegPicture(const std::string& path, Picture* picture, std::string* error) {
  CGraphicsJpeg jpeg;
  int32_t w = 0, h = 0, c = 0;
  unsigned char* pixels = jpeg.ReadFile(path.c_str(), &w, &h, &c);
  if (!pixels) {
    *error = path + ": missing or not a readable JPEG picture";
    return false;
  }
  picture->width = w;
  picture->height = h;
  picture->components = c;
  // The pixels are copied into the vector so that the decoder's array can be freed right after.
  // The cast on the first factor makes the whole product size_t.
  picture->pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * c);
  delete[] pixels;
  return true;
}

bool EarthPicture::Load(const std::string& path, std::string* error) {
  if (!ReadJpegPicture(path, &mPicture, error)) return false;
  // With twice the width, a pixel spans the same number of degrees in both directions; 360 columns
  // mean at least one per degree.
  if (mPicture.components != 3 || mPicture.width != 2 * mPicture.height || mPicture.width < 360) {
    *error = path + ": not a colour picture of the whole Earth (twice as wide as high)";
    return false;
  }
  return true;
}

void EarthPicture::Sample(double lon, double lat, unsigned char rgb[3]) const {
  const int w = mPicture.width, h = mPicture.height;
  // Blends the four nearest pixels. Subtracting 0.5 puts whole numbers at pixel centres, so
  // longitude -180 gives -0.5, halfway between the last and the first column.
  double fx = (lon + 180.0) / 360.0 * w - 0.5;
  double fy = (90.0 - lat) / 180.0 * h - 0.5;
  // Rows stop at the poles while columns wrap, so only fy is clamped; y1 then repeats the last row
  // at the bottom.
  fy = std::clamp(fy, 0.0, h - 1.0);
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const double ax = fx - x0, ay = fy - y0;
  const int y1 = std::min(y0 + 1, h - 1);
  // In C++ the remainder of a negative number is negative, so w is added before the second
  // remainder: column -1 becomes w - 1.
  const int xa = ((x0 % w) + w) % w, xb = ((x0 + 1) % w + w) % w;
  const unsigned char* p = mPicture.pixels.data();
  for (int c = 0; c < 3; ++c) {
    double v = (1 - ay) * ((1 - ax) * p[(y0 * w + xa) * 3 + c] + ax * p[(y0 * w + xb) * 3 + c]) +
               ay * ((1 - ax) * p[(y1 * w + xa) * 3 + c] + ax * p[(y1 * w + xb) * 3 + c]);
    // The cast cuts off the fraction, so adding 0.5 first rounds to nearest: 99.6 becomes 100.
    rgb[c] = static_cast<unsigned char>(std::clamp(v + 0.5, 0.0, 255.0));
  }
}

bool Relief::Load(const std::string& folder, std::string* error) {
  // HeightAt assumes 30 pixels per degree, so the grid has to be 10800 x 5400, which is 16 x 8
  // tiles of 675.
  const int W = kCols * kTile, H = kRows * kTile;
  std::vector<unsigned char> grey(static_cast<size_t>(W) * H, 0);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      char name[64];
      // Row 2, column 5 gives "/3/000002/000002_000005.jpg"; the row names the folder as well.
      std::snprintf(name, sizeof name, "/3/%06d/%06d_%06d.jpg", r, r, c);
      Picture tile;
      // One unusable tile fails the whole load. mGrey is not touched until all tiles are in.
      if (!ReadJpegPicture(folder + name, &tile, error)) return false;
      if (tile.width != kTile || tile.height != kTile || tile.components != 1) {
        *error = folder + name + ": not a grey relief tile of 675 x 675 pixels";
        return false;
      }
      for (int y = 0; y < kTile; ++y) {
        // Each tile row is copied to its place in the full-width row, since neighbouring tiles
        // interleave in memory.
        std::memcpy(&grey[static_cast<size_t>(r * kTile + y) * W + c * kTile],
                    &tile.pixels[static_cast<size_t>(y) * kTile], kTile);
      }
    }
  }
  // A separable tent of radius 3 pixels (about 11 km), across the date line, clamped at the poles.
  static const int kWeights[] = {1, 2, 3, 4, 3, 2, 1};  // sum 16
  // Values are kept in 1/64 grey so that the first pass doesn't round to whole steps. The largest,
  // 255 x 64 = 16320, fits 16 bits, and its weighted sum of 261120 fits an int.
  std::vector<uint16_t> across(grey.size());
  mGrey.assign(grey.size(), 0);
  auto rows = [&](int from, int to, bool second) {
    for (int y = from; y < to; ++y) {
      for (int x = 0; x < W; ++x) {
        int sum = 0;
        for (int k = -3; k <= 3; ++k) {
          if (!second) {
            // The factor 64 is applied in this pass alone; the second one reads values that
            // already carry it. Adding W keeps the column from going negative at the left edge.
            sum += kWeights[k + 3] * grey[static_cast<size_t>(y) * W + ((x + k + W) % W)] * 64;
          } else {
            sum += kWeights[k + 3] * across[static_cast<size_t>(std::clamp(y + k, 0, H - 1)) * W + x];
          }
        }
        (second ? mGrey : across)[static_cast<size_t>(y) * W + x] = static_cast<uint16_t>(sum / 16);
      }
    }
  };
  // The passes cannot overlap: the second reads up to three rows above and below its own, which
  // another thread may have written, so all threads are joined in between.
  for (bool second : {false, true}) {
    // hardware_concurrency() may return 0 when the number is unknown, hence the lower bound of 1.
    const int n = static_cast<int>(std::max(1u, std::min(16u, std::thread::hardware_concurrency())));
    std::vector<std::thread> pool;
    // Each band ends where the next begins, so every row is written by exactly one thread and no
    // lock is needed. With 5400 rows and 16 threads the first bands are 0 to 337 and 337 to 675.
    for (int t = 0; t < n; ++t) pool.emplace_back(rows, H * t / n, H * (t + 1) / n, second);
    for (auto& t : pool) t.join();
  }
  return true;
}

double Relief::GreyAt(int x, int y) const {
  const int W = kCols * kTile, H = kRows * kTile;
  // Callers may ask for a neighbour one step off the grid: columns wrap over the date line, rows
  // repeat at the poles.
  x = ((x % W) + W) % W;
  y = std::clamp(y, 0, H - 1);
  // Undoes the scale set in Load: a stored 6400 is grey 100.0.
  return mGrey[static_cast<size_t>(y) * W + x] / 64.0;
}

double Relief::HeightAt(double lon, double lat) const {
  const double fx = (lon + 180.0) * 30.0 - 0.5, fy = (90.0 - lat) * 30.0 - 0.5;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const double ax = fx - x0, ay = fy - y0;
  const double g = (1 - ay) * ((1 - ax) * GreyAt(x0, y0) + ax * GreyAt(x0 + 1, y0)) +
                   ay * ((1 - ax) * GreyAt(x0, y0 + 1) + ax * GreyAt(x0 + 1, y0 + 1));
  // Grey is interpolated first and converted last. Halfway between grey 90 and 102 this gives 96
  // and so height 0, while averaging the two heights, -20 and 17, would give -1.5.
  return HeightOfGrey(g);
}

double Relief::HeightOfGrey(double grey) {
  // The package stores heights on a non-linear scale. The land part of this table is the median
  // height of the package's towns (from their own altitudes) per grey value; the sea part follows
  // known depths (shelf seas, ocean basins, deep-sea trenches) and the summits the highest values.
  static const double kTable[][2] = {{0, -11000}, {29, -5000}, {60, -3000}, {80, -200},  {90, -20},   {96, 0},
                                     {102, 17},   {108, 32},   {114, 53},   {120, 98},   {126, 148},  {132, 198},
                                     {138, 291},  {144, 395},  {150, 497},  {156, 584},  {162, 705},  {168, 806},
                                     {174, 914},  {180, 1149}, {186, 1489}, {192, 1851}, {198, 2257}, {204, 2743},
                                     {212, 3500}, {220, 4800}, {230, 6000}, {243, 8800}, {255, 9500}};
  // The grey column must rise strictly, because the search takes the first entry not below the
  // value and divides by the difference of neighbours.
  const int n = sizeof kTable / sizeof kTable[0];
  if (grey <= kTable[0][0]) return kTable[0][1];
  for (int i = 1; i < n; ++i) {
    if (grey <= kTable[i][0]) {
      // Grey 99 lies between 96 (0 m) and 102 (17 m), so t is 0.5 and the height 8.5 m.
      const double t = (grey - kTable[i - 1][0]) / (kTable[i][0] - kTable[i - 1][0]);
      return kTable[i - 1][1] + t * (kTable[i][1] - kTable[i - 1][1]);
    }
  }
  return kTable[n - 1][1];
}

namespace {

// The text of a JSON string starting at the opening quote; the position after the closing one.
bool JsonString(const std::string& s, size_t* at, std::string* out) {
  out->clear();
  // On failure *at stays unchanged, while *out may hold part of the text.
  if (*at >= s.size() || s[*at] != '"') return false;
  for (size_t i = *at + 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      *at = i + 1;
      return true;
    }
    // Escapes are handled before the next character is looked at, so an escaped quote does not end
    // the string.
    if (c == '\\' && i + 1 < s.size()) {
      char e = s[++i];
      if (e == 'u' && i + 4 < s.size()) {
        BigEndian::AppendUtf8(out, static_cast<uint32_t>(std::strtoul(s.substr(i + 1, 4).c_str(), nullptr, 16)));
        i += 4;
      } else {
        out->push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
      }
    } else {
      out->push_back(c);
    }
  }
  return false;
}

// Reads little-endian, or big-endian if asked. It checks no bounds, so the caller must make sure
// that four bytes exist at that position.
uint32_t Le32At(const std::string& s, size_t at, bool big) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + at;
  return big ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
             : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
}

// The translations of a gettext catalogue.
bool ReadCatalogue(const std::string& path, std::map<std::string, std::string>* out, std::string* error) {
  std::string mo;
  if (!ReadFile(path, &mo)) {
    *error = path + ": missing or unreadable";
    return false;
  }
  // 28 bytes is the fixed header of a catalogue; the reads below rely on it.
  if (mo.size() < 28) {
    *error = path + ": not a message catalogue";
    return false;
  }
  // The magic number is read as little-endian on purpose: a big-endian catalogue then shows it
  // with its bytes reversed, which decides how all later numbers are read.
  const uint32_t magic = Le32At(mo, 0, false);
  const bool big = magic == 0xde120495u;
  if (!big && magic != 0x950412deu) {
    *error = path + ": not a message catalogue";
    return false;
  }
  const uint32_t n = Le32At(mo, 8, big), originals = Le32At(mo, 12, big), translations = Le32At(mo, 16, big);
  auto entry = [&](uint32_t table, uint32_t i, std::string* text) {
    // Each table entry is a length and an offset of four bytes each. The sums are made in 64 bits
    // so that garbled 32-bit values cannot wrap round and pass the size checks.
    const uint64_t at = uint64_t(table) + 8ull * i;
    if (at + 8 > mo.size()) return false;
    const uint32_t len = Le32At(mo, at, big), off = Le32At(mo, at + 4, big);
    if (uint64_t(off) + len > mo.size()) return false;
    *text = mo.substr(off, len);
    return true;
  };
  for (uint32_t i = 0; i < n; ++i) {
    std::string id, text;
    // The same index in both tables pairs a message with its translation.
    if (!entry(originals, i, &id) || !entry(translations, i, &text)) {
      *error = path + ": damaged message catalogue";
      return false;
    }
    (*out)[id] = text;
  }
  return true;
}

}  // namespace

bool ReadGermanCountryNames(const std::string& jsonPath, const std::string& moPath,
                            std::map<std::string, std::string>* names, std::string* error) {
  names->clear();
  std::string json;
  if (!ReadFile(jsonPath, &json)) {
    *error = jsonPath + ": missing or unreadable";
    return false;
  }
  std::map<std::string, std::string> german;
  // The catalogue is keyed by English text, so the English names from the JSON list serve as
  // lookup keys below.
  if (!ReadCatalogue(moPath, &german, error)) return false;
  // Each country is one object of "key": "value" pairs.
  size_t at = json.find("\"3166-1\"");
  if (at == std::string::npos) {
    *error = jsonPath + ": not the list of countries";
    return false;
  }
  // Entries are found by their braces alone, which holds as long as they are flat and no text
  // contains a brace.
  for (size_t open = json.find('{', at); open != std::string::npos; open = json.find('{', open + 1)) {
    size_t close = json.find('}', open);
    if (close == std::string::npos) {
      *error = jsonPath + ": damaged (an unclosed entry)";
      return false;
    }
    std::map<std::string, std::string> fields;
    size_t i = open + 1;
    while (i < close) {
      size_t q = json.find('"', i);
      if (q == std::string::npos || q > close) break;
      std::string key, value;
      // JsonString leaves q behind the closing quote of the key, so the next quote found opens the
      // value; v plays the same part for the next round.
      if (!JsonString(json, &q, &key)) break;
      size_t v = json.find('"', q);
      if (v == std::string::npos || v > close) break;
      if (!JsonString(json, &v, &value)) break;
      fields[key] = value;
      i = v;
    }
    // A missing field yields an empty string here, which the length check then skips.
    const std::string code = fields["alpha_2"];
    std::string english = fields.count("common_name") ? fields["common_name"] : fields["name"];
    if (code.size() != 2 || english.empty()) continue;
    auto t = german.find(english);
    // The common name is looked up first, then the formal one; if neither has a non-empty
    // translation, the English name is used.
    if (t == german.end() && fields.count("name")) t = german.find(fields["name"]);
    (*names)[code] = t != german.end() && !t->second.empty() ? t->second : english;
    open = close;
  }
  // Badly parsed entries are skipped silently, so this plausibility check is what catches a list
  // that is largely unreadable.
  if (names->size() < 200 || !names->count("DE")) {
    *error = jsonPath + ": damaged (too few countries)";
    names->clear();
    return false;
  }
  return true;
}

namespace {

// The plain letter of an accented Latin letter that Windows-1252 lacks; '?' for any other character.
char PlainLetterOf(uint32_t code) {
  // Latin Extended-A, U+0100 to U+017F, one letter each.
  static const char kExtendedA[] =
      "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi"
      "IiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
  // The table is indexed by code, so one letter too few would shift everything after it. The 1
  // taken off is the closing zero byte.
  static_assert(sizeof(kExtendedA) - 1 == 0x80, "one letter per code of U+0100 to U+017F");
  // U+0159 is index 0x59 and gives 'r'.
  if (code >= 0x0100 && code <= 0x017F) return kExtendedA[code - 0x0100];
  // Latin Extended Additional: runs of upper and lower case pairs on one base letter.
  static const struct {
    // Both ends belong to the run.
    uint32_t first, last;
    char upper;
  } kAdditional[] = {
      {0x1E00, 0x1E01, 'A'}, {0x1E02, 0x1E07, 'B'}, {0x1E08, 0x1E09, 'C'}, {0x1E0A, 0x1E13, 'D'},
      {0x1E14, 0x1E1D, 'E'}, {0x1E1E, 0x1E1F, 'F'}, {0x1E20, 0x1E21, 'G'}, {0x1E22, 0x1E2B, 'H'},
      {0x1E2C, 0x1E2F, 'I'}, {0x1E30, 0x1E35, 'K'}, {0x1E36, 0x1E3D, 'L'}, {0x1E3E, 0x1E43, 'M'},
      {0x1E44, 0x1E4B, 'N'}, {0x1E4C, 0x1E53, 'O'}, {0x1E54, 0x1E57, 'P'}, {0x1E58, 0x1E5F, 'R'},
      {0x1E60, 0x1E69, 'S'}, {0x1E6A, 0x1E71, 'T'}, {0x1E72, 0x1E7B, 'U'}, {0x1E7C, 0x1E7F, 'V'},
      {0x1E80, 0x1E89, 'W'}, {0x1E8A, 0x1E8D, 'X'}, {0x1E8E, 0x1E8F, 'Y'}, {0x1E90, 0x1E95, 'Z'},
      {0x1EA0, 0x1EB7, 'A'}, {0x1EB8, 0x1EC7, 'E'}, {0x1EC8, 0x1ECB, 'I'}, {0x1ECC, 0x1EE3, 'O'},
      {0x1EE4, 0x1EF1, 'U'}, {0x1EF2, 0x1EF9, 'Y'}, {0x01A0, 0x01A1, 'O'}, {0x01AF, 0x01B0, 'U'},
      {0x01CD, 0x01CE, 'A'}, {0x01CF, 0x01D0, 'I'}, {0x01D1, 0x01D2, 'O'}, {0x01D3, 0x01DC, 'U'},
      {0x01E6, 0x01E7, 'G'}, {0x0218, 0x0219, 'S'}, {0x021A, 0x021B, 'T'},
  };
  for (const auto& run : kAdditional) {
    if (code < run.first || code > run.last) continue;
    // Case follows from the distance to the run's start, not from the code itself, because some
    // runs, such as the one at U+01AF, start at an odd code. U+1E0B is one past U+1E0A and gives
    // 'd'.
    const bool lower = ((code - run.first) & 1) != 0;
    return lower ? static_cast<char>(run.upper - 'A' + 'a') : run.upper;
  }
  // Lower-case letters of Latin Extended Additional without an upper-case pair.
  static const char kLoneLower[] = "htwyas";
  if (code >= 0x1E96 && code <= 0x1E9B) return kLoneLower[code - 0x1E96];
  if (code == 0x02BE || code == 0x02BF) return '\'';  // the half rings of hamza and ayn
  return '?';
}

}  // namespace

std::string Utf8To1252(const std::string& utf8) {
  static const struct {
    uint32_t code;
    char to;
  } kTable[] = {
      {0x20AC, '\x80'},
      {0x201A, '\x82'},
      {0x0192, '\x83'},
      {0x201E, '\x84'},
      {0x2026, '\x85'},
      {0x0160, '\x8A'},
      {0x2039, '\x8B'},
      {0x0152, '\x8C'},
      {0x017D, '\x8E'},
      {0x2018, '\x91'},
      {0x2019, '\x92'},
      {0x201C, '\x93'},
      {0x201D, '\x94'},
      {0x2013, '\x96'},
      {0x2014, '\x97'},
      {0x0161, '\x9A'},
      {0x203A, '\x9B'},
      {0x0153, '\x9C'},
      {0x017E, '\x9E'},
      {0x0178, '\x9F'},
      {0x02BB, '\''},
      {0x02BC, '\''},
  };
  std::string out;
  // The step is made inside the loop, since it depends on the length of each character.
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t code;
    int len;
    // The lead byte gives the length and the top bits, and each following byte adds six. E2 82 AC
    // builds 2, then 0x82, then 0x20AC, which the table turns into 80.
    if (c < 0x80) {
      code = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      code = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      code = c & 0x0F;
      len = 3;
    } else {
      code = c & 0x07;
      len = 4;
    }
    for (int k = 1; k < len; ++k) {
      // Bytes missing at the end of a cut string count as zero bits, so nothing is read past the
      // end.
      code = (code << 6) | (i + k < utf8.size() ? (static_cast<unsigned char>(utf8[i + k]) & 0x3F) : 0);
    }
    i += len;
    // These codes have the same value in Windows-1252. The gap from 0x80 to 0x9F does not, so it
    // goes through the tables.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      out.push_back(static_cast<char>(code));
      continue;
    }
    // A letter followed by U+0301 comes out as the bare letter.
    if (code >= 0x0300 && code <= 0x036F) continue;  // a combining mark: the base letter stands alone
    char to = PlainLetterOf(code);
    // The table overrides the plain letter: U+0160 would become 'S', but Windows-1252 has the
    // letter itself at 8A.
    for (const auto& e : kTable) {
      if (e.code == code) to = e.to;
    }
    out.push_back(to);
  }
  return out;
}

std::string FipsCode(const std::string& iso) {
  // ISO 3166 code, then the FIPS 10-4 code where the two differ or matter; every other code is the
  // same in both.
  static const char kDiffer[] =
      "AD AN|AG AC|AI AV|AQ AY|AS AQ|AT AU|AU AS|AW AA|AX FI|AZ AJ|BA BK|BD BG|BF UV|BG BU|BH BA|BI BY|BJ BN|"
      "BL TB|BM BD|BN BX|BO BL|BQ NL|BS BF|BW BC|BY BO|BZ BH|CC CK|CD CG|CF CT|CG CF|CH SZ|CI IV|CK CW|CL CI|"
      "CN CH|CR CS|CW UC|CX KT|CZ EZ|DE GM|DK DA|DM DO|DO DR|DZ AG|EE EN|EH WI|ES SP|GA GB|GB UK|GD GJ|GE GG|"
      "GF FG|GG GK|GM GA|GN GV|GQ EK|GS SX|GU GQ|GW PU|HN HO|HT HA|IE EI|IL IS|IM IM|IQ IZ|IS IC|JP JA|KH CB|"
      "KI KR|KM CN|KN SC|KP KN|KR KS|KW KU|KY CJ|LB LE|LC ST|LI LS|LK CE|LR LI|LS LT|LT LH|LV LG|MA MO|MC MN|"
      "ME MJ|MF RN|MG MA|MH RM|MM BM|MN MG|MO MC|MP CQ|MQ MB|MS MH|MU MP|MW MI|NA WA|NE NG|NG NI|NI NU|NU NE|"
      "OM MU|PA PM|PF FP|PG PP|PH RP|PM SB|PN PC|PR RQ|PS WE|PT PO|PW PS|PY PA|RS RI|RU RS|SB BP|SC SE|SD SU|"
      "SE SW|SG SN|SJ SV|SK LO|SN SG|SR NS|SS OD|ST TP|SV ES|SX NN|SZ WZ|TC TK|TD CD|TF FS|TG TO|TJ TI|TK TL|"
      "TL TT|TM TX|TN TS|TO TN|TR TU|TT TD|UA UP|UM UM|VA VT|VG VI|VI VQ|VN VM|VU NH|WF WF|YE YM|YT MF|ZA SF|"
      "ZM ZA|ZW ZI|XK KV";
  // Anything but two characters, the empty string included, gives "XX".
  if (iso.size() != 2) return "XX";
  const std::string table(kDiffer);
  // Entries are six characters apart and the last has no bar, hence the 5. Stepping by whole
  // entries compares ISO codes only: "AU" also stands as the second half of "AT AU", yet is
  // matched at "AU AS" and gives "AS".
  for (size_t at = 0; at + 5 <= table.size(); at += 6) {
    if (table.compare(at, 2, iso) == 0) return table.substr(at + 3, 2);
  }
  // A code not in the table, such as "FR", is returned unchanged, and so is any unknown pair of
  // characters.
  return iso;
}

}  // namespace world
