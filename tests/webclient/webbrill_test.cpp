// libWebbrill.so, loaded by absolute path, against the fake content server and a fake proxy on
// 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFiles.h"
#include "tests/webclient/WebbrillLib.h"
#include "tools/fakeserver/FakeContentServer.h"
#include "webclient/WebbrillClient.h"

using fakeserver::AuthDemand;
using fakeserver::Fault;
using fakeserver::FaultKind;
using fakeserver::FakeContentServer;
using fakeserver::Reply;
using fakeserver::Request;

namespace {

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return s;
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  FakeContentServer s;
  int port = s.Start();
  s.Stop();
  return port;
}

struct Result {
  bool got = false;
  std::string bytes;
  int length = -12345;  // the caller's value, to see whether the library wrote it
};

class WebbrillTest : public ::testing::Test {
 protected:
  static WebbrillLib& Lib() { return WebbrillLib::Program(); }

  void SetUp() override {
    ClearProxyEnvironment();
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    ASSERT_GT(server.Start(), 0);
    ASSERT_EQ(Lib().Init(nullptr), 1);
  }
  void TearDown() override {
    Lib().CloseConnection();
    Lib().SetMethod(WEBBRILL_GET, nullptr, 0);
    ClearProxyEnvironment();
  }

  Result Receive(const std::string& path) {
    Result r;
    char* data = Lib().ReceiveData(path.c_str(), &r.length);
    if (data) {
      r.got = true;
      r.bytes.assign(data, static_cast<size_t>(r.length));
      Lib().Delete(data);
    }
    return r;
  }
  // Opens a connection to the server and receives one path.
  Result Fetch(const std::string& path, const std::string& host = std::string()) {
    EXPECT_EQ(Lib().OpenConnection((host.empty() ? server.HostPort() : host).c_str()), 1);
    return Receive(path);
  }

  FakeContentServer server;
};

TEST(WebbrillNoClient, EveryEntryToleratesTheMissingClientObject) {
  // A fresh copy of the library has no client object yet.
  testsupport::TempDir folder;
  ASSERT_FALSE(folder.Path().empty());
  std::string copy = folder.File("libWebbrill.so");
  {
    std::ifstream in(TERRAX_PROGRAM_DIR "/libWebbrill.so", std::ios::binary);
    std::ofstream out(copy, std::ios::binary);
    out << in.rdbuf();
  }
  WebbrillLib lib;
  ASSERT_TRUE(lib.Load(copy)) << dlerror();
  FakeContentServer server;
  ASSERT_GT(server.Start(), 0);
  int length = 7;
  EXPECT_EQ(lib.OpenConnection(server.HostPort().c_str()), 1);
  EXPECT_EQ(lib.ReceiveData("/alive.txt", &length), nullptr);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(lib.GetErrorCode(), 0);
  EXPECT_EQ(lib.GetFile((server.HostPort() + "/alive.txt").c_str(), nullptr), 0);
  char* host = nullptr;
  int port = 0;
  EXPECT_FALSE(lib.GetProxy(&host, &port));
  lib.SetMethod(WEBBRILL_POST, "x", 1);
  lib.CloseConnection();
  lib.Delete(nullptr);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WebbrillTest, ErrorCodeIsZeroAfterInitAndOneOnceConnected) {
  EXPECT_EQ(Lib().GetErrorCode(), 0);
  EXPECT_EQ(Lib().OpenConnection(server.HostPort().c_str()), 1);
  EXPECT_EQ(Lib().GetErrorCode(), 1);
}

TEST_F(WebbrillTest, RepliesOfEveryFramingAndStatus) {
  const std::string big = Pattern(2500);
  struct Case {
    const char* name;
    Reply reply;
    bool got;
    std::string bytes;
    int length;  // -12345: left untouched
  } cases[] = {
      {"length", {200, {}, big, Reply::kLength}, true, big, 2500},
      {"chunked", {200, {}, big, Reply::kChunked}, true, big, 2500},
      {"until close", {200, {}, big, Reply::kClose}, true, big, 2500},
      {"empty", {200, {}, "", Reply::kLength}, false, "", 0},
      {"not found", {404, {}, "gone", Reply::kLength}, false, "", -12345},
      {"server error", {500, {}, "oops", Reply::kLength}, false, "", -12345},
      {"redirect", {302, {"Location: /moved"}, "", Reply::kLength}, true, "here", 4},
  };
  server.SetReply("/moved", {200, {}, "here", Reply::kLength});
  for (const Case& c : cases) {
    server.SetReply("/r", c.reply);
    Result r = Fetch("/r");
    EXPECT_EQ(r.got, c.got) << c.name;
    EXPECT_EQ(r.bytes, c.bytes) << c.name;
    EXPECT_EQ(r.length, c.length) << c.name;
    EXPECT_EQ(Lib().GetErrorCode(), 1) << c.name;
  }
}

