// The browser bridge: the loopback HTTP server through which links of the online atlas reach the
// globe program. "cmd=quit" and "cmd=hello" are the bridge's own requests; the globe's two pipe
// commands ("load?..." and "goto?...") go to the running globe program through its named pipe, and
// the bridge starts the program first when it is not running. Every other name is answered 404 and
// starts nothing.
//
// A forward runs on a thread of its own, one after the other in the order the requests came: the
// start of the program and the pipe retries never hold up the other connections.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bridge/BridgePort.h"
#include "bridge/InternetServer.h"

// The single-instance lock of the globe program and its named pipe.
constexpr char kTerraxInstanceName[] = "C91071A8-49DC-452D-BD0A-4318719DE9B9";
constexpr char kTerraxPipePath[] = "\\\\.\\pipe\\terraxpipe";
// The globe program reads a pipe text into a buffer of this size, its terminating zero included.
constexpr size_t kTerraxPipeBuffer = 4096;

// An edition of the globe program: its program file in the installation folder and the registry key
// (under HKEY_LOCAL_MACHINE) that holds "directory", "AppName" and "ExeVersion".
struct STerraxEdition {
  const char* mProgram;
  const char* mRegistryKey;
};
// The school edition when "app=1" occurs anywhere in the name, else the online edition.
const STerraxEdition& EditionForRequest(const std::string& name);

enum class ETerraxRequest {
  Quit,      // exactly "cmd=quit"
  Hello,     // begins with "cmd=hello"
  Forward,   // a pipe command of the globe program ("load?", "goto?")
  TooLong,   // a pipe command that does not fit the globe's pipe buffer
  NotFound,  // anything else, the empty name and a browser's page icon included
};
ETerraxRequest ClassifyRequest(const std::string& name);

class CTerraxIserver : public CInternetServer {
 public:
  static constexpr uint32_t kDefaultPipeTries = 60;
  static constexpr uint32_t kDefaultPipeRetryMs = 1000;

  CTerraxIserver();
  // Stops the forward thread, then the server threads; forwards still waiting are dropped.
  ~CTerraxIserver() override;

  std::unique_ptr<CClient> CreateClient() override;

  // Queues a forward for the client, which stays busy until it is answered: 204 once the pipe took
  // the name; 200 with the ERROR text when the program could not be started; 503 when the pipe did
  // not take it after mPipeTries tries.
  void Forward(std::shared_ptr<CClient> client, std::string name, std::string program);

  // After the quit answer (on the poll thread): lets the answer leave and ends the process with
  // exit code 0.
  virtual void OnQuit(CClient& client);

  // Settings, before StartServer: tries of the pipe and the wait between two of them.
  uint32_t mPipeTries = kDefaultPipeTries;
  uint32_t mPipeRetryMs = kDefaultPipeRetryMs;

 private:
  struct SForward {
    std::shared_ptr<CClient> mClient;
    std::string mName;
    std::string mProgram;  // absolute path
  };
  void ForwardLoop();
  void RunForward(const SForward& job);
  // Waits ms milliseconds; false when the bridge is ending.
  bool Pause(uint32_t ms);

  std::mutex mForwardLock;
  std::condition_variable mForwardWake;
  std::deque<SForward> mForwards;
  bool mForwardStop = false;
  std::thread mForwardThread;
};

class CTerraxIclient : public CClient {
 public:
  // One request of the connection (on the poll thread).
  void OnReceive(const char* text, int32_t length) override;
};
