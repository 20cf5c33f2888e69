// Replies of the content server for line and town tiles, valid and malformed, built with the fake
// content server's encoders; shared by the tests and the fuzz seed generator.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fakeserver/FakeContentServer.h"

namespace replies {

using fakeserver::Le32;
using fakeserver::LeFloat;

inline std::string I32(int32_t v) { return Le32(static_cast<uint32_t>(v)); }

// One polyline record with an announced point count that may differ from the points written.
inline std::string Ply3Record(int32_t announced, int32_t id, const std::vector<std::array<float, 3>>& points) {
  std::string out = I32(announced) + I32(id);
  for (const auto& p : points) out += LeFloat(p[0]) + LeFloat(p[1]) + LeFloat(p[2]);
  return out;
}

// "PLY3", the count, then the records as given.
inline std::string Ply3(int32_t count, const std::vector<std::string>& records) {
  std::string out = "PLY3" + I32(count);
  for (const std::string& r : records) out += r;
  return out;
}

// n points along the equator from longitude lon0 in steps of 0.1 degrees.
inline std::vector<std::array<float, 3>> EquatorPoints(int n, float lon0 = 0) {
  std::vector<std::array<float, 3>> points;
  for (int i = 0; i < n; ++i) points.push_back({lon0 + 0.1f * static_cast<float>(i), 0.0f, 0.0f});
  return points;
}

inline fakeserver::Town MakeTown(int32_t id, const std::string& name, uint32_t population, float lon = 10,
                                 float lat = 50, uint8_t flags = 0) {
  fakeserver::Town t;
  t.id = id;
  t.name = name;
  t.population = population;
  t.longitude = lon;
  t.latitude = lat;
  t.height = 100;
  t.flags = flags;
  return t;
}

// A town record whose name-length field announces a value other than the name written.
inline std::string TownRecordWithLength(const fakeserver::Town& town, int32_t announced) {
  std::string out = fakeserver::TownRecord(town);
  const std::string field = I32(announced);
  out.replace(20, 4, field);
  return out;
}

// "IMSG", type 8, the count, then the records as given.
inline std::string Towns(int32_t count, const std::vector<std::string>& records) {
  std::string data = I32(count);
  for (const std::string& r : records) data += r;
  return fakeserver::ImsgReply(fakeserver::IMESSAGE_TOWNS, data);
}

// Data around (10, 50) spread over span degrees: a border along 50 + span / 2, a river along
// 10 - span / 2, a capital at (10 + span / 2, 50 - span / 2).
struct SPlacedOverlays {
  double span;
  std::vector<fakeserver::Polyline> border, river;
  std::vector<fakeserver::Town> town;
  explicit SPlacedOverlays(double s) : span(s) {
    const float f = static_cast<float>(s);
    border = {{101, {{10 - f, 50 + f / 2, 0}, {10 + f, 50 + f / 2, 0}}}};
    river = {{202, {{10 - f / 2, 50 - f, 0}, {10 - f / 2, 50 + f, 0}}}};
    town = {MakeTown(303, "Ort", 600000, 10 + f / 2, 50 - f / 2, 1)};
    town[0].height = 0;
  }
};

inline const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace replies
