/*
 * Reads, lays out and draws one map label whose glyphs are textured quads on the globe. Each glyph
 * has a longitude, latitude and rotation; the layout turns these into four 3D corners, and drawing
 * uses the corners alone, so a change of position, size or letters shows after the next layout.
 * The layout needs a tableau for the glyph sizes and the parameter block for the radii, and it
 * writes scale, flags and rectangle into that block for the glyph at hand. A rotation of the whole
 * label is stored and applied again after a relayout.
 */
#include "graphics/TextString.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Debug.h"
#include "base/LittleEndian.h"
#include "graphics/BezierCurve.h"
#include "graphics/GLHeaders.h"
#include "graphics/Host.h"

// A factor in each size that SetSizeForView computes; while it is 0, labels without a fixed size
// shrink to nothing.
float gLabelFontSize = 0.0f;

namespace {

// The y axis runs through the poles: latitude 0, longitude 0 gives (-a, 0, 0), longitude 90 gives
// (0, 0, a) and the north pole (0, b, 0). RotateCorners inverts this mapping, so the signs must
// match there.
CVector3<double> SpherePoint(double latDeg, double lonDeg, double a, double b) {
  const double phi = latDeg * DEG_TO_RAD;
  const double lambda = lonDeg * DEG_TO_RAD;
  return CVector3<double>(-a * std::cos(phi) * std::cos(lambda), b * std::sin(phi),
                          a * std::cos(phi) * std::sin(lambda));
}

// The standard axis-angle rotation about the unit axis k; a positive angle (radians) turns
// counter-clockwise seen from the tip of the axis.
void RotateAbout(CVector3<double>& v, const double k[3], double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dot = k[0] * v.x + k[1] * v.y + k[2] * v.z;
  const double cross[3] = {k[1] * v.z - k[2] * v.y, k[2] * v.x - k[0] * v.z, k[0] * v.y - k[1] * v.x};
  const double r[3] = {v.x * c + cross[0] * s + k[0] * dot * (1 - c), v.y * c + cross[1] * s + k[1] * dot * (1 - c),
                       v.z * c + cross[2] * s + k[2] * dot * (1 - c)};
  v.Set(r[0], r[1], r[2]);
}

// The negated test also catches NaN. On failure out is left as it was, which EmitVertex uses to
// send a zero normal.
bool Normalise(const CVector3<double>& v, double out[3]) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(length > 0)) return false;
  out[0] = v.x / length;
  out[1] = v.y / length;
  out[2] = v.z / length;
  return true;
}

CVector3<double> Sum(const CVector3<double>& a, const CVector3<double>& b) {
  return CVector3<double>(a.x + b.x, a.y + b.y, a.z + b.z);
}

// Indexed by mKind, so the order is fixed and the limit of 22 in GetKindName must follow the
// length.
const char* const kKindNames[23] = {
    "Keine", "Staat",       "Staat", "Staat",       "Provinz", "Landschaft",    "Strom",       "Fluss", "Meeresbucht",
    "Meer",  "Weltmeer",    "Berg",  "Gebirgszug",  "Gebirge", "Mittelgebirge", "H\xF6henzug", "Insel", "Insel",
    "Insel", "Meerestiefe", "Kanal", "Meeresboden", "See"};

}  // namespace

CGL_TextString::~CGL_TextString() {
  delete[] mCurvePoints;
  delete[] mGlyphs;
}

// Frees the old glyphs, so references and the pointers from GetBoundingQuad end here.
void CGL_TextString::SetGlyphCount(int n) {
  delete[] mGlyphs;
  mGlyphs = n > 0 ? new STextGlyph[n] : nullptr;
  mLength = static_cast<uint16_t>(n > 0 ? n : 0);
}

