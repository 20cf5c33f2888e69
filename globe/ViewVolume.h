// The volume a view shows: the side, near and far planes of the current projection and model-view
// matrices, the side planes widened by a margin of pixels. The frame steps use it to pass over
// geometry that cannot put a pixel into the window, which leaves the picture exactly as it was.
#pragma once

class CViewVolume {
 public:
  // From the current GL_PROJECTION and GL_MODELVIEW matrices and the viewport; marginPixels widens
  // the four side planes (wide lines reach half their width beyond their vertices).
  static CViewVolume Current(double marginPixels);
  // From the two matrices (column order, as OpenGL keeps them) and the viewport's size.
  CViewVolume(const double modelview[16], const double projection[16], int viewportWidth, int viewportHeight,
              double marginPixels);

  // True when the sphere lies wholly outside one of the planes.
  bool SphereOutside(const float centre[3], float radius) const;

 private:
  CViewVolume() = default;
  double mPlanes[6][4] = {};  // a, b, c, d with |(a, b, c)| = 1; inside where a x + b y + c z + d >= 0
};
