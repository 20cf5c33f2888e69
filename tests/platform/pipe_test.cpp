/*
 * Runs both ends of a named pipe built on local sockets: a server binds a socket file in a private
 * runtime folder, clients connect by name, and each message travels as an 8-byte header followed
 * by its payload. A server has to exist before a client can connect, but it need not be waiting
 * yet, so many tests write first and accept afterwards on one thread. The remaining tests cover
 * the edges: malformed headers, silent clients, waking a waiting server, leftover socket files and
 * peers of another user.
 */
#include "platform/pipe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/sync.h"
#include "tests/support/TempFiles.h"

namespace {

using plat::PipeConnect;
using plat::PipeCreateServer;

// The runtime folder is made anew for each test, so tests can reuse a pipe name without meeting
// each other's socket files.
class PipeTest : public ::testing::Test {
 protected:
  testsupport::ScopedHome mHome;  // its own private runtime folder
};

TEST(PipeName, FromPathTable) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"\\\\.\\pipe\\terraxpipe", "terraxpipe"},
      {"\\\\.\\PIPE\\terraxpipe", "terraxpipe"},
      {"terraxpipe", "terraxpipe"},
      {"\\\\.\\pipe\\", ""},
      {"\\\\.\\pipe\\..", ""},
      {"\\\\.\\pipe\\.", ""},
      {"\\\\.\\pipe\\a/b", ""},
      {"../x", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::PipeNameFromPath(c.path), c.name) << c.path;
  // The explicit length keeps the zero byte inside the string. Built from a plain literal it would
  // end at "a", and the embedded zero would not be tested.
  EXPECT_EQ(plat::PipeNameFromPath(std::string("a\0b", 3)), "");
}

TEST_F(PipeTest, SocketLivesInThePrivateRuntimeFolder) {
  EXPECT_EQ(plat::PipeSocketPath("\\\\.\\pipe\\terraxpipe"), mHome.Runtime() + "/terraxpipe");
  // A Unix socket address has room for 108 bytes of path on Linux, so a 200-character name cannot
  // fit whatever the folder is.
  EXPECT_EQ(plat::PipeSocketPath(std::string(200, 'n')), "");  // longer than a socket address
  // A runtime folder open to others is not used.
  ASSERT_EQ(chmod(mHome.Runtime().c_str(), 0711), 0);
  // Comparing rfind at position 0 with 0 is a "starts with" test: the path must not begin with the
  // folder that mode 0711 has opened to others.
  EXPECT_NE(plat::PipeSocketPath("terraxpipe").rfind(mHome.Runtime(), 0), 0u);
}

TEST_F(PipeTest, MessagesTravelInOrder) {
  auto server = PipeCreateServer("\\\\.\\pipe\\terraxpipe");
  ASSERT_NE(server, nullptr);
  // Clients that connect before the server waits are queued and served one after the other.
  for (const char* text : {"load?a=1", "goto?x=2"}) {
    auto client = PipeConnect("\\\\.\\pipe\\terraxpipe");
    ASSERT_NE(client, nullptr);
    // The length includes the terminating zero, which lets the reader below treat the payload as a
    // C string. The client closes at the end of each round, and what it wrote stays readable.
    ASSERT_TRUE(plat::PipeWriteMessage(*client, 2, text, static_cast<int32_t>(std::strlen(text) + 1)));
  }
  for (const char* text : {"load?a=1", "goto?x=2"}) {
    auto connection = server->Accept();
    ASSERT_NE(connection, nullptr);
    plat::PipeMessage m;
    ASSERT_TRUE(plat::PipeReadMessage(*connection, &m));
    EXPECT_EQ(m.type, 2);
    ASSERT_EQ(m.payload.size(), std::strlen(text) + 1);
    EXPECT_EQ(m.payload.back(), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(m.payload.data()), text);
  }
}

// A header is two little-endian 32-bit numbers, type and then payload size. The bytes 00 00 01 00
// give 65536, the largest size accepted; 01 00 01 00 give 65537 and are refused.
TEST_F(PipeTest, MessageHeaderTable) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool ok;
    int32_t type;
    size_t size;
  };
  const Case cases[] = {
      {"quit without payload", {3, 0, 0, 0, 0, 0, 0, 0}, true, 3, 0},
      {"little-endian size", {2, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 0}, true, 2, 3},
      {"largest payload", {2, 0, 0, 0, 0x00, 0x00, 0x01, 0x00}, true, 2, 65536},
      {"one byte too large", {2, 0, 0, 0, 0x01, 0x00, 0x01, 0x00}, false, 0, 0},
      {"huge", {2, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}, false, 0, 0},
      {"negative", {2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}, false, 0, 0},
      {"short payload", {2, 0, 0, 0, 100, 0, 0, 0, 'x'}, false, 0, 0},
      {"short header", {2, 0, 0}, false, 0, 0},
  };
  auto server = PipeCreateServer("headers");
  ASSERT_NE(server, nullptr);
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes = c.bytes;
    // The table holds only the header of the largest message; its 65536 payload bytes are filled
    // in here.
    if (c.ok && c.size == 65536) bytes.resize(8 + 65536, 'p');
    std::thread writer([&] {
      auto client = PipeConnect("headers");
      ASSERT_NE(client, nullptr);
      ASSERT_TRUE(client->WriteAll(bytes.data(), bytes.size()));
    });  // the client closes after writing
    auto connection = server->Accept();
    // Joined before anything is read, so the whole message, at most 8 + 65536 bytes, has to fit
    // into the socket buffers. The client is closed by then, so the short cases end at end of
    // stream.
    writer.join();
    ASSERT_NE(connection, nullptr) << c.name;
    plat::PipeMessage m;
    // A value that no case sends, so an untouched record can be told from a written one.
    m.type = -1;
    EXPECT_EQ(plat::PipeReadMessage(*connection, &m), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(m.type, c.type) << c.name;
      EXPECT_EQ(m.payload.size(), c.size) << c.name;
    } else {
      EXPECT_EQ(m.type, -1) << c.name << ": a refused message leaves the record alone";
    }
  }
}

