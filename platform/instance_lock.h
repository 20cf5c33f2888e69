// Single-instance lock: an fcntl write lock on a lock file named by the GUID in the user's runtime
// folder.
#pragma once
#include <string>

namespace plat {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // Takes the lock; false when another process holds it.
  bool Acquire(const std::string& guid);
  void Release();

 private:
  int mFd = -1;
};

// True when some process holds the lock of that GUID. Never takes the lock.
bool InstanceLockHeld(const std::string& guid);

}  // namespace plat
