#include "tests/e2e/ProgramProbe.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "tests/e2e/DemoServer.h"
#include "tests/support/TempFiles.h"

namespace e2e {

bool ProgramStandsIn(const std::string& operation) {
  static const std::string program = testsupport::ReadFile(ProgramFolder() + "/TerraxMinoka");
  const std::string marker("(not yet part of the program) ");
  // The zero bytes on both sides demand a whole stored string: "Fly" is not found inside
  // "FlyStep".
  const std::string name = std::string(1, '\0') + operation + std::string(1, '\0');
  return program.find(marker + '\0') != std::string::npos && program.find(name) != std::string::npos;
}

std::vector<pid_t> ProcessesOf(const std::string& executable) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    // Skips entries that are not process ids: "self" converts to 0, and a name with text after its
    // digits fails the end check.
    if (pid <= 0 || *end != '\0') continue;
    char target[4096];
    const std::string link = std::string("/proc/") + e->d_name + "/exe";
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    // The link cannot be read for some processes, such as one that has just ended; those are
    // passed over. readlink adds no terminator, hence the next line.
    if (n <= 0) continue;
    target[n] = '\0';
    if (executable == target) found.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return found;
}

long ResidentKiB(pid_t pid) {
  std::istringstream in(testsupport::ReadFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

bool Gone(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  // A zombie still answers kill(0); its state in /proc says it has ended.
  const std::string status = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name stands in brackets and may itself hold spaces or ")", so the state letter is
  // found from the last bracket: "42 (a) b) Z" yields Z.
  const size_t close = status.rfind(')');
  return close != std::string::npos && close + 2 < status.size() && status[close + 2] == 'Z';
}

void KillAndWait(pid_t pid) {
  // kill treats 0 and negative ids as process groups or, for -1, as every process it may signal.
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Gone(pid) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace e2e