// Returns the tableau id, or -1 with glyphs and curve points freed. Version 257 has 16-bit flags
// and no kind, 258 has 32-bit flags and a kind, 259 adds a second size and, with LABELF_EXTRA,
// four more floats. Another version number is read as 259.
int CGL_TextString::Read(CFileIO& file, int version, STextParams* params) {
  mParams = params;
  CLEReader r(file);
  const long offset = r.Tell();
  mFileOffset = static_cast<int32_t>(offset);
  if (version != 257 && version != 258) version = 259;

  uint16_t n = 0, flags16 = 0, tab = 0, dmin = 0, dmax = 0;
  uint32_t flags = 0, kind = 0;
  float size1 = 0, size2 = 0, ref = 0;
  uint8_t m = 0, stretch = 0;
  bool ok = r.U16(n);
  if (version == 257) {
    ok = ok && r.U16(flags16);
    flags = flags16;
  } else {
    ok = ok && r.U32(flags);
  }
  ok = ok && r.U16(tab) && r.F32(size1);
  if (version == 259) ok = ok && r.F32(size2);
  ok = ok && r.U16(dmin) && r.U16(dmax) && r.F32(ref) && r.U8(m) && r.U8(stretch);
  if (version >= 258) ok = ok && r.U32(kind);
  float extra[4] = {0, 0, 0, 0};
  if (version == 259 && (flags & LABELF_EXTRA)) {
    for (float& e : extra) ok = ok && r.F32(e);
  }
  // The glyphs and curve points must lie in the file before they are allocated.
  const long needed = 13L * n + 8L * m;
  // A glyph takes 13 bytes (a code and three floats) and a curve point 8: 10 glyphs and 4 points
  // need 162 bytes. The check comes before the fields are stored.
  if (!ok || needed > r.BytesLeft()) {
    SetGlyphCount(0);
    FreeBezierPoints();
    return -1;
  }

  mLabelFlags = flags;
  mTabId = tab;
  mSize1 = size1;
  mSize2 = version == 259 ? size2 : 0;
  mDMin = dmin;
  mDMax = dmax;
  mRefDistance = ref;
  mStretchMode = stretch;
  mKind = version >= 258 ? kind : 0;
  for (int i = 0; i < 4; ++i) mExtra[i] = extra[i];

  SetGlyphCount(n);
  for (int i = 0; i < n; ++i) {
    STextGlyph& g = mGlyphs[i];
    float lon = 0, lat = 0, rot = 0;
    ok = ok && r.U8(g.mCode) && r.F32(lon) && r.F32(lat) && r.F32(rot);
    g.mLongitude = lon;
    g.mLatitude = lat;
    g.mRotation = rot;
  }
  delete[] mCurvePoints;
  mCurvePoints = m > 0 ? new CVector2<double>[m] : nullptr;
  mCurveCount = m;
  for (int i = 0; i < m; ++i) {
    float x = 0, y = 0;
    ok = ok && r.F32(x) && r.F32(y);
    mCurvePoints[i] = CVector2<double>(x, y);
  }
  if (!ok) {
    SetGlyphCount(0);
    FreeBezierPoints();
    return -1;
  }

  // Load defaults.
  if (mCurveCount > 0 && (mLabelFlags & LABELF_FLOW)) FreeBezierPoints();
  // The limits work in sequence: a range of 300 to 1000 first becomes 0 to 1000 and then 200 to
  // 1000, while 500 to 1000 stays. With an upper limit of 600, a lower one of 300 ends at 100.
  if (mDMin <= 400) mDMin = 0;
  if (mKind == 0) mKind = 5;
  if (mLabelFlags & LABELF_KIND21) mKind = 21;
  if (mLabelFlags & LABELF_FIXED) mFlags |= LABEL_FIXED_SIZE;
  // Records start at different offsets, so the labels of one file get different ids.
  mId = static_cast<int32_t>(static_cast<int64_t>(offset) + 100000);
  if (mDMax > 800) {
    if (mDMin < 200) mDMin = 200;
  } else if (mDMax > 400) {
    if (mDMin < 100) mDMin = 100;
  }
  return mTabId;
}

