// libFuzzer target: any bytes as a line tile reply, for a strip layer and a ribbon layer. The reader
// must stay within the bytes, and the geometry it builds must index only its own vertices.
#include <cstdint>
#include <cstdlib>

#include "globe/LineTile.h"

namespace {

void Check(const CLineSegmentElem& tile) {
  if (tile.mPolylineCount != static_cast<int32_t>(tile.mPolylines.size())) std::abort();
  for (const CPolyline3D& p : tile.mPolylines) {
    if (p.mVertices.size() != 3 * static_cast<size_t>(p.mVertexCount)) std::abort();
    for (uint16_t index : p.mIndices)
      if (index >= p.mVertexCount) std::abort();
    if (!p.mTexCoords.empty() && p.mTexCoords.size() != 2 * static_cast<size_t>(p.mVertexCount)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int layer : {0, 4}) {
    CLineSegmentElem tile(1, 2, size % 15);
    tile.SetLayer(layer);
    const bool taken = tile.TakeReply(data, size, 4.0f);
    if (taken != tile.IsLoaded()) std::abort();
    Check(tile);
  }
  return 0;
}
