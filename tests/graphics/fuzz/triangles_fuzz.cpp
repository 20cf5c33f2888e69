// Fuzz target: triangle files (meshes of vertex and triangle counts until the end of the file).
// Every index of an accepted mesh is touched.
#include "graphics/TriangleMesh.h"
#include "tests/graphics/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzinput::Store(data, size)) return 0;
  CGL_TriangleObject areas;
  if (!areas.InitTriangles(fuzzinput::Path().c_str(), 25, 25)) {
    if (areas.mTriList.Count() != 0) __builtin_trap();  // a refused file leaves no mesh
    return 0;
  }
  volatile float sum = 0;
  for (CTriElem* m = areas.mTriList.mFirst; m; m = m->GetNextElem()) {
    for (uint64_t i = 0; i < 3ULL * m->mTriangleCount; ++i) sum = sum + m->mVertices[3 * m->mIndices[i] + 1];
  }
  return 0;
}
