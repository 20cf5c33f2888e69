/*
 * Computes what is needed to show an atlas document: the flight to its region, the names of its
 * files, the place of its legend and the drawing of its patches. Results travel in plain structs:
 * the scales from LegendTextureSize are of the kind SLegendFrame takes, PlaceLegend turns that
 * frame into a placement, and ScrollLegendOffsets needs both to limit the offsets that the next
 * frame carries. Server paths and cache keys are built from the same FILE name, but only the paths
 * are encoded.
 */
#include "content/DocumentActivation.h"

#include <algorithm>
#include <cmath>

#include "content/DocumentList.h"
#include "content/PlaceSearch.h"
#include "graphics/DocumentPatch.h"
#include "graphics/GLObject.h"

// ---- the flight

SDocumentFlight PlanDocumentFlight(const CDocumentInfo& d, double lon, double lat, double altitude) {
  SDocumentFlight f;
  f.mTargetLat = (d.mLat1 + d.mLat2) / 2;
  f.mTargetLon = (d.mLon1 + d.mLon2) / 2;
  const double c = std::fabs(std::cos(f.mTargetLat * M_PI / 180));
  // The altitude is 150 km per degree of the region's longer side, with longitude shortened by the
  // cosine of the latitude. At 60 degrees north a region of 2 by 2 degrees gives max(300, 150) =
  // 300 km.
  double h = std::max(std::fabs(d.mLat1 - d.mLat2) * 150, std::fabs(d.mLon1 - d.mLon2) * c * 150);
  h = std::min(std::max(h, kDocumentMinAltitude), kDocumentMaxAltitude);
  f.mAltitude = h;
  f.mLonStep = (f.mTargetLon - lon) / kDocumentFlightSteps;
  f.mLatStep = (f.mTargetLat - lat) / kDocumentFlightSteps;
  // The peak grows by 200 km per degree of the way. A way of 10 degrees of latitude, from 500 km
  // up to a region shown at 300 km, peaks at 2000: 50 steps climb 30 km each, then 50 descend 34
  // km each.
  const double peak =
      std::min(std::max(std::fabs(f.mTargetLat - lat) * 200, std::fabs(f.mTargetLon - lon) * c * 200), kDocumentMaxPeak);
  if (peak > altitude) {
    f.mClimbSteps = kDocumentFlightSteps / 2;
    f.mClimb = (peak - altitude) / f.mClimbSteps;
    f.mDescent = (peak - h) / (kDocumentFlightSteps - f.mClimbSteps);
  } else {
    f.mClimbSteps = 0;
    // Without a climb all 100 steps share the height difference; mDescent is negative, so the view
    // rises, when the region needs more altitude than the view has.
    f.mDescent = (altitude - h) / kDocumentFlightSteps;
  }
  return f;
}

int32_t DocumentZoomMin(int32_t mapType, double altitude, int32_t zoomMin) {
  const bool lowers = ((mapType == 0 || mapType == 6) && altitude < 40) || (mapType == 1 && altitude < 15);
  // The cast drops the fraction: 37.8 km on map type 0 gives 37.
  return lowers ? static_cast<int32_t>(altitude) : zoomMin;
}

// ---- names

namespace {

// The code of a picture's own name, or of the FILE name when the picture's begins with no number
// (its code would be 0, an atlas the server does not have).
int32_t PictureAtlasCode(const std::string& fileName, const std::string& picture) {
  const int32_t own = ServerAtlasCodeOfFile(picture.c_str());
  return own != 0 ? own : ServerAtlasCodeOfFile(fileName.c_str());
}

}  // namespace

std::string DescriptorServerPath(const std::string& fileName) {
  const std::string f = PercentEncodeQueryValue(fileName);
  // The code goes through ServerAtlasCode, so all regional atlases share one "kmz-" folder; the
  // encoded FILE name is both the subfolder and the stem of the descriptor.
  return "kmz-" + std::to_string(ServerAtlasCodeOfFile(fileName.c_str())) + "/" + f + "/" + f + ".txt";
}

std::string PictureServerPath(const std::string& fileName, const std::string& picture) {
  return "kmz-" + std::to_string(PictureAtlasCode(fileName, picture)) + "/" + PercentEncodeQueryValue(fileName) +
         "/" + PercentEncodeQueryValue(picture);
}

