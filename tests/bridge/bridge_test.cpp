// The bridge's request handling, served in the test's own process: its own requests, the forwards
// to a pipe server stand-in of the globe program, the start of the program, and malformed requests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <string>

#include "BridgeTestUtil.h"
#include "bridge/TerraxIserver.h"
#include "platform/instance_lock.h"
#include "platform/pipe.h"

namespace {

using bridgetest::Client;
using bridgetest::Get;
using bridgetest::WaitUntil;

const char kHelloSchool[] =
    "HTTP/1.1 200 OK\nContent-Length: 54\nContent-type: text/html\n\n"
    "OK TERRAXAPP=\"Velmora Minoka-Terrax\"\nVERSION=\"1.0.19\"\n";
const char kHelloDefaults[] =
    "HTTP/1.1 200 OK\nContent-Length: 51\nContent-type: text/html\n\n"
    "OK TERRAXAPP=\"Velmora Online Terrax\"\nVERSION=\"2.0\"\n";
const char kNotInstalled[] =
    "HTTP/1.1 200 OK\nContent-Length: 31\nContent-type: text/html\n\nERROR \"Programm nicht gefunden\"";
const char kQuit[] =
    "HTTP/1.1 200 OK\nContent-Length: 36\nContent-type: text/html\n\nVelmora-Browserschnittstelle quit ok";
const char kNoContent[] = "HTTP/1.1 204 No Content\n\n";
const char kNotFound[] = "HTTP/1.1 404 Not Found\nContent-Length: 0\nContent-type: text/html\n\n";
const char kTooLong[] = "HTTP/1.1 414 Request-URI Too Long\nContent-Length: 0\nContent-type: text/html\n\n";
const char kNoAnswer[] =
    "HTTP/1.1 503 Service Unavailable\nContent-Length: 32\nContent-type: text/html\n\nERROR \"Programm antwortet nicht\"";

// The bridge with its process end replaced by a count.
class TestBridge : public CTerraxIserver {
 public:
  ~TestBridge() override { Stop(); }
  void OnQuit(CClient&) override { ++mQuits; }
  std::atomic<int> mQuits{0};
};

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(Install().c_str(), 0755), 0);
    // Programs of both editions that only leave a mark: a start is seen, a forward finds no pipe.
    for (const char* program : {"TerraxMinoka", "TerraxOnline"}) {
      ASSERT_TRUE(testsupport::WriteFile(Install() + "/" + program, "#!/bin/sh\necho " + std::string(program) +
                                                                     " >> " + Marker() + "\n",
                                      0755));
    }
    WriteEditions({Install(), "Velmora Minoka-Terrax", "1.0.19", Install(), "", ""});
    mBridge.mPipeTries = 3;
    mBridge.mPipeRetryMs = 20;
    ASSERT_TRUE(mBridge.StartServer(0, 16));
  }
  void WriteEditions(const bridgetest::Editions& editions) {
    ASSERT_TRUE(testsupport::WriteFile(mHome / "registry.txt", editions.Text(), 0644));
  }
  std::string Install() const { return mHome / "install"; }
  std::string Marker() const { return mHome / "started.txt"; }
  std::string Started() const { return testsupport::ReadFile(Marker()); }
  int Port() const { return mBridge.BoundPort(); }
  // The globe program counts as running.
  void HoldInstanceLock() { ASSERT_TRUE(mInstance.Acquire(kTerraxInstanceName)); }
  void StartStandIn() { ASSERT_TRUE(mStandIn.Create("terraxpipe")); }

  testsupport::ScopedHome mHome;  // its own runtime folder: the pipe and the lock are private to the test
  testsupport::ScopedEnv mRegistry{"TERRAX_REGISTRY_FILE", mHome / "registry.txt"};
  plat::InstanceLock mInstance;
  bridgetest::PipeStandIn mStandIn;
  TestBridge mBridge;  // last: it ends first
};