void CGL_TextString::CalcGlyphQuad(STextGlyph& g, STextParams& p) {
  static const CRectT<int> kEmpty;
  const CRectT<int>& r = p.mRect ? *p.mRect : kEmpty;
  const double w = CTextureTableau::Width(r) * p.mScale;
  const double h = CTextureTableau::Height(r) * p.mScale;
  // Meridians draw together towards the poles, so a width in degrees is divided by the cosine of
  // the latitude: 2 degrees at latitude 60 span 4 degrees of longitude. Exactly 0 would divide by
  // zero and counts as 1.
  const double c = std::fabs(std::cos(g.mLatitude * DEG_TO_RAD));
  p.mInvCos = c == 0 ? 1.0 : 1.0 / c;
  const double wDeg = w * p.mInvCos;

  // The glyph's latitude is its lower edge, its middle or, without either flag, its upper edge;
  // its longitude is the middle of its width.
  double upper, lower;
  if (p.mFlags & LABELF_ABOVE) {
    upper = g.mLatitude + h;
    lower = g.mLatitude;
  } else if (p.mFlags & LABELF_CENTRED) {
    upper = g.mLatitude + h / 2;
    lower = g.mLatitude - h / 2;
  } else {
    upper = g.mLatitude;
    lower = g.mLatitude - h;
  }
  const double east = g.mLongitude + wDeg / 2;
  const double west = g.mLongitude - wDeg / 2;
  g.mC0 = SpherePoint(upper, east, p.mRadiusX, p.mRadiusY);
  g.mC1 = SpherePoint(upper, west, p.mRadiusX, p.mRadiusY);
  g.mC2 = SpherePoint(lower, east, p.mRadiusX, p.mRadiusY);
  g.mC3 = SpherePoint(lower, west, p.mRadiusX, p.mRadiusY);

  if (g.mRotation != 0) {
    // The axis runs from the globe's centre through the pivot: the upper west corner by default,
    // the middle for a centred label, the lower west corner for one above its point. The sum of
    // the corners needs no division, since Normalise takes out the length.
    CVector3<double> through = g.mC1;
    if (p.mFlags & LABELF_CENTRED)
      through = Sum(Sum(g.mC0, g.mC1), Sum(g.mC2, g.mC3));
    else if (p.mFlags & LABELF_ABOVE)
      through = g.mC3;
    double axis[3];
    if (Normalise(through, axis)) {
      const double angle = g.mRotation * DEG_TO_RAD;
      RotateAbout(g.mC0, axis, angle);
      RotateAbout(g.mC1, axis, angle);
      RotateAbout(g.mC2, axis, angle);
      RotateAbout(g.mC3, axis, angle);
    }
  }
  g.mAdvance = wDeg;
}

void CGL_TextString::GlyphQuad(STextGlyph& g) {
  // Points the shared block at this glyph's rectangle, so it holds for this glyph until the next
  // call.
  mParams->mRect = &RectOf(g);
  CalcGlyphQuad(g, *mParams);
}

void CGL_TextString::CalcVertexParams(bool reflow) {
  if (!mTableau || !mParams) return;
  mParams->mScale = mSize * ((mFlags & LABEL_EMPHASISED) ? 1.2 : 1.0);
  mParams->mFlags = mLabelFlags;
  mParams->mTableau = mTableau;
  if (mLength == 0) {
    mFlags &= ~LABEL_LAYOUT;
    return;
  }
  // The curve sets position and rotation of each glyph; the loop below then builds the corners
  // from them.
  if ((mLabelFlags & LABELF_CURVE) && mCurveCount > 0) CurveLayout();
  if ((mLabelFlags & (LABELF_FLOW | LABELF_RIGHT)) == (LABELF_FLOW | LABELF_RIGHT)) {
    RightAlignedLayout();
    return;
  }
  // When no placing is due, the glyphs keep their own coordinates and just the corners are
  // rebuilt.
  const bool due = reflow || (mFlags & LABEL_LAYOUT) || (mLabelFlags & LABELF_FLOW);
  double lineLatitude = mGlyphs[0].mLatitude;
  for (int i = 0; i < mLength; ++i) {
    STextGlyph& g = mGlyphs[i];
    g.mFlags |= GLYPH_VISIBLE;
    // This first pass gives the advance at the present place, which the step below needs; after a
    // move the corners are built a second time.
    GlyphQuad(g);
    if (!due || i == 0) continue;
    STextGlyph& prev = mGlyphs[i - 1];
    // A slash breaks the line: it is hidden, and the next glyph starts under the first one, lower
    // by its own height.
    if (prev.mCode == '/') {
      prev.mFlags &= ~(GLYPH_VISIBLE | GLYPH_BIT1);
      g.mLongitude = mGlyphs[0].mLongitude;
      lineLatitude -= CTextureTableau::Height(RectOf(g)) * mParams->mScale;
      g.mLatitude = lineLatitude;
    } else {
      // Longitudes are glyph middles, so the step is half of each advance: 2 and 4 give 3. The
      // line follows the first glyph's rotation, and the cosine turns the step from degrees of
      // longitude into degrees of latitude.
      const double step = (g.mAdvance + prev.mAdvance) / 2;
      const double t = mGlyphs[0].mRotation * DEG_TO_RAD;
      g.mLongitude = prev.mLongitude + step * std::cos(t);
      g.mLatitude = prev.mLatitude + step * std::sin(t) * std::cos(prev.mLatitude * DEG_TO_RAD);
    }
    GlyphQuad(g);
  }
  mFlags &= ~LABEL_LAYOUT;
  if (mRotated) {
    // The fresh corners are unrotated, so the full angle is applied again. Rotate also adds it to
    // mRotation, which would turn 30 into 60; the stored value is put back.
    const double stored = mRotation;
    Rotate(stored);
    mRotation = stored;
  }
}