std::string LegendServerPath(const std::string& fileName, const std::string& legend) {
  return "Leg-" + std::to_string(ServerAtlasCodeOfFile(fileName.c_str())) + "/" + PercentEncodeQueryValue(legend);
}

std::string DocumentFolderKey(const std::string& documentFolder, const std::string& fileName) {
  // Names are joined unencoded here, so the key and the server path of one file differ wherever
  // encoding changes a character.
  return documentFolder + "\\" + fileName;
}

std::string DescriptorKey(const std::string& documentFolder, const std::string& fileName) {
  return DocumentFolderKey(documentFolder, fileName) + "\\" + fileName + ".txt";
}

std::string PictureKey(const std::string& documentFolder, const std::string& fileName, const std::string& picture) {
  return DocumentFolderKey(documentFolder, fileName) + "\\" + picture;
}

std::string LegendKey(const std::string& documentFolder, const std::string& legend) {
  return documentFolder + "\\Legende\\" + legend;
}

bool DefaultLegendName(const std::string& fileName, std::string* legend) {
  const size_t first = fileName.find('_');
  if (first == std::string::npos) return false;
  const size_t second = fileName.find('_', first + 1);
  if (second == std::string::npos) {
    if (legend) *legend = fileName + "_leg.jpg";
    return true;
  }
  size_t end = second + 1;
  while (end < fileName.size()) {
    const char c = fileName[end];
    if (!((c >= '0' && c <= '9') || c == '-' || (c >= 'a' && c <= 'z'))) break;
    ++end;
  }
  // For "100031_012_3a_karte" the scan takes "3a" and stops at the next '_', so the cut is
  // "100031_012_3a" plus "_leg.jpg". When nothing follows the second '_' that the scan accepts,
  // that '_' already ends the cut and only "leg.jpg" is added.
  const std::string cut = fileName.substr(0, end) + (end == second + 1 ? "leg.jpg" : "_leg.jpg");
  // The page and map numbers lose one leading zero each: "_012" becomes "_12".
  std::string out;
  for (size_t i = 0; i < cut.size(); ++i) {
    // The look back is into the uncut text, not into out, so only the first zero after '_' goes:
    // "_0012" becomes "_012".
    if (cut[i] == '0' && i > 0 && cut[i - 1] == '_') continue;
    out += cut[i];
  }
  if (legend) *legend = out;
  return true;
}

std::string TranspTitle(const CDocumentInfo& document) {
  if (document.mName.size() <= 37) return document.mName;
  return document.mName.substr(0, 38) + "...";
}

// ---- the legend picture

int32_t LegendTextureSide(int32_t pictureSide) {
  // Halving from 2048 finds the side: 1500 pixels give 1024, and 40 give 64, which enlarges the
  // picture.
  for (int32_t side = 2048; side > 64; side /= 2)
    if (side <= pictureSide) return side;
  return 64;
}

SLegendTexture LegendTextureSize(int32_t pictureWidth, int32_t pictureHeight) {
  SLegendTexture t;
  t.mWidth = LegendTextureSide(pictureWidth);
  t.mHeight = LegendTextureSide(pictureHeight);
  t.mScaleX = static_cast<float>(pictureWidth) / static_cast<float>(t.mWidth);
  t.mScaleY = static_cast<float>(pictureHeight) / static_cast<float>(t.mHeight);
  return t;
}

