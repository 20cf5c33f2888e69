// VelmoraTerraxBrowserSchnittstelle: the browser bridge. Reads no arguments; runs until "cmd=quit".
#include <csignal>
#include <cstdio>

#include <unistd.h>

#include "base/Debug.h"
#include "bridge/TerraxIserver.h"
#include "platform/process.h"

namespace {
// Connections waiting to be accepted. With a single place, connections that a browser opens side by
// side overflow the queue and each overflow costs the client a second before its connection retries.
constexpr int kBacklog = 16;
}  // namespace

int main() {
  std::signal(SIGPIPE, SIG_IGN);  // a peer that went away is a failed send, not the end of the bridge
  CDebug::SetFileOutput(true);     // the log still writes only when its level is raised

  CTerraxIserver server;
  if (!server.StartServer(BridgePort(), kBacklog)) {
    std::puts("***** Fehler beim Starten des Servers");
    // Not started (another bridge holds the port): a failure, so not the exit code of success.
    plat::ExitProcess(1);
  }
  for (;;) pause();  // the requests are served by the server's threads; "cmd=quit" ends the process
}
