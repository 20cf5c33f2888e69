// Laying a document of the online atlas on the globe: the flight to its region, the names under
// which its files are fetched and cached, its legend picture's texture and layout, and the title of
// the transparency box. The main globe object's activation (C3DTerrax::ActivateDocument) works with
// these; they touch no state of their own.
//
// Files of a document, for a FILE name F of the file list and the document folder D:
//   descriptor  server "kmz-<code of F>/F/F.txt"          cache key "D\F\F.txt"
//   picture     server "kmz-<code of P>/F/P"              cache key "D\F\P"
//   legend      server "Leg-<code of F>/L"                cache key "D\Legende\L"
// The names come from outside (the file list and the descriptors): in a server path each is one
// query value, so "&", "?", "#", "%" and blanks in a name cannot change the request.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CDocumentInfo;
class CGL_DocumentPatch;

// ---- the flight to the document

constexpr int kDocumentFlightSteps = 100;
constexpr double kDocumentMinAltitude = 0.2;    // km
constexpr double kDocumentMaxAltitude = 12800;  // km
constexpr double kDocumentMaxPeak = 8000;       // km

// The fly-to of a document: 100 steps to the centre of its region, climbing first to a peak when the
// way is long, then descending to the altitude that shows the region.
struct SDocumentFlight {
  double mTargetLon = 0;  // the region's centre, degrees
  double mTargetLat = 0;
  double mAltitude = 0;  // km at the end, 0.2 to 12800
  double mLonStep = 0;   // per step, degrees
  double mLatStep = 0;
  int32_t mClimbSteps = 0;  // the first steps climb by mClimb, the others descend by mDescent
  double mClimb = 0;        // km per step
  double mDescent = 0;      // km per step
};
// From where the view is (longitude, latitude in degrees, altitude in km).
SDocumentFlight PlanDocumentFlight(const CDocumentInfo& document, double lon, double lat, double altitude);
// The smallest zoom distance after the flight: a small region lowers it to the region's altitude
// (below 40 km on the physical and political maps, below 15 km on the satellite map).
int32_t DocumentZoomMin(int32_t mapType, double altitude, int32_t zoomMin);

// ---- names

// Server paths of the descriptor, a picture (the code is the picture's own, or the FILE name's when
// the picture's name begins with no number) and the legend of a FILE name; each name in them is
// percent-encoded as a query value (PercentEncodeQueryValue).
std::string DescriptorServerPath(const std::string& fileName);
std::string PictureServerPath(const std::string& fileName, const std::string& picture);
std::string LegendServerPath(const std::string& fileName, const std::string& legend);
// The local names under which they are cached: "<folder>\<FILE>", "<folder>\<FILE>\<FILE>.txt",
// "<folder>\<FILE>\<picture>", "<folder>\Legende\<legend>".
std::string DocumentFolderKey(const std::string& documentFolder, const std::string& fileName);
std::string DescriptorKey(const std::string& documentFolder, const std::string& fileName);
std::string PictureKey(const std::string& documentFolder, const std::string& fileName, const std::string& picture);
std::string LegendKey(const std::string& documentFolder, const std::string& legend);

// The legend picture of a document that names none: "100031_012_3a_karte" gives
// "100031_12_3a_leg.jpg", "100031_karte" gives "100031_karte_leg.jpg"; false for a name without '_'.
bool DefaultLegendName(const std::string& fileName, std::string* legend);
// The title of the transparency box: the document's name, or its first 38 characters and "..." when
// it is longer than 37.
std::string TranspTitle(const CDocumentInfo& document);

// ---- the legend picture

// The power-of-two texture a legend picture is resampled to: per side the largest of 2048 down to 64
// not above the picture's size, and 64 for a smaller picture; the scales are picture / texture size.
struct SLegendTexture {
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  float mScaleX = 1;
  float mScaleY = 1;
};
SLegendTexture LegendTextureSize(int32_t pictureWidth, int32_t pictureHeight);
int32_t LegendTextureSide(int32_t pictureSide);

// Where the legend is drawn: lower left corner (window pixels, origin bottom left) and zoom factors
// of the texture-sized rectangle; portrait when it is not wider than high.
struct SLegendPlacement {
  float mX = 0;
  float mY = 0;
  float mZoomX = 1;
  float mZoomY = 1;
  bool mPortrait = false;
};
struct SLegendFrame {
  int32_t mMode = 0;            // 2 fitted into the window, 3 large
  float mRectWidth = 0;         // the rectangle: the texture's size
  float mRectHeight = 0;
  float mTexScaleX = 1;         // picture / texture width
  float mTexScaleY = 1;
  float mPictureAspect = 1;     // picture width / height
  float mAspectFactor = 1;      // the picture's aspect / the document's
  int32_t mClientWidth = 0;
  int32_t mClientHeight = 0;    // less the interface bar
  int32_t mOffsetX = 0;         // scroll offsets, 0 or below
  int32_t mOffsetY = 0;
};
SLegendPlacement PlaceLegend(const SLegendFrame& frame);
// The scroll offsets after a wheel delta, never above 0 and never past the legend's far edge.
void ScrollLegendOffsets(const SLegendPlacement& placement, const SLegendFrame& frame, int32_t delta,
                         int32_t* offsetX, int32_t* offsetY);

// (x, y) turned about (cx, cy) by the angle of sine s and cosine c.
void RotatePoint2D(double point[2], const double centre[2], double s, double c);

// ---- in the frame

// Detail class of a view level for the document patches: 1 for levels 0 to 3, 2 for 4, 3 above.
int32_t DocumentDetailClass(int32_t level);
// Draws the patches of the view level's class (and those of class -1) over the globe just drawn,
// white with alpha = opacity (1 opaque), blended, on a cleared depth buffer; the diffuse material is
// opaque white again afterwards. The frame's document step (C3DTerrax::DrawDocumentPatches) calls it
// with mDocumentPatches, mLevel and mDocumentOpacity.
void DrawDocumentPatchList(const std::vector<CGL_DocumentPatch*>& patches, int32_t level, float opacity);
