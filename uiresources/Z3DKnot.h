// KNOT: a group of placements that takes its parent's size; knots of one group number under
// one parent are switched on one at a time.
#pragma once

#include "uiresources/Z3DResource.h"

namespace z3d {

class CZ3DResourceKnot : public CZ3DResource, public CZ3DGroup {
 public:
  CZ3DResourceKnot() : CZ3DResource(EZ3DKnot) { mButtonFlags = EZ3DBtAutoGroupParent; }
  int32_t UnscaledWidth() override;
  int32_t UnscaledHeight() override;
  CZ3DGroup* Group() override { return this; }

 private:
  // The parent's size; a knot whose parent takes its size from the knot (a button without face
  // whose content is the knot) would ask itself without end and is an error of the description.
  int32_t ParentSize(int32_t (CZ3DResource::*size)());
  bool mSizing = false;
};

}  // namespace z3d
