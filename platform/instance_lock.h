// Single-instance lock: an fcntl write lock on the lock file "<GUID>.lock" in the user's private
// runtime folder. The lock is an open-file-description lock (F_OFD_SETLK): it conflicts with every
// other holder, in this process as well as in others, closing some other descriptor of the file does
// not drop it, and the kernel drops it when the holder ends, also by a crash.
#pragma once
#include <string>

namespace plat {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // Takes the lock; false when another holder has it or the lock file cannot be made. True when this
  // object holds it already.
  bool Acquire(const std::string& guid);
  void Release();

 private:
  int mFd = -1;
};

// True when some process holds the lock of that GUID. Never takes the lock (F_OFD_GETLK) and never
// creates the lock file.
bool InstanceLockHeld(const std::string& guid);

// The lock file of a GUID; empty for a GUID that cannot stand as a file name or when there is no
// private runtime folder.
std::string InstanceLockPath(const std::string& guid);

}  // namespace plat