// The last glyph stays where it is and the others are placed from it backwards, so that the lines
// end at the same longitude.
void CGL_TextString::RightAlignedLayout() {
  const int last = mLength - 1;
  STextGlyph& lastGlyph = mGlyphs[last];
  lastGlyph.mFlags |= GLYPH_VISIBLE;
  GlyphQuad(lastGlyph);
  double runningLatitude = lastGlyph.mLatitude;
  for (int i = last - 1; i >= 0; --i) {
    STextGlyph& g = mGlyphs[i];
    STextGlyph& next = mGlyphs[i + 1];
    g.mFlags |= GLYPH_VISIBLE;
    GlyphQuad(g);  // the advance at the glyph's present place
    // The slash ends the line that g closes: g takes the last glyph's longitude and the running
    // latitude goes up by its height.
    if (next.mCode == '/') {
      g.mLongitude = lastGlyph.mLongitude;
      runningLatitude += CTextureTableau::Height(RectOf(g)) * mParams->mScale;
      next.mFlags &= ~(GLYPH_VISIBLE | GLYPH_BIT1);
    } else {
      // With the next glyph at 10 and advances of 2 and 4, this one lands at 10 - 1 - 2 = 7.
      g.mLongitude = next.mLongitude - next.mAdvance / 2 - g.mAdvance / 2;
    }
    g.mLatitude = runningLatitude;
    GlyphQuad(g);
  }
}

void CGL_TextString::CurveLayout() {
  CBezierCurve<double> curve;
  curve.Create(mCurveCount);
  for (int i = 0; i < mCurveCount; ++i) curve.AddPoint(mCurvePoints[i].x, mCurvePoints[i].y);
  std::vector<CVector3<double>> samples(CURVE_SAMPLES);
  curve.Evaluate(samples.data(), CURVE_SAMPLES, 1);
  const int count = CURVE_SAMPLES;
  auto sample = [&](int index) -> const CVector3<double>& {
    if (index >= count) {
      gDebug << "***** Index Error " << static_cast<int32_t>(index) << " (" << static_cast<int32_t>(count) << ")"
             << DEBUG_ENDL;
      index = count - 1;
    }
    return samples[index];
  };

  // Each glyph gets a share of the curve by its width. Widths of 10 and 30 put the middles at 5 /
  // 40 = 0.125 and 25 / 40 = 0.625.
  double total = 0;
  for (int i = 0; i < mLength; ++i) total += CTextureTableau::Width(RectOf(mGlyphs[i]));
  double before = 0;
  // Starts at 1 so that a sample before the chosen one exists for the tangent.
  int start = 1;
  for (int i = 0; i < mLength; ++i) {
    STextGlyph& g = mGlyphs[i];
    const CRectT<int>& r = RectOf(g);
    const double width = CTextureTableau::Width(r);
    const double fraction = total != 0 ? (before + width / 2) / total : 0;
    before += width;
    // The last sample stands in when none reaches the fraction; the sample after it is then held
    // to the last one by the lambda.
    int j = count - 1;
    for (int k = start; k <= count - 2; ++k) {
      if (samples[k].z >= fraction) {
        j = k;
        break;
      }
    }
    // The next glyph searches beyond this sample, so the letters move forward along the curve.
    start = j + 1;
    if (j + 1 >= count) gDebug << "***** Array Error 2:" << static_cast<int32_t>(j + 1) << DEBUG_ENDL;
    const CVector3<double>& p = sample(j);
    const CVector3<double>& before1 = sample(j - 1);
    const CVector3<double>& after1 = sample(j + 1);
    double c = (std::fabs(std::cos(before1.y * DEG_TO_RAD)) + std::fabs(std::cos(after1.y * DEG_TO_RAD))) / 2;
    if (c == 0) c = 1;
    // A level tangent (to within the rounding of the single-precision sampling) has no slope, so
    // that a curve running west is not turned upside down by noise.
    const double level = 4 * FLT_EPSILON * std::max({1.0, std::fabs(after1.y), std::fabs(before1.y)});
    // The latitude difference is brought to the scale of longitude degrees before the angle is
    // taken: near latitude 60, a rise of 1 over a run of 2 becomes 2 over 2, which is 45 degrees.
    const double dy = std::fabs(after1.y - before1.y) <= level ? 0.0 : (after1.y - before1.y) / c;
    const double t = dy == 0 ? 0.0 : std::atan2(dy, after1.x - before1.x) * RAD_TO_DEG;
    const double h = CTextureTableau::Height(r) * mSize;
    const double w = width * mSize;
    const double tr = t * DEG_TO_RAD;
    g.mRotation = t;
    // Puts the middle of the glyph's lower edge on the sample, for a glyph that hangs from its
    // latitude and turns about its upper west corner. For t = 0 the longitude is p.x and the
    // latitude p.y + h. Parts along the longitude are divided by c, as the width is in
    // CalcGlyphQuad.
    g.mLongitude = p.x - (std::sin(tr) * h - w / 2 + std::cos(tr) * w / 2) / c;
    g.mLatitude = p.y + std::cos(tr) * h - std::sin(tr) * w / 2;
  }
}

