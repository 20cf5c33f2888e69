// Events, the millisecond clock and sleeping.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace plat {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// A flag that other threads raise to wake one waiting thread. A thread that must wait for several
// things at once (an event and a message, say) waits on its waker and lets each of them poke it; a
// poke that comes before the wait is kept, so no wake-up is lost.
class Waker {
 public:
  void Poke();
  // Waits at most timeoutMs (kInfinite: no limit) for a poke; true when one came. The flag is
  // lowered again.
  bool Wait(uint32_t timeoutMs = kInfinite);

 private:
  std::mutex mMutex;
  std::condition_variable mCond;
  bool mPoked = false;
};

// An event as the threads of the program use it: auto-reset (one waiter is released and the event
// resets) or manual-reset (stays set until Reset). A 0 ms wait on a set auto-reset event resets it.
class Event {
 public:
  enum class Mode { AutoReset, ManualReset };
  explicit Event(Mode mode, bool initiallySet = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Waits at most timeoutMs (kInfinite: no limit); true when the event was set.
  bool Wait(uint32_t timeoutMs = kInfinite);

  // While watched, every Set also pokes the waker (the event stays set for its own waiters).
  // The waker must be unwatched before it goes away.
  void Watch(Waker* waker);
  void Unwatch(Waker* waker);

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

// Milliseconds of CLOCK_MONOTONIC.
uint64_t TickCount();
// Sleeps for the given number of milliseconds.
void SleepMs(uint32_t ms);
// A small id of the calling thread (the kernel's thread id).
uint32_t CurrentThreadId();

}  // namespace plat