TEST_F(WebbrillTest, OneConnectionServesSeveralRequestsUntilClosed) {
  server.SetFile("a.txt", "first");
  server.SetFile("b.txt", "second");
  ASSERT_EQ(Lib().OpenConnection(server.HostPort().c_str()), 1);
  EXPECT_EQ(Receive("/cgi-bin/segloader8t?file=a.txt").bytes, fakeserver::ImsgReply(7, "first"));
  EXPECT_EQ(Receive("/cgi-bin/segloader8t?file=b.txt").bytes, fakeserver::ImsgReply(7, "second"));
  Lib().CloseConnection();
  EXPECT_FALSE(Receive("/alive.txt").got);
  ASSERT_EQ(server.RequestCount(), 2u);
  Request first = server.Requests()[0];
  EXPECT_EQ(first.method, "GET");
  EXPECT_EQ(first.Header("User-Agent"), "winwget/1.0");
  EXPECT_FALSE(first.HasHeader("Accept"));
  EXPECT_FALSE(first.absoluteForm);
}

TEST_F(WebbrillTest, GetFileDownloadsInOneCall) {
  const std::string body = Pattern(3000);
  server.SetReply("/cgi-bin/version.pl", {200, {}, body, Reply::kLength});
  testsupport::TempDir folder;
  ASSERT_FALSE(folder.Path().empty());
  const std::string file = folder.File("version.txt");
  EXPECT_EQ(Lib().GetFile(("http://" + server.HostPort() + "/cgi-bin/version.pl").c_str(), file.c_str()), 1);
  std::ifstream in(file, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), body);
  // Without a scheme and without a local file; the connection is closed afterwards.
  EXPECT_EQ(Lib().GetFile((server.HostPort() + "/cgi-bin/version.pl").c_str(), nullptr), 1);
  EXPECT_FALSE(Receive("/alive.txt").got);
  // No slash after the host: nothing is fetched.
  EXPECT_EQ(Lib().GetFile(server.HostPort().c_str(), nullptr), 1);
  EXPECT_EQ(server.RequestCount(), 2u);
  // A file that cannot be created: the body is dropped.
  EXPECT_EQ(Lib().GetFile((server.HostPort() + "/cgi-bin/version.pl").c_str(), "/nonexistent-dir/x"), 1);
}

TEST_F(WebbrillTest, PostSendsTheBodyOnceThenGetSendsNone) {
  server.SetReply("/upload", {200, {}, "stored", Reply::kLength});
  const char body[10] = {'0', '1', '2', '3', '\0', '\r', '\n', '7', '8', '9'};
  ASSERT_EQ(Lib().OpenConnection(server.HostPort().c_str()), 1);
  Lib().SetMethod(WEBBRILL_POST, body, sizeof body);
  EXPECT_EQ(Receive("/upload").bytes, "stored");
  Lib().SetMethod(WEBBRILL_GET, nullptr, 0);
  EXPECT_EQ(Receive("/upload").bytes, "stored");
  auto log = server.Requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].method, "POST");
  EXPECT_EQ(log[0].Header("Content-Length"), "10");
  EXPECT_EQ(log[0].body, std::string(body, sizeof body));
  EXPECT_FALSE(log[0].HasHeader("Expect"));
  EXPECT_EQ(log[1].method, "GET");
  EXPECT_TRUE(log[1].body.empty());
}