// All glyphs are put on one point without rotation, and the reflow spreads them from the first. A
// rotation of the whole label survives this, as the layout applies it again.
void CGL_TextString::SetPosition(double longitude, double latitude) {
  mLongitude = longitude;
  mLatitude = latitude;
  for (int i = 0; i < mLength; ++i) {
    mGlyphs[i].mLongitude = longitude;
    mGlyphs[i].mLatitude = latitude;
    mGlyphs[i].mRotation = 0;
  }
  CalcVertexParams(true);
}

// Starts from the label's stored position, not from the glyphs' present places, and keeps the
// glyphs' own rotations.
void CGL_TextString::MoveBy(double dlon, double dlat) {
  mLongitude += dlon;
  mLatitude += dlat;
  for (int i = 0; i < mLength; ++i) {
    mGlyphs[i].mLongitude = mLongitude;
    mGlyphs[i].mLatitude = mLatitude;
  }
  CalcVertexParams(true);
}

// Factors multiply over calls. The glyphs restart from the stored position because a rotated
// layout writes new coordinates into them.
void CGL_TextString::Scale(double factor) {
  mSize *= factor;
  SetPosition(mLongitude, mLatitude);
  CalcVertexParams(true);
  SetPosition(mLongitude, mLatitude);
}

// Turns the whole label about the axis through the middle of all its corners; when they sum to
// zero there is no axis and nothing changes.
void CGL_TextString::RotateCorners(double angle) {
  CVector3<double> total;
  for (int i = 0; i < mLength; ++i) {
    const STextGlyph& g = mGlyphs[i];
    total = Sum(total, Sum(Sum(g.mC0, g.mC1), Sum(g.mC2, g.mC3)));
  }
  double axis[3];
  if (!Normalise(total, axis)) return;
  const double radians = angle * DEG_TO_RAD;
  const double radiusY = mParams && mParams->mRadiusY > 0 ? mParams->mRadiusY : 0;
  for (int i = 0; i < mLength; ++i) {
    STextGlyph& g = mGlyphs[i];
    RotateAbout(g.mC0, axis, radians);
    RotateAbout(g.mC1, axis, radians);
    RotateAbout(g.mC2, axis, radians);
    RotateAbout(g.mC3, axis, radians);
    // A centred glyph keeps its coordinates; for the others they are read back from the turned
    // corner that anchors them.
    if (mLabelFlags & LABELF_CENTRED) continue;
    const CVector3<double>& p = (mLabelFlags & LABELF_ABOVE) ? g.mC3 : g.mC1;
    // Inverts SpherePoint: for longitude -90, atan2 gives -90, so 180 + 90 = 270, brought back to
    // -90. The corner is the west edge, hence half the advance to reach the middle.
    double lon = 180 - std::atan2(p.z, p.x) * RAD_TO_DEG + g.mAdvance / 2;
    if (lon > 180) lon -= 360;
    const double ry = radiusY > 0 ? radiusY : std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    double s = ry > 0 ? p.y / ry : 0;
    // Rounding can push the ratio just past 1, where asin would give NaN.
    s = s > 1 ? 1 : (s < -1 ? -1 : s);
    g.mLongitude = lon;
    g.mLatitude = std::asin(s) * RAD_TO_DEG;
  }
}

