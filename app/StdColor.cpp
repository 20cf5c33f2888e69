#include "app/StdColor.h"

namespace {

const float kStdColors[7][4] = {
    {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1},
};

}  // namespace

const float* GetStdColor(int index) {
  // Only 0 to 6 are allowed; anything else gets black rather than a read past the table.
  if (index < 0 || index > 6) index = 0;
  return kStdColors[index];
}
