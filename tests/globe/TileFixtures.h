// Fixtures of the globe tests: tile pictures, tile replies and tile disk cache records built byte
// by byte, independently of the readers under test.
#pragma once
#include <cstdint>
#include <string>

#include "base/Graflib.h"
#include "globe/CacheList.h"

namespace tilefix {

// A JPEG of one colour (components 1: grey; 3: RGB).
std::string SolidJpeg(int w, int h, int components, unsigned char r, unsigned char g, unsigned char b);
// An uncompressed 24-bit TGA of one colour, stored blue, green, red, top row first.
std::string SolidTga(int w, int h, unsigned char r, unsigned char g, unsigned char b);
// The data of a tile reply and the payload of a tile record: J, R, the JPEG, the relief (the fake
// content server's encoder).
std::string Payload(const std::string& jpeg, const std::string& relief = std::string());
// A record: u32 length, the 32-byte key, the payload; length 0 writes the true length.
std::string Record(const SCacheEntry& key, const std::string& payload, uint32_t length = 0);
// A tile key of combi 2 (the satellite map).
SCacheEntry Key(int x, int y, int level, int combi = 2, int type = 1);

std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes);
bool AppendFile(const std::string& path, const std::string& bytes);
long long FileSize(const std::string& path);

// The first pixel's colour as 0xRRGGBB, and whether every pixel lies within tolerance of it.
uint32_t FirstColour(const CDataRect& picture);
bool IsSolid(const CDataRect& picture, uint32_t rgb, int tolerance = 6);
void Free(CDataRect& picture);

}  // namespace tilefix
