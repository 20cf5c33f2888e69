/*
 * Turns the raw bytes of a pipe message into a load or goto record, or into a refusal with its
 * reason. ParsePipeCommand finds the terminating zero, checks the length, splits off the command
 * word and hands the parameters, with the result begun so far, to the parser for that word. Each
 * parser sets mOk as its last step, once the fields it reads have passed. ReadPipeCommand adds the
 * logging and hands the record to its caller. Nothing is kept between calls.
 */
#include "interaction/PipeCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Debug.h"
#include "base/TextHelpers.h"

namespace {

// Starts a new result, whose mOk stays false, so the values read before the failure are dropped
// with the caller's own p.
SPipeParse Refused(std::string why) {
  SPipeParse p;
  p.mRefusal = std::move(why);
  return p;
}

// A value of goto: the whole text one decimal number, finite, in [low, high].
bool ReadValue(const std::string& text, double low, double high, double* out) {
  if (text.empty()) return false;
  double v = 0;
  const char* end = text.data() + text.size();
  std::from_chars_result r = std::from_chars(text.data(), end, v, std::chars_format::general);
  // from_chars stops at the first character that does not fit, so r.ptr must have reached the end:
  // "12.5abc" is refused. It also accepts "inf" and "nan"; a NaN would slip through both range
  // comparisons below.
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
  if (v < low || v > high) return false;
  *out = v;
  return true;
}

// The decimal number at the start of a load field, from at most its first maxDigits characters;
// the field must begin with a digit and the number lie in [0, high].
bool ReadLeadingNumber(const std::string& field, size_t maxDigits, int32_t high, int32_t* out) {
  // Requiring a digit keeps out a minus sign, which from_chars would accept.
  if (field.empty() || field[0] < '0' || field[0] > '9') return false;
  const char* begin = field.data();
  const char* end = begin + std::min(field.size(), maxDigits);
  int64_t v = 0;
  std::from_chars_result r = std::from_chars(begin, end, v);
  // r.ptr is not compared with end, so "12a" gives 12. A number too large for int32_t still fits v
  // and fails against high; one too large for 64 bits comes back as an error.
  if (r.ec != std::errc() || v < 0 || v > high) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

SPipeParse ParseLoad(const std::string& parameters, SPipeParse p) {
  std::vector<std::string> f;
  if (SplitString(parameters, '_', f) != 5) return Refused("load needs five fields");
  SPipeLoad& l = p.mCommand.mLoad;
  if (!ReadLeadingNumber(f[0], 6, 999999, &l.mAtlasCode)) return Refused("atlas code");
  if (!ReadLeadingNumber(f[2], f[2].size(), kPipeMaxPage, &l.mPage)) return Refused("page");
  if (!ReadLeadingNumber(f[3], f[3].size(), kPipeMaxMap, &l.mMap)) return Refused("map");
  if (!ReadLeadingNumber(f[4], f[4].size(), kPipeMaxSubMap, &l.mSubMap)) return Refused("sub-map");
  p.mCommand.mKind = EPipeCommandKind::Load;
  p.mOk = true;
  return p;
}

SPipeParse ParseGoto(const std::string& parameters, SPipeParse p) {
  std::vector<std::string> fields;
  SplitString(parameters, '&', fields);
  SPipeGoto& g = p.mCommand.mGoto;
  for (const std::string& field : fields) {
    const size_t eq = field.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = field.substr(0, eq);
    // The split is at the first "=", so "x=1=2" leaves "1=2", which ReadValue refuses. An earlier
    // value of a repeated key is checked too, although a later one replaces it.
    const std::string text = field.substr(eq + 1);
    double v = 0;
    if (key == "x") {
      if (!ReadValue(text, -kPipeMaxLongitude, kPipeMaxLongitude, &v)) return Refused("longitude x");
      g.mLongitude = v;
    } else if (key == "y") {
      if (!ReadValue(text, -kPipeMaxLatitude, kPipeMaxLatitude, &v)) return Refused("latitude y");
      g.mLatitude = v;
    } else if (key == "z") {
      // 0 is refused: the next altitude change divides by it.
      if (!ReadValue(text, -HUGE_VAL, kPipeMaxAltitude, &v) || v == 0) return Refused("altitude z");
      g.mAltitude = v;
    } else if (key == "r") {
      if (!ReadValue(text, -kPipeMaxHeading, kPipeMaxHeading, &v)) return Refused("heading r");
      g.mHeading = v;
    } else if (key == "d") {
      if (!ReadValue(text, 0.0, kPipeMaxTilt, &v)) return Refused("tilt d");
      g.mTilt = v;
    }
  }
  p.mCommand.mKind = EPipeCommandKind::Goto;
  p.mOk = true;
  return p;
}

// The text for a log line: at most 200 bytes, control bytes shown as '?'.
std::string Printable(const std::string& text) {
  std::string s = text.substr(0, 200);
  // The cast keeps bytes from 0x80 up, which are negative where char is signed, from being taken
  // for control bytes.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

}  // namespace

SPipeParse ParsePipeCommand(const char* payload, size_t size) {
  if (!payload || size == 0) return Refused("empty message");
  // The search is bounded by size, so a payload without a zero is not read past its end.
  const void* zero = std::memchr(payload, 0, size);
  if (!zero) return Refused("text not terminated");
  const size_t length = static_cast<size_t>(static_cast<const char*>(zero) - payload);
  if (length > kPipeCommandMaxLength) return Refused("text too long");
  SPipeParse p;
  p.mCommand.mText.assign(payload, length);
  std::vector<std::string> parts;
  if (SplitString(p.mCommand.mText, '?', parts) != 2) return Refused("not one command and its parameters");
  // parts holds strings of its own, so parts[1] stays valid while p, with mText inside it, is
  // moved away.
  if (parts[0] == "load") return ParseLoad(parts[1], std::move(p));
  if (parts[0] == "goto") return ParseGoto(parts[1], std::move(p));
  return Refused("unknown command");
}

bool ReadPipeCommand(const char* payload, size_t size, SPipeCommand* out) {
  SPipeParse p = ParsePipeCommand(payload, size);
  if (!p.mOk) {
    std::string text;
    // A refused payload may have no zero, hence the bounded strnlen.
    if (payload && size) text.assign(payload, strnlen(payload, size));
    gDebug << "***** Pipe command refused: " << p.mRefusal.c_str() << ": " << Printable(text).c_str() << DEBUG_ENDL;
    return false;
  }
  gDebug << "Pipe Message=" << Printable(p.mCommand.mText).c_str() << DEBUG_ENDL;
  if (out) *out = std::move(p.mCommand);
  return true;
}
