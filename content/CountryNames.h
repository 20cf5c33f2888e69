// The town names of the place search: the record that carries a town's two country-code letters,
// and the country table that names each code in German.
#pragma once
#include <cstdint>

// One row of the country table: the code, a blank and the English name; the German name shown to
// the user. Windows-1252 bytes.
struct SCountryRow {
  const char* mCodeAndName;
  const char* mGerman;
};

// The rows in table order (generated from tools/countrynames/countries.tsv and iso-codes); a code
// that stands twice is named by its first row.
extern const SCountryRow gCountryTable[];
extern const int32_t gCountryTableSize;

// The German name of a two-letter code; null when the table has no row for it.
const char* FindCountryName(const char code[2]);

// The fixed head of a town-name record: its flags and the two letters of its country code.
struct SBinNames2 {
  int32_t mFlags = 0;
  char mCountry[2] = {0, 0};
};

// A town-name record with its four names (owned texts, new[]).
class CName2 : public SBinNames2 {
 public:
  CName2() = default;
  ~CName2();
  CName2(const CName2&) = delete;
  CName2& operator=(const CName2&) = delete;

  // True when the record's country code is these two letters.
  bool HasCountry(const char letters[2]) const;
  // The German name of the record's country; for a code the table does not hold "unbekannt (XX)"
  // with the code, in a buffer that the next such call on the same thread overwrites.
  const char* CountryName() const;

  char* mNames[4] = {nullptr, nullptr, nullptr, nullptr};
};
