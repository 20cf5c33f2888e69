/*
 * Wraps one IPv4 socket per object and reports its failures under WinSock numbers. A failing
 * system call leaves an errno, WinsockCode translates it, InternetErrorText looks the number up in
 * the table of the operation, and RaiseFor throws the result; NewSocket and Accept return false
 * instead. A client calls Open, which runs the steps in their needed order, while a server calls
 * NewSocket, BindSocket, Listen and then Accept. The methods share mSocket, which is -1 when
 * nothing is open, and mErrorText, which keeps the last failure text.
 */
#include "bridge/Internet.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Debug.h"

namespace {

// One row of an error table. The text is a string literal, so a pointer handed out by Find stays
// valid for the whole run.
struct SCodeText {
  int mCode;
  const char* mText;
};

// The descriptions of the codes, per operation. Texts with umlauts are Windows-1252 bytes.
const SCodeText kBindTexts[] = {
    {10022, "BIND: The socket is already bound to an address."},
    {10024, "BIND: No more socket descriptors are available."},
    {10036, "BIND: A blocking operation is in progress on the socket."},
    {10038, "BIND: The descriptor is not a socket."},
    {10045, "BIND: The socket type does not support binding."},
    {10048, "BIND: The specified address is already in use."},
    {10050, "BIND: The network subsystem has failed."},
    {10055, "BIND: Not enough buffer space is available."},
    {10056, "BIND: The socket is already connected."},
    {10093, "BIND: The socket library has not been started."},
};

const SCodeText kListenTexts[] = {
    {10022, "LISTEN: The socket has not been bound to an address."},
    {10024, "LISTEN: No more socket descriptors are available."},
    {10036, "LISTEN: A blocking operation is in progress on the socket."},
    {10038, "LISTEN: The descriptor is not a socket."},
    {10045, "LISTEN: The socket type does not support listening."},
    {10048, "LISTEN: An attempt has been made to listen on an address in use."},
    {10050, "LISTEN: The network subsystem has failed."},
    {10055, "LISTEN: Not enough buffer space is available."},
    {10056, "LISTEN: The socket is already connected."},
    {10093, "LISTEN: The socket library has not been started."},
};

const SCodeText kAcceptTexts[] = {
    {10004, "ACCEPT: The call was interrupted."},
    {10014, "ACCEPT: The address buffer is too small."},
    {10022, "ACCEPT: The socket is not listening."},
    {10024, "ACCEPT: No more socket descriptors are available."},
    {10035, "ACCEPT: No connection is waiting on the non-blocking socket."},
    {10036, "ACCEPT: A blocking operation is in progress on the socket."},
    {10038, "ACCEPT: The descriptor is not a socket."},
    {10045, "ACCEPT: The socket type does not support accepting connections."},
    {10050, "ACCEPT: The network subsystem has failed."},
    {10055, "ACCEPT: Not enough buffer space is available."},
    {10093, "ACCEPT: The socket library has not been started."},
};

// Some literals are split right after an escape because a hex escape swallows every hex digit that
// follows: in "\xFC" "berein" the b would otherwise join the number. "\xFCr" needs no split, as r
// is not a hex digit.
const SCodeText kConnectTexts[] = {
    {10014, "CONNECT: Die L\xE4nge der SOCKADDR-Struktur stimmt nicht mit den Erwartungen \xFC" "berein"},
    {10022, "CONNECT: Der Socket wurde bereits an eine lokale Adresse gebunden"},
    {10038, "CONNECT: Die angegebene Socket-Variable steht nicht f\xFCr einen zuvor \xFC" "ber Socket() erzeugten "
            "Socket."},
    {10047, "CONNECT: Keine Unterst\xFCtzung f\xFCr das benutzte Adressformat"},
    {10048, "CONNECT: Die angegebene Adresse (IP/Port-Paar) wird bereits durch einen Socket benutzt"},
    {10050, "CONNECT: Der Zugriff ist im Netzwerk-Subsystem fehlgeschlagen"},
    {10051, "CONNECT: Das Netzwerk, in dem sich der Server befinfed, kann nicht erreicht werden"},
    {10055, "CONNECT: Der Winsock-DLL fehlt der Speicher, weil gleichzeitig zuviele Sockets ge\xF6" "ffnet sind"},
    {10056, "CONNECT: Der Socket ist bereits verbunden und mu\xDF vor einem erneuten Verbindungsaufbau erst "
            "geschlossen werden"},
    {10060, "CONNECT: Zeit\xFC" "berlauf beim Versuch, den Server zu kontaktieren."},
    {10061, "CONNECT: Der Wunsch zum Verbindungsaufbau wurde vom Server zur\xFC" "ckgewiesen"},
    {10093, "CONNECT: WinSock muss erst durch Aufruf von WSAStartup(); initialisert werden."},
};

const SCodeText kGetSockNameTexts[] = {
    {10014, "GETSOCKNAME: The address buffer is too small."},
    {10022, "GETSOCKNAME: The socket has not been bound to an address."},
    {10036, "GETSOCKNAME: A blocking operation is in progress on the socket."},
    {10038, "GETSOCKNAME: The descriptor is not a socket."},
    {10050, "GETSOCKNAME: The network subsystem has failed."},
    {10093, "GETSOCKNAME: The socket library has not been started."},
};

const SCodeText kResolveTexts[] = {
    {10004, "The look-up was interrupted."},
    {10014, "The host name is not a valid part of the user address space."},
    {10036, "A blocking operation is in progress."},
    {10050, "The network subsystem has failed."},
    {10093, "The socket library has not been started."},
    {11001, "Authoritative answer host not found."},
    {11002, "Nonauthoritative host not found, or server failure."},
    {11003, "A nonrecoverable error occurred."},
    {11004, "The name is valid, but no data record of the requested type exists."},
};

const char kAcceptUnknown[] = "ACCEPT: unbekannter Fehler";
const char kConnectUnknown[] = "CONNECT: unbekannter connect error ";
const char kSocketError[] = "Socket Error";

// The array length is deduced from the argument, so rows can be added to a table without touching
// a count. Null means the table has no row for the code, and the callers choose their fallback on
// that.
template <size_t N>
const char* Find(const SCodeText (&table)[N], int code) {
  for (const SCodeText& entry : table) {
    if (entry.mCode == code) return entry.mText;
  }
  return nullptr;
}

// Looks at the characters only, not at the form: "1.2.3" counts as dotted, skips the look-up and
// is turned down later by inet_pton in Connect. An empty host is not dotted.
bool IsDottedAddress(const char* host) {
  if (!*host) return false;
  for (const char* p = host; *p; ++p) {
    if ((*p < '0' || *p > '9') && *p != '.') return false;
  }
  return true;
}

std::string AddressText(const in_addr& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

}  // namespace

// The result is the key into the text tables, so a new case here shows a text only if the table of
// the operation has a row for it. The 0 of the default matches no row.
int WinsockCode(int errnoValue) {
  switch (errnoValue) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    // The limit of the process and the limit of the whole system share one number.
    case EMFILE:
    case ENFILE: return 10024;
    case EAGAIN: return 10035;  // EWOULDBLOCK is the same number here
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS:
    case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    default: return 0;
  }
}

