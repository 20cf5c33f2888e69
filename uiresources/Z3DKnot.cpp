/*
 * Gives a knot the size of its parent and throws when that question comes back to the same knot.
 */
#include "uiresources/Z3DKnot.h"

namespace z3d {

int32_t CZ3DResourceKnot::UnscaledWidth() { return ParentSize(&CZ3DResource::UnscaledWidth); }

int32_t CZ3DResourceKnot::UnscaledHeight() { return ParentSize(&CZ3DResource::UnscaledHeight); }

int32_t CZ3DResourceKnot::ParentSize(int32_t (CZ3DResource::*size)()) {
  if (!mParent) return 0;
  if (mSizing) throw CErrorMessage(EZ3DErrStructure, mName + " takes its size from itself");
  mSizing = true;
  // Clears the mark even when the parent's size function throws.
  struct SReset {
    bool& flag;
    ~SReset() { flag = false; }
  } reset{mSizing};
  return (mParent->*size)();
}

}  // namespace z3d
