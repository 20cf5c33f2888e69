// The program folder's other files: the settings defaults, the server settings default, the
// flight targets, the pen model and the flight music.
#include "tools/datagen/DataGen.h"

#include <cmath>
#include <cstring>

namespace datagen {

namespace {

// Builds the contents of five kinds of program file in memory and hands them to the output object.
// Text builders return strings with CR LF line ends; the pen model and the music are byte vectors
// that grow from front to back through Put32, Put16 and PutF, so the order of the calls is the
// file layout. GenerateProgramFiles at the end runs each builder and fixes the paths. The builders
// share no state and can be changed one at a time, but the model refers to a material by its place
// in the list, and the sound header depends on the sample count.
const char* kCrLf = "\r\n";

// "Settings/Settings.txt": every saved key with its start value, in the order and form in which
// the program writes the file itself.
std::string SettingsFile() {
  // The value is everything after the first space, so it may hold several parts, such as 600 130
  // or a number followed by a quoted path.
  struct SLine {
    const char* key;
    const char* value;
  };
  const SLine lines[] = {
      {"DEBUG", "0"},           {"GLOBAL_ROT_X", "-30.000000"}, {"GLOBAL_ROT_Y", "260.000000"},
      {"GLOBAL_TRANS_X", "0.000000"}, {"GLOBAL_TRANS_Y", "0.000000"}, {"LANDSCAPE", "1"},
      {"ONLINE_SWITCH", "0"},   {"GRADNETZ", "0"},          {"ROADS_MO", "0"},
      {"ROADS_PR", "0"},        {"ROADS_IR", "0"},          {"ROADS_MR", "0"},
      {"ROADS_OR", "0"},        {"RAILS", "0"},             {"CONTOUR_COAST", "0"},
      {"CONTOUR_LAND", "0"},    {"CONTOUR_SEA", "0"},       {"POLITICAL_BORDERS", "1"},
      {"RIVERS_0", "0"},        {"RIVERS_1", "0"},          {"ABSTAND_KM", "12000.000000"},
      {"ONLINE_SLOT", "1"},     {"TEXT_TOWNS", "1"},        {"TEXT_COUNTRY", "1"},
      {"EDITLIST", "\"Ortsnamen.lbl\""}, {"TEXTHREAD", "1"},         {"LINKCLICK", "0"},
      {"ROLLOVER", "1"},        {"ELEMINATION", "0"},       {"DELNAME", "0"},
      {"FONTSIZE", "1.000000"}, {"LAYOUT", "1"},            {"PROVINZ_BORDERS", "0"},
      {"URBANSPRAWLS", "0"},    {"TOWNS>3MIO", "1"},        {"TOWNS>1MIO", "1"},
      {"TOWNS>500K", "1"},      {"TOWNS>100K", "0"},        {"TOWNS>020K", "0"},
      {"TOWNS>000K", "0"},      {"JOYSTICK", "0"},          {"LEG_HKONTOUR", "0"},
      {"LEG_MEERBODEN", "0"},   {"LEG_STAATSNAMEN", "1"},   {"LEG_PROVINZNAMEN", "0"},
      {"LEG_KUESTENLINIE", "0"}, {"LEG_LANDSCHAFT", "0"},   {"LEG_GEWAESSER", "0"},
      {"LEG_BERGE", "0"},       {"PROFILE", "1"},           {"LANDFIRSTFLAGS", "0"},
      {"AIRPORTS", "0"},        {"SIG_ONLY", "0"},          {"CHANNELS", "0"},
      {"CHANNELNAMES", "0"},    {"FOG", "0"},               {"FOG_DENSITY", "0.300000"},
      {"GAMMA", "1.000000"},    {"CONTRAST", "1.000000"},   {"MEERNAMEN", "0"},
      {"3DOBJECTS", "0"},       {"SYMBOLS", "0"},           {"MATSYMBOLS", "0"},
      {"CAPITALS1", "0"},       {"CAPITALS2", "0"},         {"FLUGDIALOG", "0"},
      {"PLAYMUSIC", "0 \"files/Flug.wav\""}, {"LUPE", "0"}, {"BODEN_IMAUS", "0"},
      {"MESSEN_LOXO", "0"},     {"MESSEN_ORTHO", "1"},      {"MESSEN_GKREIS", "0"},
      {"MESS_EINHEIT", "0"},    {"TRANSPSLIDERPOS", "600 130"}, {"SAVEATLASCODE", "0"}};
  std::string s;
  // Key, one space, value, line end: the first entry becomes "DEBUG 0". Wrapping the key in
  // std::string makes the plus signs join text instead of adding to a pointer.
  for (const SLine& l : lines) s += std::string(l.key) + " " + l.value + kCrLf;
  return s;
}

// "Settings/Server.txt": the content server on this machine, no own proxy. Key, TAB, value.
std::string ServerFile() {
  // The address and name of the proxy are empty, yet their lines keep the TAB, so key and value
  // stay separable in the same way on every line.
  return std::string("SERVER\t127.0.0.1") + kCrLf + "PROXYMODE\t0" + kCrLf + "PROXYADR\t" + kCrLf +
         "PROXYPORT\t0" + kCrLf + "PROXYNAME\t" + kCrLf;
}

// A flight target: the parameters of the pipe command "goto" (longitude, latitude, altitude in km,
// tilt, heading), then the target's name.
std::string FlightTarget(double lon, double lat, double km, double tilt, const char* name) {
  char line[256];
  // Six decimals each, heading fixed at 0. Berlin gives
  // x=13.405000&y=52.520000&z=60.000000&d=40.000000&r=0.000000, far below the 256 bytes of the
  // buffer.
  std::snprintf(line, sizeof line, "x=%f&y=%f&z=%lf&d=%f&r=%f", lon, lat, km, tilt, 0.0);
  return std::string(line) + kCrLf + Cp1252(name) + kCrLf;
}

// Appends the low byte first whatever the byte order of the machine: 0x01020304 goes out as 04 03
// 02 01.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
// Copies the bit pattern with memcpy, which avoids reading a float through an integer pointer.
// 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
void PutF(std::vector<uint8_t>& b, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  Put32(b, v);
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// One mesh part with a single material. pos and nrm run in parallel with three floats per vertex,
// and idx counts vertices, not floats; Add is what keeps the two arrays equally long.
struct SChunk {
  int material;
  std::vector<float> pos, nrm;
  std::vector<uint16_t> idx;
  // Returns the number of the vertex just added: after the third one pos holds 9 floats, so 9 / 3
  // - 1 = 2. The 16-bit result limits a chunk to 65536 vertices.
  uint16_t Add(float x, float y, float z, float nx, float ny, float nz) {
    pos.insert(pos.end(), {x, y, z});
    nrm.insert(nrm.end(), {nx, ny, nz});
    return static_cast<uint16_t>(pos.size() / 3 - 1);
  }
};

// "files/Stift2.3dl": a pencil, tip at the origin, pointing down the y axis: a six-sided yellow
// body with a dark cap and a wooden cone with a graphite point.
std::vector<uint8_t> PenModel() {
  const int sides = 6;
  const float r = 0.22f, tipLen = 0.7f, bodyTop = 4.0f;
  std::vector<SChunk> chunks(3);
  chunks[0].material = 0;  // body
  chunks[1].material = 1;  // cone
  chunks[2].material = 2;  // cap
  const float pi = 3.14159265f;
  for (int i = 0; i < sides; ++i) {
    // am is the middle angle of the side, and its direction serves as the flat normal. For side 0
    // the corners lie at 0 and 60 degrees and the normal points to 30 degrees. Neighbouring sides
    // therefore can't share vertices: the body gets 6 * 4 = 24 of them.
    const float a0 = 2 * pi * i / sides, a1 = 2 * pi * (i + 1) / sides, am = (a0 + a1) / 2;
    const float nx = std::cos(am), nz = std::sin(am);
    SChunk& b = chunks[0];
    const uint16_t v0 = b.Add(r * std::cos(a0), tipLen, r * std::sin(a0), nx, 0, nz);
    const uint16_t v1 = b.Add(r * std::cos(a1), tipLen, r * std::sin(a1), nx, 0, nz);
    const uint16_t v2 = b.Add(r * std::cos(a1), bodyTop, r * std::sin(a1), nx, 0, nz);
    const uint16_t v3 = b.Add(r * std::cos(a0), bodyTop, r * std::sin(a0), nx, 0, nz);
    // Two triangles per side. In a right-handed system they run clockwise seen from outside, as do
    // the cone and cap triangles; new faces need the same order to match.
    b.idx.insert(b.idx.end(), {v0, v1, v2, v0, v2, v3});
    SChunk& c = chunks[1];
    // The cone widens upward, so its normals lean down by the slope r / tipLen, 0.22 / 0.7 = about
    // 0.31.
    const float sl = r / tipLen;
    const uint16_t t = c.Add(0, 0, 0, nx, -sl, nz);
    const uint16_t c0 = c.Add(r * std::cos(a0), tipLen, r * std::sin(a0), nx, -sl, nz);
    const uint16_t c1 = c.Add(r * std::cos(a1), tipLen, r * std::sin(a1), nx, -sl, nz);
    c.idx.insert(c.idx.end(), {t, c1, c0});
    SChunk& k = chunks[2];
    const uint16_t m = k.Add(0, bodyTop + 0.3f, 0, 0, 1, 0);
    const uint16_t k0 = k.Add(r * std::cos(a0), bodyTop, r * std::sin(a0), nx, 0.5f, nz);
    const uint16_t k1 = k.Add(r * std::cos(a1), bodyTop, r * std::sin(a1), nx, 0.5f, nz);
    k.idx.insert(k.idx.end(), {m, k0, k1});
  }
  const float colours[3][4] = {{0.95f, 0.78f, 0.15f, 1}, {0.85f, 0.68f, 0.48f, 1}, {0.25f, 0.25f, 0.28f, 1}};
  // The file header takes 20 bytes: 8 zero bytes, then three 32-bit values. Both counts are
  // literals and have to follow the size of chunks and of colours.
  std::vector<uint8_t> b(8, 0);
  Put32(b, 3);  // vertex chunks
  Put32(b, 3);  // materials
  Put32(b, 0);
  for (const auto& c : colours) {
    // A material record is 12 + 16 + 24 + 4 + 4 = 60 bytes. The row in colours is the number that
    // SChunk::material refers to, so reordering the rows recolours the parts.
    b.insert(b.end(), 12, 0);
    for (float v : c) PutF(b, v);
    b.insert(b.end(), 24, 0);
    PutF(b, 0);    // transparency
    Put32(b, 0);   // no texture
  }
  for (const SChunk& c : chunks) {
    b.insert(b.end(), 8, 0);
    Put32(b, 0);  // no texture coordinates
    Put32(b, static_cast<uint32_t>(c.material));
    // Counts indices, not triangles: 36 for the body. After the 24-byte chunk header come the
    // positions, then the normals, then the indices, each as one block and not interleaved.
    Put32(b, static_cast<uint32_t>(c.idx.size()));
    Put32(b, static_cast<uint32_t>(c.pos.size() / 3));
    for (float v : c.pos) PutF(b, v);
    for (float v : c.nrm) PutF(b, v);
    for (uint16_t i : c.idx) Put16(b, i);
  }
  return b;
}

// "files/Flug.wav": eight seconds of a calm chord that loops without a seam (every partial
// completes whole periods), 22050 Hz, 16 bit, mono.
std::vector<uint8_t> FlightMusic() {
  const int rate = 22050, seconds = 8, n = rate * seconds;
  // A frequency loops cleanly if it completes whole periods in 8 seconds, so it must be a multiple
  // of 0.125 Hz: 277.5 * 8 = 2220 periods.
  const double freqs[] = {110.0, 165.0, 220.0, 277.5, 330.0};
  std::vector<uint8_t> b;
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte head: 36 header bytes plus 176400 samples of 2 bytes
  // make 352836, for a file of 352844 bytes.
  Put32(b, static_cast<uint32_t>(36 + n * 2));
  tag("WAVE");
  tag("fmt ");
  Put32(b, 16);
  // PCM format, one channel, then sample rate, bytes per second, bytes per sample frame and bits
  // per sample. A change to stereo or another depth has to touch all the dependent values.
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, rate);
  Put32(b, rate * 2);
  Put16(b, 2);
  Put16(b, 16);
  tag("data");
  Put32(b, static_cast<uint32_t>(n * 2));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0;
    for (size_t k = 0; k < sizeof freqs / sizeof freqs[0]; ++k) {
      // Loudness moves between 0.2 and 1.0, twice per loop for even k and once for odd k, so the
      // swell also ends where it began.
      const double swell = 0.6 + 0.4 * std::sin(2 * 3.14159265358979 * (t / seconds) * (k % 2 ? 1 : 2));
      v += swell * std::sin(2 * 3.14159265358979 * freqs[k] * t) / (1 + k);
    }
    // The partials add up to at most 1 + 1/2 + 1/3 + 1/4 + 1/5 = 2.28, so the peak stays below
    // 11900 and fits 16 bits. The cast by way of int16_t keeps the sign bits of negative samples.
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(v * 5200)));
  }
  return b;
}

}  // namespace

