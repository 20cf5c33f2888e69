#include "whiteboard/BoardWindow.h"

#include <map>
#include <mutex>
#include <utility>

namespace boardlink {

const char kBoardMessageName[] = "SBSDK_NEW_MESSAGE";

namespace {

constexpr unsigned kFirstRegisteredMessage = 0xC000;
constexpr unsigned kLastRegisteredMessage = 0xFFFF;

std::mutex gMutex;
std::map<std::string, unsigned> gRegistered;
BoardWindowNotifier gNotifier;

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

}  // namespace

unsigned RegisterBoardMessage(const std::string& name) {
  std::lock_guard<std::mutex> lock(gMutex);
  const std::string key = Folded(name);
  auto found = gRegistered.find(key);
  if (found != gRegistered.end()) return found->second;
  const unsigned id = kFirstRegisteredMessage + static_cast<unsigned>(gRegistered.size());
  if (id > kLastRegisteredMessage) return 0;
  gRegistered.emplace(key, id);
  return id;
}

BoardWindowNotifier SetBoardWindowNotifier(BoardWindowNotifier notifier) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::swap(gNotifier, notifier);
  return notifier;
}

void NotifyBoardWindow(void* window, unsigned message) {
  BoardWindowNotifier notifier;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    notifier = gNotifier;
  }
  if (notifier) notifier(window, message);
}

}  // namespace boardlink
