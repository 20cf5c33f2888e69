// The HTTP client of the stop tool: judging answers, and requests against a scripted peer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "BridgeTestUtil.h"
#include "bridge/InternetHttp.h"

namespace {

using bridgetest::kPatienceMs;

// Judges fixed bytes with no socket involved, so a failing row points at the parser and not at the
// transport. The same bytes can get another verdict by the ended flag alone: a body of 10 with 5
// bytes there is NeedMore while the stream is open and Truncated once it has ended.
TEST(HttpAnswer, Table) {
  struct Case {
    const char* name;
    std::string data;
    // True when the peer has closed the stream, so that no further byte can complete the answer.
    bool ended;
    EHttpAnswer state;
    bool hasBody;
    std::string body;
    int32_t length;
    const char* error;
  };
  // The body is 36 bytes long, as its header says: 28 for the hyphenated word, then " quit" and "
  // ok". Its lines end in bare line feeds, so the parser must accept "\n\n" as the end of the
  // header block.
  const std::string bridgeQuit =
      "HTTP/1.1 200 OK\nContent-Length: 36\nContent-type: text/html\n\nVelmora-Browserschnittstelle quit ok";
  // A header cut by the end is Malformed, a body cut by the end is Truncated. With chunks, the
  // size is hexadecimal and stops before the semicolon, so "1A; x" announces 26 bytes, and the
  // answer is complete with its first chunk: "hello" is returned and "abc" is not. A negative
  // length gives no body but is still handed back as -3.
  const Case cases[] = {
      {"complete", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, EHttpAnswer::Complete, true, "hello", 5, ""},
      {"bytes behind the body", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", false, EHttpAnswer::Complete, true,
       "he", 2, ""},
      {"bare line feeds (the bridge's answers)", bridgeQuit, false, EHttpAnswer::Complete, true,
       "Velmora-Browserschnittstelle quit ok", 36, ""},
      {"length 0", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, EHttpAnswer::Complete, false, "", 0, ""},
      {"no length", "HTTP/1.1 204 No Content\n\n", false, EHttpAnswer::Complete, false, "", 0, ""},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nabc", false, EHttpAnswer::Complete, false, "",
       -3, ""},
      {"name in another case", "HTTP/1.1 200 OK\r\ncontent-length:   3\r\n\r\nabc", false, EHttpAnswer::Complete, true,
       "abc", 3, ""},
      {"a length in the body is no header", "HTTP/1.1 200 OK\r\n\r\nContent-Length: 4\r\n", false,
       EHttpAnswer::Complete, false, "", 0, ""},
      {"body still coming", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", false, EHttpAnswer::NeedMore, false,
       "", 0, ""},
      {"body cut by the end", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", true, EHttpAnswer::Truncated,
       false, "", 0, ""},
      {"header still coming", "HTTP/1.1 200 OK\r\nContent-Len", false, EHttpAnswer::NeedMore, false, "", 0, ""},
      {"header cut by the end", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", true, EHttpAnswer::Malformed, false, "",
       0, "CInternetHttp::ReceiveData DataPos=-1"},
      {"nothing at all", "", true, EHttpAnswer::Malformed, false, "", 0, "CInternetHttp::ReceiveData DataPos=-1"},
      {"chunked: first chunk only", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n",
       false, EHttpAnswer::Complete, true, "hello", 5, ""},
      {"chunked: hex size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1A; x\r\n" + std::string(26, 'z'),
       false, EHttpAnswer::Complete, true, std::string(26, 'z'), 26, ""},
      {"chunked: chunk still coming", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nff\r\nabc", false,
       EHttpAnswer::NeedMore, false, "", 0, ""},
      {"chunked: no size line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5", true,
       EHttpAnswer::Malformed, false, "", 0, "CInternetHttp::ReceiveData ChunkDataPos=-1"},
      {"chunked: no header end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n", true, EHttpAnswer::Malformed,
       false, "", 0, "CInternetHttp::ReceiveData ChunkSizePos=-1"},
      {"chunked: a size beyond the limit", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFF\r\n", false,
       EHttpAnswer::Malformed, false, "", 0, "CInternetHttp::ReceiveData ChunkSize"},
      {"a length beyond the limit", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", false,
       EHttpAnswer::Malformed, false, "", 0, "CInternetHttp::ReceiveData Content-Length"},
  };
  for (const Case& c : cases) {
    SHttpAnswer a = ParseHttpAnswer(c.data, c.ended);
    EXPECT_EQ(a.mState, c.state) << c.name;
    // Body and length are compared for complete answers alone; in the other rows these columns are
    // fillers.
    if (c.state == EHttpAnswer::Complete) {
      EXPECT_EQ(a.mHasBody, c.hasBody) << c.name;
      EXPECT_EQ(a.mBody, c.body) << c.name;
      EXPECT_EQ(a.mLength, c.length) << c.name;
    }
    // The exact text matters, because it tells which search failed: the header end, the chunk size
    // line or a size out of range.
    if (c.state == EHttpAnswer::Malformed) {
      EXPECT_EQ(a.mError, c.error) << c.name;
    }
  }
}

