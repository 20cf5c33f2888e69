// Transport of the named pipe "\\.\pipe\<name>": a Unix stream socket named <name> in the user's
// private runtime folder (RuntimeDir(), mode 0700). Only peers of the same user are accepted, on both
// ends (SO_PEERCRED).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Largest payload a pipe message may announce.
constexpr int32_t kPipeMaxPayload = 64 * 1024;
// Time a connected client has to deliver its message.
constexpr uint32_t kPipeReadTimeoutMs = 5000;

// "\\\\.\\pipe\\terraxpipe" -> "terraxpipe"; a bare name is returned as it is. Empty for a name that
// cannot stand as a file name (a slash, "..", empty).
std::string PipeNameFromPath(const std::string& fullPath);
// The socket file of a pipe (a full path or a bare name); empty when the name is not valid or no
// private runtime folder can be had.
std::string PipeSocketPath(const std::string& name);

class PipeConnection {
 public:
  virtual ~PipeConnection() = default;
  // Reads exactly n bytes; false on end of stream, error or when timeoutMs passes.
  virtual bool ReadExact(void* buf, size_t n, uint32_t timeoutMs) = 0;
  virtual bool WriteAll(const void* buf, size_t n) = 0;
};

class PipeServer {
 public:
  // Closes the server end and removes its socket file.
  virtual ~PipeServer() = default;
  // Waits for the next client of the same user (clients of other users are closed at once); null
  // when waiting failed (the caller may wait again).
  virtual std::unique_ptr<PipeConnection> Accept() = 0;
  // Makes a waiting Accept, and every later one, return null at once (the server end stays named).
  virtual void Wake() = 0;
};

// Creates the server end (a full path or a bare name); a stale socket file of a dead server is
// replaced. Null when another live server holds the name or the folder cannot be made.
std::unique_ptr<PipeServer> PipeCreateServer(const std::string& name);
// Connects to a server (a full path or a bare name); null when none listens, when it is busy with a
// full queue, or when it belongs to another user.
std::unique_ptr<PipeConnection> PipeConnect(const std::string& name);

// One pipe message: the 8-byte little-endian header {int32 type, int32 size}, then size bytes.
struct PipeMessage {
  int32_t type = 0;
  std::vector<unsigned char> payload;
};

constexpr size_t kPipeHeaderSize = 8;
void PipeEncodeHeader(int32_t type, int32_t size, unsigned char out[kPipeHeaderSize]);
void PipeDecodeHeader(const unsigned char in[kPipeHeaderSize], int32_t* type, int32_t* size);
// A size a message may announce: 0 to kPipeMaxPayload.
bool PipePayloadSizeAllowed(int32_t size);
// Reads and decodes the header within timeoutMs; false when it does not arrive whole. The size is
// not checked.
bool PipeReadHeader(PipeConnection& connection, int32_t* type, int32_t* size, uint32_t timeoutMs);
// Reads one message within timeoutMs. False for a short message, a time-out, or a size below 0 or
// above kPipeMaxPayload (then nothing is allocated and the payload is not read).
bool PipeReadMessage(PipeConnection& connection, PipeMessage* message,
                     uint32_t timeoutMs = kPipeReadTimeoutMs);
// Writes the header with type and size, then the payload when it is not null.
bool PipeWriteMessage(PipeConnection& connection, int32_t type, const void* payload, int32_t size);

}  // namespace plat
