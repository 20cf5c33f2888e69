// Number conversions of the table readers, independent of the process's locale: the text is read as
// "%d", "%f" and "%lf" read it in the "C" locale (leading blanks, a sign, then as much of a number as
// there is; no number gives 0).
#pragma once
#include <cstdint>

namespace cnum {

int32_t ToInt(const char* text);   // out-of-range values are clamped
float ToFloat(const char* text);
double ToDouble(const char* text);

}  // namespace cnum