TEST(HttpAnswer, HeaderValues) {
  const std::string headers = "HTTP/1.1 200 OK\r\nX-A:   one two\r\nX-B:\r\nX-Long: " + std::string(256, 'v') +
                              "\r\nX-Edge: " + std::string(255, 'w') + "\nX-C: bare\n\n";
  // The name is passed with its colon and matches in any case. The three blanks before the value
  // are dropped, the one inside it stays.
  EXPECT_EQ(HttpHeaderValue(headers, "x-a:"), "one two");
  // A header without a value and a missing header both read as empty, so a caller can't tell them
  // apart by the result.
  EXPECT_EQ(HttpHeaderValue(headers, "X-B:"), "");
  EXPECT_EQ(HttpHeaderValue(headers, "X-Long:"), "");  // 256 characters read as empty
  // 255 characters are the longest value that is still returned. This line also ends in a bare
  // line feed, which must not become part of the value.
  EXPECT_EQ(HttpHeaderValue(headers, "X-Edge:"), std::string(255, 'w'));
  EXPECT_EQ(HttpHeaderValue(headers, "X-C:"), "bare");
  EXPECT_EQ(HttpHeaderValue(headers, "X-Missing:"), "");
}

// A peer on a loopback port: takes one connection, keeps what the client sent up to the end of its
// header block, then sends the pieces (pausing between them) and closes, or keeps the connection open.
class ScriptedPeer {
 public:
  // The socket is listening before the thread starts and before the constructor returns. A client
  // may therefore connect at once: the kernel queues the connection until Serve accepts it.
  ScriptedPeer(std::vector<std::string> pieces, bool closeAfter, uint32_t pauseMs = 30)
      : mPieces(std::move(pieces)), mCloseAfter(closeAfter), mPauseMs(pauseMs) {
    mListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The address was bound with port 0, which lets the system choose a free port; reading the
    // address back is the way to learn which one.
    getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
    mPort = ntohs(addr.sin_port);
    listen(mListen, 4);
    mThread = std::thread([this] { Serve(); });
  }
  // The order matters. The event frees a Serve that holds its connection open, and the shutdown
  // frees one still blocked in accept; without them the join could wait long or for ever. The
  // listener is closed after the join, so the thread never uses a descriptor number that was given
  // away again.
  ~ScriptedPeer() {
    mDone.Set();
    shutdown(mListen, SHUT_RDWR);
    mThread.join();
    close(mListen);
  }
  int Port() const { return mPort; }
  // Joining first means the thread has finished writing the string before it is read. The empty
  // thread put in its place gives the destructor something to join, since joining a thread twice
  // throws. Meant for peers that close after their pieces: one that keeps the connection open
  // would first sit out its wait in Serve, as the event is not set here.
  std::string Received() {
    mThread.join();
    mThread = std::thread([] {});
    return mReceived;
  }