SLegendPlacement PlaceLegend(const SLegendFrame& f) {
  SLegendPlacement p;
  // A picture of ordinary shape may fill half the window in each direction; a long strip, at or
  // beyond 0.4 or 2.5, gets the whole of it.
  const bool half = f.mPictureAspect > 0.4f && f.mPictureAspect < 2.5f;
  const float usableWidth = static_cast<float>(f.mClientWidth) / (half ? 2 : 1);
  const float usableHeight = static_cast<float>(f.mClientHeight) / (half ? 2 : 1);
  // An empty rectangle counts as 1 pixel, which keeps the divisions below finite.
  const float dx = f.mRectWidth > 0 ? f.mRectWidth : 1;
  const float dy = f.mRectHeight > 0 ? f.mRectHeight : 1;
  // The texture's shape decides, not the picture's: a picture of 1500 x 1100 becomes a 1024 x 1024
  // texture and so counts as portrait.
  p.mPortrait = !(dx > dy);
  const float s = p.mPortrait ? usableHeight / dy : usableWidth / dx;
  if (f.mMode == 3) {
    // Texture size times texture scale is the picture's own size, so mode 3 shows the picture at
    // full size, or at half when the fitting zoom is below 0.5.
    const float a = s >= 0.5f ? 1.0f : 0.5f;
    p.mZoomX = f.mTexScaleX * a;
    p.mZoomY = f.mTexScaleY * a * f.mAspectFactor;
  } else if (p.mPortrait) {
    // The ratio of the scales undoes the distortion of the resampling: for 1500 x 1100 in 1024 x
    // 1024 it is 1.465 / 1.074 = 1.364, the picture's aspect.
    p.mZoomX = f.mTexScaleX / f.mTexScaleY * s * f.mAspectFactor;
    p.mZoomY = s;
  } else {
    p.mZoomX = s;
    p.mZoomY = f.mTexScaleY / f.mTexScaleX * s * f.mAspectFactor;
  }
  if (p.mPortrait) {
    // Portrait legends stand at the right edge with their top at the window's top; a negative
    // offset moves them up and brings their lower part into view. Landscape legends start from the
    // lower left corner.
    p.mX = static_cast<float>(f.mClientWidth) - dx * p.mZoomX;
    p.mY = static_cast<float>(f.mClientHeight) - dy * p.mZoomY - static_cast<float>(f.mOffsetY);
  } else {
    p.mX = static_cast<float>(f.mOffsetX);
    p.mY = static_cast<float>(f.mOffsetY);
  }
  return p;
}

void ScrollLegendOffsets(const SLegendPlacement& placement, const SLegendFrame& f, int32_t delta, int32_t* offsetX,
                         int32_t* offsetY) {
  if (placement.mPortrait) {
    int32_t o = *offsetY + delta;
    const int32_t m = -static_cast<int32_t>(f.mRectHeight * placement.mZoomY - static_cast<float>(f.mClientHeight));
    // A legend 1000 pixels high in a window of 800 has m = -200 and scrolls between -200 and 0.
    // For one lower than the window m is above 0, and the test against 0 must come second to bring
    // the offset back to 0.
    if (o < m) o = m;
    if (o > 0) o = 0;
    *offsetY = o;
  } else {
    int32_t o = *offsetX + delta;
    const int32_t m = -static_cast<int32_t>(f.mRectWidth * placement.mZoomX - static_cast<float>(f.mClientWidth));
    if (o < m)
      o = m;
    else if (o > 0)
      o = 0;
    *offsetX = o;
  }
}

void RotatePoint2D(double point[2], const double centre[2], double s, double c) {
  // Both differences are taken before the point is overwritten in place. With s = 1 and c = 0, (1,
  // 0) about the origin becomes (0, 1).
  const double x = point[0] - centre[0];
  const double y = point[1] - centre[1];
  point[0] = centre[0] + x * c - y * s;
  point[1] = centre[1] + x * s + y * c;
}

// ---- in the frame

int32_t DocumentDetailClass(int32_t level) {
  if (level > 4) return 3;
  return level == 4 ? 2 : 1;
}

void DrawDocumentPatchList(const std::vector<CGL_DocumentPatch*>& patches, int32_t level, float opacity) {
  if (patches.empty()) return;
  // Clearing the depth keeps the globe from hiding patches that lie on or just under its surface,
  // while the patches still hide one another by depth.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  // The opacity is the patches' alpha; SetMaterialColor sets the current colour too, so that it
  // holds whether or not the colour material is on.
  const float alpha = std::isfinite(opacity) ? std::min(std::max(opacity, 0.0f), 1.0f) : 1.0f;
  // An opacity that is NaN or infinite counts as opaque.
  const GLfloat white[4] = {1, 1, 1, alpha};
  SetMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  const int32_t detail = DocumentDetailClass(level);
  for (CGL_DocumentPatch* patch : patches) {
    if (!patch || (patch->mLevel != detail && patch->mLevel != -1)) continue;
    // Each patch multiplies its own matrix onto the view's; without the push and pop it would
    // carry over to the next patch.
    glPushMatrix();
    glMultMatrixd(patch->mMatrix);
    patch->Draw();
    glPopMatrix();
  }
  // Depth testing and the blend function stay as set above; only the arrays, texturing and
  // blending are switched off.
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  // What the frame draws next over the globe does not take the documents' alpha.
  const GLfloat opaque[4] = {1, 1, 1, 1};
  SetMaterialColor(GL_FRONT_AND_BACK, GL_DIFFUSE, opaque);
}
