// Signs: small pictures of the sign atlas that lie on the globe, chosen from two list boxes, placed,
// drawn, picked, moved, turned, scaled and deleted.
#include "interaction/Signs.h"

#include <cmath>
#include <map>

#include "base/Debug.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/GLHeaders.h"
#include "interaction/TerraxTools.h"
#include "interaction/Z3DReslistInterface.h"

namespace {

constexpr int kGridRows = 9, kGridColumns = 13, kGridCells = kGridRows * kGridColumns;

// Entry i is cell 117 + i, so the order counts: placed signs keep only the cell number, and moving
// an entry would change their picture. Entry 18 is cell 135, where kFirstTableauSignCell switches
// the texture.
const CRectT<int> kTableCells[] = {
    {0, 810, 75, 900},    {75, 810, 150, 900},  {150, 810, 225, 900}, {225, 840, 320, 900}, {330, 810, 420, 900},
    {430, 810, 520, 900}, {0, 900, 75, 990},    {80, 930, 170, 990},  {180, 930, 270, 990}, {280, 930, 390, 990},
    {390, 920, 500, 990}, {530, 850, 600, 990}, {605, 850, 675, 990}, {685, 895, 745, 990}, {769, 847, 806, 986},
    {827, 877, 868, 986}, {904, 859, 980, 930}, {903, 930, 977, 983}, {0, 938, 69, 1020},   {78, 938, 143, 1020},
    {154, 938, 220, 1020}, {228, 938, 294, 1020}, {307, 936, 352, 1020}, {365, 971, 470, 1020},
    {489, 962, 596, 1020}, {619, 967, 707, 1020},
};

// The cells listed first, in this order.
const int kOrderTable[] = {33, 34, 41, 45, 46, 52, 71, 81, 85, 86, 95, 121, 17, 22, 24, 26, 39, 42, 44, 70, 89, 98, 120};

struct SExtraThumbnail {
  int x0, y0, x1, y1, cell;
};
// Cells 117 to 141, whose thumbnails lie outside the regular thumbnail grid that BuildSignListRows
// computes.
const SExtraThumbnail kExtraThumbnails[] = {
    {26, 735, 55, 765, 117},   {55, 735, 86, 765, 118},   {86, 735, 112, 765, 119},  {115, 735, 153, 765, 120},
    {158, 735, 191, 765, 121}, {199, 735, 230, 765, 122}, {25, 771, 55, 801, 123},   {55, 771, 91, 801, 124},
    {97, 771, 131, 801, 125},  {137, 771, 181, 801, 126}, {181, 771, 210, 801, 127}, {238, 750, 266, 800, 128},
    {266, 750, 295, 800, 129}, {298, 769, 325, 805, 130}, {328, 754, 347, 797, 131}, {351, 757, 374, 798, 132},
    {387, 755, 413, 781, 133}, {387, 784, 413, 804, 134}, {26, 808, 52, 833, 135},   {58, 809, 82, 833, 136},
    {86, 807, 113, 833, 137},  {117, 808, 144, 833, 138}, {144, 805, 168, 833, 139}, {170, 820, 214, 833, 140},
    {274, 820, 301, 833, 141},
};

// Indexed by SSignListRow::mList and, in step with it, by mSignRows.
const char* const kSignLists[2] = {"Signlist1", "Signlist2"};

// Globe units of a sign: 0.000003 degrees per atlas pixel at scale 1.
constexpr double kRadiansPerAtlasPixel = 5.2359877562646675e-8;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

// The position in the result is the cell number. Cell 15, for example, is row 1, column 2: (150,
// 90) to (225, 180).
std::vector<CRectT<int>> BuildSignCells() {
  std::vector<CRectT<int>> cells;
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c) cells.push_back({c * 75, r * 90, c * 75 + 75, r * 90 + 90});
  for (const CRectT<int>& t : kTableCells) cells.push_back(t);
  return cells;
}

