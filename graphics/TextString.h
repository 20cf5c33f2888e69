// Map labels: a row of textured glyph quads on the globe's ellipsoid, each glyph at its own
// longitude and latitude, laid along a direction or along a Bezier curve and drawn from a font
// atlas; and the label record of the label files.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/FileIO.h"
#include "base/List.h"
#include "graphics/Geometry.h"
#include "graphics/TextureTableau.h"

// The size factor of the map labels ("FONTSIZE" of the settings); 0 until the settings set it.
extern float gLabelFontSize;

// State bits of a label.
enum : uint32_t {
  LABEL_ENABLED = 1u << 0,   // only enabled labels are tested for visibility
  LABEL_SELECTED = 1u << 3,  // the outline is drawn
  LABEL_LAYOUT = 1u << 6,    // layout pending
  LABEL_EMPHASISED = 1u << 10,
  LABEL_FIXED_SIZE = 1u << 20,
};

// Label flags of the record.
enum : uint32_t {
  LABELF_INTERPOLATE = 0x200,  // size between size 2 and size 1 over the distance range
  LABELF_CURVE = 0x400,        // glyphs along the Bezier curve
  LABELF_FLOW = 0x800,         // laid out anew at every layout; no curve points
  LABELF_RIGHT = 0x1000,       // with LABELF_FLOW: right-aligned
  LABELF_KIND21 = 0x2000,
  LABELF_ABOVE = 0x4000,     // quads stand above their anchor
  LABELF_EXTRA = 0x10000,    // version 259: four extra values
  LABELF_CENTRED = 0x20000,  // quads centred on their anchor
  LABELF_FIXED = 0x200000,
};

// Glyph flags.
enum : uint32_t { GLYPH_VISIBLE = 1, GLYPH_BIT1 = 2, GLYPH_TURNED = 4 };

struct STextGlyph {
  uint32_t mFlags = 0;
  uint8_t mCode = 0;  // index into the font atlas
  double mLongitude = 0;
  double mLatitude = 0;
  double mRotation = 0;                 // degrees
  CVector3<double> mC0, mC1, mC2, mC3;  // upper east, upper west, lower east, lower west
  double mAdvance = 0;                  // degrees of longitude
};

// Shared by all labels of a list and filled before each glyph computation.
struct STextParams {
  const CRectT<int>* mRect = nullptr;  // the current glyph rectangle
  double mScale = 0;
  double mInvCos = 1;
  double mRadiusX = 0;
  double mRadiusY = 0;
  uint32_t mFlags = 0;
  CTextureTableau* mTableau = nullptr;
};

class CGL_TextObject {};

class CGL_TextString : public CListElem<CGL_TextString>, public CGL_TextObject {
 public:
  // Samples of the curve of a curved label.
  static constexpr int CURVE_SAMPLES = 2000;

  CGL_TextString() = default;
  ~CGL_TextString();
  CGL_TextString(const CGL_TextString&) = delete;
  CGL_TextString& operator=(const CGL_TextString&) = delete;

  // Reads one label record at the file's position (version 257, 258 or 259; any other value is read
  // as 259) and applies the load defaults. Returns the tab id, or -1 when the record is cut short
  // by the end of the file (the label then holds no glyphs).
  int Read(CFileIO& file, int version, STextParams* params);
  // Computes the glyph quads; with reflow, state bit 6 or label flag 0x800 the glyphs are first laid
  // out anew. Nothing happens without a tableau or params.
  void CalcVertexParams(bool reflow);
  void SetPosition(double longitude, double latitude);
  void MoveBy(double dlon, double dlat);
  void Scale(double factor);
  void Rotate(double angle);
  void Reverse();
  void SetSizeForView(double distance, double viewScale);
  void Stretch(double factor);
  void InitUserText(const char* text, CTextureTableau* tableau, double longitude, double latitude, double size);
  std::string GetText() const;
  std::string GetSearchText() const;
  const char* GetKindName() const;
  void ApplyKindAlias();
  // c1 of the first glyph, c0 of the last, c2 of the last, c3 of the first; nulls without glyphs.
  std::array<CVector3<double>*, 4> GetBoundingQuad();
  void FreeBezierPoints();
  void Draw();
  void DrawBackground();

  // The glyph quad of one glyph with the params' rectangle, scale, radii and flags.
  static void CalcGlyphQuad(STextGlyph& glyph, STextParams& params);

  uint32_t mFlags = 0;
  double mLongitude = 0;
  double mLatitude = 0;
  int32_t mId = 0;
  STextGlyph* mGlyphs = nullptr;
  uint16_t mTabId = 0;
  CTextureTableau* mTableau = nullptr;
  uint16_t mLength = 0;
  double mSize1 = 0;
  double mSize2 = 0;
  double mSize = 0;
  double mRotation = 0;
  uint16_t mDMin = 0;
  uint16_t mDMax = 0;
  double mRefDistance = 0;
  uint8_t mCurveCount = 0;
  uint8_t mStretchMode = 0;
  CVector2<double>* mCurvePoints = nullptr;
  uint32_t mLabelFlags = 0;
  uint32_t mKind = 0;
  uint8_t mReversed = 0;
  uint8_t mRotated = 0;
  STextParams* mParams = nullptr;
  int32_t mFileOffset = 0;
  double mExtra[4] = {0, 0, 0, 0};

 private:
  void SetGlyphCount(int n);
  const CRectT<int>& RectOf(const STextGlyph& g) const { return mTableau->mRects[g.mCode]; }
  void GlyphQuad(STextGlyph& g);
  void CurveLayout();
  void RightAlignedLayout();
  void RotateCorners(double angle);
  void DrawGlyph(const STextGlyph& g) const;
  void DrawOutline() const;
};
