// Readers of the source data in the Debian packages the demo world is made from: the Natural Earth
// vectors and the placemark lists of marble-qt-data, its Blue Marble picture and SRTM relief tiles,
// and the German country names of iso-codes. Every reader checks what it reads: a file that is
// missing, cut short or not of its format is refused with a message naming it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace world {

struct GeoPoint {
  double lon = 0, lat = 0;
};

// One ring of a polygon or one line of a vector file.
struct Ring {
  enum Kind { kLine = 0, kOuter = 2, kInner = 3 };
  Kind kind = kLine;
  std::vector<GeoPoint> points;
};

// One feature: an id, the map colour index of polygon files (country colours), its rings.
struct Feature {
  uint32_t id = 0;
  int colour = 0;
  std::vector<Ring> rings;
};

// A vector file of marble-qt-data (".pn2": big-endian; a header of version, ring count and a
// colour flag, then the features with their absolute and relative nodes in 1/120 degree).
bool ReadPn2(const std::string& path, std::vector<Feature>* features, std::string* error);

// One entry of a placemark list (".cache": big-endian, Qt's stream format).
struct Placemark {
  std::string name;  // UTF-8
  double lon = 0, lat = 0, altitude = 0;
  std::string role;     // "PPLC" capital, "PPLA" capital of a province, "S" a state, "O" an ocean ...
  std::string country;  // ISO 3166 two-letter code, or empty
  double area = 0;      // km², -1 when unknown
  int64_t population = 0;
};
bool ReadPlacemarks(const std::string& path, std::vector<Placemark>* places, std::string* error);

// An RGB or grey picture in memory.
struct Picture {
  int width = 0, height = 0, components = 0;
  std::vector<unsigned char> pixels;
};
bool ReadJpegPicture(const std::string& path, Picture* picture, std::string* error);

// The Blue Marble picture of the whole Earth (equirectangular, north up, west edge at -180).
class EarthPicture {
 public:
  bool Load(const std::string& path, std::string* error);
  // Bilinear red, green, blue at a longitude and latitude.
  void Sample(double lon, double lat, unsigned char rgb[3]) const;
  int Width() const { return mPicture.width; }

 private:
  Picture mPicture;
};

// The SRTM relief of marble-qt-data: 16 x 8 tiles of level 3 (22.5 degrees each, 675 pixels), grey
// values on a non-linear scale of heights and depths.
class Relief {
 public:
  static constexpr int kCols = 16, kRows = 8, kTile = 675;
  // Reads every tile of "<folder>/3/RRRRRR/RRRRRR_CCCCCC.jpg" and smooths the mosaic.
  bool Load(const std::string& folder, std::string* error);
  // Height in metres (negative at sea) at a longitude and latitude, bilinear.
  double HeightAt(double lon, double lat) const;
  // The height that a grey value stands for.
  static double HeightOfGrey(double grey);

 private:
  double GreyAt(int x, int y) const;
  // Grey values times 64, smoothed: the package's tiles are JPEG pictures whose 8 x 8 blocks and
  // 8-bit steps would show as terraces in enlarged tiles and in the relief.
  std::vector<uint16_t> mGrey;  // 10800 x 5400
};

// German country names by ISO 3166 two-letter code, from iso-codes' list of countries (JSON) and
// its German message catalogue (".mo").
bool ReadGermanCountryNames(const std::string& jsonPath, const std::string& moPath,
                            std::map<std::string, std::string>* names, std::string* error);

// UTF-8 to Windows-1252; characters that it cannot hold lose their accent where a plain letter
// stands for them, else become '?'.
std::string Utf8To1252(const std::string& utf8);

// The country code of the town replies (FIPS 10-4 style, "GM" for Germany) for an ISO code;
// "XX" for an unknown one.
std::string FipsCode(const std::string& iso);

}  // namespace world
