/*
 * Converts text to numbers and back without following the locale the process has set, so the
 * decimal point is '.' in both directions. Integers are read digit by digit, floating-point text
 * goes through the C library with a "C" locale object, and output uses std::to_chars, which
 * ignores locales. That locale object is the only state kept between calls.
 */
#include "base/CNumbers.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include <charconv>

namespace cnum {
namespace {

locale_t CLocale() {
  // Made on the first call and kept until the process ends. newlocale can return null; the callers
  // then fall back to the plain functions, which follow the process's locale.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

bool ToIntInRange(const char* text, int32_t* out) {
  int32_t v = 0;
  bool fits = true;
  if (text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
      negative = (*p == '-');
      ++p;
    }
    long long acc = 0;
    while (*p >= '0' && *p <= '9') {
      // Digits past the limit are consumed but no longer added, so a long run cannot overflow acc.
      // At exactly 2147483648 one more digit must still count: "-2147483648" fits, "-21474836480"
      // does not.
      if (acc <= static_cast<long long>(INT32_MAX) + 1) acc = acc * 10 + (*p - '0');
      ++p;
    }
    if (negative) acc = -acc;
    if (acc > INT32_MAX) {
      v = INT32_MAX;
      fits = false;
    } else if (acc < INT32_MIN) {
      v = INT32_MIN;
      fits = false;
    } else {
      v = static_cast<int32_t>(acc);
    }
  }
  if (out) *out = v;
  return fits;
}

int32_t ToInt(const char* text) {
  int32_t v = 0;
  ToIntInRange(text, &v);
  return v;
}

double ToDouble(const char* text) {
  if (!text) return 0.0;
  char* end = nullptr;
  locale_t loc = CLocale();
  double v = loc ? strtod_l(text, &end, loc) : std::strtod(text, &end);
  if (end == text) return 0.0;
  return v;
}

bool ParseDouble(const char* text, double* out) {
  double v = 0.0;
  bool found = false;
  if (text) {
    char* end = nullptr;
    locale_t loc = CLocale();
    const double parsed = loc ? strtod_l(text, &end, loc) : std::strtod(text, &end);
    if (end != text) {
      v = parsed;
      found = true;
    }
  }
  if (out) *out = v;
  return found;
}

float ToFloat(const char* text) {
  if (!text) return 0.0f;
  char* end = nullptr;
  locale_t loc = CLocale();
  float v = loc ? strtof_l(text, &end, loc) : std::strtof(text, &end);
  if (end == text) return 0.0f;
  return v;
}

std::string FormatFixed(double value, int decimals) {
  // The largest double has 309 integer digits; room for a sign, the point and the decimals.
  char buffer[512];
  // A negative count gives no decimals here, whereas printf takes a negative precision as six.
  if (decimals < 0) decimals = 0;
  if (decimals > 100) decimals = 100;
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return std::string();
  return std::string(buffer, r.ptr);
}

}  // namespace cnum
