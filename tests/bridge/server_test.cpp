// The HTTP server classes: requests handed over once and whole, answers byte for byte, connections
// closed and removed, slow and oversized peers, the loopback address only.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "BridgeTestUtil.h"
#include "bridge/InternetServer.h"

namespace {

using bridgetest::Client;
using bridgetest::WaitUntil;

// Keeps every request it is handed, and answers what the request name asks for.
class RecordingClient : public CClient {
 public:
  void OnReceive(const char* text, int32_t length) override;
};

class RecordingServer : public CInternetServer {
 public:
  ~RecordingServer() override { Stop(); }
  std::unique_ptr<CClient> CreateClient() override { return std::make_unique<RecordingClient>(); }

  void Record(int32_t id, const std::string& request) {
    std::lock_guard<std::mutex> lock(mLock);
    mRequests.push_back({id, request});
  }
  std::vector<std::pair<int32_t, std::string>> Requests() {
    std::lock_guard<std::mutex> lock(mLock);
    return mRequests;
  }

 private:
  std::mutex mLock;
  std::vector<std::pair<int32_t, std::string>> mRequests;
};

void RecordingClient::OnReceive(const char* text, int32_t length) {
  const std::string request(text, static_cast<size_t>(length));
  static_cast<RecordingServer*>(mServer)->Record(mId, request);
  std::string name;
  if (!GetRequestName(text, &name)) return;
  if (name == "nocontent") SendNoContent();
  if (name == "lines") SendLines({"OK ", "ab"});
  if (name == "empty") {
    EXPECT_EQ(SendLines({}), 0);
  }
  if (name == "echo") SendLines({name});
  if (name == "missing") SendAnswer("HTTP/1.1 404 Not Found", {});
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mServer.StartServer(0, 16)); }
  int Port() const { return mServer.BoundPort(); }
  std::string Request(const std::string& name) { return "GET /" + name + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

  RecordingServer mServer;
};

TEST_F(ServerTest, AnswersByteForByte) {
  EXPECT_EQ(bridgetest::Get(Port(), "/nocontent"), "HTTP/1.1 204 No Content\n\n");
  EXPECT_EQ(bridgetest::Get(Port(), "/lines"), "HTTP/1.1 200 OK\nContent-Length: 5\nContent-type: text/html\n\nOK ab");
  EXPECT_EQ(bridgetest::Get(Port(), "/missing"), "HTTP/1.1 404 Not Found\nContent-Length: 0\nContent-type: text/html\n\n");
  // An empty list sends nothing; the connection stays open for the next request.
  Client c(Port());
  ASSERT_TRUE(c.Send(Request("empty") + Request("echo")));
  EXPECT_EQ(c.Answer(), "HTTP/1.1 200 OK\nContent-Length: 4\nContent-type: text/html\n\necho");
}

TEST_F(ServerTest, ARequestInSingleBytesIsHandedOverOnceWhole) {
  const std::string request = Request("echo");
  Client c(Port());
  for (char ch : request) {
    ASSERT_TRUE(c.Send(std::string(1, ch)));
    plat::SleepMs(1);
  }
  EXPECT_EQ(c.Answer(), "HTTP/1.1 200 OK\nContent-Length: 4\nContent-type: text/html\n\necho");
  const auto requests = mServer.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].second, request);
}

TEST_F(ServerTest, APieceLaterThanAPollPassStillMakesOneRequest) {
  Client c(Port());
  ASSERT_TRUE(c.Send("GET /ech"));
  plat::SleepMs(120);  // more than two passes of the poll thread
  ASSERT_TRUE(c.Send("o HTTP/1.1\r\n"));
  plat::SleepMs(120);
  ASSERT_TRUE(c.Send("\r\n"));
  EXPECT_EQ(c.Answer(), "HTTP/1.1 200 OK\nContent-Length: 4\nContent-type: text/html\n\necho");
  EXPECT_EQ(mServer.Requests().size(), 1u);
}

TEST_F(ServerTest, RequestsOfOneConnectionInOrderAndClientsInTheirOrder) {
  Client a(Port()), b(Port());
  ASSERT_TRUE(WaitUntil([&] { return mServer.ClientCount() == 2; }));
  ASSERT_TRUE(a.Send(Request("nocontent") + Request("lines")));
  ASSERT_TRUE(b.Send(Request("echo")));
  EXPECT_EQ(a.Answer(), "HTTP/1.1 204 No Content\n\n");
  EXPECT_EQ(a.Answer(), "HTTP/1.1 200 OK\nContent-Length: 5\nContent-type: text/html\n\nOK ab");
  EXPECT_EQ(b.Answer(), "HTTP/1.1 200 OK\nContent-Length: 4\nContent-type: text/html\n\necho");
  const auto requests = mServer.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_LT(requests[0].first, requests[2].first);  // a was accepted first: its requests are ahead of b's
  EXPECT_EQ(requests[0].second, Request("nocontent"));
  EXPECT_EQ(requests[1].second, Request("lines"));
}