TEST_F(BridgeTest, HelloAnswersFromTheEditionsKey) {
  EXPECT_EQ(Get(Port(), "/cmd=hello&app=1"), kHelloSchool);
  // The online edition is installed without AppName and ExeVersion.
  EXPECT_EQ(Get(Port(), "/cmd=hello"), kHelloDefaults);
  EXPECT_EQ(Get(Port(), "/cmd=hello_x"), kHelloDefaults);
  // The registry is read anew for every request.
  WriteEditions({Install(), "", "", "", "", ""});
  EXPECT_EQ(Get(Port(), "/cmd=hello&app=1"), kHelloDefaults);
  EXPECT_EQ(Get(Port(), "/cmd=hello"), kNotInstalled);  // though the school edition is installed
  EXPECT_EQ(Get(Port(), "/load?100099-8_1_12_3_0"), kNotInstalled);
  EXPECT_EQ(Started(), "");
}

TEST_F(BridgeTest, QuitAnswersAndEnds) {
  EXPECT_EQ(Get(Port(), "/cmd=quit"), kQuit);
  // The end comes after the answer has been sent (the answer must leave before the process ends):
  // the client can see the answer before the poll thread has reached the end.
  EXPECT_TRUE(WaitUntil([&] { return mBridge.mQuits == 1; })) << mBridge.mQuits;
  EXPECT_EQ(Get(Port(), "/cmd=quit&x"), kNotFound);  // only the exact name quits
  EXPECT_EQ(mBridge.mQuits, 1);
}

TEST_F(BridgeTest, PipeCommandsReachTheRunningGlobeUnchanged) {
  HoldInstanceLock();
  StartStandIn();
  const std::string names[] = {
      "load?100099-8_1_12_3_0",
      "goto?x=10.5&y=51.2&z=2000",
      "load?100031-8_1_12_3_0&app=1",
      "goto?x=1%20&y=+2&name=K%C3%B6ln",  // percent escapes and plus signs are not decoded
      std::string("load?\x80\xFF\x01", 8),
      "load?" + std::string(kTerraxPipeBuffer - 6, '7'),  // the longest that fits the globe's buffer
  };
  for (const std::string& name : names) EXPECT_EQ(Get(Port(), "/" + name), kNoContent) << name.substr(0, 40);
  ASSERT_TRUE(mStandIn.WaitFor(std::size(names)));
  const auto messages = mStandIn.Messages();
  ASSERT_EQ(messages.size(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(messages[i].type, 2);
    EXPECT_EQ(messages[i].bytes, names[i] + std::string(1, '\0')) << i;  // the name and its zero byte
  }
  EXPECT_EQ(Started(), "");  // running: no second start
}

TEST_F(BridgeTest, ACommandInSingleBytesReachesThePipeOnceWhole) {
  HoldInstanceLock();
  StartStandIn();
  const std::string request = "GET /load?100099-8_1_12_3_0 HTTP/1.1\r\nHost: 127.0.0.1:12550\r\n\r\n";
  Client c(Port());
  for (char ch : request) {
    ASSERT_TRUE(c.Send(std::string(1, ch)));
    plat::SleepMs(2);
  }
  EXPECT_EQ(c.Answer(), kNoContent);
  ASSERT_TRUE(mStandIn.WaitFor(1));
  EXPECT_FALSE(c.ReadSome(plat::TickCount() + 100)) << c.Pending();  // one answer only
  const auto messages = mStandIn.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].bytes, std::string("load?100099-8_1_12_3_0", 23));
}

TEST_F(BridgeTest, OtherNamesGet404AndStartNothing) {
  StartStandIn();  // a pipe is there, but the globe does not count as running
  for (const char* target : {"/favicon.ico", "/", "/cmd=quit&x", "/load", "/goto", "/Load?1", "/index.html?load?1",
                             "/cmd=hell"}) {
    EXPECT_EQ(Get(Port(), target), kNotFound) << target;
  }
  EXPECT_EQ(Get(Port(), "/load?" + std::string(5000, '1')), kTooLong);
  EXPECT_EQ(Get(Port(), "/goto?" + std::string(kTerraxPipeBuffer - 5, '1')), kTooLong);  // one byte too many
  EXPECT_EQ(Started(), "");
  EXPECT_TRUE(mStandIn.Messages().empty());
  // The same set-up does start the program for a pipe command.
  Get(Port(), "/load?1&app=1");
  EXPECT_TRUE(WaitUntil([&] { return Started() == "TerraxMinoka\n"; })) << Started();
}

