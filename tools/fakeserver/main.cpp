// The fake content server as a program: serves a data folder on 127.0.0.1 and prints one line per
// request (method, target, status; no header is printed, so no credentials appear). It ends on
// SIGINT or SIGTERM, after --seconds (one hour by default), or when the --parent process is gone.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/fakeserver/FakeContentServer.h"

namespace {

// A signal handler may do very little, so it only sets this flag, whose type can be written from a
// handler. The loop at the end of main polls it.
volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Returns 2 so that main can hand it straight on as the exit code; failures at run time end with
// 1.
int Usage() {
  std::fprintf(stderr,
               "usage: fakecontentserver [--port N] [--world FOLDER] [--data FOLDER] [--config FILE]\n"
               "                         [--data-version N] [--seconds N] [--port-file FILE] [--parent PID]\n"
               "  --world    a world folder made by terraxworld: every request is answered from it\n"
               "  --port-file  the port listened on is written there\n"
               "  --parent   ends when the process of this id has ended\n"
               "  --data     folder whose files answer \"?file=\" requests\n"
               "  --config   text answered for /cgi-bin/version2.pl\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  long seconds = 3600;
  std::string portFile;
  pid_t parent = 0;
  fakeserver::FakeContentServer server;
  server.SetConfig("* fake content server\r\nVERSION\t1019\r\n");
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Each option takes a value, so a last word without one shows the usage text before its name
    // is looked at.
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (arg == "--port") {
      // Text that is no number becomes 0, which asks Start for a free port.
      port = std::atoi(value.c_str());
    } else if (arg == "--world") {
      std::string error;
      if (!server.SetWorld(value, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    } else if (arg == "--data") {
      server.SetDataFolder(value);
    } else if (arg == "--config") {
      std::ifstream in(value, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", value.c_str());
        return 1;
      }
      std::ostringstream text;
      text << in.rdbuf();
      server.SetConfig(text.str());
    } else if (arg == "--data-version") {
      server.SetDataVersion(static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10)));
    } else if (arg == "--seconds") {
      seconds = std::atol(value.c_str());
    } else if (arg == "--port-file") {
      portFile = value;
    } else if (arg == "--parent") {
      parent = static_cast<pid_t>(std::atol(value.c_str()));
    } else {
      return Usage();
    }
  }
  // Set before Start, so that the first request is printed too. The flush lets a program reading
  // through a pipe see each line at once.
  server.SetLogSink([](const fakeserver::Request& r) {
    std::printf("%s %s -> %d\n", r.method.c_str(), r.target.c_str(), r.status);
    std::fflush(stdout);
  });
  // Installed before the server starts: a signal arriving during the start sets gStop, and the
  // loop below then ends at its first test.
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  if (server.Start(port) < 0) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  // With port 0 the number is known only now, so it is taken from the server and not from the
  // option.
  std::printf("listening on %s\n", server.HostPort().c_str());
  std::fflush(stdout);
  if (!portFile.empty()) {
    // Written whole under another name first, so that a reader never sees half a number.
    const std::string temp = portFile + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "w");
    // The steps run in this order: fclose reports bytes that could not be flushed, and the rename
    // comes after it, when the number is complete.
    if (!f || std::fprintf(f, "%d\n", server.Port()) < 0 || std::fclose(f) != 0 ||
        std::rename(temp.c_str(), portFile.c_str()) != 0) {
      std::fprintf(stderr, "cannot write %s\n", portFile.c_str());
      server.Stop();
      return 1;
    }
  }
  // The steady clock keeps the run time unaffected by changes of the system time. With --seconds 0
  // the loop is not entered.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Signal 0 sends nothing and just tests whether the process can be reached. A parent of 0 or
  // less skips the test. Each condition is noticed after about 100 ms at most.
  while (!gStop && std::chrono::steady_clock::now() < end && (parent <= 0 || kill(parent, 0) == 0)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Joins the server's threads before the server object and main's other locals go away.
  server.Stop();
  return 0;
}