TEST_F(WebbrillTest, ProxyModes) {
  FakeContentServer proxy;
  ASSERT_GT(proxy.Start(), 0);
  const std::string proxyText = proxy.HostPort();
  const std::string withScheme = "http://" + proxyText + "/";
  const std::string dead = "127.0.0.1:" + std::to_string(ClosedPort());
  struct Case {
    const char* name;
    const char* recordProxy;  // null: no record
    const char* httpProxy;    // the user's proxy environment
    const char* noProxy;
    bool viaProxy;
  } cases[] = {
      {"no proxy", nullptr, nullptr, nullptr, false},
      {"named proxy", proxyText.c_str(), nullptr, nullptr, true},
      {"named proxy before the environment", proxyText.c_str(), dead.c_str(), nullptr, true},
      {"system proxy", nullptr, proxyText.c_str(), nullptr, true},
      {"system proxy with scheme", nullptr, withScheme.c_str(), nullptr, true},
      {"system proxy bypassed", nullptr, dead.c_str(), "127.0.0.1", false},
  };
  for (const Case& c : cases) {
    ClearProxyEnvironment();
    if (c.httpProxy) setenv("http_proxy", c.httpProxy, 1);
    if (c.noProxy) setenv("no_proxy", c.noProxy, 1);
    ProxyRecord record{c.recordProxy, nullptr, nullptr};
    Lib().Init(c.recordProxy ? &record : nullptr);
    server.ClearLog();
    proxy.ClearLog();
    Result r = Fetch("/alive.txt");
    EXPECT_EQ(r.bytes, "OK\n") << c.name;
    FakeContentServer& seen = c.viaProxy ? proxy : server;
    ASSERT_EQ(seen.RequestCount(), 1u) << c.name;
    EXPECT_EQ((c.viaProxy ? server : proxy).RequestCount(), 0u) << c.name;
    Request q = seen.Requests()[0];
    EXPECT_EQ(q.absoluteForm, c.viaProxy) << c.name;
    if (c.viaProxy) {
      EXPECT_EQ(q.target, "http://" + server.HostPort() + "/alive.txt") << c.name;
    }
  }
}

