// Haltor: asks the browser bridge on this computer to quit and ends after at most about two seconds,
// whether the bridge answered or not. Reads no arguments; the exit code is 1 in every case.
#include <csignal>

#include "bridge/StopTool.h"
#include "bridge/BridgePort.h"
#include "platform/process.h"

int main() {
  std::signal(SIGPIPE, SIG_IGN);
  CThread2 worker(BridgePort());
  worker.Start();
  worker.SignalStart();
  worker.WaitDone(2000);
  // A worker that still waits for an answer ends with the process.
  plat::ExitProcess(1);
}
