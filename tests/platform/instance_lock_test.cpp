#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempFiles.h"

namespace {

using plat::InstanceLock;
using plat::InstanceLockHeld;

const char kGuid[] = "C91071A8-49DC-452D-BD0A-4318719DE9B9";

// Runs body in a child process; its exit code (0..255), or -1 when it did not end normally.
int InChild(int (*body)()) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class InstanceLockTest : public ::testing::Test {
 protected:
  testsupport::ScopedHome mHome;
};

TEST_F(InstanceLockTest, ASecondHolderIsRefused) {
  EXPECT_EQ(plat::InstanceLockPath(kGuid), mHome.Runtime() + "/" + kGuid + ".lock");
  InstanceLock first;
  ASSERT_TRUE(first.Acquire(kGuid));
  EXPECT_TRUE(first.Acquire(kGuid)) << "the holder keeps it";
  struct stat st{};
  ASSERT_EQ(stat(plat::InstanceLockPath(kGuid).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Another process: refused, and it sees the lock held.
  EXPECT_EQ(InChild([] {
              InstanceLock second;
              return (second.Acquire(kGuid) ? 1 : 0) + (InstanceLockHeld(kGuid) ? 0 : 2);
            }),
            0);
  // Another holder in the same process is refused too.
  InstanceLock again;
  EXPECT_FALSE(again.Acquire(kGuid));
  EXPECT_TRUE(InstanceLockHeld(kGuid));

  first.Release();
  EXPECT_FALSE(InstanceLockHeld(kGuid));
  EXPECT_TRUE(again.Acquire(kGuid));
}

TEST_F(InstanceLockTest, TheProbeNeverTakesTheLock) {
  // No lock file: the probe says "not held" and makes no file.
  EXPECT_FALSE(InstanceLockHeld(kGuid));
  struct stat st{};
  EXPECT_NE(stat(plat::InstanceLockPath(kGuid).c_str(), &st), 0);

  // A probing process that is still alive holds nothing: the holder can take the lock meanwhile.
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  { InstanceLock made; ASSERT_TRUE(made.Acquire(kGuid)); }  // the file exists, nobody holds it
  pid_t pid = fork();
  if (pid == 0) {
    char c = InstanceLockHeld(kGuid) ? 'h' : 'f';
    if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(3);
    _exit(InstanceLockHeld(kGuid) ? 0 : 4);  // now the parent holds it
  }
  char c = 0;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  EXPECT_EQ(c, 'f');
  InstanceLock holder;
  EXPECT_TRUE(holder.Acquire(kGuid));
  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Probing in the holder's own process leaves the lock with the holder.
  EXPECT_TRUE(InstanceLockHeld(kGuid));
  EXPECT_EQ(InChild([] {
              InstanceLock other;
              return other.Acquire(kGuid) ? 1 : 0;
            }),
            0);
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(InstanceLockTest, TheLockEndsWithItsProcess) {
  EXPECT_EQ(InChild([] {
              static InstanceLock lock;  // never released: the process just ends
              return lock.Acquire(kGuid) ? 0 : 1;
            }),
            0);
  EXPECT_FALSE(InstanceLockHeld(kGuid));
  InstanceLock lock;
  EXPECT_TRUE(lock.Acquire(kGuid));
}

TEST_F(InstanceLockTest, BadNamesAndLinksAreRefused) {
  InstanceLock lock;
  for (const char* guid : {"", "..", "a/b"}) {
    EXPECT_FALSE(lock.Acquire(guid)) << guid;
    EXPECT_FALSE(InstanceLockHeld(guid)) << guid;
  }
  // A symbolic link at the lock file's place is not followed.
  testsupport::TempDir elsewhere;
  ASSERT_EQ(symlink((elsewhere / "target").c_str(), plat::InstanceLockPath(kGuid).c_str()), 0);
  EXPECT_FALSE(lock.Acquire(kGuid));
  struct stat st{};
  EXPECT_NE(stat((elsewhere / "target").c_str(), &st), 0);
}

}  // namespace