TEST_F(PipeTest, ReadTimesOutOnASilentClient) {
  auto server = PipeCreateServer("silent");
  ASSERT_NE(server, nullptr);
  auto client = PipeConnect("silent");
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(client->WriteAll("\x02\0\0", 3));  // part of a header, then nothing
  auto connection = server->Accept();
  ASSERT_NE(connection, nullptr);
  unsigned char header[8];
  EXPECT_FALSE(connection->ReadExact(header, sizeof header, 30));
  // With a time-out of 0 the read fails before there is a message to store, so the null record is
  // not written to.
  EXPECT_FALSE(plat::PipeReadMessage(*connection, nullptr, 0));
  // What has arrived is read with a zero time-out.
  ASSERT_TRUE(client->WriteAll("abcd", 4));
  EXPECT_TRUE(connection->ReadExact(header, 4, 1000));
  client.reset();
  // This also shows that the timed-out read took the three early bytes. Had they stayed, seven
  // bytes would have been waiting, four of them read above, and this read would succeed.
  EXPECT_FALSE(connection->ReadExact(header, 1, plat::kInfinite)) << "end of stream";
}

TEST_F(PipeTest, WakeEndsAWaitingAccept) {
  auto server = PipeCreateServer("woken");
  ASSERT_NE(server, nullptr);
  // Starts as true, so the false checked below must have been written by the waiting thread.
  bool gotClient = true;
  std::thread waiter([&] { gotClient = server->Accept() != nullptr; });
  plat::SleepMs(20);  // usually inside accept by now; either way Accept must return
  server->Wake();
  waiter.join();
  EXPECT_FALSE(gotClient);
  // The wake is remembered, which also covers a Wake that comes before the thread has reached
  // Accept.
  EXPECT_EQ(server->Accept(), nullptr) << "later waits return at once";
}

TEST_F(PipeTest, StaleSocketIsReplacedLiveOneKept) {
  const std::string path = plat::PipeSocketPath("terraxpipe");
  ASSERT_FALSE(path.empty());
  {
    // A server that died without removing its socket file.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Closing a bound socket leaves its file in place, so the name exists but nobody listens:
    // connecting fails, while a new server may take the name over.
    close(fd);
  }
  EXPECT_EQ(PipeConnect("terraxpipe"), nullptr);
  auto server = PipeCreateServer("terraxpipe");
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(PipeCreateServer("terraxpipe"), nullptr) << "a live server keeps its name";
  // This connection is only a probe that the refused second server did not disturb the first; it
  // closes at the end of the statement.
  EXPECT_NE(PipeConnect("terraxpipe"), nullptr);
  server.reset();
  struct stat st{};
  EXPECT_NE(lstat(path.c_str(), &st), 0) << "the server removes its socket file";
  EXPECT_EQ(PipeConnect("terraxpipe"), nullptr);

  // Something other than a socket at the name is left alone.
  ASSERT_TRUE(testsupport::WriteFile(path, "not a socket", 0600));
  EXPECT_EQ(PipeCreateServer("terraxpipe"), nullptr);
  EXPECT_EQ(testsupport::ReadFile(path), "not a socket");
}

TEST_F(PipeTest, ClientOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  auto server = PipeCreateServer("terraxpipe");
  ASSERT_NE(server, nullptr);
  const std::string path = plat::PipeSocketPath("terraxpipe");
  // The child reports through this pipe once it is connected, which guarantees that the foreign
  // client is queued ahead of our own.
  int sync[2];
  ASSERT_EQ(pipe(sync), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // Another user (effective uid "nobody") that can still reach the private folder (file system
    // uid 0): what a foreign peer would be if it got to the socket.
    close(sync[0]);
    // The order matters: seteuid also changes the file system uid, so that has to be set back to 0
    // afterwards. It is allowed because the real uid is still 0. The child leaves through _exit so
    // that it does not run the parent's cleanup, and each code names the step that failed.
    if (seteuid(65534) != 0) _exit(10);
    setfsuid(0);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(11);
    if (write(sync[1], "c", 1) != 1) _exit(12);
    char c;
    ssize_t n = read(fd, &c, 1);  // the server closes the connection without a word
    _exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 13);
  }
  // With the parent's write end closed, a child that exits early gives end of file on the read
  // below instead of blocking it for good.
  close(sync[1]);
  char c;
  ASSERT_EQ(read(sync[0], &c, 1), 1);
  close(sync[0]);
  auto own = PipeConnect("terraxpipe");
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(plat::PipeWriteMessage(*own, 2, "ok", 3));
  // The foreign client came first; Accept skips it and returns ours.
  auto connection = server->Accept();
  ASSERT_NE(connection, nullptr);
  plat::PipeMessage m;
  ASSERT_TRUE(plat::PipeReadMessage(*connection, &m));
  EXPECT_STREQ(reinterpret_cast<const char*>(m.payload.data()), "ok");
  int status = 0;
  // The child stays in its read until Accept has dropped its connection, so waiting for it before
  // that call would hang.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
