#include "base/CNumbers.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace cnum {
namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

int32_t ToInt(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = (*p == '-');
    ++p;
  }
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v <= static_cast<long long>(INT32_MAX) + 1) v = v * 10 + (*p - '0');
    ++p;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double ToDouble(const char* text) {
  if (!text) return 0.0;
  char* end = nullptr;
  locale_t loc = CLocale();
  double v = loc ? strtod_l(text, &end, loc) : std::strtod(text, &end);
  if (end == text) return 0.0;
  return v;
}

float ToFloat(const char* text) {
  if (!text) return 0.0f;
  char* end = nullptr;
  locale_t loc = CLocale();
  float v = loc ? strtof_l(text, &end, loc) : std::strtof(text, &end);
  if (end == text) return 0.0f;
  return v;
}

}  // namespace cnum