 private:
  void Serve() {
    int fd = accept(mListen, nullptr, nullptr);
    if (fd < 0) return;
    char buffer[1024];
    // The search runs over everything collected, so an end mark split between two reads is found
    // as well. A client that sends no such mark holds the peer here until it closes its side.
    while (mReceived.find("\r\n\r\n") == std::string::npos) {
      ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      mReceived.append(buffer, static_cast<size_t>(got));
    }
    for (const std::string& piece : mPieces) {
      bridgetest::SendAll(fd, piece);
      // The pause makes it likely that the client reads the pieces one by one instead of joined
      // together.
      plat::SleepMs(mPauseMs);
    }
    // Holds the connection open so that the client can't take a close as the end of the answer.
    // The wait is bounded, so a stuck test still comes to its end.
    if (!mCloseAfter) mDone.Wait(kPatienceMs);
    close(fd);
  }

  std::vector<std::string> mPieces;
  bool mCloseAfter;
  uint32_t mPauseMs;
  int mListen = -1;
  int mPort = 0;
  std::string mReceived;
  // Stays set once signalled, so a Serve that gets to its wait after the destructor's signal
  // passes straight through.
  plat::Event mDone{plat::Event::Mode::ManualReset};
  std::thread mThread;
};

// Turns a null body into visible text, because building a string from a null pointer is undefined.
// The text ends at the first zero byte.
std::string Body(const std::unique_ptr<char[]>& body) { return body ? std::string(body.get()) : "(null)"; }

TEST(HttpClient, SendsOneWellFormedHeaderBlock) {
  ScriptedPeer peer({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}, true);
  CInternetHttp http;
  int32_t length = -1;
  auto body = http.Request("127.0.0.1", peer.Port(), "GET", "/cmd=quit", &length, nullptr);
  EXPECT_EQ(Body(body), "ok");
  EXPECT_EQ(length, 2);
  // Every header line comes before the empty line that ends the block.
  EXPECT_EQ(peer.Received(),
            "GET /cmd=quit HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/3DTerrax, image/jpeg\r\n"
            "Connection: close\r\nUser-Agent: Mozilla/2.0\r\n\r\n");
}

// The cuts fall inside a header name and inside the body, and the peer stays open. The client can
// know the end only by counting: "hel" and "lo world" make the 11 bytes announced.
TEST(HttpClient, AnAnswerInPiecesIsReadWhole) {
  ScriptedPeer peer({"HTTP/1.1 200 OK\r\nConte", "nt-Length: 11\r\n\r\nhel", "lo world"}, false);
  CInternetHttp http;
  int32_t length = 0;
  auto body = http.Request("127.0.0.1", peer.Port(), "GET", "/x", &length, nullptr);
  EXPECT_EQ(Body(body), "hello world");
  EXPECT_EQ(length, 11);
}

// The length starts at -1, so the 0 afterwards shows that the call wrote it even though it
// returned no body.
TEST(HttpClient, LengthZeroGivesNull) {
  ScriptedPeer peer({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}, false);
  CInternetHttp http;
  int32_t length = -1;
  EXPECT_EQ(http.Request("127.0.0.1", peer.Port(), "GET", "/x", &length, nullptr), nullptr);
  EXPECT_EQ(length, 0);
}