TEST_F(ServerTest, ClosedConnectionsAreClosedAndRemoved) {
  // Warm up: the threads and the first connection's allocations are in place.
  EXPECT_EQ(bridgetest::Get(Port(), "/echo").substr(0, 15), "HTTP/1.1 200 OK");
  ASSERT_TRUE(WaitUntil([&] { return mServer.ClientCount() == 0; }));
  const int before = bridgetest::CountDescriptors();
  for (int i = 0; i < 1000; ++i) {
    Client c(Port());
    ASSERT_TRUE(c.Ok()) << i;
    if (i % 2 == 0) {
      ASSERT_TRUE(c.Send(Request("echo")));
    }
    if (i % 4 == 0) {
      EXPECT_FALSE(c.Answer().empty());
    }
  }
  EXPECT_TRUE(WaitUntil([&] { return mServer.ClientCount() == 0; })) << mServer.ClientCount();
  EXPECT_TRUE(WaitUntil([&] { return bridgetest::CountDescriptors() <= before; }))
      << bridgetest::CountDescriptors() << " > " << before;
}

TEST_F(ServerTest, ASlowClientDoesNotHoldTheOthers) {
  Client slow(Port());
  ASSERT_TRUE(slow.Send("GET /echo HTTP/1.1\r\nHost: a"));  // never finishes its header block
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bridgetest::Get(Port(), "/lines"), "HTTP/1.1 200 OK\nContent-Length: 5\nContent-type: text/html\n\nOK ab");
  }
  EXPECT_FALSE(slow.ReadSome(plat::TickCount() + 100)) << slow.Pending();
}

TEST(ServerIdle, ASilentOrSlowPeerIsClosedAfterTheIdleTime) {
  RecordingServer server;
  server.mIdleMs = 300;
  ASSERT_TRUE(server.StartServer(0, 4));
  Client silent(server.BoundPort());
  Client dribbling(server.BoundPort());
  // A byte now and then does not keep a connection that brings no complete request.
  for (int i = 0; i < 8; ++i) {
    dribbling.Send("G");  // fails once the server has closed the connection
    plat::SleepMs(60);
  }
  EXPECT_TRUE(silent.Ended());
  EXPECT_TRUE(dribbling.Ended());
  EXPECT_TRUE(WaitUntil([&] { return server.ClientCount() == 0; }));
}

TEST_F(ServerTest, APeerBeyondTheLimitIsClosedAndTheOthersServed) {
  Client big(Port());
  // One 64 KiB request line: the server gives up on it long before its end.
  big.Send("GET /" + std::string(64 * 1024, 'a'));
  EXPECT_TRUE(big.Ended());
  EXPECT_EQ(big.Pending(), "");
  EXPECT_EQ(bridgetest::Get(Port(), "/echo"), "HTTP/1.1 200 OK\nContent-Length: 4\nContent-type: text/html\n\necho");
  EXPECT_TRUE(mServer.Requests().size() == 1u);
}

TEST_F(ServerTest, AHalfClosedPeerStillGetsItsAnswer) {
  Client c(Port());
  ASSERT_TRUE(c.Send(Request("echo")));
  shutdown(c.Fd(), SHUT_WR);
  EXPECT_EQ(c.Answer(), "HTTP/1.1 200 OK\nContent-Length: 4\nContent-type: text/html\n\necho");
  EXPECT_TRUE(c.Ended());  // and then the server closes its end
}

TEST_F(ServerTest, ListensOnTheLoopbackAddressOnly) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  ASSERT_EQ(getsockname(mServer.Socket(), reinterpret_cast<sockaddr*>(&addr), &len), 0);
  char text[INET_ADDRSTRLEN];
  EXPECT_STREQ(inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text), "127.0.0.1");
  // Another address of this computer (127.0.0.2 is local too) is not served.
  EXPECT_FALSE(Client(Port(), "127.0.0.2").Ok());
  EXPECT_TRUE(Client(Port(), "127.0.0.1").Ok());
}

TEST_F(ServerTest, ASecondServerOnThePortFailsToStart) {
  RecordingServer second;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(second.StartServer(Port(), 1));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("error: BIND: The specified address is already in use.\n"), std::string::npos) << out;
  EXPECT_EQ(bridgetest::Get(Port(), "/echo").substr(0, 15), "HTTP/1.1 200 OK");  // the first one goes on
}

TEST(ServerStop, StopEndsTheThreadsAndClosesTheConnections) {
  RecordingServer server;
  ASSERT_TRUE(server.StartServer(0, 4));
  Client c(server.BoundPort());
  ASSERT_TRUE(WaitUntil([&] { return server.ClientCount() == 1; }));
  server.Stop();
  EXPECT_TRUE(c.Ended());
  EXPECT_EQ(server.ClientCount(), 0u);
}

}  // namespace