TEST_F(BridgeTest, TheProgramOfTheEditionIsStartedByItsPath) {
  // No globe running and no pipe: the edition's program is started, the pipe never takes the name.
  EXPECT_EQ(Get(Port(), "/goto?x=1&y=2&z=3"), kNoAnswer);
  EXPECT_TRUE(WaitUntil([&] { return Started() == "TerraxOnline\n"; })) << Started();
  // A program that cannot be started is reported at once.
  ASSERT_EQ(unlink((Install() + "/TerraxMinoka").c_str()), 0);
  EXPECT_EQ(Get(Port(), "/load?1&app=1"), kNotInstalled);
}

TEST_F(BridgeTest, ThePipeRetryIsBoundedAndOthersAreServedMeanwhile) {
  HoldInstanceLock();
  mBridge.mPipeTries = 400;  // 8 s at most
  Client waiting(Port());
  ASSERT_TRUE(waiting.Send("GET /load?100099-8_1_12_3_0 HTTP/1.1\r\n\r\nGET /cmd=hello&app=1 HTTP/1.1\r\n\r\n"));
  // While the forward waits for the pipe, other connections are answered...
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(Port(), "/cmd=hello&app=1"), kHelloSchool);
  EXPECT_FALSE(waiting.ReadSome(plat::TickCount() + 100)) << waiting.Pending();
  // ...and the waiting one is answered once the pipe takes the name, then its next request.
  StartStandIn();
  EXPECT_EQ(waiting.Answer(), kNoContent);
  EXPECT_EQ(waiting.Answer(), kHelloSchool);
  ASSERT_TRUE(mStandIn.WaitFor(1));
  EXPECT_EQ(mStandIn.Messages()[0].bytes, std::string("load?100099-8_1_12_3_0", 23));
}