void GenerateProgramFiles(const SSources& src, const COutput& out) {
  (void)src;
  out.WriteText("Settings/Settings.txt", SettingsFile());
  out.WriteText("Settings/Server.txt", ServerFile());
  struct STarget {
    double lon, lat, km, tilt;
    const char* name;
  };
  // Western longitudes and southern latitudes are negative. The loop below repeats the count 8 and
  // adds 2 to the index, so the files run from f2.gv3 to f9.gv3.
  const STarget targets[8] = {{13.405, 52.52, 60, 40, "Berlin"},
                              {10.98, 47.42, 40, 70, "Zugspitze und Alpen"},
                              {12.496, 41.903, 60, 40, "Rom"},
                              {86.925, 27.988, 80, 70, "Mount Everest"},
                              {-112.11, 36.1, 60, 65, "Grand Canyon"},
                              {2.35, 25.0, 1500, 20, "Sahara"},
                              {-60.0, -3.4, 1200, 20, "Amazonasbecken"},
                              {0.0, -82.0, 3000, 10, "Antarktis"}};
  for (int i = 0; i < 8; ++i)
    out.WriteText("Flugziele/f" + std::to_string(i + 2) + ".gv3",
                  FlightTarget(targets[i].lon, targets[i].lat, targets[i].km, targets[i].tilt, targets[i].name));
  out.WriteBytes("files/Stift2.3dl", PenModel());
  out.WriteBytes("files/Flug.wav", FlightMusic());
}

}  // namespace datagen
