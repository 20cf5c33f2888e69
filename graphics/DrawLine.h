// A drawing: the user's strokes, oldest first, with the pen settings for new strokes, the length of
// measured lines, the filled area being built, and the conversion to and from scene records.
#pragma once
#include <cstdint>
#include <vector>

#include "base/List.h"
#include "graphics/TessObject.h"
#include "graphics/VertexList.h"

class CGL_DrawLine : public CList<CVertexList>, public CGL_Object {
 public:
  static constexpr double KM_PER_DEGREE = 111.2262638888889;

  CGL_DrawLine();
  ~CGL_DrawLine() override = default;

  // Mode 2 draws every stroke; 3 draws nothing.
  void Draw() override;
  // Every stroke but the newest, with line width 1.
  void DrawAllButLast();
  double GetTotalLength() const;  // km
  void RemoveAll();
  void ClearCurrent();
  // Deletes the newest stroke; a stroke of at most one point takes the one before it along. True
  // when the last stroke deleted with more than one point was filled.
  bool RemoveLastLine();
  bool UndoLastPoint();
  void RemoveByColorIndex(int32_t index);
  // The newest stroke of more than 2 points that is not filled becomes a new filled area.
  void CreateTessObject(CTessObjectList* areas);
  // The current line becomes the current shape again (reused, or new).
  void CreateTessObject2(CTessObjectList* areas);
  void RetessCurrent();
  // One new record per stroke of more than one point and per free-hand dot; the records point into
  // the strokes.
  void SaveStdVector(std::vector<SStdLine*>& records);
  static void FreeStdVector(std::vector<SStdLine*>& records);
  // Replaces the strokes by those of the records; filled strokes become areas when areas are given.
  void LoadStdVector(const std::vector<SStdLine*>& records, CTessObjectList* areas);
  int32_t GetLineCount() const { return Count(); }
  // The newest stroke; GetPrevLine then walks towards the oldest.
  CVertexList* GetLast();
  CVertexList* GetPrevLine();

  // Stroke list operations of the drawing tools.
  void AppendVertexList(CVertexList* stroke);
  // Stroke number n from the first (the last one for -1), or null.
  CVertexList* GetVertexList(int32_t n);
  void DeleteVertexList(CVertexList* stroke);

  int32_t mKind = DRAWMODE_FREEHAND;  // the kind the tools create next
  int32_t mMode = 3;
  uint8_t mShowLengths = 0;
  int32_t mColorIndex = 0;
  CVertexList* mCurrentLine = nullptr;
  float mWidth = 1;
  float mLineColor[4] = {0, 0, 1, 1};  // for new strokes: blue, the colour the drawing starts in
  CGL_TessObject* mCurrentShape = nullptr;

 private:
  void DrawStrokes(bool allButLast, bool strokes);
  void DeleteStroke(CVertexList* stroke);
};
