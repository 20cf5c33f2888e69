// A label list: the map labels of one label file, or the user texts, with the visibility test
// against the shown tiles and the drawing of the visible labels.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "base/List.h"
#include "graphics/Segment.h"
#include "graphics/TextString.h"

class CGL_StringList : public CList<CGL_TextString>, public CGL_TextObject {
 public:
  static constexpr int FILE_VERSION = 259;

  CGL_StringList() = default;

  void SetParams(double radiusX, double radiusY, int32_t firstId, int32_t boxMode);
  // Reads a label file and appends its labels; labels already in the list stay. A missing file is a
  // trace line; a wrong version shows the version message; a record cut short ends the reading.
  void Load(const char* file, CTableauList* tableaus, double loadFactor);
  // Rebuilds the visible labels for the shown tiles of the level (level 0: no tile test).
  void CheckVisible(const std::set<CSegment>& tiles, int level, double distance, double viewScale);
  void Draw(double size, double distance);
  void StretchBezierLabels(double factor);
  void SetVisibleByKind(uint32_t kind, bool on);
  CGL_TextString* AddUserText(const char* text, CTextureTableau* tableau, double longitude, double latitude,
                              double size, double rotation, bool extraFlag);
  void ClearSelection();
  // Deletes every label and empties the visible labels with them.
  void RemoveAll();
  // Unlink or delete one label; it leaves the visible labels as well, so that Draw never reaches it.
  void Remove(CGL_TextString* label);
  void Delete(CGL_TextString* label);
  CGL_TextString* NewLabel();

  uint8_t mReversed = 0;
  int32_t mNextId = 0;
  STextParams mParams;
  std::vector<CGL_TextString*> mVisible;
  int32_t mBoxMode = 0;
};

// The tile of the level that holds the point (column from -180 eastwards, row from 90 southwards).
CSegment LabelTileOf(int level, float longitude, float latitude);
