// The content of a tile: the tile reply's data and the disk cache record's payload, their key, and
// what a picture must be to fill a texture cache slot.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Graflib.h"
#include "globe/CacheList.h"
#include "graphics/Segment.h"

// The data of a tile reply (IMESSAGE_JPEG), which is also the payload of a tile record of the disk
// cache: u32 J, u32 R, J bytes of JPEG, R bytes of relief TGA. The pointers point into the data.
struct STilePayload {
  uint32_t jpegLength = 0;
  uint32_t reliefLength = 0;
  const unsigned char* jpeg = nullptr;
  const unsigned char* relief = nullptr;  // null when R is 0
};
// False (out untouched) when the data has fewer than 8 bytes, no JPEG (J = 0), or J + R bytes do not
// fit behind the two lengths; bytes behind the relief are allowed and ignored.
bool ReadTilePayload(const unsigned char* data, size_t size, STilePayload* out);

// The disk cache key of a tile of a base map: the tile, type 1, combi = map type + 1, the rest 0.
SCacheEntry TileCacheKey(const CSegment& tile, int mapType);

// The picture can be uploaded into a slot of width x height: it has pixels, 24 bits (RGB) and
// exactly that size. A grey picture (8 bits) or one of another size would be read past its end.
bool IsUploadableTile(const CDataRect& picture, int width, int height);

// The request path of a tile: "%s?combi=%d&level=%d&xs=%d&ys=%d" with the script path, the map
// type + 1, the level, x and y.
std::string TileRequestPath(const char* serverScript, int combi, int level, int x, int y);
