// The view volume of the frame steps: which spheres lie wholly outside the window's view, with the
// side planes widened by a margin of pixels.
#include <gtest/gtest.h>

#include "globe/ViewVolume.h"

namespace {

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(ViewVolume, SpheresOutsideAnOrthographicViewWithAMarginOfPixels) {
  // x, y and z from -10 to 10 on 200 x 200 pixels: a pixel is 0.1 units, the margin of 8 pixels 0.8.
  const double ortho[16] = {0.1, 0, 0, 0, 0, 0.1, 0, 0, 0, 0, -0.1, 0, 0, 0, 0, 1};
  const CViewVolume volume(kIdentity, ortho, 200, 200, 8);
  struct Case {
    float centre[3];
    float radius;
    bool outside;
  } cases[] = {
      {{0, 0, 0}, 0, false},      {{10.5f, 0, 0}, 0, false},  // within the margin
      {{11, 0, 0}, 0.1f, true},   {{11, 0, 0}, 0.3f, false},  // reaches into the margin
      {{0, -11, 0}, 0.1f, true},  {{-11, 0, 0}, 0.1f, true},
      {{0, 0, 10.5f}, 0.4f, true},  // beyond the near plane: no margin there
      {{0, 0, 10.5f}, 0.6f, false}, {{0, 0, -10.5f}, 0.4f, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(volume.SphereOutside(c.centre, c.radius), c.outside)
        << c.centre[0] << " " << c.centre[1] << " " << c.centre[2] << " r " << c.radius;
  }
}

TEST(ViewVolume, SpheresOutsideAPerspectiveViewAndBehindTheViewer) {
  // 90 degrees, square, near 1, far 100: at z = -10 the view spans x and y from -10 to 10.
  const double perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0 / 99, -1, 0, 0, -200.0 / 99, 0};
  const CViewVolume volume(kIdentity, perspective, 100, 100, 0);
  struct Case {
    float centre[3];
    float radius;
    bool outside;
  } cases[] = {
      {{0, 0, -10}, 0.1f, false},
      {{11, 0, -10}, 0.5f, true},   // 1 / sqrt(2) from the side plane
      {{11, 0, -10}, 0.8f, false},
      {{0, 0, 5}, 1, true},         // behind the viewer
      {{0, 0, -0.5f}, 0.4f, true},  // before the near plane
      {{0, 0, -0.5f}, 0.6f, false},
      {{0, 0, -150}, 10, true},     // beyond the far plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(volume.SphereOutside(c.centre, c.radius), c.outside)
        << c.centre[0] << " " << c.centre[1] << " " << c.centre[2] << " r " << c.radius;
  }
  // A model-view that moves the world: the same sphere seen from 20 units further back.
  const double back[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -20, 1};
  const CViewVolume moved(back, perspective, 100, 100, 0);
  const float centre[3] = {11, 0, -10};
  EXPECT_FALSE(moved.SphereOutside(centre, 0.5f));
}

}  // namespace
