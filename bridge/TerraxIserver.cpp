#include "bridge/TerraxIserver.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/Registry2.h"
#include "base/WindowsPipe.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/sync.h"

namespace {

const STerraxEdition kSchoolEdition = {"TerraxMinoka", "SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax"};
const STerraxEdition kOnlineEdition = {"TerraxOnline", "SOFTWARE\\Norvane GmbH\\Velmora Terrax Online"};

const char kQuitBody[] = "Velmora-Browserschnittstelle quit ok";
const char kNotFoundBody[] = "ERROR \"Programm nicht gefunden\"";
const char kNoAnswerBody[] = "ERROR \"Programm antwortet nicht\"";
const char kDefaultAppName[] = "Velmora Online Terrax";
const char kDefaultVersion[] = "2.0";

// How long the quit answer may take to leave before the process ends.
constexpr uint32_t kQuitDrainMs = 200;

void Console(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// A value of the edition's key, or the fallback when it is missing.
std::string EditionValue(const STerraxEdition& edition, const char* name, const char* fallback) {
  CRegistry2 registry;
  const char* value = registry.GetKeyValue(plat::RegistryRoot::LocalMachine, edition.mRegistryKey, name);
  return value ? std::string(value) : std::string(fallback ? fallback : "");
}

}  // namespace

const STerraxEdition& EditionForRequest(const std::string& name) {
  return name.find("app=1") != std::string::npos ? kSchoolEdition : kOnlineEdition;
}

ETerraxRequest ClassifyRequest(const std::string& name) {
  if (name == "cmd=quit") return ETerraxRequest::Quit;
  if (StartsWith(name, "cmd=hello")) return ETerraxRequest::Hello;
  // Only the two commands the globe program understands may reach it, and only they may start it:
  // any page could otherwise start the program with a link of its own.
  if (StartsWith(name, "load?") || StartsWith(name, "goto?")) {
    return name.size() + 1 > kTerraxPipeBuffer ? ETerraxRequest::TooLong : ETerraxRequest::Forward;
  }
  return ETerraxRequest::NotFound;
}

// ---- CTerraxIserver -------------------------------------------------------------------------------

CTerraxIserver::CTerraxIserver() { mForwardThread = std::thread(&CTerraxIserver::ForwardLoop, this); }

CTerraxIserver::~CTerraxIserver() {
  // The forward thread first (it wakes the poll thread when a forward ends), then the server threads,
  // so that no request reaches this object's members any more.
  {
    std::lock_guard<std::mutex> lock(mForwardLock);
    mForwardStop = true;
  }
  mForwardWake.notify_all();
  if (mForwardThread.joinable()) mForwardThread.join();
  Stop();
  std::lock_guard<std::mutex> lock(mForwardLock);
  mForwards.clear();
}

std::unique_ptr<CClient> CTerraxIserver::CreateClient() { return std::make_unique<CTerraxIclient>(); }

void CTerraxIserver::Forward(std::shared_ptr<CClient> client, std::string name, std::string program) {
  client->SetBusy(true);
  {
    std::lock_guard<std::mutex> lock(mForwardLock);
    mForwards.push_back({std::move(client), std::move(name), std::move(program)});
  }
  mForwardWake.notify_all();
}

void CTerraxIserver::OnQuit(CClient& client) {
  // Closing a socket that still holds unread bytes resets the connection, and the peer may lose the
  // answer: end our side, and read until the peer closes (at most a moment).
  shutdown(client.mSocket, SHUT_WR);
  const uint64_t deadline = plat::TickCount() + kQuitDrainMs;
  for (uint64_t now = plat::TickCount(); now < deadline; now = plat::TickCount()) {
    pollfd pfd{client.mSocket, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(deadline - now)) <= 0) break;
    char buffer[1024];
    if (recv(client.mSocket, buffer, sizeof buffer, MSG_DONTWAIT) == 0) break;
  }
  plat::ExitProcess(0);
}

bool CTerraxIserver::Pause(uint32_t ms) {
  std::unique_lock<std::mutex> lock(mForwardLock);
  return !mForwardWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return mForwardStop; });
}

void CTerraxIserver::ForwardLoop() {
  for (;;) {
    SForward job;
    {
      std::unique_lock<std::mutex> lock(mForwardLock);
      mForwardWake.wait(lock, [this] { return mForwardStop || !mForwards.empty(); });
      if (mForwardStop) return;
      job = std::move(mForwards.front());
      mForwards.pop_front();
    }
    RunForward(job);
    job.mClient->SetBusy(false);
  }
}

void CTerraxIserver::RunForward(const SForward& job) {
  CClient& client = *job.mClient;
  if (!plat::InstanceLockHeld(kTerraxInstanceName) && !plat::StartProgram(job.mProgram, {})) {
    Console("***** Programm nicht startbar: " + job.mProgram + "\n");
    client.SendLines({kNotFoundBody});
    return;
  }
  // The program may still be starting, or its pipe serving another client: try again a while.
  for (uint32_t tries = 1;; ++tries) {
    if (SendPipeText(kTerraxPipePath, job.mName.c_str(), static_cast<int32_t>(job.mName.size() + 1))) {
      client.SendNoContent();
      return;
    }
    if (tries >= mPipeTries || !Pause(mPipeRetryMs)) break;
  }
  Console("***** Pipe nimmt die Anfrage nicht an: " + job.mName + "\n");
  client.SendAnswer("HTTP/1.1 503 Service Unavailable", {kNoAnswerBody});
}

// ---- CTerraxIclient -------------------------------------------------------------------------------

void CTerraxIclient::OnReceive(const char* text, int32_t length) {
  std::string name;
  if (!GetRequestName(text, &name)) {
    Console("**** no request name\n");
    return;
  }
  Console("Request Name=" + name + "\n");
  CTerraxIserver& bridge = *static_cast<CTerraxIserver*>(mServer);  // made by CTerraxIserver::CreateClient

  const ETerraxRequest kind = ClassifyRequest(name);
  if (kind == ETerraxRequest::Quit) {
    SendLines({kQuitBody});
    bridge.OnQuit(*this);
    return;
  }
  if (kind == ETerraxRequest::NotFound) {
    SendAnswer("HTTP/1.1 404 Not Found", {});
    return;
  }
  if (kind == ETerraxRequest::TooLong) {
    SendAnswer("HTTP/1.1 414 Request-URI Too Long", {});
    return;
  }

  // The registry is read anew for every request: an installation made meanwhile counts at once.
  const STerraxEdition& edition = EditionForRequest(name);
  std::string directory = EditionValue(edition, "directory", nullptr);
  if (directory.empty()) {
    SendLines({kNotFoundBody});
    return;
  }
  if (kind == ETerraxRequest::Hello) {
    const std::string app = EditionValue(edition, "AppName", kDefaultAppName);
    const std::string version = EditionValue(edition, "ExeVersion", kDefaultVersion);
    SendLines({"OK ", "TERRAXAPP=\"" + app + "\"\n", "VERSION=\"" + version + "\"\n"});
    return;
  }
  if (directory.back() != '/') directory += '/';
  bridge.Forward(shared_from_this(), name, directory + edition.mProgram);
}
