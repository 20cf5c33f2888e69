/*
 * Converts text between Windows-1252 and UTF-8, one character at a time. Both directions share one
 * table for the bytes 0x80 to 0x9F, read by index one way and searched the other; all other bytes
 * equal their code points.
 */
#include "platform/text.h"

#include <cstdint>

namespace plat {
namespace {

// Code points of the bytes 0x80 to 0x9F; the free bytes keep their own number.
const char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough here, since the callers pass only table entries and byte values, all
// below 0x10000. For example 0xE4 becomes C3 A4.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char ToCp1252(char32_t c) {
  // Code points 0x80 to 0x9F must go through the table: U+0081 is in it and is kept, U+0080 is not
  // and becomes '?'.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else if (b < 0xA0) {
      AppendUtf8(out, kHigh[b - 0x80]);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::string Utf8ToCp1252(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    int length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    // Bytes above 0xF4 matched the three-byte case above, yet they start no sequence.
    if (b > 0xF4) length = 0;
    char32_t c = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    // The length is checked against the end first, so the loop below never reads past the text.
    bool valid = length > 0 && i + static_cast<size_t>(length) <= n;
    for (int k = 1; valid && k < length; ++k) {
      unsigned char cont = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((cont & 0xC0) != 0x80) valid = false;
      // Each byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
      c = (c << 6) | (cont & 0x3F);
    }
    // Over-long forms, surrogates and code points above U+10FFFF are no valid UTF-8.
    if (valid && ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
                  (length == 4 && (c < 0x10000 || c > 0x10FFFF)))) {
      valid = false;
    }
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    out += ToCp1252(c);
    i += static_cast<size_t>(length);
  }
  return out;
}

}  // namespace plat
