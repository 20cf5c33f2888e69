// Where the program's interface puts its elements in a window of a given size: the program's own
// UI description read by the real UI library in the test process (without drawing) and hit-tested
// on a grid, so that the tests click where a teacher would see the element.
#pragma once
#include <string>
#include <vector>

namespace e2e {

struct SInterfaceState {
  std::vector<std::string> knots = {"MainKnot"};  // activated in this order
  std::vector<std::string> pressed;               // buttons pressed in this order (menus open)
};

// The centre of the element's hit area, in window pixels from the top left; false when the element
// is not found or is hit nowhere.
bool ElementCentre(const std::string& name, const SInterfaceState& state, int width, int height, int* x, int* y);

// The bounding box of the element's hit area: [x0, x1) x [y0, y1).
bool ElementBox(const std::string& name, const SInterfaceState& state, int width, int height, int* x0, int* y0,
                int* x1, int* y1);

}  // namespace e2e