// getaddrinfo has its own result codes, separate from errno. Only EAI_SYSTEM refers to errno,
// which is why the caller passes both. A result without a case counts as the nonrecoverable 11003.
int WinsockResolveCode(int gaiResult, int sysErrno) {
  switch (gaiResult) {
    case EAI_NONAME: return 11001;
    case EAI_AGAIN: return 11002;
    case EAI_FAIL: return 11003;
#ifdef EAI_NODATA
    case EAI_NODATA: return 11004;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return 11004;
#endif
    case EAI_MEMORY: return 10055;
    case EAI_SYSTEM: return WinsockCode(sysErrno);
    default: return 11003;
  }
}

const char* InternetErrorText(EInternetOp op, int code) {
  switch (op) {
    case EInternetOp::Bind: return Find(kBindTexts, code);
    case EInternetOp::Listen: return Find(kListenTexts, code);
    case EInternetOp::Accept: return Find(kAcceptTexts, code);
    case EInternetOp::Connect: return Find(kConnectTexts, code);
    case EInternetOp::GetSockName: return Find(kGetSockNameTexts, code);
    case EInternetOp::ResolveName: return Find(kResolveTexts, code);
  }
  // Reached only with a value outside the enumeration, as each operation returns from its case.
  return nullptr;
}

CInternet::CInternet() = default;

