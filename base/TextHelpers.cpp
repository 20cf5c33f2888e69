/*
 * Supplies a chaotic number generator and two small text readers. The generator's state is the
 * pair mX and mY: seeding affects only mX, while mY restarts from a constant and is mixed into mX
 * at each step.
 */
#include "base/TextHelpers.h"

#include <cmath>

#include "platform/sync.h"

namespace {

// The generator's settings, one set for the whole system.
constexpr double kFactorX = 9821.0;
constexpr double kFactorY = 211.327;
constexpr uint64_t kPrime = 97;
constexpr double kScale = 1.0 / 997.0;
constexpr double kStartY = 0.6180339887498949;
constexpr int kWarmUp = 50;

double Frac(double v) { return v - std::floor(v); }

}  // namespace

void RandomGenerator::Seed(uint32_t seed) { Seed(seed, plat::TickCount()); }

void RandomGenerator::Seed(uint32_t seed, uint64_t ticks) {
  // Seed 5 at tick 100 gives 100 % 97 = 3, so mX starts at 8 / 997, about 0.008.
  mX = Frac((static_cast<double>(seed) + static_cast<double>(ticks % kPrime)) * kScale);
  mY = kStartY;
  for (int i = 0; i < kWarmUp; ++i) Next();
}

double RandomGenerator::Next() {
  // mY must advance first, as the new mX uses it.
  mY = Frac(mY * kFactorY);
  mX = Frac(mX * kFactorX + mY);
  return mX;
}

int32_t SplitString(std::string text, char separator, std::vector<std::string>& fields) {
  size_t start = 0;
  for (;;) {
    size_t pos = text.find(separator, start);
    if (pos == std::string::npos) {
      fields.push_back(text.substr(start));
      break;
    }
    fields.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
  return static_cast<int32_t>(fields.size());
}

bool ReadLine(std::istream& in, std::string& line) {
  line.clear();
  bool any = false;
  std::istream::int_type c;
  while ((c = in.get()) != std::istream::traits_type::eof()) {
    // Set for a bare LF too, so an empty line counts as read.
    any = true;
    if (c == '\n') break;
    if (c != '\r') line.push_back(static_cast<char>(c));
  }
  return any;
}