std::vector<SSignListRow> BuildSignListRows() {
  std::vector<SMiniSignDesc> grid(kGridCells);
  for (int n = 0; n < kGridCells; ++n) {
    const int r = n / kGridColumns, c = n % kGridColumns;
    // The key n + 10000 puts cells that kOrderTable does not name behind the named ones, in cell
    // order. Cell 15 gets key 10015 and the thumbnail (85, 446) to (115, 482).
    grid[n] = SMiniSignDesc{n, n + 10000, 25 + 30 * c, 410 + 36 * r, 55 + 30 * c, 446 + 36 * r};
  }
  int key = 1;
  for (int cell : kOrderTable) {
    // The table also names 120 and 121, which lie beyond the grid and would index past its end.
    // They still use up a key; the gap does not affect the sorting.
    if (cell < kGridCells) grid[cell].mOrderKey = key;
    ++key;
  }
  // emplace drops an entry whose key is already there, so the keys must differ. They do as long as
  // kOrderTable names no cell twice and stays below 10000 entries.
  std::map<int, SMiniSignDesc> sorted;
  for (const SMiniSignDesc& d : grid) sorted.emplace(d.mOrderKey, d);

  std::vector<SSignListRow> rows;
  int k = 0;
  // k runs on into the extra thumbnails: the 117 grid rows use 0 to 116, so the first extra row
  // has k = 117 and goes to list 0. Cell 33, with key 1, is the first row of list 1.
  for (const auto& entry : sorted) rows.push_back({k++ % 2 == 0 ? 1 : 0, entry.second});
  for (const SExtraThumbnail& e : kExtraThumbnails)
    rows.push_back({k++ % 2 == 0 ? 1 : 0, SMiniSignDesc{e.cell, 0, e.x0, e.y0, e.x1, e.y1}});
  return rows;
}

void SignCorners(const SSignPos& sign, const CRectT<int>& cell, CVector3<double> corners[4]) {
  // Longitude is mirrored: a growing longitude gives a smaller angle. Longitude 180 becomes 0 and
  // longitude 0 becomes pi.
  const double cx = (180.0 - sign.mLongitude) * kPi / 180.0;
  const double cy = sign.mLatitude * kPi / 180.0;
  // A cell 75 pixels wide at scale 1 spans 0.000225 degrees, about 3.93e-6 radians.
  const double w = (cell.x1 - cell.x0) * kRadiansPerAtlasPixel * sign.mScale;
  const double h = (cell.y1 - cell.y0) * kRadiansPerAtlasPixel * sign.mScale;
  double a[4] = {cx + w / 2, cx - w / 2, cx + w / 2, cx - w / 2};
  // The sign's position is the middle of one edge, not the centre of the picture: two corners lie
  // on its latitude, the other two a full height above. The turn below uses that same point as its
  // centre.
  double b[4] = {cy, cy, cy + h, cy + h};
  const double s = std::sin(sign.mRotation), c = std::cos(sign.mRotation);
  for (int i = 0; i < 4; ++i) {
    RotatePoint2D(a[i], b[i], cx, cy, s, c);
    a[i] += (a[i] - cx) * std::cos(cy);
    // The y axis runs through the poles. Latitude 0, longitude 180 is the point (25, 0, 0), and
    // latitude 90 is (0, 25, 0).
    corners[i].Set(25.0 * std::cos(b[i]) * std::cos(a[i]), 25.0 * std::sin(b[i]), 25.0 * std::cos(b[i]) * std::sin(a[i]));
  }
}

void C3DTerrax::InitSigns() {
  mSelectedSign = nullptr;
  const std::string path = "resource-mnk/signs.png";
  // Leaving here or after a failed load keeps mSignCells as it was; while it is empty, DrawSign
  // skips each sign and the list boxes get no rows.
  if (!CheckFile(path.c_str())) return;
  if (!mSignTexture.LoadTexture(path.c_str(), nullptr)) {
    gDebug << "***** C3DTerrax::InitSigns nicht gefunden:" << path.c_str() << DEBUG_ENDL;
    return;
  }
  gDebug << "mSignTab W=" << mSignTexture.mWidth << " H=" << mSignTexture.mHeight << DEBUG_ENDL;
  mSignCells = BuildSignCells();
  InitSignListbox();
}

void C3DTerrax::InitSignListbox() {
  const std::vector<SSignListRow> rows = BuildSignListRows();
  gDebug << "C3DTerrax::InitSignListbox START" << DEBUG_ENDL;
  if (!gReslistInterface) return;
  int32_t tableau[4] = {0, 0, 0, 0};
  SZ3DcomData tab;
  tab.mName = "TabMino";
  tab.mData = tableau;
  // The command fills tableau through mData; entries 1 and 2 are used as width and height. Both
  // must be above 0, since the texture coordinates below are divided by them.
  if (gReslistInterface->SendCommand(EZ3DcomGetTexHandle, &tab) == 0 || tableau[1] <= 0 || tableau[2] <= 0) return;
  gDebug << "EZ3DcomGetTexHandle ok w=" << tableau[1] << " h=" << tableau[2] << DEBUG_ENDL;

  SZ3DcomData lists[2];
  // Both boxes are looked up before a row is added, so if one is missing neither is filled.
  for (int i = 0; i < 2; ++i) {
    lists[i].mName = kSignLists[i];
    if (gReslistInterface->SendCommand(EZ3DcomSearchChild, &lists[i]) == 0 || !lists[i].mObject) return;
  }
  gDebug << "Signlist1 gefunden" << DEBUG_ENDL;
  for (const SSignListRow& row : rows) {
    CZ3DDcomGraf entry;
    entry.mTexture = tableau;
    entry.mTexCoords[0] = static_cast<float>(row.mDesc.mX0) / tableau[1];
    entry.mTexCoords[1] = static_cast<float>(row.mDesc.mY0) / tableau[2];
    entry.mTexCoords[2] = static_cast<float>(row.mDesc.mX1) / tableau[1];
    entry.mTexCoords[3] = static_cast<float>(row.mDesc.mY1) / tableau[2];
    SZ3DcomData r;
    r.mName = lists[row.mList].mName;
    r.mObject = lists[row.mList].mObject;
    r.mData = &entry;
    gReslistInterface->SendCommand(EZ3DcomLBAddImage, &r);
    // Row i of a box belongs to mSignRows[box][i], so this must stay paired with the add above.
    // Nothing is cleared first; a second run would append the rows again.
    mSignRows[row.mList].push_back(row.mDesc.mCell);
  }
  gDebug << "C3DTerrax::InitSignListbox OK" << DEBUG_ENDL;
}

