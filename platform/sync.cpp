/*
 * Builds events and wakers from a mutex, a condition variable and a flag, and wraps the system's
 * clock, sleep and thread id. Event::Set raises its own flag and pokes each registered waker, so
 * one thread can wait on its waker for several events and then check which is set.
 */
#include "platform/sync.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace plat {

struct Event::Impl {
  std::mutex mutex;
  std::condition_variable cond;
  bool set = false;
  bool autoReset = true;
  std::vector<Waker*> watchers;
};

void Waker::Poke() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mPoked = true;
  }
  mCond.notify_all();
}

bool Waker::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mMutex);
  auto poked = [this] { return mPoked; };
  if (timeoutMs == kInfinite) {
    mCond.wait(lock, poked);
  } else if (!mCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), poked)) {
    return false;
  }
  // Several pokes before this point count as one, so the woken thread must check all its sources.
  mPoked = false;
  return true;
}

Event::Event(Mode mode, bool initiallySet) : mImpl(std::make_unique<Impl>()) {
  mImpl->autoReset = mode == Mode::AutoReset;
  mImpl->set = initiallySet;
}

Event::~Event() = default;

void Event::Set() {
  {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->set = true;
    // Under the event's lock, so a watcher cannot be unwatched and freed in between. A waker's
    // own lock is never held while an event's lock is taken.
    for (Waker* w : mImpl->watchers) w->Poke();
  }
  // The flag does not count: two Sets before an auto-reset Wait release only one waiter.
  if (mImpl->autoReset) {
    mImpl->cond.notify_one();
  } else {
    mImpl->cond.notify_all();
  }
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mImpl->mutex);
  mImpl->set = false;
}

bool Event::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mImpl->mutex);
  auto isSet = [this] { return mImpl->set; };
  if (timeoutMs == kInfinite) {
    mImpl->cond.wait(lock, isSet);
  } else if (!mImpl->cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet)) {
    return false;
  }
  // Still under the lock, so no second waiter can take the same Set.
  if (mImpl->autoReset) mImpl->set = false;
  return true;
}

// An event that is already set does not poke the new waker; only later Sets do.
void Event::Watch(Waker* waker) {
  if (!waker) return;
  std::lock_guard<std::mutex> lock(mImpl->mutex);
  mImpl->watchers.push_back(waker);
}

// Removes one entry only, so a waker watched twice needs two calls.
void Event::Unwatch(Waker* waker) {
  std::lock_guard<std::mutex> lock(mImpl->mutex);
  for (size_t i = 0; i < mImpl->watchers.size(); ++i) {
    if (mImpl->watchers[i] == waker) {
      mImpl->watchers.erase(mImpl->watchers.begin() + static_cast<long>(i));
      return;
    }
  }
}

uint64_t TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Whole milliseconds, rounded down: 12 s and 345678901 ns give 12345.
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint32_t CurrentThreadId() { return static_cast<uint32_t>(gettid()); }

}  // namespace plat
