// The deferred interface events: button releases and blinking knots that run out over timer ticks.
// Processed once per frame tick on the window thread.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CZ3DReslistInterface;

enum EEventType : int32_t {
  EEVENT_FINISHED = 1,        // dead; dropped once it is the last entry
  EEVENT_BUTTON_RELEASE = 3,  // release a button after a number of ticks
  EEVENT_BLINK = 4,           // blink a knot, then switch it off
};

struct SEventButtonRelease {
  char mName[64];  // zero-terminated
  int32_t mTicks;
};

struct SEventBlink {
  char mName[64];  // zero-terminated
  int32_t mPeriod;
  int32_t mCountdown;
  int32_t mBlinks;
};

// One entry: its type and the record of that type, which the entry owns until the event ends.
struct SEvent {
  int32_t mType = EEVENT_FINISHED;
  std::unique_ptr<SEventButtonRelease> mButtonRelease;  // type 3
  std::unique_ptr<SEventBlink> mBlink;                  // type 4
};

class CInterfaceEventQueue {
 public:
  // A type 3 entry: the name is copied, cut to 63 bytes.
  void QueueButtonRelease(const char* name, int32_t ticks);
  // A type 4 entry (the sign placement blinks the crosshair knot with period 3, countdown 3 and 10
  // blinks).
  void QueueBlink(const char* name, int32_t period, int32_t countdown, int32_t blinks);

  // One tick: drops the finished entries at the end, then walks the rest from the last to the first.
  // A release counts its ticks down and releases the button at 0; a blink counts down, and at 0
  // toggles the knot (on while the remaining blinks are odd) until the last blink switches it off.
  // A count that starts at 0 or below acts at the next tick, so that no entry lives forever. True
  // when any event acted (the caller redraws then).
  bool ProcessEvents(CZ3DReslistInterface& ui);

  const std::vector<SEvent>& Events() const { return mEvents; }

 private:
  std::vector<SEvent> mEvents;
};
