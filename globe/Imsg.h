// The envelope of the content server's replies: the four characters "IMSG", a little-endian int32
// message type, then the data. Every reader says which types it takes.
#pragma once
#include <cstddef>
#include <cstdint>

enum EImsgType : int32_t {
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

// The name the logs print for a message type ("IMESSAGE_JPEG"); "IMESSAGE_UNKNOWN" for a number
// outside the table.
const char* ImsgTypeName(int32_t type);

// One reply in its envelope; data points into the reply and holds size bytes.
struct SImsgReply {
  int32_t type = 0;
  const unsigned char* data = nullptr;
  size_t size = 0;
};

// Reads the envelope of a reply of length bytes: false (out untouched) for a null reply, one of
// fewer than 8 bytes or one that does not begin with "IMSG".
bool ReadImsg(const void* reply, size_t length, SImsgReply* out);
