// The cells of the sign atlas "signs.png", the rows of the two sign list boxes, and the quadrangle a
// sign covers on the globe.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/Geometry.h"
#include "graphics/TextureTableau.h"
#include "interaction/SignPos.h"

// The first cell drawn from the texture of the tableau "TabMino" rather than from "signs.png".
constexpr int32_t kFirstTableauSignCell = 135;

// The 143 cell rectangles in atlas pixels, by cell number: the 9 x 13 grid of 75 x 90 pixels row by
// row, then the 26 cells of the table.
std::vector<CRectT<int>> BuildSignCells();

// One row of a sign list box: which box (0 "Signlist1", 1 "Signlist2"), the cell, and the
// thumbnail's rectangle in the pixels of "TabMino".
struct SSignListRow {
  int32_t mList = 0;
  SMiniSignDesc mDesc;
};
// The rows of both boxes in the order they are added: the grid cells sorted by their order keys,
// then the 25 extra thumbnails, alternating between "Signlist2" (even count) and "Signlist1".
std::vector<SSignListRow> BuildSignListRows();

// The four corners of a sign of that cell rectangle on the sphere of radius 25, in the order
// (east, centre row), (west, centre row), (east, upper row), (west, upper row).
void SignCorners(const SSignPos& sign, const CRectT<int>& cell, CVector3<double> corners[4]);
