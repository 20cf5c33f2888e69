/*
 * Unwraps server replies without copying, so the result is valid only as long as the reply buffer.
 */
#include "globe/Imsg.h"

#include <cstring>

#include "base/LittleEndian.h"

const char* ImsgTypeName(int32_t type) {
  // The position is the message number, so the order must match EImsgType.
  static const char* const kNames[] = {
      "IMESSAGE_FILE_VOID",  "IMESSAGE_FILE_NOT_FOUND", "IMESSAGE_JPEG",          "IMESSAGE_JPEG_PROFILE",
      "IMESSAGE_READ_ERROR", "IMESSAGE_WRITE_ERROR",    "IMESSAGE_HELLO",         "IMESSAGE_FILE",
      "IMESSAGE_TOWNS",      "IMESSAGE_TOWN_CHANGED",   "IMESSAGE_TOWN_NOTFOUND", "IMESSAGE_ORTG",
      "IMESSAGE_KILLTOWN"};
  if (type < 0 || type >= static_cast<int32_t>(sizeof kNames / sizeof kNames[0])) return "IMESSAGE_UNKNOWN";
  return kNames[type];
}

bool ReadImsg(const void* reply, size_t length, SImsgReply* out) {
  if (!reply || length < 8 || !out) return false;
  const auto* bytes = static_cast<const unsigned char*>(reply);
  if (std::memcmp(bytes, "IMSG", 4) != 0) return false;
  // The type is not checked here. A reply of exactly 8 bytes succeeds with size 0.
  out->type = static_cast<int32_t>(le::U32(bytes + 4));
  out->data = bytes + 8;
  out->size = length - 8;
  return true;
}
