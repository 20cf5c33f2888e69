// Byte writers for the binary files of labels, glyph rectangles, models and triangle meshes, shared
// by the tests and the fuzz seed generators.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fixtures {

// Builds binary test files in memory from plain structs. Bytes appends at its end and returns
// itself, so a record reads as one chain in file order. Multi-byte values go out low byte first on
// any host: I32(257) gives 01 01 00 00. Counts come from the vectors' sizes, except where
// LabelFile is given one; keeping the vectors of one record consistent is up to the caller.
class Bytes {
 public:
  Bytes& U8(uint8_t v) {
    mData.push_back(v);
    return *this;
  }
  Bytes& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Bytes& F32(float f) {
    uint32_t u;
    // Copies the bit pattern, since a cast would convert the value: 1.0f must go out as
    // 0x3F800000, not as 1.
    std::memcpy(&u, &f, 4);
    return U32(u);
  }
  Bytes& Raw(const std::string& s) {
    mData.insert(mData.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Zeros(size_t n) {
    mData.insert(mData.end(), n, 0);
    return *this;
  }
  const std::vector<uint8_t>& Data() const { return mData; }
  std::vector<uint8_t>& Data() { return mData; }
  size_t Size() const { return mData.size(); }

 private:
  std::vector<uint8_t> mData;
};

// ---- labels

struct Glyph {
  uint8_t code;
  float lon, lat, rot;
};

struct LabelRecord {
  uint32_t flags = 0;
  uint16_t tab = 1;
  float size1 = 1, size2 = 0;
  uint16_t dmin = 0, dmax = 1000;
  float ref = 1;
  uint8_t stretch = 0;
  uint32_t kind = 0;
  float extra[4] = {0, 0, 0, 0};
  std::vector<Glyph> glyphs;
  std::vector<std::pair<float, float>> curve;
};

// The fields depend on the version: 258 adds kind, 259 also size2 and, with flag 0x10000, the
// extra floats. The glyph count has 16 bits and the curve count 8, so a curve of 256 points would
// be counted as 0.
inline void AppendLabel(Bytes& b, int version, const LabelRecord& r) {
  b.U16(static_cast<uint16_t>(r.glyphs.size()));
  // Version 257 stores only the low 16 flag bits, so 0x30200 goes out as 0x0200.
  if (version == 257)
    b.U16(static_cast<uint16_t>(r.flags));
  else
    b.U32(r.flags);
  b.U16(r.tab).F32(r.size1);
  if (version == 259) b.F32(r.size2);
  b.U16(r.dmin).U16(r.dmax).F32(r.ref).U8(static_cast<uint8_t>(r.curve.size())).U8(r.stretch);
  if (version >= 258) b.U32(r.kind);
  if (version == 259 && (r.flags & 0x10000)) {
    for (float e : r.extra) b.F32(e);
  }
  for (const Glyph& g : r.glyphs) b.U8(g.code).F32(g.lon).F32(g.lat).F32(g.rot);
  for (const auto& p : r.curve) b.F32(p.first).F32(p.second);
}

// Header (4 bytes, version, count) and the records; count < 0 writes the number of records.
inline Bytes LabelFile(int version, const std::vector<LabelRecord>& records, int count = -1) {
  Bytes b;
  b.Raw("LBL1").I32(version).I32(count < 0 ? static_cast<int32_t>(records.size()) : count);
  for (const LabelRecord& r : records) AppendLabel(b, version, r);
  return b;
}

inline LabelRecord TextRecord(const std::string& text, float lon, float lat) {
  LabelRecord r;
  // Each byte of the text becomes a glyph one unit further along lon: "See" at 100 gives 100, 101
  // and 102.
  for (size_t i = 0; i < text.size(); ++i) r.glyphs.push_back({static_cast<uint8_t>(text[i]), lon + i, lat, 0});
  return r;
}

// ---- glyph rectangles: rectangle i = (i, 2i, i + 10, 2i + 20)

inline Bytes RectFile(int records = 256) {
  Bytes b;
  for (int i = 0; i < records; ++i) b.I32(i).I32(2 * i).I32(i + 10).I32(2 * i + 20);
  return b;
}

// ---- models

struct Material {
  float rgba[4] = {1, 1, 1, 1};
  float transparency = 0;
  std::string texture;
};

struct Chunk {
  int32_t flags = 0;
  int32_t material = 0;
  std::vector<float> positions;  // 3 per vertex
  std::vector<float> normals;
  std::vector<float> texcoords;  // with flag 4
  std::vector<uint16_t> indices;
};

inline Bytes ModelFile(const std::vector<Material>& materials, const std::vector<Chunk>& chunks) {
  Bytes b;
  // The chunk count comes before the material count, although the materials are written first.
  b.Raw("3DLMODEL").I32(static_cast<int32_t>(chunks.size())).I32(static_cast<int32_t>(materials.size())).I32(7);
  for (const Material& m : materials) {
    b.Zeros(12);
    for (float c : m.rgba) b.F32(c);
    b.Zeros(24).F32(m.transparency).I32(static_cast<int32_t>(m.texture.size())).Raw(m.texture);
  }
  for (const Chunk& c : chunks) {
    b.Zeros(8).I32(c.flags).I32(c.material).I32(static_cast<int32_t>(c.indices.size()));
    // This is the only size written for the float arrays: 9 position floats give 3 vertices, so
    // normals must hold 9 floats too, and texcoords 6 with flag 4 or none without it.
    b.I32(static_cast<int32_t>(c.positions.size() / 3));
    for (float v : c.positions) b.F32(v);
    for (float v : c.normals) b.F32(v);
    for (float v : c.texcoords) b.F32(v);
    for (uint16_t i : c.indices) b.U16(i);
  }
  return b;
}

// One counter-clockwise triangle in the plane z = 0: (-1, -1), (1, -1), (0, 1).
inline Chunk TriangleChunk(int32_t material = 0) {
  Chunk c;
  c.material = material;
  c.positions = {-1, -1, 0, 1, -1, 0, 0, 1, 0};
  c.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  c.indices = {0, 1, 2};
  return c;
}

// ---- triangle meshes

struct Mesh {
  std::vector<std::pair<float, float>> lonLat;
  std::vector<uint32_t> indices;  // 3 per triangle
};

// Meshes follow one another with no total, so an empty list gives an empty file. The count is in
// whole triangles but every index is written, so their number must be a multiple of 3 or the next
// mesh starts out of place.
inline Bytes TriangleFile(const std::vector<Mesh>& meshes) {
  Bytes b;
  for (const Mesh& m : meshes) {
    b.U32(static_cast<uint32_t>(m.lonLat.size()));
    for (const auto& p : m.lonLat) b.F32(p.first).F32(p.second);
    b.U32(static_cast<uint32_t>(m.indices.size() / 3));
    for (uint32_t i : m.indices) b.U32(i);
  }
  return b;
}

}  // namespace fixtures
