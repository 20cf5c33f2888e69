// A main globe object that draws off screen as print mode does: one renderer with its own context for
// the whole test program, the earth objects of start-up over a base map of one colour, the 256 slots
// of the texture cache and the position texture, the graphics host's picking passes, and the view
// set from a longitude, latitude and zoom distance. Its neighbours' methods are the recording
// stand-ins of neighbour_stubs.cpp.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "globe/Terrax.h"
#include "tests/support/TempFiles.h"

// Tiles in test messages as (x, y, level).
inline void PrintTo(const CSegment& s, std::ostream* os) { *os << "(" << s.x << ", " << s.y << ", " << s.level << ")"; }

namespace scene {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Colours of the tests' tiles: each channel 0 or 200, so that the lit frame shows each channel as
// clearly off (below 100) or on (above 150). The base map is blue.
constexpr uint32_t kBase = 0x0000C8;
uint32_t ParityColour(const CSegment& tile);  // red, green, yellow or magenta by the tile's parities
// The channel pattern of a pixel (0xRRGGBB): each channel rounded to 0 or 200; 0xFFFFFFFF when a
// channel lies in between (an edge, or a pixel of no tile).
uint32_t Classify(uint32_t rgb);

class CSceneGlobe : public C3DTerrax {
 public:
  // The earth objects, the slots and the position texture on the shared renderer; Terrax3D is this
  // globe while it lives; the map is the satellite map (levels 0 to 14).
  CSceneGlobe();
  ~CSceneGlobe();

  // The view over lon, lat at zoomKm, the level chosen for it and the projection set.
  void View(double lon, double lat, float zoomKm);
  // Slot index holds tile in one colour (reserved and loaded); the slots are sorted afterwards.
  void LoadSlot(int index, const CSegment& tile, uint32_t rgb);
  // The same with the tile's own 256 x 256 RGB picture.
  void LoadSlotPixels(int index, const CSegment& tile, std::vector<unsigned char> rgb);
  // The 3D part of the globe frame, and the colour of the pixel where a point of the surface lies
  // (0xRRGGBB; 0xFFFFFFFF when the point is outside the view).
  void DrawEarth();
  uint32_t ColourAt(double lon, double lat);

  std::string mCacheFolder;

 private:
  testsupport::TempDir mFolder;
  std::string mSavedCachePath;
};

// A solid RGB JPEG tile reply's data (J, R, JPEG) of 256 x 256.
std::string TilePayload(uint32_t rgb);

}  // namespace scene