// An incomplete header raises an error, while a body cut short gives null without one. Callers
// have to handle both ways of failing.
TEST(HttpClient, APeerThatClosesEarlyEndsTheWait) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    bool raises;
  };
  const Case cases[] = {
      {"closes without a byte", {}, true},
      {"closes inside the header", {"HTTP/1.1 200 OK\r\nContent-"}, true},
      {"closes inside the body", {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort"}, false},
  };
  for (const Case& c : cases) {
    ScriptedPeer peer(c.pieces, true);
    CInternetHttp http;
    http.mTimeoutMs = 60000;  // the end of the stream, not the time, must end the wait
    const uint64_t start = plat::TickCount();
    int32_t length = -1;
    bool raised = false;
    try {
      EXPECT_EQ(http.Request("127.0.0.1", peer.Port(), "GET", "/x", &length, nullptr), nullptr) << c.name;
    } catch (const CInternetError& e) {
      raised = true;
      // Code 0 marks an error found in the answer itself, not one reported by a socket call.
      EXPECT_EQ(e.code(), 0) << c.name;
      EXPECT_STREQ(e.text(), "CInternetHttp::ReceiveData DataPos=-1") << c.name;
    }
    EXPECT_EQ(raised, c.raises) << c.name;
    // Half of the 60 s timeout set above: staying under it shows that the close ended the wait.
    EXPECT_LT(plat::TickCount() - start, 30000u) << c.name;
  }
}

// Running out of time gives null and raises nothing, unlike a close before the header is complete.
TEST(HttpClient, ASilentPeerIsWaitedForABoundedTime) {
  ScriptedPeer peer({}, false);
  CInternetHttp http;
  http.mTimeoutMs = 100;
  int32_t length = -1;
  EXPECT_EQ(http.Request("127.0.0.1", peer.Port(), "GET", "/x", &length, nullptr), nullptr);
}

TEST(HttpClient, RefusedConnectionRaisesTheConnectText) {
  CInternetHttp http;
  int32_t length = 0;
  try {
    http.Request("127.0.0.1", bridgetest::FreePort(), "GET", "/cmd=quit", &length, nullptr);
    FAIL() << "no error";
  } catch (const CInternetError& e) {
    EXPECT_EQ(e.code(), 10061);
    // The text is in a single-byte character set, with \xFC for the u umlaut. The literal is split
    // there because the following "c" would otherwise be read as another hex digit.
    EXPECT_STREQ(e.text(), "CONNECT: Der Wunsch zum Verbindungsaufbau wurde vom Server zur\xFC" "ckgewiesen");
    EXPECT_EQ(http.ErrorText(), e.text());
  }
  EXPECT_EQ(http.Socket(), -1);  // closed after the failure
}

TEST(HttpClient, ResolveName) {
  CInternet net;
  EXPECT_EQ(net.ResolveName("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(net.ResolveName("10.1.2"), "10.1.2");  // digits and dots are taken as they are
  EXPECT_EQ(net.ResolveName("localhost"), "127.0.0.1");
  try {
    net.ResolveName("no-such-host.invalid");
    FAIL() << "no error";
  } catch (const CInternetError& e) {
    // Names under .invalid are reserved and don't resolve, but which of the four resolver codes
    // comes back depends on the machine's name service.
    EXPECT_TRUE(e.code() == 11001 || e.code() == 11002 || e.code() == 11003 || e.code() == 11004) << e.code();
  }
}

TEST(HttpClient, StreamOperations) {
  ScriptedPeer peer({"abc"}, true);
  CInternet net;
  ASSERT_TRUE(net.Open("127.0.0.1", peer.Port(), INTERNET_STREAM));
  EXPECT_STREQ(net.GetSockName(), "127.0.0.1");
  ASSERT_TRUE(net.SendLine("line"));
  // An empty line sends just "\r\n". Together with the end of "line" it forms the mark that the
  // peer waits for before it sends "abc".
  ASSERT_TRUE(net.SendLine(""));
  char buffer[8];
  std::string got;
  for (int32_t n; (n = net.Receive(buffer, sizeof buffer)) > 0;) {
    // Receive puts a zero behind the bytes it read, so it may fill at most 7 of the 8 places; a
    // full buffer would leave no room for it.
    EXPECT_EQ(buffer[n], 0);
    got.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, "abc");
  int32_t waiting = -1;
  // At the end of the stream the call still succeeds and reports 0 bytes waiting; it fails once
  // the socket is closed, as checked below.
  EXPECT_TRUE(net.WaitForData(&waiting));
  EXPECT_EQ(waiting, 0);
  EXPECT_EQ(peer.Received(), "line\r\n\r\n");
  net.Close();
  EXPECT_FALSE(net.WaitForData(&waiting));
  EXPECT_EQ(waiting, 0);
}

}  // namespace