// Adds a sign at the given degrees and makes it the selected one. Its corners are not valid yet:
// the first DrawSign computes them, and until then PickSign passes over it.
void C3DTerrax::PlaceSign(int32_t cell, double longitude, double latitude) {
  if (cell < 0 || cell >= kSignCellCount) {
    gDebug << "***** C3DTerrax::PlaceSign: no cell " << cell << DEBUG_ENDL;
    return;
  }
  SSignPos* sign = new SSignPos;
  sign->mNumber = NextSignRunningNumber();
  sign->mCell = cell;
  sign->mLatitude = latitude;
  sign->mLongitude = longitude;
  InsertSignPos(mSignList, sign);
  // The flag and mSelectedSign have to change together: the old sign loses its bit before the
  // pointer moves on, otherwise two signs would be outlined.
  if (mSelectedSign) mSelectedSign->mFlags &= ~SIGN_SELECTED;
  mSelectedSign = sign;
  sign->mFlags |= SIGN_SELECTED;
  if (tools::Altitude() > 1.0f) mEvents.QueueBlink("MnkFadenkreuz", 3, 3, 10);
  ShowSignTrim(true);
}

void C3DTerrax::DrawSigns() {
  // The pick of the next press projects with the globe's matrices of this frame.
  glGetDoublev(GL_MODELVIEW_MATRIX, mSignModelview);
  glGetDoublev(GL_PROJECTION_MATRIX, mSignProjection);
  glGetIntegerv(GL_VIEWPORT, mSignViewport);
  // Signs are drawn in placement order without a depth test, so a later one covers an earlier one
  // where they overlap.
  for (SSignPos* s = mSignList.mFirst; s; s = s->mNextElem) DrawSign(*s);
}

void C3DTerrax::DrawSign(SSignPos& sign) {
  gDebug << "C3DTerrax::DrawSign START" << DEBUG_ENDL;
  // mSignCells is empty until InitSigns has loaded the atlas, so the size check also covers that
  // case.
  if (sign.mCell < 0 || static_cast<size_t>(sign.mCell) >= mSignCells.size()) return;
  const CRectT<int>& cell = mSignCells[sign.mCell];
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, sign.mCell >= kFirstTableauSignCell ? mTabMino.mId : mSignTexture.mId);
  // Corners and texture coordinates are kept from frame to frame. Code that changes position,
  // rotation, scale or cell must clear mCornersValid, or the old quadrangle goes on being drawn
  // and picked.
  if (!sign.mCornersValid) {
    // Without a loaded size, 1 stands in to avoid a division by zero.
    const float w = mSignTexture.mWidth > 0 ? static_cast<float>(mSignTexture.mWidth) : 1.0f;
    const float h = mSignTexture.mHeight > 0 ? static_cast<float>(mSignTexture.mHeight) : 1.0f;
    sign.mTexCoords[0] = cell.x0 / w;
    sign.mTexCoords[1] = cell.y0 / h;
    sign.mTexCoords[2] = cell.x1 / w;
    sign.mTexCoords[3] = cell.y1 / h;
    SignCorners(sign, cell, sign.mCorners);
    sign.mCornersValid = true;
  }
  const float* t = sign.mTexCoords;
  // Same order as the corners from SignCorners, which is also the zigzag order that a triangle
  // strip needs.
  const float tex[4][2] = {{t[0], t[1]}, {t[2], t[1]}, {t[0], t[3]}, {t[2], t[3]}};
  glColor4f(1, 1, 1, 1);
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < 4; ++i) {
    glTexCoord2f(tex[i][0], tex[i][1]);
    glVertex3d(sign.mCorners[i].x, sign.mCorners[i].y, sign.mCorners[i].z);
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  if (sign.mFlags & SIGN_SELECTED) {
    // With lighting on, glColor would not set the outline's colour directly.
    glDisable(GL_LIGHTING);
    glColor3f(0, 1, 0);
    glBegin(GL_LINE_LOOP);
    // The order 0, 1, 3, 2 walks round the edge; 0, 1, 2, 3 would draw the diagonals.
    for (int i : {0, 1, 3, 2}) glVertex3d(sign.mCorners[i].x, sign.mCorners[i].y, sign.mCorners[i].z);
    glEnd();
    glColor3f(1, 1, 1);
    glEnable(GL_LIGHTING);
  }
  gDebug << "C3DTerrax::DrawSign OK" << DEBUG_ENDL;
}

