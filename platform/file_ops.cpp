#include "platform/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace plat {

bool TruncateFile(const std::string& path, long long size) {
  if (size < 0) return false;
  // Opened without O_CREAT: a file that is gone is not made again as an empty one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= size;
  if (ok && st.st_size > size) {
    int r;
    do {
      r = ::ftruncate(fd, static_cast<off_t>(size));
    } while (r != 0 && errno == EINTR);
    ok = r == 0;
  }
  ::close(fd);
  return ok;
}

bool SyncStream(std::FILE* stream) {
  if (!stream || std::fflush(stream) != 0) return false;
  return ::fsync(::fileno(stream)) == 0;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace plat
