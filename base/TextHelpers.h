// A pseudo-random generator of values in [0, 1), splitting a text at a separator, and reading one
// line from a stream.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

class RandomGenerator {
 public:
  // Seeds from the value and the millisecond clock, then draws the warm-up values.
  void Seed(uint32_t seed);
  // The same with a given tick count.
  void Seed(uint32_t seed, uint64_t ticks);
  // One step; the new x, in [0, 1).
  double Next();

  double mX = 0.0;
  double mY = 0.0;
};

// Appends the fields of the text, cut at every separator, to the vector (which is not emptied) and
// returns its new size: n separators give n + 1 fields, an empty text one empty field.
int32_t SplitString(std::string text, char separator, std::vector<std::string>& fields);

// Reads one line up to LF (not stored); CR characters are dropped. False when the stream was at its
// end and nothing could be read (the text is then empty).
bool ReadLine(std::istream& in, std::string& line);
