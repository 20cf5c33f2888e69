// Whether a tile of a level's ellipsoid can put a pixel into the frame. It cannot when it lies wholly
// outside the view volume (clipping drops it), nor when every triangle of its grid faces away from the
// eye while back faces are culled (the far side of the globe). Both tests keep margins, so that a
// tile they pass over is one that OpenGL would have dropped anyway: the picture stays exactly as it
// was, and the frame saves the tile's vertices and the renderer's work on them.
#pragma once
#include "globe/ViewVolume.h"
#include "graphics/Segment.h"

class CGL_EllipsoidPatched;

class CTileVisibility {
 public:
  // camera: the model-view matrix the ellipsoid is drawn under, object: the ellipsoid's matrix
  // multiplied onto it, projection (column order, as OpenGL keeps them) and the viewport's size;
  // backFacesCulled: OpenGL culls the back faces of counter-clockwise fronts (the far-side test is
  // made only then).
  CTileVisibility(const double camera[16], const double object[16], const double projection[16], int viewportWidth,
                  int viewportHeight, bool backFacesCulled);
  // Whether the current OpenGL state culls back faces of counter-clockwise fronts.
  static bool BackFacesCulled();

  // False only when no triangle of the tile (as CGL_EllipsoidPatched::DrawTile draws it) can
  // produce a pixel; true for an ellipsoid that is not a sphere.
  bool CanShow(const CGL_EllipsoidPatched& earth, const CSegment& tile) const;

 private:
  CViewVolume mVolume;
  double mEye[3] = {0, 0, 0};  // in the ellipsoid's own frame
  bool mFarSideTest = false;
};
