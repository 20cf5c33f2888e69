// Number conversions of the table readers and writers, independent of the process's locale: the text
// is read as "%d", "%f" and "%lf" read it in the "C" locale (leading blanks, a sign, then as much of a
// number as there is; no number gives 0), and written as "%.*f" writes it there.
#pragma once
#include <cstdint>
#include <string>

namespace cnum {

int32_t ToInt(const char* text);   // out-of-range values are clamped
// ToInt that also tells whether the number fits in 32 bits: false, with the clamped value in out,
// when it does not. A text without a number fits (0).
bool ToIntInRange(const char* text, int32_t* out);
float ToFloat(const char* text);
double ToDouble(const char* text);
// ToDouble that also tells whether the text holds a number at all: false, with 0 in out, when it
// does not ("abc", "", null). Trailing text after the number is allowed, as "%lf" allows it.
bool ParseDouble(const char* text, double* out);

// The value with the given number of decimals, as "%.*f" gives it in the "C" locale ("%f" and "%lf"
// are six decimals).
std::string FormatFixed(double value, int decimals);

}  // namespace cnum
