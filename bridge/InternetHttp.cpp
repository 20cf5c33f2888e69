/*
 * Sends one HTTP request and gathers its answer within a single time limit. Request opens the
 * connection, sends the header lines and calls ReceiveData, which alternates between
 * ParseHttpAnswer and ServerAntwort: the parser judges all bytes received so far, and while it
 * needs more, ServerAntwort appends the next piece. The parser keeps no state between calls, so an
 * answer may be split at any byte. Request closes the socket on every way out once Open has been
 * tried.
 */
#include "bridge/InternetHttp.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "base/FileIO.h"
#include "platform/sync.h"

namespace {

const char kNoWait[] = "Socket Error (WaitForCommand) in CInternetHttp::ServerAntwort";

// The end of the header block (behind its empty line), or npos while it has not arrived.
size_t HeaderEnd(const std::string& data) {
  // Example: in "A: b\r\n\r\n" the first line feed is at 5, so the next line starts at 6. The line
  // feed at 7 has a carriage return before it, which leaves that line empty, and the result is 8.
  size_t lineStart = 0;
  for (size_t lf = data.find('\n'); lf != std::string::npos; lf = data.find('\n', lineStart)) {
    size_t end = lf;
    if (end > lineStart && data[end - 1] == '\r') --end;
    if (end == lineStart) return lf + 1;
    lineStart = lf + 1;
  }
  return std::string::npos;
}

// A decimal number at the start of the text (blanks first, an optional sign); 0 without digits,
// saturated at the ends of the range.
int64_t LeadingDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Further digits are dropped once the value reaches a sixteenth of the range, so neither the
    // multiplication nor the negation at the end can overflow.
    if (value < INT64_MAX / 16) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

// The name is passed with its colon, and the value runs to the end of the line: "Content-Length:
// 42" gives "42". A missing header and a value of 256 or more characters both give an empty
// string.
std::string HttpHeaderValue(const std::string& headers, const char* name) {
  const char* found = CFileIO::FindNoCase(headers.c_str(), name);
  if (!found) return std::string();
  const char* p = found + std::strlen(name);
  while (*p == ' ') ++p;
  const char* end = p;
  while (*end && *end != '\r' && *end != '\n') ++end;
  if (end - p >= 256) return std::string();
  return std::string(p, end);
}

SHttpAnswer ParseHttpAnswer(const std::string& data, bool ended) {
  SHttpAnswer answer;
  const size_t headerEnd = HeaderEnd(data);
  if (headerEnd == std::string::npos) {
    // The size limit stops a header block that never ends from being collected without bound.
    if (!ended && data.size() <= CInternetHttp::kMaxAnswer) return answer;
    answer.mState = EHttpAnswer::Malformed;
    answer.mError = HttpHeaderValue(data, "Transfer-Encoding:") == "chunked" ? "CInternetHttp::ReceiveData ChunkSizePos=-1"
                                                                             : "CInternetHttp::ReceiveData DataPos=-1";
    return answer;
  }
  const std::string headers = data.substr(0, headerEnd);
  // Sets the outcome for a body of known length; bytes beyond it are ignored. start lies directly
  // behind a line feed found in data, so the subtraction cannot wrap, whereas start + length
  // might.
  auto bodyOf = [&](size_t start, size_t length) {
    if (data.size() - start >= length) {
      answer.mState = EHttpAnswer::Complete;
      answer.mHasBody = true;
      answer.mBody = data.substr(start, length);
      answer.mLength = static_cast<int32_t>(length);
    } else {
      answer.mState = ended ? EHttpAnswer::Truncated : EHttpAnswer::NeedMore;
    }
  };

  if (HttpHeaderValue(headers, "Transfer-Encoding:") == "chunked") {
    // Only the first chunk: its size line, then that many bytes.
    const size_t lf = data.find('\n', headerEnd);
    if (lf == std::string::npos) {
      if (ended || data.size() > CInternetHttp::kMaxAnswer) {
        answer.mState = EHttpAnswer::Malformed;
        answer.mError = "CInternetHttp::ReceiveData ChunkDataPos=-1";
      }
      return answer;
    }
    uint64_t size = 0;
    // Reads hex digits up to the first other character, such as the carriage return: "1a" gives 1
    // * 16 + 10 = 26. Testing the limit after each digit keeps size small enough for the next
    // multiplication.
    for (size_t i = headerEnd; i < lf; ++i) {
      const char c = data[i];
      int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) break;
      size = size * 16 + static_cast<uint64_t>(digit);
      if (size > CInternetHttp::kMaxAnswer) {
        answer.mState = EHttpAnswer::Malformed;
        answer.mError = "CInternetHttp::ReceiveData ChunkSize";
        return answer;
      }
    }
    // A chunk size of 0 is complete at once with an empty body, which ReceiveData returns as a
    // buffer holding just the zero byte, not as null.
    bodyOf(lf + 1, static_cast<size_t>(size));
    return answer;
  }

