// Judges arbitrary bytes as an answer of the stop tool's HTTP client, as they arrive piece by piece.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/InternetHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  bool done = false;
  for (size_t cut = 0; cut <= all.size() && !done; cut += 1 + cut / 4) {
    const bool ended = cut == all.size();
    SHttpAnswer a = ParseHttpAnswer(all.substr(0, cut), ended);
    switch (a.mState) {
      case EHttpAnswer::Complete:
        if (a.mHasBody && (a.mLength < 0 || static_cast<size_t>(a.mLength) != a.mBody.size())) std::abort();
        if (a.mBody.size() > size) std::abort();
        done = true;
        break;
      case EHttpAnswer::NeedMore:
        if (ended) std::abort();  // an ended stream always has a verdict
        break;
      case EHttpAnswer::Truncated:
        if (!ended) std::abort();
        done = true;
        break;
      case EHttpAnswer::Malformed:
        if (a.mError.empty()) std::abort();
        done = true;
        break;
    }
  }
  return 0;
}
