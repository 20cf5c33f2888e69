// The framing of the content server's binary replies: bytes 0 to 3 the characters "IMSG", bytes 4 to
// 7 the message type as a little-endian signed 32-bit integer, from byte 8 on the data of that type.
// The reply length is the one the HTTP client library reports.
#pragma once
#include <cstdint>

enum EImessageType : int32_t {
  IMESSAGE_FILE_VOID = 0,
  IMESSAGE_FILE_NOT_FOUND = 1,
  IMESSAGE_JPEG = 2,
  IMESSAGE_JPEG_PROFILE = 3,
  IMESSAGE_READ_ERROR = 4,
  IMESSAGE_WRITE_ERROR = 5,
  IMESSAGE_HELLO = 6,
  IMESSAGE_FILE = 7,
  IMESSAGE_TOWNS = 8,
  IMESSAGE_TOWN_CHANGED = 9,
  IMESSAGE_TOWN_NOTFOUND = 10,
  IMESSAGE_ORTG = 11,
  IMESSAGE_KILLTOWN = 12,
};

constexpr int32_t kServerReplyHeaderSize = 8;

// The name of a message type for log lines ("IMESSAGE_FILE"); "IMESSAGE_UNKNOWN" for other values.
const char* ImessageTypeName(int32_t type);

// True when the reply has at least 4 bytes and they are "IMSG".
bool HasServerReplyMagic(const char* reply, int32_t length);
// The message type of a reply of at least 8 bytes; -1 for a shorter one (or null).
int32_t ServerReplyType(const char* reply, int32_t length);

// A little-endian unsigned 32-bit value at the offset; the caller has checked the length.
uint32_t ReadLe32(const char* bytes, int32_t offset);
