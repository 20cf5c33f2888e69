// The library's three entries over its one object.
#include "whiteboard/Boardlink.h"

#include "whiteboard/BoardlinkCore.h"

namespace {

// Destroyed when the library is unloaded or the process ends normally: the simulated board's watcher
// is stopped then.
boardlink::CBoardlink& Board() {
  static boardlink::CBoardlink board;
  return board;
}

}  // namespace

extern "C" {

int InitSmartboard(void* window) { return Board().InitSmartboard(window); }

int GetMessageNr(void) { return Board().GetMessageNr(); }

int GetSmartboardMessage(void* window, unsigned int message, BoardEvent* out) {
  return Board().GetSmartboardMessage(window, message, out);
}

}  // extern "C"
