/*
 * Runs button releases and blinks as countdowns held in one vector. The queueing calls append
 * entries, and each ProcessEvents call moves every live entry on by one tick and acts through the
 * interface on those that are due. An entry that ends gives up its record but is only marked
 * finished, so indexes stay valid during the walk; it is removed by a later call once no live
 * entry follows it.
 */
#include "interaction/InterfaceEvents.h"

#include <cstring>

#include "interaction/Z3DReslistInterface.h"

namespace {

// The name cut to the record's 63 bytes and its zero.
void CopyName(char (&to)[64], const char* name) {
  const size_t n = name ? strnlen(name, sizeof to - 1) : 0;
  if (n) std::memcpy(to, name, n);
  to[n] = 0;
}

}  // namespace

void CInterfaceEventQueue::QueueButtonRelease(const char* name, int32_t ticks) {
  SEvent e;
  e.mType = EEVENT_BUTTON_RELEASE;
  e.mButtonRelease = std::make_unique<SEventButtonRelease>();
  CopyName(e.mButtonRelease->mName, name);
  e.mButtonRelease->mTicks = ticks;
  mEvents.push_back(std::move(e));
}

void CInterfaceEventQueue::QueueBlink(const char* name, int32_t period, int32_t countdown, int32_t blinks) {
  SEvent e;
  e.mType = EEVENT_BLINK;
  e.mBlink = std::make_unique<SEventBlink>();
  CopyName(e.mBlink->mName, name);
  e.mBlink->mPeriod = period;
  e.mBlink->mCountdown = countdown;
  e.mBlink->mBlinks = blinks;
  mEvents.push_back(std::move(e));
}

bool CInterfaceEventQueue::ProcessEvents(CZ3DReslistInterface& ui) {
  if (mEvents.empty()) return false;
  while (!mEvents.empty() && mEvents.back().mType == EEVENT_FINISHED) mEvents.pop_back();
  bool acted = false;
  for (size_t i = mEvents.size(); i-- > 0;) {
    SEvent& e = mEvents[i];
    if (e.mType == EEVENT_BUTTON_RELEASE) {
      int32_t& ticks = e.mButtonRelease->mTicks;
      // With 3 ticks, two calls count down and the third releases the button.
      if (ticks > 1) {  // counted down before it is tested, without passing below the int range
        --ticks;
        continue;
      }
      ui.ReleaseButton(e.mButtonRelease->mName);
      e.mButtonRelease.reset();
      e.mType = EEVENT_FINISHED;
      acted = true;
    } else if (e.mType == EEVENT_BLINK) {
      SEventBlink& b = *e.mBlink;
      if (b.mCountdown > 1) {
        --b.mCountdown;
        continue;
      }
      // Starting from 10, the first action leaves 9, which is odd, so the knot goes on; 8 turns it
      // off, 1 is the last time on, and 0 switches it off and ends the event. With period and
      // countdown 3 these actions fall on calls 3, 6 and so on up to 30.
      b.mBlinks = b.mBlinks > 1 ? b.mBlinks - 1 : 0;
      if (b.mBlinks == 0) {
        ui.ActivateResource(b.mName, false);
        e.mBlink.reset();
        e.mType = EEVENT_FINISHED;
      } else {
        b.mCountdown = b.mPeriod;
        ui.ActivateResource(b.mName, (b.mBlinks & 1) != 0);
      }
      acted = true;
    }
  }
  return acted;
}
