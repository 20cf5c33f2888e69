// The worker of the stop tool: one "cmd=quit" request to the bridge on this computer.
#pragma once
#include "base/Thread.h"

class CThread2 : public CThread {
 public:
  explicit CThread2(int port) : mPort(port) {}
  // The request; every CInternetError it raises is dropped. The done event follows.
  void Run() override;

 private:
  int mPort;
};
