#include "platform/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>
#include <vector>

using plat::Event;

namespace {

struct WaitCase {
  const char* name;
  Event::Mode mode;
  bool initiallySet;
  bool setBefore;
  bool resetBefore;
  bool first;   // Wait(0)
  bool second;  // Wait(0) again
};

TEST(Event, ZeroWaitTable) {
  const WaitCase cases[] = {
      {"auto unset", Event::Mode::AutoReset, false, false, false, false, false},
      {"auto set: first wait resets", Event::Mode::AutoReset, false, true, false, true, false},
      {"auto initially set", Event::Mode::AutoReset, true, false, false, true, false},
      {"auto set then reset", Event::Mode::AutoReset, false, true, true, false, false},
      {"manual set stays set", Event::Mode::ManualReset, false, true, false, true, true},
      {"manual initially set", Event::Mode::ManualReset, true, false, false, true, true},
      {"manual set then reset", Event::Mode::ManualReset, true, true, true, false, false},
  };
  for (const WaitCase& c : cases) {
    Event e(c.mode, c.initiallySet);
    if (c.setBefore) e.Set();
    if (c.resetBefore) e.Reset();
    EXPECT_EQ(e.Wait(0), c.first) << c.name;
    EXPECT_EQ(e.Wait(0), c.second) << c.name;
  }
}

TEST(Event, TimedWaitOnUnsetEventGivesFalse) {
  Event e(Event::Mode::AutoReset);
  EXPECT_FALSE(e.Wait(20));
  Event m(Event::Mode::ManualReset);
  EXPECT_FALSE(m.Wait(20));
}

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
  Event e(Event::Mode::AutoReset);
  Event released(Event::Mode::AutoReset);
  std::atomic<int> passed{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i) {
    waiters.emplace_back([&] {
      e.Wait();
      ++passed;
      released.Set();
    });
  }
  e.Set();
  released.Wait();
  EXPECT_EQ(passed.load(), 1);
  EXPECT_FALSE(e.Wait(0)) << "the released waiter must have reset the event";
  e.Set();
  released.Wait();
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(passed.load(), 2);
}

TEST(Event, ManualResetReleasesAllWaiters) {
  Event e(Event::Mode::ManualReset);
  std::vector<std::thread> waiters;
  std::atomic<int> passed{0};
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      if (e.Wait()) ++passed;
    });
  }
  e.Set();
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(passed.load(), 4);
  EXPECT_TRUE(e.Wait(0));
}

TEST(Event, AWatchingWakerHearsEverySetAndKeepsAnEarlyPoke) {
  Event first(Event::Mode::AutoReset);
  Event second(Event::Mode::ManualReset);
  plat::Waker waker;
  first.Watch(&waker);
  second.Watch(&waker);
  first.Set();  // before anyone waits: the poke is kept
  EXPECT_TRUE(waker.Wait(0));
  EXPECT_FALSE(waker.Wait(0)) << "a wait lowers the poke";
  EXPECT_TRUE(first.Wait(0)) << "the event itself stays set for its own waiters";
  std::thread setter([&] { second.Set(); });
  EXPECT_TRUE(waker.Wait());
  setter.join();
  first.Unwatch(&waker);
  second.Unwatch(&waker);
  first.Set();
  EXPECT_FALSE(waker.Wait(0)) << "an unwatched event no longer pokes";
}

TEST(Clock, TickCountAdvancesOverASleep) {
  uint64_t before = plat::TickCount();
  plat::SleepMs(5);
  uint64_t after = plat::TickCount();
  EXPECT_GE(after - before, 4u);  // whole milliseconds: a 5 ms sleep spans at least 4 ticks
}

TEST(Thread, IdsAreKernelThreadIds) {
  EXPECT_EQ(plat::CurrentThreadId(), static_cast<uint32_t>(getpid()));
  uint32_t other = 0;
  std::thread t([&] { other = plat::CurrentThreadId(); });
  t.join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, plat::CurrentThreadId());
}

}  // namespace