  const int64_t length = LeadingDecimal(HttpHeaderValue(headers, "Content-Length:"));
  // A missing Content-Length reads as 0 and ends here too: the answer is complete without a body,
  // even if bytes follow the headers. A negative length is passed on, so only the lower end needs
  // clamping.
  if (length <= 0) {
    answer.mState = EHttpAnswer::Complete;
    answer.mLength = length < INT32_MIN ? INT32_MIN : static_cast<int32_t>(length);
    return answer;
  }
  if (static_cast<uint64_t>(length) > CInternetHttp::kMaxAnswer) {
    answer.mState = EHttpAnswer::Malformed;
    answer.mError = "CInternetHttp::ReceiveData Content-Length";
    return answer;
  }
  bodyOf(headerEnd, static_cast<size_t>(length));
  return answer;
}

// Waits for and appends at most one piece. The deadline is a point in time, not a duration, so
// going round again after an interruption does not lengthen the wait.
CInternetHttp::EWait CInternetHttp::ServerAntwort(std::string* data, uint64_t deadline) {
  for (;;) {
    const uint64_t now = plat::TickCount();
    if (now >= deadline) return EWait::TimedOut;
    pollfd pfd{mSocket, POLLIN, 0};
    const uint64_t left = deadline - now;
    int r = poll(&pfd, 1, left > INT_MAX ? INT_MAX : static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return EWait::Failed;
    if (r == 0) return EWait::TimedOut;
    char buffer[4096];
    // poll can report data that is gone by the time it is read. MSG_DONTWAIT turns that case into
    // EAGAIN and another poll, where a blocking read could outlast the deadline.
    ssize_t got = recv(mSocket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got < 0) return EWait::Failed;
    if (got == 0) return EWait::Ended;
    data->append(buffer, static_cast<size_t>(got));
    return EWait::Data;
  }
}

std::unique_ptr<char[]> CInternetHttp::ReceiveData(int32_t* length) {
  if (length) *length = 0;
  // Set once for the whole answer, so a server sending a byte at a time cannot stretch the wait.
  const uint64_t deadline = plat::TickCount() + mTimeoutMs;
  std::string data;
  bool ended = false;
  bool first = true;
  for (;;) {
    SHttpAnswer answer = ParseHttpAnswer(data, ended);
    if (answer.mState == EHttpAnswer::Complete) {
      if (mTrace) {
        *mTrace << "---- Serverantwort START -----" << DEBUG_ENDL;
        *mTrace << data.c_str() << DEBUG_ENDL;
        *mTrace << "---- Serverantwort END -----" << DEBUG_ENDL;
      }
      if (length) *length = answer.mLength;
      if (!answer.mHasBody) return nullptr;
      // The extra byte holds a closing zero, which the reported length does not count.
      std::unique_ptr<char[]> body(new char[answer.mBody.size() + 1]);
      std::memcpy(body.get(), answer.mBody.data(), answer.mBody.size());
      body[answer.mBody.size()] = 0;
      return body;
    }
    if (answer.mState == EHttpAnswer::Malformed) {
      mErrorText = answer.mError;
      throw CInternetError(mErrorText, 0);
    }
    // Null also stands for a complete answer without body, a timeout and a failed wait; only a
    // malformed answer throws.
    if (answer.mState == EHttpAnswer::Truncated) return nullptr;
    const size_t before = data.size();
    switch (ServerAntwort(&data, deadline)) {
      case EWait::Data:
        if (mTrace) *mTrace << (first ? "Serverantwort:" : "Receiving") << static_cast<uint32_t>(data.size() - before)
                            << " Bytes" << DEBUG_ENDL;
        first = false;
        break;
      case EWait::Ended:
        // The next parse knows that nothing more will come and must settle on complete, truncated
        // or malformed, so the socket is not polled again.
        ended = true;
        break;
      case EWait::TimedOut:
        return nullptr;
      case EWait::Failed:
        mErrorText = kNoWait;
        return nullptr;
    }
  }
}

std::unique_ptr<char[]> CInternetHttp::Request(const char* host, int port, const char* method, const char* path,
                                               int32_t* length, CDebug* trace) {
  if (length) *length = 0;
  // Kept in the object for ReceiveData; null turns the trace off.
  mTrace = trace;
  try {
    if (!Open(host, port, INTERNET_STREAM)) return nullptr;
    // The whole header block, the empty line last.
    const bool sent = SendLine((std::string(method ? method : "") + " " + (path ? path : "") + " HTTP/1.1").c_str()) &&
                      SendLine((std::string("Host: ") + (host ? host : "")).c_str()) &&
                      SendLine("Accept: application/3DTerrax, image/jpeg") && SendLine("Connection: close") &&
                      SendLine("User-Agent: Mozilla/2.0") && SendLine("");
    std::unique_ptr<char[]> body = sent ? ReceiveData(length) : nullptr;
    Close();
    return body;
  } catch (...) {
    // Open and ReceiveData can raise with the socket still open. It is closed here, and the same
    // exception goes on to the caller.
    Close();
    throw;
  }
}