void CGL_TextString::Rotate(double angle) {
  mRotation += angle;
  RotateCorners(angle);
  mRotated = 1;
}

// Makes the text readable from the opposite side: the codes swap places while the positions stay,
// and each glyph's picture is turned by half a circle. A second call undoes the first. Corners
// must be rebuilt after it, since widths differ.
void CGL_TextString::Reverse() {
  for (int i = 0, j = mLength - 1; i < j; ++i, --j) {
    const uint8_t code = mGlyphs[i].mCode;
    mGlyphs[i].mCode = mGlyphs[j].mCode;
    mGlyphs[j].mCode = code;
  }
  for (int i = 0; i < mLength; ++i) mGlyphs[i].mFlags ^= GLYPH_TURNED;
  mReversed = mReversed ? 0 : 1;
}

void CGL_TextString::SetSizeForView(double distance, double viewScale) {
  if (mFlags & LABEL_FIXED_SIZE) return;
  double size;
  if (mLabelFlags & LABELF_INTERPOLATE) {
    const double range = static_cast<double>(mDMax) - mDMin;
    // Runs from mSize2 at the near limit to mSize1 at the far one: sizes 3 and 6 over 200 to 800
    // give 4.5 / 3 = 1.5 at distance 500. An empty range gives f = 0 instead of a division by
    // zero.
    const double f = range != 0 ? (distance - mDMin) / range : 0;
    size = (mSize2 + (mSize1 - mSize2) * f) / 3;
  } else {
    size = mSize1 * viewScale * 0.02;
  }
  mSize = size * gLabelFontSize * 1.2;
}

// Spreads the glyphs from a fixed point: their mean for mode 2, the first glyph for 3, the last
// for 4; other modes do nothing. With that point at 4 and factor 2, a glyph at 10 moves to 16. The
// corners stay old until CalcVertexParams.
void CGL_TextString::Stretch(double factor) {
  if (mLength == 0) return;
  double lon0, lat0;
  if (mStretchMode == 2) {
    lon0 = lat0 = 0;
    for (int i = 0; i < mLength; ++i) {
      lon0 += mGlyphs[i].mLongitude;
      lat0 += mGlyphs[i].mLatitude;
    }
    lon0 /= mLength;
    lat0 /= mLength;
  } else if (mStretchMode == 3) {
    lon0 = mGlyphs[0].mLongitude;
    lat0 = mGlyphs[0].mLatitude;
  } else if (mStretchMode == 4) {
    lon0 = mGlyphs[mLength - 1].mLongitude;
    lat0 = mGlyphs[mLength - 1].mLatitude;
  } else {
    return;
  }
  for (int i = 0; i < mLength; ++i) {
    mGlyphs[i].mLongitude = lon0 + (mGlyphs[i].mLongitude - lon0) * factor;
    mGlyphs[i].mLatitude = lat0 + (mGlyphs[i].mLatitude - lat0) * factor;
  }
}

void CGL_TextString::InitUserText(const char* text, CTextureTableau* tableau, double longitude, double latitude,
                                  double size) {
  mSize1 = mSize = size;
  mTableau = tableau;
  size_t n = text ? std::strlen(text) : 0;
  // The glyph count is held in 16 bits, so longer text is cut.
  if (n > 0xFFFF) n = 0xFFFF;
  SetGlyphCount(static_cast<int>(n));
  SetPosition(longitude, latitude);
  for (size_t i = 0; i < n; ++i) mGlyphs[i].mCode = static_cast<uint8_t>(text[i]);
  // Repeated because the advances depend on the codes, which have just been filled in.
  SetPosition(longitude, latitude);
}

std::string CGL_TextString::GetText() const {
  std::string text;
  for (int i = 0; i < mLength; ++i) text += static_cast<char>(mGlyphs[i].mCode);
  return text;
}