TEST_F(WebbrillTest, ProxyAuthenticationRounds) {
  FakeContentServer proxy;
  ASSERT_GT(proxy.Start(), 0);
  const std::string proxyText = proxy.HostPort();
  AuthDemand accepting;
  accepting.acceptBasic = "teacher:s3cret";
  AuthDemand refusing;  // accepts nothing
  struct Case {
    const char* name;
    AuthDemand demand;
    bool record;  // else the proxy environment names the proxy
    const char* user;
    bool got;
    int errorCode;
    size_t requests;
  } cases[] = {
      {"record credentials accepted", accepting, true, "teacher", true, 1, 2},
      {"record credentials refused", refusing, true, "teacher", false, 2, 2},
      {"no credentials", accepting, true, nullptr, false, 2, 2},
      {"system proxy refuses twice", refusing, false, nullptr, false, 2, 2},
  };
  for (const Case& c : cases) {
    ClearProxyEnvironment();
    if (!c.record) setenv("http_proxy", proxyText.c_str(), 1);
    ProxyRecord record{proxyText.c_str(), c.user, c.user ? "s3cret" : nullptr};
    Lib().Init(c.record ? &record : nullptr);
    proxy.ClearLog();
    proxy.SetProxyAuth(c.demand);
    Result r = Fetch("/alive.txt");
    EXPECT_EQ(r.got, c.got) << c.name;
    EXPECT_EQ(Lib().GetErrorCode(), c.errorCode) << c.name;
    auto log = proxy.Requests();
    ASSERT_EQ(log.size(), c.requests) << c.name;
    EXPECT_FALSE(log[0].HasHeader("Proxy-Authorization")) << c.name;
    if (c.user) {
      EXPECT_EQ(log[1].Header("Proxy-Authorization"), "Basic " + fakeserver::Base64("teacher:s3cret")) << c.name;
    }
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WebbrillTest, InitCopiesTheProxyRecord) {
  FakeContentServer proxy;
  ASSERT_GT(proxy.Start(), 0);
  AuthDemand demand;
  demand.acceptBasic = "teacher:s3cret";
  proxy.SetProxyAuth(demand);
  {
    std::string address = proxy.HostPort();
    std::string user = "teacher";
    std::string password = "s3cret";
    ProxyRecord record{address.c_str(), user.c_str(), password.c_str()};
    Lib().Init(&record);
    address.assign(address.size(), 'x');
    user.assign(user.size(), 'x');
    password.assign(password.size(), 'x');
  }
  EXPECT_EQ(Fetch("/alive.txt").bytes, "OK\n");
}

TEST_F(WebbrillTest, ServerAuthenticationRounds) {
  AuthDemand ntlmAndBasic;
  ntlmAndBasic.challenges = {"NTLM", "Basic realm=\"fake\""};
  AuthDemand basicOnce;
  basicOnce.times = 1;
  AuthDemand unknownScheme;
  unknownScheme.challenges = {"Bearer realm=\"fake\""};
  struct Case {
    const char* name;
    AuthDemand demand;
    bool got;
    const char* secondAuthorization;  // prefix of the second request's header; null: no second request
  } cases[] = {
      {"NTLM chosen over Basic, refused", ntlmAndBasic, false, "NTLM "},
      {"Basic accepted in the second round", basicOnce, true, "Basic "},
      {"no usable scheme", unknownScheme, false, nullptr},
  };
  for (const Case& c : cases) {
    server.ClearLog();
    server.SetServerAuth(c.demand);
    Result r = Fetch("/alive.txt");
    EXPECT_EQ(r.got, c.got) << c.name;
    EXPECT_EQ(Lib().GetErrorCode(), 1) << c.name;
    auto log = server.Requests();
    ASSERT_GE(log.size(), 1u) << c.name;
    EXPECT_FALSE(log[0].HasHeader("Authorization")) << c.name;
    if (c.secondAuthorization) {
      ASSERT_GE(log.size(), 2u) << c.name;
      EXPECT_EQ(log[1].Header("Authorization").rfind(c.secondAuthorization, 0), 0u) << c.name;
      // libcurl repeats its NTLM opening on every new connection; the number of replies is bounded.
      EXPECT_LE(log.size(), 1u + webbrill::kMaxRepliesPerRound) << c.name;
    } else {
      EXPECT_EQ(log.size(), 1u) << c.name;
    }
  }
}

TEST_F(WebbrillTest, UnreachableServerIsReportedAsFailure) {
  const std::string dead = "127.0.0.1:" + std::to_string(ClosedPort());
  EXPECT_EQ(Lib().OpenConnection(dead.c_str()), 0);
  EXPECT_EQ(Lib().GetErrorCode(), WEBBRILL_NO_ANSWER);
  EXPECT_FALSE(Receive("/alive.txt").got);
  EXPECT_EQ(Lib().GetFile((dead + "/cgi-bin/version.pl").c_str(), nullptr), WEBBRILL_NO_ANSWER);
  for (const char* bad : {"", "a b", "host:99999", "user@host"}) {
    EXPECT_EQ(Lib().OpenConnection(bad), 0) << bad;
  }
}

TEST_F(WebbrillTest, LostConnectionsAreTriedAgainThreeTimesAtMost) {
  struct Case {
    int failures;
    bool got;
    size_t requests;
    int errorCode;
  } cases[] = {{1, true, 2, 1}, {2, true, 3, 1}, {3, false, 3, WEBBRILL_NO_ANSWER}};
  for (const Case& c : cases) {
    server.ClearLog();
    server.ClearFaults();
    server.AddFault({"/alive.txt", FaultKind::Close, 0, c.failures});
    Result r = Fetch("/alive.txt");
    EXPECT_EQ(r.got, c.got) << c.failures;
    EXPECT_EQ(server.RequestCount(), c.requests) << c.failures;
    EXPECT_EQ(Lib().GetErrorCode(), c.errorCode) << c.failures;
  }
}

TEST_F(WebbrillTest, BrokenRepliesEndWithoutResult) {
  server.SetReply("/r", {200, {}, Pattern(5000), Reply::kLength});
  struct Case {
    const char* name;
    Fault fault;
    bool got;
    size_t length;
  } cases[] = {
      {"short body", {"/r", FaultKind::ShortBody, 100}, false, 0},
      {"huge announced length", {"/r", FaultKind::HugeLength, 0}, false, 0},
      {"status 503", {"/r", FaultKind::Status, 503}, false, 0},
      // The bytes past the announced length belong to no reply and are dropped.
      {"long body", {"/r", FaultKind::LongBody, 300}, true, 5000},
  };
  for (const Case& c : cases) {
    server.ClearFaults();
    server.AddFault(c.fault);
    Result r = Fetch("/r");
    EXPECT_EQ(r.got, c.got) << c.name;
    if (c.got) {
      EXPECT_EQ(r.bytes, Pattern(5000)) << c.name;
    }
  }
}

TEST_F(WebbrillTest, RedirectsAreBounded) {
  // /hop/N redirects to /hop/N-1; /hop/0 answers.
  for (int i = 1; i <= 6; ++i) {
    server.SetReply("/hop/" + std::to_string(i),
                    {302, {"Location: /hop/" + std::to_string(i - 1)}, "", Reply::kLength});
  }
  server.SetReply("/hop/0", {200, {}, "end", Reply::kLength});
  server.SetReply("/tls", {302, {"Location: https://" + server.HostPort() + "/hop/0"}, "", Reply::kLength});
  server.SetReply("/ftp", {302, {"Location: ftp://" + server.HostPort() + "/hop/0"}, "", Reply::kLength});
  struct Case {
    const char* path;
    bool got;
  } cases[] = {{"/hop/5", true}, {"/hop/6", false}, {"/tls", false}, {"/ftp", false}};
  for (const Case& c : cases) EXPECT_EQ(Fetch(c.path).got, c.got) << c.path;
}

TEST_F(WebbrillTest, RedirectToAnotherHostCarriesNoCredentials) {
  FakeContentServer other;
  ASSERT_GT(other.Start(), 0);
  other.SetReply("/there", {200, {}, "moved", Reply::kLength});
  AuthDemand once;
  once.times = 1;
  server.SetServerAuth(once);
  server.SetReply("/here", {302, {"Location: http://" + other.HostPort() + "/there"}, "", Reply::kLength});
  EXPECT_EQ(Fetch("/here").bytes, "moved");
  auto log = server.Requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[1].HasHeader("Authorization"));
  ASSERT_EQ(other.RequestCount(), 1u);
  EXPECT_FALSE(other.Requests()[0].HasHeader("Authorization"));
}

