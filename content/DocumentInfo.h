// One document of the online atlas (an atlas page's map), as the document file list describes it,
// and the document key that finds it.
//
// The record is plain data. A document patch reads its height factor through the patch's profile
// source, the graphics library's view of this record.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "base/FileIO.h"
#include "graphics/DocumentPatch.h"

class CDocumentInfo : public SDocumentProfileSource {
 public:
  std::string mName;    // title, Latin-1
  std::string mLegend;  // legend picture name; empty when the record names none
  int32_t mKey = 0;     // page << 16 | map << 8 | sub-map
  int32_t mFileCount = 0;  // FILE records, counted when the document is activated
  double mLat1 = 0;  // the document's region, degrees
  double mLat2 = 0;
  double mLon1 = 0;
  double mLon2 = 0;
  // The record's bytes in the local file list: no open file, offset of its NAME line, length.
  SFileReadInfo mListWindow;
  double mParams[3] = {1.0, 0.0, 0.0};
  float mLegAspect = -1.0f;  // legend width / height; -1 when the record gives none
  int32_t mFlags = 0;        // bit 0: the towns are shown with the document
  int32_t mAtlasCode = 0;    // from the record's first FILE name
  double mCorrect[2] = {0.0, 0.0};  // longitude and latitude shift of every patch, degrees
  // mHeightFactor (of the base): the first value of PARAMS, 1 by default.
};

// The page set of one theme of the document list.
class CThemenInfo {
 public:
  std::set<int> mPages;
};

// The document key of page, map and sub-map, unmasked.
inline int32_t MakeDocumentKey(int32_t page, int32_t map, int32_t sub) {
  return static_cast<int32_t>(static_cast<uint32_t>(page) << 16 | static_cast<uint32_t>(map) << 8 |
                              static_cast<uint32_t>(sub));
}

inline void SplitDocumentKey(int32_t key, int32_t& page, int32_t& map, int32_t& sub) {
  page = key >> 16;
  map = (key & 0xFFFF) >> 8;
  sub = key & 0xFF;
}
