/*
 * Checks the 8-byte header of a server reply and turns its type number into a name for traces.
 * ReadLe32 does no length check of its own and relies on its caller.
 */
#include "content/ServerReply.h"

#include <cstring>

namespace {

const char* const kTypeNames[] = {
    "IMESSAGE_FILE_VOID", "IMESSAGE_FILE_NOT_FOUND", "IMESSAGE_JPEG",          "IMESSAGE_JPEG_PROFILE",
    "IMESSAGE_READ_ERROR", "IMESSAGE_WRITE_ERROR",  "IMESSAGE_HELLO",         "IMESSAGE_FILE",
    "IMESSAGE_TOWNS",      "IMESSAGE_TOWN_CHANGED", "IMESSAGE_TOWN_NOTFOUND", "IMESSAGE_ORTG",
    "IMESSAGE_KILLTOWN",
};

}  // namespace

const char* ImessageTypeName(int32_t type) {
  // The names stand in the order of EImessageType, so a new type needs its name at the same
  // position here.
  if (type < 0 || type >= static_cast<int32_t>(sizeof kTypeNames / sizeof kTypeNames[0])) return "IMESSAGE_UNKNOWN";
  return kTypeNames[type];
}

bool HasServerReplyMagic(const char* reply, int32_t length) {
  return reply && length >= 4 && std::memcmp(reply, "IMSG", 4) == 0;
}

int32_t ServerReplyType(const char* reply, int32_t length) {
  if (!reply || length < kServerReplyHeaderSize) return -1;
  return static_cast<int32_t>(ReadLe32(reply, 4));
}

uint32_t ReadLe32(const char* bytes, int32_t offset) {
  // Unsigned bytes keep a value from 0x80 up from sign-extending over the higher bytes.
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes) + offset;
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}