CInternet::~CInternet() { Close(); }

// The text is stored before the throw, so ErrorText() still returns it after the exception has
// been caught.
void CInternet::Raise(const std::string& text, int code) {
  mErrorText = text;
  throw CInternetError(mErrorText, code);
}

// Example: connect failing with EACCES gives 10013, which kConnectTexts lacks, so kConnectUnknown
// is raised with code 10013. For the other operations a code without a row is raised with whatever
// mErrorText held before.
void CInternet::RaiseFor(EInternetOp op, int code) {
  const char* text = InternetErrorText(op, code);
  if (!text && op == EInternetOp::Connect) text = kConnectUnknown;
  Raise(text ? std::string(text) : mErrorText, code);
}

bool CInternet::InitWinsock() { return true; }

bool CInternet::NewSocket(int type) {
  // An object can be used again: the previous descriptor is closed first, since overwriting
  // mSocket would leak it.
  Close();
  // Any type other than INTERNET_DATAGRAM yields a stream socket.
  const bool stream = type != INTERNET_DATAGRAM;
  mSocket = socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, stream ? IPPROTO_TCP : IPPROTO_UDP);
  if (mSocket < 0) {
    mErrorText = kSocketError;
    return false;
  }
  return true;
}

bool CInternet::BindSocket(const char* address, int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  // The range is tested on the int, because the cast above has already cut the value to 16 bits:
  // 70000 would have become 4464. inet_pton returns 1 only for a complete dotted address.
  if (port < 0 || port > 65535 || (address && inet_pton(AF_INET, address, &addr.sin_addr) != 1)) {
    RaiseFor(EInternetOp::Bind, 10022);
  }
  if (!address) addr.sin_addr.s_addr = htonl(INADDR_ANY);
  // Connections this server closed first linger in TIME_WAIT on its port; without the option a
  // bridge started again right after a quit could not bind. A second listener on the port is still
  // refused.
  int on = 1;
  setsockopt(mSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(mSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    RaiseFor(EInternetOp::Bind, WinsockCode(errno));
  }
  // Asks the system for the real address, because after binding to port 0 only the system knows
  // the port it chose. If the question fails, the requested address is kept, and BoundPort() then
  // returns the requested port.
  socklen_t length = sizeof mBound;
  if (getsockname(mSocket, reinterpret_cast<sockaddr*>(&mBound), &length) != 0) mBound = addr;
  return true;
}

bool CInternet::Listen(int backlog) {
  if (listen(mSocket, backlog) != 0) RaiseFor(EInternetOp::Listen, WinsockCode(errno));
  return true;
}

bool CInternet::Accept(int* socketOut, char* peer) {
  sockaddr_in addr{};
  socklen_t length = sizeof addr;
  // Both flags apply to the new descriptor from the moment it exists, so a program started by
  // another thread cannot inherit it in between. They do not affect mSocket, which NewSocket makes
  // blocking, so the call waits for a connection.
  int fd = accept4(mSocket, reinterpret_cast<sockaddr*>(&addr), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    // Saved at once, since building the text below may allocate memory and change errno.
    const int error = errno;
    const char* text = InternetErrorText(EInternetOp::Accept, WinsockCode(error));
    mErrorText = text ? text : kAcceptUnknown;
    errno = error;  // the caller may look at the cause
    return false;
  }
  *socketOut = fd;
  if (peer) {
    std::string text = AddressText(addr.sin_addr);
    std::strncpy(peer, text.c_str(), 31);
    peer[31] = 0;
  }
  return true;
}

bool CInternet::Connect(const char* address, int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  // A missing or badly formed address and a port out of range are all raised as 10047, before the
  // socket is used.
  if (!address || port < 0 || port > 65535 || inet_pton(AF_INET, address, &addr.sin_addr) != 1) {
    RaiseFor(EInternetOp::Connect, 10047);
  }
  int r;
  do {
    r = connect(mSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (r != 0 && errno == EINTR);
  if (r != 0) RaiseFor(EInternetOp::Connect, WinsockCode(errno));
  return true;
}

const char* CInternet::GetSockName() {
  sockaddr_in addr{};
  socklen_t length = sizeof addr;
  if (getsockname(mSocket, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    RaiseFor(EInternetOp::GetSockName, WinsockCode(errno));
  }
  // The member owns the text, so the returned pointer holds until the next GetSockName or the end
  // of the object.
  mSockName = AddressText(addr.sin_addr);
  return mSockName.c_str();
}

std::string CInternet::ResolveName(const char* host) {
  if (!host) host = "";
  if (IsDottedAddress(host)) return host;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int r = getaddrinfo(host, nullptr, &hints, &found);
  if (r != 0 || !found) {
    // The code is worked out before freeaddrinfo runs, while errno still belongs to the look-up. A
    // successful call with an empty list is treated as EAI_NONAME, which gives 11001.
    const int code = WinsockResolveCode(r != 0 ? r : EAI_NONAME, errno);
    // RaiseFor does not return, so the list has to be freed first.
    if (found) freeaddrinfo(found);
    RaiseFor(EInternetOp::ResolveName, code);
  }
  std::string first;
  int count = 0;
  // The walk goes on after the first address only to log the others, and the count ends it after
  // 64 logged addresses. Entries that are not IPv4 are skipped without being counted.
  for (addrinfo* a = found; a && count < 64; a = a->ai_next) {
    if (a->ai_family != AF_INET || !a->ai_addr) continue;
    std::string text = AddressText(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr);
    gDebug << "IP-Nummer: " << text.c_str() << DEBUG_ENDL;
    if (first.empty()) first = text;
    ++count;
  }
  freeaddrinfo(found);
  // The look-up succeeded but held no IPv4 address, hence the code for a valid name without data.
  if (first.empty()) RaiseFor(EInternetOp::ResolveName, 11004);
  gDebug << "CInternet::ResolveName ServerName=" << host << " IP=" << first.c_str() << DEBUG_ENDL;
  return first;
}

// The order matters: Connect needs both the socket and the dotted address, and GetSockName is
// asked once the connection has fixed the local address. When a later step raises, the socket
// stays open until Close, the next NewSocket or the destructor.
bool CInternet::Open(const char* host, int port, int type) {
  if (!InitWinsock()) return false;
  if (!NewSocket(type)) return false;
  const std::string address = ResolveName(host);
  Connect(address.c_str(), port);
  GetSockName();
  return true;
}

int32_t CInternet::Receive(char* buffer, int32_t size) {
  if (!buffer || size <= 0) return -1;
  ssize_t got;
  do {
    got = recv(mSocket, buffer, static_cast<size_t>(size - 1), 0);
  } while (got < 0 && errno == EINTR);
  // Also runs after an error or at the end of the stream, so the buffer then holds an empty string
  // and no stale data.
  buffer[got > 0 ? got : 0] = 0;
  return static_cast<int32_t>(got);
}

// A null text is sent as a bare CR LF, the same as an empty one; CInternetHttp::Request ends its
// header block with such a line.
bool CInternet::SendLine(const char* text) {
  std::string line = text ? text : "";
  line += "\r\n";
  const char* p = line.data();
  size_t left = line.size();
  // send may take only part of the data. For "GET" and CR LF, 5 bytes, a first send of 3 moves p
  // by 3 and leaves 2 for the next round.
  while (left > 0) {
    // MSG_NOSIGNAL makes a closed connection come back as an error here, without raising SIGPIPE
    // in the process.
    ssize_t put = send(mSocket, p, left, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    left -= static_cast<size_t>(put);
  }
  return true;
}

void CInternet::Close() {
  if (mSocket >= 0) close(mSocket);
  // Makes a second Close do nothing. Without it the old number would be closed again, and by then
  // the system may have given it to another open file.
  mSocket = -1;
}

// Returns at once despite its name. True with a count of 0 means only that nothing is waiting to
// be read now.
bool CInternet::WaitForData(int32_t* count) {
  int waiting = 0;
  if (mSocket < 0 || ioctl(mSocket, FIONREAD, &waiting) != 0) {
    if (count) *count = 0;
    return false;
  }
  if (count) *count = waiting;
  return true;
}
