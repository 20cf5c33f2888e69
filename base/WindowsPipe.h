// The named-pipe server "\\.\pipe\<name>" on a worker thread, the client call that writes one
// message, and the message format: a little-endian header {int32 type, int32 payload size}, then the
// payload. One client connection carries one message.
//
// The server accepts clients of the same user only (the platform's transport). A message whose size
// is negative or above plat::kPipeMaxPayload, or that arrives incomplete within
// plat::kPipeReadTimeoutMs, is refused and the server goes on with the next client.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/Thread.h"
#include "platform/pipe.h"

enum EPipeMessageType : int32_t {
  EPIPE_TEXT = 2,  // a request text and its terminating zero byte (the size counts the zero)
  EPIPE_QUIT = 3,  // ends the server thread
};

struct SPipeMessageHeader {
  int32_t mType;
  int32_t mSize;

  // The 8 bytes on the wire (little-endian), and back.
  void Encode(unsigned char out[8]) const;
  static SPipeMessageHeader Decode(const unsigned char in[8]);
};

class CWindowsPipe : public CThread {
 public:
  CWindowsPipe();
  // Ends a running server (it sends itself a quit message, or wakes the server end when the pipe
  // cannot be reached by its name), then frees a kept payload.
  ~CWindowsPipe() override;

  // Serves one client (on the pipe thread).
  void Run() override;
  // Called on the pipe thread for every message whose size is above 0; the object holds type,
  // size and payload. An override that hands the payload on takes it with TakePayload.
  virtual void OnMessage();

  // Creates the server end of "\\.\pipe\<name>", then starts and signals the thread. False when
  // the pipe cannot be created (another live server holds the name) or this object already serves.
  bool Create(const char* name);

  // Client side: writes one message to the pipe at the full path. False, with a console line, when
  // the pipe cannot be opened; nothing is sent then.
  static bool SendDataToPipe(int32_t type, const char* fullPath, const void* payload, int32_t size);

  // The payload buffer of the last message, which the caller now owns (delete[]); the object no
  // longer refers to it. The buffer holds mSize bytes and one zero byte behind them.
  char* TakePayload();

  int32_t mType = 0;
  int32_t mSize = 0;
  char* mPayload = nullptr;
  std::unique_ptr<plat::PipeServer> mPipe;

 private:
  static constexpr int kQuitTries = 25;  // quit messages the destructor tries, 20 ms apart

  std::string mFullPath;
  std::atomic<bool> mClosing{false};
};

// SendDataToPipe with type 2.
bool SendPipeText(const char* fullPath, const char* text, int32_t size);
