// Common internal types of the UI resource library: errors, trace output, draw context, flags and
// the library state that lives for the whole process.
#pragma once

#include "uiresources/Z3DResourceList.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace z3d {

class CZ3DResource;
class CZ3DResChild;
class CZ3DResourceList;

// Error codes of fatal errors.
enum EZ3DError : int32_t {
  EZ3DErrUnknownKeyword = 1,
  EZ3DErrUnknownType = 2,
  EZ3DErrNotDefined = 3,
  EZ3DErrReferenceNotFound = 4,
  EZ3DErrParamCount = 5,
  EZ3DErrLanguage = 6,
  EZ3DErrColorName = 7,
  EZ3DErrDoubleName = 8,
  EZ3DErrWrongType = 9,
  EZ3DErrVirtual = 10,
  EZ3DErrNotFound = 11,
  EZ3DErrInclude = 12,
  EZ3DErrStructure = 13,  // placements that form a cycle or nest beyond the limits
};

// A fatal error on its way from where it arises to the report.
class CErrorMessage {
 public:
  CErrorMessage(int32_t code, std::string text) : mCode(code), mText(std::move(text)) {}
  CErrorMessage(int32_t code, std::string text, std::string file, int32_t line)
      : mCode(code), mText(std::move(text)), mFile(std::move(file)), mLine(line) {}
  int32_t mCode;
  std::string mText;
  std::string mFile;
  int32_t mLine = 0;
};

// The words that open a report of the given code.
const char* ErrorOpening(int32_t code);
// The whole report text: opening words, text, file, line and a line break.
std::string FormatErrorMessage(const CErrorMessage& e);
// Report of a fatal error: through the host's callback, else on stderr.
void ShowErrorMessage(const CErrorMessage& e);

// Trace lines on the standard output; tools may switch them off.
extern bool gTraceEnabled;
void Trace(const std::string& line);

// The draw context of a placement: top-left corner, scales, scaled size (window pixels, y down).
struct SZ3DDrawContext {
  float x = 0.0f;
  float y = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// Resource type codes.
enum EZ3DResType : int32_t {
  EZ3DVoid = 1,
  EZ3DKnot = 2,
  EZ3DString = 3,
  EZ3DButton = 4,
  EZ3DDialog = 5,
  EZ3DImage = 6,
  EZ3DTabl = 7,
  EZ3DFont = 8,
  EZ3DFrame = 9,
  EZ3DBox = 10,
  EZ3DOButton = 11,
  EZ3DRoot = 12,
  EZ3DLine = 13,
  EZ3DTextfield = 14,
  EZ3DSlider = 15,
  EZ3DTooltipp = 16,
  EZ3DClipframe = 17,
  EZ3DListbox = 18,
};

// Placement flags.
enum EZ3DStatus : uint32_t {
  EZ3DActive = 0x2,
  EZ3DRekursiv = 0x4,
  EZ3DDebug = 0x8,
  EZ3DDisabled = 0x10,
  EZ3DBackdraw = 0x20,
  EZ3DInheritScale = 0x100,
  EZ3DHitTestable = 0x200,
  EZ3DFrontdraw = 0x400,
  EZ3DReference = 0x800,
  EZ3DInvisible = 0x2000,
  EZ3DNoRoll = 0x8000,
  EZ3DCldActive = 0x10000,
  EZ3DEnabled = 0x20000,
  EZ3DReverse = 0x40000,
  EZ3DUserStat = 0x80000,
};

// Alignment bits.
enum EZ3DAlign : int32_t {
  EZ3DAlignCenterX = 1,
  EZ3DAlignRight = 4,
  EZ3DAlignCenterY = 8,
  EZ3DAlignBottom = 16,
  EZ3DAlignRightObject = 32,
  EZ3DAlignBottomObject = 64,
  EZ3DAlignBelow = 128,
};

enum EZ3DStretch : int32_t { EZ3DStretchNone = 0, EZ3DStretchX = 1, EZ3DStretchY = 2, EZ3DStretchXY = 3 };

// Button flags (mButtonFlags of a group part).
enum EZ3DButtonFlag : uint32_t {
  EZ3DBtTextRoll = 0x1,
  EZ3DBtRollover = 0x2,
  EZ3DBtPressed = 0x4,
  EZ3DBtKeepTextRoll = 0x8,
  EZ3DBtAutoGroupParent = 0x10,
  EZ3DBtKlapp = 0x20,
  EZ3DBtTopDraw = 0x40,
  EZ3DBtNoActive = 0x80,
  EZ3DBtRadio = 0x100,
  EZ3DBtTextAuto = 0x200,
};

// Library state, one per process.
struct SLibState {
  SZ3DHostBlock* host = nullptr;
  CZ3DResourceList* list = nullptr;
  CZ3DResource* tooltipSeen = nullptr;
  CZ3DResChild* lastObject = nullptr;
  CZ3DResChild* lastReference = nullptr;
};
SLibState& Lib();
// The host block, or a default block when the host has handed over none.
SZ3DHostBlock& Host();

// Truncation toward zero that saturates and maps NaN to 0.
inline int32_t TruncInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A rectangle of four integers in picture pixels.
struct SIntRect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int32_t Width() const { return Span(x0, x1); }
  int32_t Height() const { return Span(y0, y1); }
  // b - a, saturated to the 32-bit range.
  static int32_t Span(int32_t a, int32_t b) {
    const int64_t d = static_cast<int64_t>(b) - a;
    return d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : static_cast<int32_t>(d);
  }
};

// Little-endian numbers of the library's file formats (pictures, glyph rectangles).
inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace z3d
