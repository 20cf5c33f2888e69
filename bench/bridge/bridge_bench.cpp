// Requests per second of the browser bridge for "cmd=hello": 8 clients on loopback, each opening a
// connection per request (no keep-alive), sending the request, reading the whole answer and closing.
// The bridge runs as its own program (from the program folder, or the path given as the first
// argument) on a free port; its descriptor count is printed before and after the run.
//
//   build/bench/bridge_bench [bridge program] [seconds]
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kClients = 8;
const char kRequest[] = "GET /cmd=hello HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n";

int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    return -1;
  }
  close(fd);
  return ntohs(addr.sin_port);
}

int Connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One request on a connection of its own; true when the whole answer (header and Content-Length
// bytes of body) arrived.
bool OneRequest(int port) {
  int fd = Connect(port);
  if (fd < 0) return false;
  bool ok = send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRequest - 1);
  std::string answer;
  char buffer[1024];
  while (ok) {
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
      ok = false;
      break;
    }
    answer.append(buffer, static_cast<size_t>(got));
    size_t end = answer.find("\n\n");
    size_t lengthAt = answer.find("Content-Length: ");
    if (end != std::string::npos && lengthAt != std::string::npos) {
      size_t length = std::strtoul(answer.c_str() + lengthAt + 16, nullptr, 10);
      if (answer.size() >= end + 2 + length) break;
    }
  }
  close(fd);
  return ok && answer.compare(0, 15, "HTTP/1.1 200 OK") == 0;
}

int CountDescriptors(pid_t pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = opendir(path.c_str());
  if (!dir) return -1;
  int count = 0;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 ? argv[1] : std::string(TERRAX_PROGRAM_DIR) + "/VelmoraTerraxBrowserSchnittstelle";
  double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
  if (seconds <= 0) seconds = 3.0;

  char folder[] = "/tmp/bridge-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string registry = std::string(folder) + "/registry.txt";
  if (FILE* f = std::fopen(registry.c_str(), "w")) {
    std::fputs("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane GmbH\\Velmora Terrax Online]\n"
               "\"directory\"=\"/nonexistent\"\n\"AppName\"=\"Bench\"\n\"ExeVersion\"=\"1.0\"\n", f);
    std::fclose(f);
  }
  const int port = FreePort();
  setenv("TERRAX_REGISTRY_FILE", registry.c_str(), 1);
  setenv("TERRAX_BRIDGE_PORT", std::to_string(port).c_str(), 1);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  char* args[] = {const_cast<char*>(program.c_str()), nullptr};
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", program.c_str());
    return 1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Wait until it serves.
  bool up = false;
  for (int i = 0; i < 500 && !up; ++i) {
    up = OneRequest(port);
    if (!up) usleep(10000);
  }
  if (!up) {
    std::fprintf(stderr, "the bridge does not answer\n");
    kill(pid, SIGKILL);
    return 1;
  }
  usleep(200000);
  const int before = CountDescriptors(pid);

  std::atomic<bool> stop{false};
  std::atomic<long> done{0}, failed{0};
  std::vector<std::thread> clients;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&] {
      while (!stop) (OneRequest(port) ? done : failed)++;
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (std::thread& t : clients) t.join();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // The bridge closes a connection at its peer's end of stream; give it a moment to catch up.
  int after = CountDescriptors(pid);
  for (int i = 0; i < 100 && after > before; ++i) {
    usleep(20000);
    after = CountDescriptors(pid);
  }
  std::printf("bridge_bench: %d clients, %.1f s, %ld answers, %ld failed\n", kClients, elapsed, done.load(),
              failed.load());
  std::printf("requests per second (cmd=hello): %.0f (target: at least 5000)\n", done / elapsed);
  std::printf("descriptors of the bridge: %d before, %d after\n", before, after);

  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  unlink(registry.c_str());
  rmdir(folder);
  return done / elapsed >= 5000 && after <= before && failed == 0 ? 0 : 2;
}