TEST_F(BridgeTest, APipeThatNeverTakesTheNameGetsAFailureAnswer) {
  HoldInstanceLock();
  Client c(Port());
  ASSERT_TRUE(c.Send("GET /load?100099-8_1_12_3_0 HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(c.Answer(), kNoAnswer);
  // The connection is served on.
  ASSERT_TRUE(c.Send("GET /cmd=hello&app=1 HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(c.Answer(), kHelloSchool);
}

TEST_F(BridgeTest, APeerThatLeavesDuringAForwardIsClosed) {
  HoldInstanceLock();
  mBridge.mPipeTries = 20;
  const int before = bridgetest::CountDescriptors();
  {
    Client c(Port());
    ASSERT_TRUE(c.Send("GET /goto?x=1&y=2&z=3 HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return mBridge.ClientCount() == 1; }));
  }
  EXPECT_TRUE(WaitUntil([&] { return mBridge.ClientCount() == 0; }));
  EXPECT_TRUE(WaitUntil([&] { return bridgetest::CountDescriptors() <= before; }));
}

TEST_F(BridgeTest, MalformedRequestsGetNoAnswerAndTheConnectionGoesOn) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"no request line", "Host: 127.0.0.1\r\nAccept: */*\r\n\r\n"},
      {"binary bytes", std::string("\x01\x02\xFF\xFE\x00\x7F\x80\r\n\r\n", 11)},
      {"a zero byte in the name", std::string("GET /cmd=he\0llo HTTP/1.1\r\n\r\n", 28)},
      {"no blank after the name", "GET /cmd=hello\r\nHost: a b\r\n\r\n"},
      {"another method", "HEAD /cmd=hello HTTP/1.1\r\n\r\n"},
      {"lower-case method", "get /cmd=hello HTTP/1.1\r\n\r\n"},
  };
  for (const Case& c : cases) {
    Client client(Port());
    ASSERT_TRUE(client.Send(c.bytes + "GET /cmd=hello&app=1 HTTP/1.1\r\n\r\n"));
    // The first answer on the connection is the one for the request behind the malformed one.
    EXPECT_EQ(client.Answer(), kHelloSchool) << c.name;
  }
  EXPECT_EQ(Started(), "");
}

TEST_F(BridgeTest, AHeaderBlockWithoutItsEmptyLineWaits) {
  Client unfinished(Port());
  ASSERT_TRUE(unfinished.Send("GET /cmd=hello&app=1 HTTP/1.1\r\nHost: a\r\n"));
  EXPECT_EQ(Get(Port(), "/cmd=hello&app=1"), kHelloSchool);
  EXPECT_FALSE(unfinished.ReadSome(plat::TickCount() + 100)) << unfinished.Pending();
  ASSERT_TRUE(unfinished.Send("\r\n"));
  EXPECT_EQ(unfinished.Answer(), kHelloSchool);
}

TEST_F(BridgeTest, A64KiBLineIsRefusedAndOthersServed) {
  Client big(Port());
  big.Send("GET /load?" + std::string(64 * 1024, '1') + " HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(big.Ended());
  EXPECT_EQ(big.Pending(), "");
  EXPECT_EQ(Get(Port(), "/cmd=hello&app=1"), kHelloSchool);
  EXPECT_EQ(Started(), "");
}

TEST(BridgeEnd, ABridgeEndsWhileAForwardWaitsForThePipe) {
  testsupport::ScopedHome home;
  testsupport::ScopedEnv registry("TERRAX_REGISTRY_FILE", home / "registry.txt");
  ASSERT_TRUE(testsupport::WriteFile(home / "registry.txt", bridgetest::Editions{"", "", "", "/nonexistent", "", ""}.Text()));
  plat::InstanceLock instance;
  ASSERT_TRUE(instance.Acquire(kTerraxInstanceName));
  {
    TestBridge bridge;
    bridge.mPipeRetryMs = 20;
    bridge.mPipeTries = 100000;  // far longer than the test
    ASSERT_TRUE(bridge.StartServer(0, 4));
    Client waiting(bridge.BoundPort());
    ASSERT_TRUE(waiting.Send("GET /load?100099-8_1_12_3_0 HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return bridge.ClientCount() == 1; }));
    plat::SleepMs(50);  // the forward is waiting between two tries
  }  // ends the forward, the threads and the connections
  SUCCEED();
}

// A pipe server of another user on the globe's pipe: the bridge does not talk to it.
TEST(BridgePipePeer, APipeOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to serve as another user";
  testsupport::ScopedHome home;
  testsupport::ScopedEnv registry("TERRAX_REGISTRY_FILE", home / "registry.txt");
  ASSERT_TRUE(testsupport::WriteFile(home / "registry.txt", bridgetest::Editions{"", "", "", "/nonexistent", "", ""}.Text()));
  plat::InstanceLock instance;
  ASSERT_TRUE(instance.Acquire(kTerraxInstanceName));
  const std::string path = plat::PipeSocketPath(kTerraxPipePath);
  ASSERT_FALSE(path.empty());
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // User "nobody", with the file system rights of root so it can reach the private folder.
    if (seteuid(65534) != 0) _exit(10);
    setfsuid(0);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) _exit(11);
    if (write(ready[1], "r", 1) != 1) _exit(12);
    size_t received = 0;
    for (;;) {
      pollfd fds[2] = {{fd, POLLIN, 0}, {done[0], POLLIN, 0}};
      if (poll(fds, 2, 20000) <= 0 || fds[1].revents) break;
      int c = accept(fd, nullptr, nullptr);
      char buffer[64];
      pollfd one{c, POLLIN, 0};
      while (poll(&one, 1, 500) > 0) {
        ssize_t n = read(c, buffer, sizeof buffer);
        if (n <= 0) break;
        received += static_cast<size_t>(n);
      }
      close(c);
    }
    unlink(path.c_str());
    _exit(received == 0 ? 0 : 13);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  {
    TestBridge bridge;
    bridge.mPipeTries = 3;
    bridge.mPipeRetryMs = 20;
    ASSERT_TRUE(bridge.StartServer(0, 4));
    EXPECT_EQ(Get(bridge.BoundPort(), "/load?100099-8_1_12_3_0"), kNoAnswer);
  }
  ASSERT_EQ(write(done[1], "d", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the foreign pipe received bytes";
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

}  // namespace
