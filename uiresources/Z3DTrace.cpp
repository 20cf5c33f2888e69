/*
 * Writes trace lines to standard output unless the switch gTraceEnabled is off.
 */
#include "uiresources/Z3DCore.h"

#include <cstdio>

namespace z3d {

bool gTraceEnabled = true;

void Trace(const std::string& line) {
  if (!gTraceEnabled) return;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace z3d
