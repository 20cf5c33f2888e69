// The port on which the bridge serves and the stop tool asks.
#pragma once

constexpr int kBridgeDefaultPort = 12550;

// TERRAX_BRIDGE_PORT when it holds a port number (1 to 65535, digits only), else 12550. Tests run
// the bridge and the stop tool on a free port with it.
int BridgePort();