// Tests the point against the upright box around the four projected corners, so a turned sign can
// also be hit just outside its own edges. gluProject counts y from the bottom of the window, and
// the y passed in must do the same.
bool C3DTerrax::HitTestSignCorners(const CVector3<double>* corners[4], int x, int y) const {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < 4; ++i) {
    if (!corners[i]) return false;
    GLdouble wx = 0, wy = 0, wz = 0;
    if (gluProject(corners[i]->x, corners[i]->y, corners[i]->z, mSignModelview, mSignProjection, mSignViewport, &wx,
                   &wy, &wz) != GL_TRUE)
      return false;
    // The first corner sets all four bounds; starting from the zeros would stretch the box to the
    // window's origin.
    if (i == 0 || wx < x0) x0 = wx;
    if (i == 0 || wx > x1) x1 = wx;
    if (i == 0 || wy < y0) y0 = wy;
    if (i == 0 || wy > y1) y1 = wy;
  }
  return x0 <= x && x <= x1 && y0 <= y && y <= y1;
}

// Drops the old selection first, so a press that hits no sign leaves none selected. Where signs
// overlap, the one placed first is taken.
bool C3DTerrax::PickSign(int x, int y) {
  if (mSelectedSign) mSelectedSign->mFlags &= ~SIGN_SELECTED;
  mSelectedSign = nullptr;
  for (SSignPos* s = mSignList.mFirst; s; s = s->mNextElem) {
    if (!s->mCornersValid) continue;
    const CVector3<double>* corners[4] = {&s->mCorners[0], &s->mCorners[1], &s->mCorners[2], &s->mCorners[3]};
    if (HitTestSignCorners(corners, x, y)) {
      mSelectedSign = s;
      s->mFlags |= SIGN_SELECTED;
      return true;
    }
  }
  return false;
}

void C3DTerrax::MoveSign(double dx, double dy) {
  if (!mSelectedSign) return;
  const double h = mRotZ * kPi / 180.0;
  // Turns the step by the view's heading, so that a drag follows the screen. With mRotZ = 90, dx =
  // 1 and dy = 0 the longitude stays and the latitude grows by 1.
  mSelectedSign->mLongitude += std::cos(h) * dx - std::sin(h) * dy;
  mSelectedSign->mLatitude += std::sin(h) * dx + std::cos(h) * dy;
  mSelectedSign->mCornersValid = false;
}

void C3DTerrax::DeleteSelectedSign() {
  if (!mSelectedSign) return;
  // Copied because the selected sign is itself deleted in the loop, after which its number could
  // no longer be read.
  const int32_t number = mSelectedSign->mNumber;
  // The walk goes through the list's own GetNext; following s->mNextElem, as the drawing loop
  // does, would read a record already handed to Delete.
  for (SSignPos* s = mSignList.GetFirst(); s; s = mSignList.GetNext())
    if (s->mNumber == number) mSignList.Delete(s);
  mSelectedSign = nullptr;
}

void C3DTerrax::ShowSignTrim(bool on) {
  if (!gReslistInterface) return;
  gReslistInterface->ActivateResource("TrimTabDlg", on);
  gReslistInterface->ActivateResource("MnkMenuShadow2", on);
}

void C3DTerrax::RotateSelectedSign(float radians) {
  if (!mSelectedSign) return;
  // The angle may grow past a full turn, as it is used only through its sine and cosine.
  mSelectedSign->mRotation += radians;
  mSelectedSign->mCornersValid = false;
}

void C3DTerrax::ScaleSelectedSign(bool larger) {
  if (!mSelectedSign) return;
  float& scale = mSelectedSign->mScale;
  // The limit is tested before the step, so the last step can end slightly beyond it: 99.5 becomes
  // 100.495, after which larger has no effect. The factor for smaller is 1 / 1.01, so one step
  // each way returns to the same scale apart from rounding.
  if (larger && scale < 100.0f) scale = static_cast<float>(scale * 1.01);
  if (!larger && scale > 0.5f) scale = static_cast<float>(scale * 0.9900990099009901);
  mSelectedSign->mCornersValid = false;
}
