// The socket base of the browser bridge and the stop tool: IPv4 stream sockets over POSIX, with the
// client operations (resolve, connect) and the server operations (bind, listen, accept).
//
// Failures of the operations that raise are reported as CInternetError, whose code is the socket
// error number in its WinSock numbering (the texts are keyed by it), or 0 for the protocol errors of
// CInternetHttp. Sockets are made close-on-exec, so a program the bridge starts inherits none.
#pragma once
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Database.h"

class CInternetError {
 public:
  CInternetError(std::string text, int code) : mText(std::move(text)), mCode(code) {}
  const char* text() const { return mText.c_str(); }
  int code() const { return mCode; }

 private:
  std::string mText;  // Windows-1252, like every text of the system
  int mCode;
};

// WinSock number of an errno value (10061 for ECONNREFUSED, ...); 0 for a value without one.
int WinsockCode(int errnoValue);
// WinSock number of a getaddrinfo result (11001 for EAI_NONAME, ...); sysErrno serves EAI_SYSTEM.
int WinsockResolveCode(int gaiResult, int sysErrno);

// The operations whose failures have texts of their own.
enum class EInternetOp { Bind, Listen, Accept, Connect, GetSockName, ResolveName };
// The text of a failure: the operation's prefix and the description of the code, or null when the
// operation has no text of its own for that code (Accept and Connect then have fixed texts).
const char* InternetErrorText(EInternetOp op, int code);

// Socket types of NewSocket.
enum : int { INTERNET_STREAM = 1, INTERNET_DATAGRAM = 2 };

class CInternet : public CDatabase {
 public:
  CInternet();
  // Closes the socket.
  ~CInternet() override;
  CInternet(const CInternet&) = delete;
  CInternet& operator=(const CInternet&) = delete;

  // Nothing to start on this system: always true.
  bool InitWinsock();
  // An IPv4 socket of the type; false with the text "Socket Error" when none can be made.
  bool NewSocket(int type);
  // Binds to the dotted address (null: any address) and the port; raises on failure. The bound
  // address (with the port the system chose for port 0) is kept.
  bool BindSocket(const char* address, int port);
  bool Listen(int backlog);  // raises on failure
  // Waits for the next connection. False, with the ACCEPT text set and errno kept, when none could
  // be taken; the accepted socket is non-blocking and close-on-exec. peer (may be null) receives the dotted address
  // of the peer, at most 31 characters and a zero.
  bool Accept(int* socket, char* peer);
  bool Connect(const char* address, int port);  // raises on failure
  // The local address of the connected socket, kept in the object; raises on failure.
  const char* GetSockName();
  // A dotted address for the host: a host of digits and dots is copied, any other is looked up
  // (IPv4 only) and its first address taken. Raises when the look-up fails.
  std::string ResolveName(const char* host);
  // InitWinsock, NewSocket, ResolveName, Connect, GetSockName, stopping at the first that fails.
  // False when the socket cannot be made; the others raise.
  bool Open(const char* host, int port, int type);

  // Reads what is there, at most size - 1 bytes, and puts a zero byte behind them; 0 at the end of
  // the stream, -1 on an error.
  int32_t Receive(char* buffer, int32_t size);
  // Sends the text and CR LF in one send; false when not all of it could be sent.
  bool SendLine(const char* text);
  void Close();
  // The number of bytes waiting on the socket; false and 0 when it cannot be asked.
  bool WaitForData(int32_t* count);

  int Socket() const { return mSocket; }
  // The port of the bound address.
  int BoundPort() const { return ntohs(mBound.sin_port); }
  const std::string& ErrorText() const { return mErrorText; }

 protected:
  // Sets the text of a failure and raises it.
  [[noreturn]] void Raise(const std::string& text, int code);
  // Raises the operation's text for the code, or the text as it stood when it has none.
  [[noreturn]] void RaiseFor(EInternetOp op, int code);

  int mSocket = -1;
  std::string mErrorText;
  sockaddr_in mBound{};
  std::string mSockName;
};
