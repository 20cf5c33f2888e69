/*
 * Finds the German name for a two-letter country code by scanning the table from its start, and
 * builds a per-thread text for codes not found.
 */
#include "content/CountryNames.h"

const char* FindCountryName(const char code[2]) {
  for (int32_t i = 0; i < gCountryTableSize; ++i) {
    const char* row = gCountryTable[i].mCodeAndName;
    if (row[0] == code[0] && row[1] == code[1]) return gCountryTable[i].mGerman;
  }
  return nullptr;
}

CName2::~CName2() {
  for (char*& name : mNames) {
    delete[] name;
    name = nullptr;
  }
}

bool CName2::HasCountry(const char letters[2]) const {
  return mCountry[0] == letters[0] && mCountry[1] == letters[1];
}

const char* CName2::CountryName() const {
  if (const char* name = FindCountryName(mCountry)) return name;
  thread_local char unknown[] = "unbekannt (  )";
  // A byte that is no visible character would cut or garble the line it stands in.
  for (int i = 0; i < 2; ++i) {
    const unsigned char c = static_cast<unsigned char>(mCountry[i]);
    // "unbekannt" fills indexes 0 to 8, then come a blank and "(", so 11 and 12 are the two blanks
    // to fill.
    unknown[11 + i] = c >= 0x20 && c != 0x7F ? static_cast<char>(c) : '?';
  }
  return unknown;
}
