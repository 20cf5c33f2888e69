#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

int gHookFd = -1;

void WriteHookMark() {
  if (write(gHookFd, "h", 1) != 1) _exit(99);
}

void EndAgainFromHook() { plat::ExitProcess(5); }

// Runs body in a child process and returns its exit status and what its hooks and its standard
// output wrote.
std::pair<int, std::string> RunChild(void (*body)()) {
  int fds[2];
  if (pipe(fds) != 0) return {-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    gHookFd = fds[1];
    dup2(fds[1], STDOUT_FILENO);
    body();
    _exit(98);
  }
  close(fds[1]);
  std::string marks;
  char c;
  while (read(fds[0], &c, 1) == 1) marks += c;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, marks};
}

TEST(ExitProcess, RunsTheFlushHooksAndEndsWithTheCode) {
  auto [code, marks] = RunChild([] {
    plat::AddFlushHook(&WriteHookMark);
    plat::AddFlushHook(&WriteHookMark);
    std::printf("o");  // still buffered: ExitProcess flushes it after the hooks
    plat::ExitProcess(3);
  });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(marks, "hho");
}

TEST(ExitProcess, AHookThatEndsTheProcessDoesNotHang) {
  auto [code, marks] = RunChild([] {
    plat::AddFlushHook(&WriteHookMark);
    plat::AddFlushHook(&EndAgainFromHook);
    plat::ExitProcess(4);
  });
  EXPECT_EQ(code, 5);
  EXPECT_EQ(marks, "h");
}

TEST(ExitProcess, ASecondThreadWaitsForTheFirstCaller) {
  auto [code, marks] = RunChild([] {
    plat::AddFlushHook([] {
      // While the first caller flushes, another thread tries to end the process with its own code.
      std::thread other([] { plat::ExitProcess(7); });
      other.detach();
      usleep(20000);
      WriteHookMark();
    });
    plat::ExitProcess(6);
  });
  EXPECT_EQ(code, 6);
  EXPECT_EQ(marks, "h");
}

}  // namespace
