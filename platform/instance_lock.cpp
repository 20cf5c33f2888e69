/*
 * Turns a GUID into a lock file path and holds or probes a write lock on that file. Acquire keeps
 * the descriptor open in mFd for as long as the lock is held, and InstanceLockHeld asks about the
 * same whole-file range through a descriptor of its own. The file itself stays behind after
 * Release, so its existence says nothing about a holder.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folders.h"

namespace plat {
namespace {

struct flock WholeFileWriteLock() {
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  // Length 0 reaches to the end of the file however long it gets, so an empty lock file can be
  // locked too.
  fl.l_len = 0;
  fl.l_pid = 0;  // required by the open-file-description locks
  return fl;
}

}  // namespace

std::string InstanceLockPath(const std::string& guid) {
  if (guid.empty() || guid == "." || guid == ".." || guid.find('/') != std::string::npos ||
      guid.find('\0') != std::string::npos) {
    return std::string();
  }
  std::string dir = RuntimeDir();
  return dir.empty() ? dir : dir + "/" + guid + ".lock";
}

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::string& guid) {
  if (mFd >= 0) return true;
  const std::string path = InstanceLockPath(guid);
  if (path.empty()) return false;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) return false;
  struct stat st{};
  struct flock fl = WholeFileWriteLock();
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    close(fd);
    return false;
  }
  mFd = fd;
  return true;
}

void InstanceLock::Release() {
  if (mFd < 0) return;
  close(mFd);  // the last descriptor of the open file: the lock goes with it
  mFd = -1;
}

bool InstanceLockHeld(const std::string& guid) {
  const std::string path = InstanceLockPath(guid);
  if (path.empty()) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct flock fl = WholeFileWriteLock();
  // The query overwrites fl: F_UNLCK means the lock could have been had.
  bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  close(fd);
  return held;
}

}  // namespace plat
