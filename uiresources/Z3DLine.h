// A line of a description's LINE record, or a list box's separator.
#pragma once

#include "uiresources/Z3DResource.h"

namespace z3d {

class CZ3DResourceLine : public CZ3DResource {
 public:
  CZ3DResourceLine() : CZ3DResource(EZ3DLine) {}
  void Draw(const SZ3DDrawContext& ctx) override;
  int32_t UnscaledWidth() override;
  int32_t UnscaledHeight() override;
  float mStart[2] = {0, 0};
  float mEnd[2] = {0, 0};
  float mLineColor[4] = {1, 1, 1, 1};
};

}  // namespace z3d