// Joins a word split over two lines and drops digits and line breaks: "Nord-/see 2" gives "Nordsee
// " with the blank kept. Leading blanks are skipped.
std::string CGL_TextString::GetSearchText() const {
  std::string text;
  int i = 0;
  while (i < mLength && mGlyphs[i].mCode == ' ') ++i;
  for (; i < mLength; ++i) {
    const uint8_t c = mGlyphs[i].mCode;
    if (c == '-' && i + 1 < mLength && mGlyphs[i + 1].mCode == '/') {
      ++i;
      continue;
    }
    if (c == '/' || (c >= '0' && c <= '9') || c == 0x9E || c == 0x9F) continue;
    text += static_cast<char>(c);
  }
  return text;
}

const char* CGL_TextString::GetKindName() const { return mKind <= 22 ? kKindNames[mKind] : ""; }

// Needs the tableau and the kind from Read, which turns 0 into 5: a label without a kind in
// tableau 2 thus ends as 8.
void CGL_TextString::ApplyKindAlias() {
  if (mKind == 5 && mTableau && mTableau->mTabId == 2) mKind = 8;
}

// The corners go round the label: upper west, upper east, lower east, lower west. They point into
// the glyph array and follow its changes until it is replaced.
std::array<CVector3<double>*, 4> CGL_TextString::GetBoundingQuad() {
  if (mLength == 0) return {nullptr, nullptr, nullptr, nullptr};
  STextGlyph& first = mGlyphs[0];
  STextGlyph& last = mGlyphs[mLength - 1];
  return {&first.mC1, &last.mC0, &last.mC2, &first.mC3};
}

// Resets the stretch mode too, so Stretch leaves a label without its curve alone.
void CGL_TextString::FreeBezierPoints() {
  delete[] mCurvePoints;
  mCurvePoints = nullptr;
  mCurveCount = 0;
  mStretchMode = 0;
}

namespace {

// The direction from the globe's centre serves as the normal for lighting.
void EmitVertex(const CVector3<double>& v) {
  double n[3] = {0, 0, 0};
  Normalise(v, n);
  glNormal3dv(n);
  glVertex3d(v.x, v.y, v.z);
}

}  // namespace

void CGL_TextString::DrawGlyph(const STextGlyph& g) const {
  static const float kNone[4] = {0, 0, 0, 0};
  const float* tc = mTableau->TexCoords(g.mCode);
  if (!tc) tc = kNone;
  const float left = tc[0], bottom = tc[1], right = tc[2], top = tc[3];
  // A turned glyph swaps left with right and top with bottom, which is a half turn and not a
  // mirror image.
  const bool turned = (g.mFlags & GLYPH_TURNED) != 0;
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(turned ? left : right, turned ? bottom : top);
  EmitVertex(g.mC0);
  glTexCoord2f(turned ? right : left, turned ? bottom : top);
  EmitVertex(g.mC1);
  glTexCoord2f(turned ? left : right, turned ? top : bottom);
  EmitVertex(g.mC2);
  glTexCoord2f(turned ? right : left, turned ? top : bottom);
  EmitVertex(g.mC3);
  glEnd();
}

// Follows the upper corners to the last glyph and the lower ones back. Needs at least one glyph,
// which Draw checks.
void CGL_TextString::DrawOutline() const {
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i < mLength; ++i) EmitVertex(mGlyphs[i].mC1);
  EmitVertex(mGlyphs[mLength - 1].mC0);
  for (int i = mLength - 1; i >= 0; --i) EmitVertex(mGlyphs[i].mC2);
  EmitVertex(mGlyphs[0].mC3);
  EmitVertex(mGlyphs[0].mC1);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glEnable(GL_LIGHTING);
  glColor4fv(GraphicsHost().stdColor(1));
}

void CGL_TextString::Draw() {
  if (!mTableau) return;
  glBindTexture(GL_TEXTURE_2D, mTableau->mTexture.mId);
  if ((mFlags & LABEL_SELECTED) && mLength > 0) DrawOutline();
  for (int i = 0; i < mLength; ++i) {
    if (mGlyphs[i].mFlags & GLYPH_VISIBLE) DrawGlyph(mGlyphs[i]);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

// One quad from the first glyph's west corners to the last one's east corners, so glyphs between
// them do not shape the box.
void CGL_TextString::DrawBackground() {
  if (mLength == 0) return;
  const STextGlyph& first = mGlyphs[0];
  const STextGlyph& last = mGlyphs[mLength - 1];
  glBegin(GL_TRIANGLE_STRIP);
  EmitVertex(last.mC0);
  EmitVertex(first.mC1);
  EmitVertex(last.mC2);
  EmitVertex(first.mC3);
  glEnd();
}
