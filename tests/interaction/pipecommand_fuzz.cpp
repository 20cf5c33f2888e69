// Feeds the pipe command reader with arbitrary payloads: whatever it accepts is a command of a known
// kind whose values lie in their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "interaction/PipeCommand.h"
#include "interaction/ViewAngles.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckValue(const std::optional<double>& v, double low, double high) {
  if (!v) return;
  Check(std::isfinite(*v) && *v >= low && *v <= high);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SPipeParse p = ParsePipeCommand(reinterpret_cast<const char*>(data), size);
  if (!p.mOk) {
    Check(!p.mRefusal.empty());
    return 0;
  }
  const SPipeCommand& c = p.mCommand;
  Check(c.mText.size() <= kPipeCommandMaxLength);
  Check(std::memchr(data, 0, size) != nullptr);
  if (c.mKind == EPipeCommandKind::Load) {
    Check(c.mText.compare(0, 5, "load?") == 0);
    Check(c.mLoad.mAtlasCode >= 0 && c.mLoad.mAtlasCode <= 999999);
    Check(c.mLoad.mPage >= 0 && c.mLoad.mPage <= kPipeMaxPage);
    Check(c.mLoad.mMap >= 0 && c.mLoad.mMap <= kPipeMaxMap);
    Check(c.mLoad.mSubMap >= 0 && c.mLoad.mSubMap <= kPipeMaxSubMap);
    Check(c.mLoad.Key() >= 0);
  } else {
    Check(c.mText.compare(0, 5, "goto?") == 0);
    const SPipeGoto& g = c.mGoto;
    CheckValue(g.mLongitude, -kPipeMaxLongitude, kPipeMaxLongitude);
    CheckValue(g.mLatitude, -kPipeMaxLatitude, kPipeMaxLatitude);
    CheckValue(g.mAltitude, -HUGE_VAL, kPipeMaxAltitude);
    if (g.mAltitude) Check(*g.mAltitude != 0);
    CheckValue(g.mTilt, 0, kPipeMaxTilt);
    CheckValue(g.mHeading, -kPipeMaxHeading, kPipeMaxHeading);
    if (g.mHeading) {
      const double h = NormalizeHeadingDegrees(*g.mHeading);
      Check(h >= 0 && h <= 360);
    }
  }
  return 0;
}
