/*
 * Turns the environment text into a port; at most five digits are read, so the sum stays below
 * 100000 and cannot overflow.
 */
#include "bridge/BridgePort.h"

#include <cstdlib>
#include <cstring>

int BridgePort() {
  const char* text = std::getenv("TERRAX_BRIDGE_PORT");
  if (!text || !*text || std::strlen(text) > 5) return kBridgeDefaultPort;
  int port = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return kBridgeDefaultPort;
    port = port * 10 + (*p - '0');
  }
  return port >= 1 && port <= 65535 ? port : kBridgeDefaultPort;
}
