// Events, the millisecond clock and sleeping.
#pragma once
#include <cstdint>
#include <memory>

namespace plat {

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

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
