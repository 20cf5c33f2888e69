/*
 * Polls a text file on a watcher thread and turns its lines into handler callbacks on the thread
 * that calls ProcessData. The watcher only posts a message; ProcessData reads on from mOffset,
 * cuts out complete lines and passes them to Deliver, which parses and dispatches them. The
 * threads share mOffset and mStop under mMutex, while the handler pointer and the tool colours are
 * used without that lock and not by the watcher.
 */
#include "whiteboard/SimulatedBoard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <sstream>
#include <utility>
#include <vector>

#include "whiteboard/BoardWindow.h"

namespace boardlink {

namespace {

constexpr auto kWatchInterval = std::chrono::milliseconds(10);

// The input as a regular file, opened without blocking (a FIFO or a device is no board); -1 when
// there is none.
int OpenInput(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  // Checks the opened descriptor, not the path, so the file tested is the one the caller reads.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

long long InputSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : -1;
}

// A decimal number, or for allowHex also 0x followed by hexadecimal digits; the whole field.
bool ParseNumber(const std::string& field, bool allowHex, int32_t* value) {
  const char* first = field.data();
  const char* last = field.data() + field.size();
  int base = 10;
  if (allowHex && field.size() > 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
    first += 2;
    base = 16;
    // from_chars takes no 0x prefix, hence the skip. Parsing as unsigned lets all 32 bits be used:
    // 0xFF0000FF is stored as -16776961, where a signed parse would report overflow.
    uint32_t bits = 0;
    auto result = std::from_chars(first, last, bits, base);
    if (result.ec != std::errc() || result.ptr != last) return false;
    *value = static_cast<int32_t>(bits);
    return true;
  }
  auto result = std::from_chars(first, last, *value, base);
  return result.ec == std::errc() && result.ptr == last;
}

}  // namespace

CSimulatedBoard::CSimulatedBoard(std::string inputFile) : mInputFile(std::move(inputFile)) {}

CSimulatedBoard::~CSimulatedBoard() { StopWatcher(); }

int CSimulatedBoard::GetConnectedBoardCount() {
  int fd = OpenInput(mInputFile);
  if (fd < 0) return 0;
  ::close(fd);
  return 1;
}

void CSimulatedBoard::Attach(void* window) {
  // Assigning to a std::thread that is still joinable ends the program, so the earlier watcher is
  // joined first. A null window therefore just detaches.
  StopWatcher();
  if (!window) return;
  const unsigned message = RegisterBoardMessage(kBoardMessageName);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // StopWatcher left this true; a new watcher would otherwise quit at its first wait.
    mStop = false;
  }
  mWatcher = std::thread(&CSimulatedBoard::Watch, this, window, message);
}

void CSimulatedBoard::StopWatcher() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStop = true;
  }
  mStopChanged.notify_all();
  // Joined after the lock is released, because the watcher must take it again to see mStop and
  // leave.
  if (mWatcher.joinable()) mWatcher.join();
}

void CSimulatedBoard::Watch(void* window, unsigned message) {
  long long announced = -1;
  std::unique_lock<std::mutex> lock(mMutex);
  // Gives false after each 10 ms timeout, which leads to one look at the file, and true once mStop
  // is set. The lock is free during the wait.
  while (!mStopChanged.wait_for(lock, kWatchInterval, [this] { return mStop; })) {
    const long long size = InputSize(mInputFile);
    if (size < 0 || size == announced) continue;
    // One size is announced once, so an unfinished last line does not cause a message on every
    // round.
    announced = size;
    if (size == mOffset) continue;  // nothing new, or everything already delivered
    // Posting happens unlocked, so it holds up neither ProcessData nor StopWatcher.
    lock.unlock();
    NotifyBoardWindow(window, message);
    lock.lock();
  }
}

void CSimulatedBoard::SetEventHandler(CBoardSdkEventHandler* handler) { mHandler = handler; }

void CSimulatedBoard::ProcessData() {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    int fd = OpenInput(mInputFile);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size < mOffset) mOffset = 0;
    std::string bytes;
    char buffer[4096];
    if (::lseek(fd, static_cast<off_t>(mOffset), SEEK_SET) >= 0) {
      for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
      }
    }
    ::close(fd);
    size_t start = 0;
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(bytes.substr(start, end - start));
    }
    // Advances only past the last line feed. From "down 5 6\nup 5" one line is taken and the
    // offset grows by 9; "up 5" is read again once it is complete.
    mOffset += static_cast<long long>(start);
  }
  // The handler runs without the lock: it may ask for a tool colour.
  for (const std::string& line : lines) Deliver(line);
}

void CSimulatedBoard::Deliver(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  if (fields.empty() || fields[0][0] == '#' || !mHandler) return;
  std::vector<int32_t> values(fields.size() - 1);
  for (size_t i = 1; i < fields.size(); ++i) {
    // One bad number drops the whole line before any callback runs. Only the second value of a pen
    // line, its colour, may be hexadecimal.
    if (!ParseNumber(fields[i], fields[0] == "pen" && i == 2, &values[i - 1])) return;
  }
  const std::string& verb = fields[0];
  const size_t count = values.size();
  if ((verb == "down" || verb == "move" || verb == "up") && (count == 2 || count == 3)) {
    const int32_t id = count == 3 ? values[2] : 0;
    if (verb == "down") mHandler->OnXYDown(values[0], values[1], 0, id);
    if (verb == "move") mHandler->OnXYMove(values[0], values[1], 0, id);
    if (verb == "up") mHandler->OnXYUp(values[0], values[1], 0, id);
  } else if (verb == "pen" && count == 2) {
    // Stored before the callback, since BoardEventHandler::OnPen asks GetToolColor for it straight
    // away.
    mToolColors[values[0]] = values[1];
    mHandler->OnPen(values[0]);
  } else if (verb == "eraser" && count == 1) {
    mHandler->OnEraser(values[0]);
  } else if (verb == "notool" && count == 1) {
    mHandler->OnNoTool(values[0]);
  }
}

int32_t CSimulatedBoard::GetToolColor(int32_t pointerId) {
  auto found = mToolColors.find(pointerId);
  // A pointer with no pen line so far has colour 0.
  return found == mToolColors.end() ? 0 : found->second;
}

}  // namespace boardlink
