// The place search: the user's text goes to the content server as "<script>?find=<text>", and the
// server answers with town records ("IMSG", type 8, a count, the records back to back):
//
//   offset  0 int32   (not read)            16 u32    population
//           4 float   longitude, degrees    20 int32  length of the name
//           8 float   latitude, degrees     24 int32  (not read)
//          12 float   (not read)            28 char[2] country code ("GM", "AU", "SZ", ...)
//                                           30 byte   (not read)
//                                           31 byte   sort class, written here after receipt
//          32 the name, 8-bit text without terminator; the next record follows it.
//
// The reply is outside data: records are read only as far as the reply holds them whole, and a
// count that promises more is cut to the records that are there.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CWinHttp;

// The place search reply type.
constexpr int32_t kTownsMessageType = 8;
// The longest search text sent.
constexpr size_t kMaxSearchTextLength = 255;
constexpr size_t kTownRecordHead = 32;

// Fields of a town record in a reply (unaligned, little-endian).
float TownLongitude(const unsigned char* record);
float TownLatitude(const unsigned char* record);
uint32_t TownPopulation(const unsigned char* record);
int32_t TownNameLength(const unsigned char* record);
std::string TownName(const unsigned char* record);
const char* TownCountry(const unsigned char* record);  // two letters, not terminated
uint8_t TownSortClass(const unsigned char* record);

// The last search result: the reply (released through the HTTP client library that handed it out)
// and its town records in display order, pointing into the reply.
struct SOrtSuchErgebnis {
  SOrtSuchErgebnis() = default;
  ~SOrtSuchErgebnis() { Release(); }
  SOrtSuchErgebnis(const SOrtSuchErgebnis&) = delete;
  SOrtSuchErgebnis& operator=(const SOrtSuchErgebnis&) = delete;

  // Gives the reply back and empties the result.
  void Release();
  // Takes over a reply of length bytes handed out by http (null for none) and reads its records:
  // true for a reply of type 8, whose whole records are then listed, sorted.
  bool TakeReply(CWinHttp* http, char* reply, int length);

  char* mReply = nullptr;
  CWinHttp* mOwner = nullptr;  // whose Delete gives mReply back
  int32_t mCount = 0;          // records listed
  std::vector<unsigned char*> mRecords;
};

// Sort class of a country code: 0 Germany, 1 Austria, 2 Switzerland, 99 any other.
uint8_t TownSortClassOf(const char country[2]);
// German, Austrian, Swiss towns first, then by population, large before small (not stable).
void SortTownRecords(std::vector<unsigned char*>& records);
// "über 1 Million", "über 500.000", ... "weniger als 20.000" (Windows-1252).
const char* PopulationClass(uint32_t population);

// The search text as it is sent: at most 255 bytes, the first letter in upper case (ASCII, as the
// C library's "C" locale does it).
std::string PlaceSearchText(const std::string& text);
// A query value percent-encoded: letters, digits and "-._~" stay, every other byte (Windows-1252
// umlauts, "&", "=", "?", "#", quotes, blanks, control bytes) becomes %XX, so the text reaches the
// server as one value.
std::string PercentEncodeQueryValue(const std::string& value);
// "<script>?find=<encoded text>" for the user's text.
std::string PlaceSearchRequest(const char* script, const std::string& text);

// The lines of the result list box, row i for record i: "name (country) class Einwohner".
class CSearchResultList {
 public:
  void Build(const SOrtSuchErgebnis& result);
  // "Anzahl gefundenener Orte:" and the number of records.
  std::string CountText() const;

  std::vector<std::string> mLines;
  int32_t mCount = 0;
};

// The place search over the content server's town records.
class CHashFinderTown {
 public:
  // Runs one search: releases the previous result, stops the texture worker through stopWorker
  // (the HTTP client is shared with it), sends the request and reads the reply into result. True
  // when a reply of type 8 came; otherwise the result stays empty and the caller keeps the list's
  // count text.
  bool PlaceSearch(CWinHttp& http, const char* script, const std::string& text, SOrtSuchErgebnis& result,
                   const std::function<void()>& stopWorker = {});
};
