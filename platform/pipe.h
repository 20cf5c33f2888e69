// Transport of the named pipe "\\.\pipe\<name>": a Unix stream socket in a per-user folder of mode
// 0700. Only peers of the same user are accepted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// Largest payload a pipe message may announce.
constexpr int32_t kPipeMaxPayload = 64 * 1024;
// Time a connected client has to deliver its message.
constexpr uint32_t kPipeReadTimeoutMs = 5000;

// "\\\\.\\pipe\\terraxpipe" -> "terraxpipe"; a bare name is returned as it is. Empty for a name that
// cannot stand as a file name (a slash, "..", empty).
std::string PipeNameFromPath(const std::string& fullPath);

class PipeConnection {
 public:
  virtual ~PipeConnection() = default;
  // Reads exactly n bytes; false on end of stream, error or when timeoutMs passes.
  virtual bool ReadExact(void* buf, size_t n, uint32_t timeoutMs) = 0;
  virtual bool WriteAll(const void* buf, size_t n) = 0;
};

class PipeServer {
 public:
  virtual ~PipeServer() = default;
  // Waits for the next client of the same user; null when waiting failed (the caller may wait again).
  virtual std::unique_ptr<PipeConnection> Accept() = 0;
};

// Creates the server end; a stale socket file of a dead server is replaced. Null when another live
// server holds the name or the folder cannot be made.
std::unique_ptr<PipeServer> PipeCreateServer(const std::string& name);
// Connects to a server; null when none listens.
std::unique_ptr<PipeConnection> PipeConnect(const std::string& name);

}  // namespace plat
