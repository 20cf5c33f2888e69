/*
 * Asks the server for towns by name and turns its binary reply into sorted records and lines of
 * text. PlaceSearch builds the request and hands the received buffer to TakeReply, which checks
 * it, sorts it and keeps pointers into it; CSearchResultList::Build then makes the display lines.
 * The records are not copies, so they are valid only until Release gives the buffer back, whereas
 * the finished lines are strings of their own.
 */
#include "content/PlaceSearch.h"

#include <algorithm>
#include <cstring>

#include "base/Debug.h"
#include "content/CountryNames.h"
#include "content/WinHttp.h"

namespace {

// Put together byte by byte, low byte first, because records follow names of any length and so may
// start at an odd address.
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

float Float(const unsigned char* p) {
  const uint32_t bits = U32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

float TownLongitude(const unsigned char* record) { return Float(record + 4); }
float TownLatitude(const unsigned char* record) { return Float(record + 8); }
uint32_t TownPopulation(const unsigned char* record) { return U32(record + 16); }
int32_t TownNameLength(const unsigned char* record) { return static_cast<int32_t>(U32(record + 20)); }
// The length field ends the name, not a zero byte. A negative length gives an empty name; the
// upper limit is not tested here, so the record must have passed the checks of TakeReply.
std::string TownName(const unsigned char* record) {
  const int32_t length = TownNameLength(record);
  return std::string(reinterpret_cast<const char*>(record + kTownRecordHead), length > 0 ? static_cast<size_t>(length) : 0);
}
const char* TownCountry(const unsigned char* record) { return reinterpret_cast<const char*>(record + 28); }
uint8_t TownSortClass(const unsigned char* record) { return record[31]; }

uint8_t TownSortClassOf(const char country[2]) {
  if (country[0] == 'G' && country[1] == 'M') return 0;
  if (country[0] == 'A' && country[1] == 'U') return 1;
  if (country[0] == 'S' && country[1] == 'Z') return 2;
  return 99;
}

// The class outranks the size: an 'SZ' town of 400000 people comes after a 'GM' village of 500.
// Records equal in both may end up in any order, as std::sort is not stable.
void SortTownRecords(std::vector<unsigned char*>& records) {
  std::sort(records.begin(), records.end(), [](const unsigned char* a, const unsigned char* b) {
    if (TownSortClass(a) != TownSortClass(b)) return TownSortClass(a) < TownSortClass(b);
    return TownPopulation(a) > TownPopulation(b);
  });
}

const char* PopulationClass(uint32_t population) {
  // The limits are tested from the top and are exclusive, so exactly 1000000 falls into the class
  // above 500.000. The literal is split after \xFC because the letters "be" would otherwise be
  // read as more hex digits.
  if (population > 1000000) return "\xFC" "ber 1 Million";
  if (population > 500000) return "\xFC" "ber 500.000";
  if (population > 250000) return "\xFC" "ber 250.000";
  if (population > 100000) return "\xFC" "ber 100.000";
  if (population > 50000) return "\xFC" "ber 50.000";
  if (population > 20000) return "\xFC" "ber 20.000";
  return "weniger als 20.000";
}

// The buffer goes back to the CWinHttp object that supplied it, which must therefore still exist.
// The records point into the buffer and are dropped with it; a second call finds nothing to free.
void SOrtSuchErgebnis::Release() {
  if (mReply && mOwner) mOwner->Delete(mReply);
  mReply = nullptr;
  mOwner = nullptr;
  mCount = 0;
  mRecords.clear();
}

// The result owns the reply from here on, even when false is returned, so the caller must not
// delete it.
bool SOrtSuchErgebnis::TakeReply(CWinHttp* http, char* reply, int length) {
  Release();
  mReply = reply;
  mOwner = http;
  if (!reply) return false;
  const auto* bytes = reinterpret_cast<unsigned char*>(reply);
  const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
  if (size < 8 || static_cast<int32_t>(U32(bytes + 4)) != kTownsMessageType) {
    gDebug << "***** PlaceSearch: no town reply (" << static_cast<int32_t>(size) << " bytes)" << DEBUG_ENDL;
    return false;
  }
  // A reply of 8 to 11 bytes with the right type has no count field and is taken as a valid answer
  // with no towns.
  const int32_t announced = size >= 12 ? static_cast<int32_t>(U32(bytes + 8)) : 0;
  size_t pos = 12;
  for (int32_t i = 0; i < announced; ++i) {
    // The position is compared first, because the unsigned subtraction would wrap if pos were
    // beyond the size.
    if (pos > size || size - pos < kTownRecordHead) {
      gDebug << "***** PlaceSearch: reply cut short after " << i << " of " << announced << " records" << DEBUG_ENDL;
      break;
    }
    unsigned char* record = reinterpret_cast<unsigned char*>(reply) + pos;
    const int32_t nameLength = TownNameLength(record);
    if (nameLength < 0 || static_cast<size_t>(nameLength) > size - pos - kTownRecordHead) {
      gDebug << "***** PlaceSearch: record " << i << " runs past the reply" << DEBUG_ENDL;
      break;
    }
    // Written into the reply itself, over byte 31 of the record, where SortTownRecords reads it
    // afterwards.
    record[31] = TownSortClassOf(TownCountry(record));
    mRecords.push_back(record);
    pos += kTownRecordHead + static_cast<size_t>(nameLength);
  }
  SortTownRecords(mRecords);
  // Counts the records kept, not those announced: if 5 are announced and the fourth is cut short,
  // mCount is 3 and the search still succeeds.
  mCount = static_cast<int32_t>(mRecords.size());
  return true;
}

std::string PlaceSearchText(const std::string& text) {
  std::string out = text.substr(0, kMaxSearchTextLength);
  // Only a to z is raised, so "berlin" becomes "Berlin" while a leading umlaut byte stays as it
  // is.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string PercentEncodeQueryValue(const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters for bytes above 127: 0xFC becomes "%FC", where a signed char could
  // give a negative index into kHex. A blank becomes "%20".
  for (unsigned char c : value) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string PlaceSearchRequest(const char* script, const std::string& text) {
  return std::string(script ? script : "") + "?find=" + PercentEncodeQueryValue(PlaceSearchText(text));
}

void CSearchResultList::Build(const SOrtSuchErgebnis& result) {
  mLines.clear();
  mCount = result.mCount;
  CName2 name;
  // Lines are made in the order of mRecords, so line i describes record i.
  for (const unsigned char* record : result.mRecords) {
    std::memcpy(name.mCountry, TownCountry(record), 2);
    mLines.push_back(TownName(record) + " (" + name.CountryName() + ") " + PopulationClass(TownPopulation(record)) +
                     " Einwohner");
  }
}

std::string CSearchResultList::CountText() const { return "Anzahl gefundenener Orte:" + std::to_string(mCount); }

bool CHashFinderTown::PlaceSearch(CWinHttp& http, const char* script, const std::string& text,
                                  SOrtSuchErgebnis& result, const std::function<void()>& stopWorker) {
  // Old results go before the request is sent, so a failed search leaves an empty result. The
  // worker is stopped before ReceiveData uses the connection object.
  result.Release();
  if (stopWorker) stopWorker();
  const std::string request = PlaceSearchRequest(script, text);
  gDebug << "PlaceSearch " << request.c_str() << DEBUG_ENDL;
  int length = 0;
  char* reply = http.ReceiveData(request.c_str(), &length);
  return result.TakeReply(&http, reply, length);
}
