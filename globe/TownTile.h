// Town tiles: the towns of one tile from the content server's "?orte=1" reply, kept as town records
// with their class, symbol and size measures for the town drawing.
//
// Town reply, little-endian: "IMSG", int32 message type (8 for towns), int32 count, then count
// records of 32 bytes (int32 not interpreted, float32 longitude, latitude, height in metres, int32
// population, int32 name length, int32 town id, two bytes not interpreted, byte flags, byte not
// interpreted) each followed by its name of that many bytes without a terminating zero. Every
// length comes from the wire: the reader never reads past the reply, and a record that cannot be
// used is skipped with a trace line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "globe/SegmentList.h"
#include "graphics/TextureTableau.h"

// The longest name a town record may carry.
constexpr int32_t kMaxTownNameLength = 60;
// The class symbols are the characters 163 (class 1) to 168 (class 6).
constexpr unsigned char kTownSymbolBase = 162;

// Flag bits of a town.
enum : int32_t {
  TOWN_CAPITAL = 1,          // capital of a country
  TOWN_PROVINCE_CAPITAL = 2,  // capital of a province or state
  TOWN_NEVER_SHOWN = 8,      // never shown in the normal filter
};

// One town; a plain record whose fields keep this order.
struct CTowns {
  char text[64] = {};    // byte 0: the class symbol (162 + class); then the name, ended by a zero byte
  int32_t id = 0;        // equal ids in several tiles are one town
  int32_t selection = 0;  // bit 0: drawn with the selection font
  float longitude = 0;
  float latitude = 0;
  float height = 0;       // metres
  int32_t population = 0;
  uint8_t shown = 0;      // result of the last visibility test
  int32_t fade = 0;       // fade-in counter 0 to 50
  int32_t townClass = 0;  // 1 to 6
  int32_t symbolHeight = 0;
  int32_t textWidth = 0;
  int32_t symbolWidth = 0;
  int32_t flags = 0;      // the flag byte of the reply, sign-extended
  float screenRect[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 in window pixels at the last placement
  CTextureTableau* font = nullptr;     // the atlas the town is measured and drawn with

  // Symbol width, symbol height x 0.7 and the width of the whole text x 0.7 from the font's glyph
  // rectangles; all 0 without a font.
  void CalcMetrics();
};

// The class of a population, compared as an unsigned value: 1 from 3,000,000, 2 from 1,000,000,
// 3 from 500,000, 4 from 100,000, 5 from 20,000, else 6.
int32_t TownClassOf(int32_t population);

// The atlases of fonts 9 and 10, set once by the start-up; the town records are measured with them.
extern CTextureTableau* gTownFont;
extern CTextureTableau* gTownFontSelected;

// One town record of a reply, before it is turned into a CTowns.
struct SOrt {
  float longitude = 0;
  float latitude = 0;
  float height = 0;
  int32_t population = 0;
  int32_t id = 0;
  int8_t flags = 0;
  std::string name;  // the raw name bytes
};

// The result of reading a reply.
struct STownReply {
  bool isImsg = false;      // the reply began with "IMSG" and a message type
  int32_t type = -1;        // the message type
  int32_t count = 0;        // the announced count (type 8)
  bool cutShort = false;    // the data ended before the announced records, or a length was unusable
  int skipped = 0;          // records skipped for their name length
  std::vector<SOrt> towns;  // the usable records, in reply order
};

// Reads a reply. A record whose name length lies outside 0 to 60 is skipped when its name is
// present; a negative length, or a record running past the end of the reply, ends the reading
// (the records before it are kept).
STownReply ReadTownReply(const uint8_t* data, size_t length);

// The request path of a town tile: script "?orte=1&xs=" x "&ys=" y "&level=" level "&lang=" language.
std::string TownTileRequest(const std::string& script, int x, int y, int level, int language);

// A town tile: the towns (and airports) of one tile.
class CTextSegmentElem : public CSegmentElem {
 public:
  CTextSegmentElem() { mType = kTownTileType; }
  CTextSegmentElem(int32_t x, int32_t y, int32_t level) : CTextSegmentElem() {
    this->x = x, this->y = y, this->level = level;
  }

  // Towns are drawn for all tiles together by CLineSegmentList::DrawTowns.
  void Draw(const GLuint*) override {}
  // Requests the tile through owner->mFetch, with the owner's alphabet.
  bool AddSegmentNet(CLineSegmentList* owner) override;
  void ReleaseData() override;

  // Takes a reply over with the alphabet of valid name characters and the font the towns are
  // measured with. Returns false when the tile stays unloaded. A reply of another message type is
  // written to "ServerMessage.html" in dumpFolder; it counts as loaded without towns unless it is a
  // read or write error of the server.
  bool TakeReply(const uint8_t* data, size_t length, const CCharMap& alphabet, CTextureTableau* font,
                 const std::string& dumpFolder);

  std::vector<CTowns> mTowns;
  int32_t mTownCount = 0;
  std::vector<CTowns> mAirports;  // nothing fills it: no reply format for airports is known
  int32_t mFlughCount = 0;
};

// Loads the valid name characters into the alphabet when it is not loaded yet, and maps the class
// symbols 163 to 168 to themselves in every case.
void LoadTownAlphabet(CCharMap& alphabet, const std::string& file);
