// The exception record thrown where a larger step must be abandoned; caught by value where the step
// began. It owns no memory: mText points to a literal or to text the thrower keeps alive.
#pragma once
#include <cstdint>

class CException {
 public:
  CException(int32_t code, const char* text) : mCode(code), mText(text) {}

  int32_t mCode;
  const char* mText;
};