TEST_F(WebbrillTest, RequestPathsAreEncodedOnTheWire) {
  struct Case {
    std::string path;
    const char* target;  // null: refused, nothing sent
  } cases[] = {
      {"/cgi-bin/segloader8t?find=K\xF6ln am Rhein", "/cgi-bin/segloader8t?find=K%F6ln%20am%20Rhein"},
      {"/x?a=1&b=/c", "/x?a=1&b=/c"},
      {"/../etc/passwd", "/../etc/passwd"},
      {"@other.example/x", "/@other.example/x"},
      {"/a\r\nX-Injected: 1", nullptr},
  };
  ASSERT_EQ(Lib().OpenConnection(server.HostPort().c_str()), 1);
  for (const Case& c : cases) {
    server.ClearLog();
    Receive(c.path);
    if (!c.target) {
      EXPECT_EQ(server.RequestCount(), 0u);
      continue;
    }
    ASSERT_EQ(server.RequestCount(), 1u) << c.target;
    Request q = server.Requests()[0];
    EXPECT_EQ(q.target, c.target);
    EXPECT_EQ(q.Header("Host"), server.HostPort());
    EXPECT_FALSE(q.HasHeader("X-Injected"));
  }
}

TEST_F(WebbrillTest, AnotherThreadEndsAHangingTransfer) {
  // Shorter than the low-speed limit: without the abort the hang would end in a normal reply.
  server.SetHangLimitMs(20000);
  server.AddFault({"/alive.txt", FaultKind::Hang, 0, -1});
  ASSERT_EQ(Lib().OpenConnection(server.HostPort().c_str()), 1);
  Result hung;
  std::thread worker([&] { hung = Receive("/alive.txt"); });
  ASSERT_TRUE(server.WaitForRequests(1));
  Lib().CloseConnection();  // from this thread, while the worker's transfer hangs
  worker.join();
  EXPECT_FALSE(hung.got);
  EXPECT_TRUE(server.WaitForHangsEndedByClient(1));
  EXPECT_EQ(Lib().GetErrorCode(), WEBBRILL_NO_ANSWER);
  server.ClearFaults();
  EXPECT_EQ(Fetch("/alive.txt").bytes, "OK\n");  // the client object is usable again
}

TEST_F(WebbrillTest, ConcurrentCallersNeverMixReplies) {
  server.SetFile("a", Pattern(4000));
  server.SetFile("b", Pattern(1500));
  ASSERT_EQ(Lib().OpenConnection(server.HostPort().c_str()), 1);
  auto run = [&](const char* name, const std::string& expected, int* wrong) {
    for (int i = 0; i < 15; ++i) {
      Result r = Receive(std::string("/cgi-bin/segloader8t?file=") + name);
      if (r.got && r.bytes != fakeserver::ImsgReply(7, expected)) ++*wrong;
    }
  };
  int wrongA = 0;
  int wrongB = 0;
  std::thread a(run, "a", Pattern(4000), &wrongA);
  std::thread b(run, "b", Pattern(1500), &wrongB);
  a.join();
  b.join();
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);
}

TEST_F(WebbrillTest, GetProxyReadsTheUserProxySetting) {
  struct Case {
    const char* value;  // null: unset
    bool ok;
    const char* host;
    int port;
  } cases[] = {
      {"proxy.example:8080", true, "proxy.example", 8080},
      {"http://proxy.example:3128/", true, "proxy.example", 3128},
      {"http=a:1;https=b:2", false, "", 0},
      {"http://teacher:s3cret@proxy.example:3128", false, "", 0},
      {nullptr, false, "", 0},
  };
  for (const Case& c : cases) {
    ClearProxyEnvironment();
    if (c.value) setenv("http_proxy", c.value, 1);
    char* host = nullptr;
    int port = 0;
    ASSERT_EQ(Lib().GetProxy(&host, &port), c.ok) << (c.value ? c.value : "unset");
    if (c.ok) {
      EXPECT_STREQ(host, c.host);
      EXPECT_EQ(port, c.port);
      Lib().Delete(host);
    }
  }
}

}  // namespace
