// The one exported entry of the library.
#include "uiresources/Z3DResourceListImpl.h"

extern "C" __attribute__((visibility("default"))) int32_t SendCommand(uint32_t code, void* data) {
  return z3d::Dispatch(code, data);
}
