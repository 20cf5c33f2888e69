// A minimal HTTP/1.1 client: one object serves one request (open, send, receive, close).
//
// The answer is read until its header block has ended (an empty line; CR LF or bare LF line ends)
// and then until its body is complete: the first chunk of a chunked answer, else Content-Length
// bytes. Every wait is bounded (mTimeoutMs) and the end of the stream ends it, so a peer that
// closes early or never answers cannot hold the caller.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "base/Debug.h"
#include "bridge/Internet.h"

// What the bytes of an answer that have arrived so far make.
enum class EHttpAnswer {
  NeedMore,   // not complete yet
  Complete,   // the body (possibly empty) is complete
  Truncated,  // the stream ended before the body was complete
  Malformed,  // no answer of this client's kind (the text says why)
};

struct SHttpAnswer {
  EHttpAnswer mState = EHttpAnswer::NeedMore;
  // Complete: whether a body is delivered (false for a length of 0 or less, whose value mLength
  // then holds), the body and its length.
  bool mHasBody = false;
  std::string mBody;
  int32_t mLength = 0;
  std::string mError;  // Malformed: the text to raise
};

// Judges the bytes of an answer; ended: the stream has ended (no more bytes will come).
SHttpAnswer ParseHttpAnswer(const std::string& data, bool ended);
// The value of a header of the header block, found by a case-insensitive search for its name
// ("Content-Length:"), blanks skipped, up to the line end. Empty when absent, and when the value
// has 256 characters or more.
std::string HttpHeaderValue(const std::string& headers, const char* name);

class CInternetHttp : public CInternet {
 public:
  static constexpr uint32_t kDefaultTimeoutMs = 5000;
  // The largest answer this client takes.
  static constexpr size_t kMaxAnswer = 16 * 1024 * 1024;

  // Sends the request and returns its body (zero-terminated; length receives its length), or null:
  // no socket, no 200-type body (length 0 or less), an incomplete answer, or the time ran out.
  // Raises CInternetError when the host cannot be resolved or reached (the WinSock code), or when
  // the answer is malformed (code 0).
  std::unique_ptr<char[]> Request(const char* host, int port, const char* method, const char* path,
                                  int32_t* length, CDebug* trace);
  // Reads the answer of the connected socket; as Request.
  std::unique_ptr<char[]> ReceiveData(int32_t* length);

  // The longest time the client waits for the answer, from the first wait on.
  uint32_t mTimeoutMs = kDefaultTimeoutMs;

 private:
  enum class EWait { Data, Ended, Failed, TimedOut };
  // Waits until bytes arrive (at most until the deadline) and appends what there is.
  EWait ServerAntwort(std::string* data, uint64_t deadline);

  CDebug* mTrace = nullptr;
};
