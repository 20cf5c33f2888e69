// Fuzz target: any bytes as a UI description, read, bound, laid out, hovered and clicked.
#include "uiresources/Z3DResourceListImpl.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SZ3DHostBlock host;
  z3d::gTraceEnabled = false;
  host = SZ3DHostBlock();
  host.mWidth = 800;
  host.mHeight = 600;
  z3d::Lib().host = &host;
  z3d::CZ3DResourceList list;
  z3d::Lib().list = &list;
  // Includes are looked for in a folder that does not exist, so they all fail to open.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    list.ReadFromBuffer("/nonexistent-z3d-fuzz/main.r3d", bytes);
    list.Draw();
    list.DrawBackdraw();
    for (int y = 0; y < 600; y += 37) {
      list.HoverAt(y + 5, y);
      list.TooltipTick();
      list.ClickHovered(nullptr, nullptr);
    }
  } catch (const z3d::CErrorMessage&) {
  }
  return 0;
}
