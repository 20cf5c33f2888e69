// The two programs as they run: the bridge from the program folder on a free port, asked by curl and
// by the test's own client, ended by the stop tool; the start of a stand-in globe program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "BridgeTestUtil.h"
#include "base/WindowsPipe.h"
#include "bridge/TerraxIserver.h"
#include "platform/instance_lock.h"

extern char** environ;

namespace {

using bridgetest::Client;
using bridgetest::WaitUntil;

const std::string kBridge = std::string(TERRAX_PROGRAM_DIR) + "/VelmoraTerraxBrowserSchnittstelle";
const std::string kHaltor = std::string(TERRAX_PROGRAM_DIR) + "/Haltor";
const std::string kFakeGlobe = std::string(TERRAX_TEST_BIN_DIR) + "/bridge_fake_globe";

// Starts a program with the test's environment; its standard output goes to the file.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit code, or -1 when the program did not end within the time (it is killed then).
int WaitExit(pid_t pid, uint32_t waitMs = bridgetest::kPatienceMs) {
  int status = 0;
  const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, waitMs);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(mPort, 0);
    ASSERT_EQ(mkdir(Install().c_str(), 0755), 0);
    ASSERT_EQ(symlink(kFakeGlobe.c_str(), (Install() + "/TerraxMinoka").c_str()), 0);
    bridgetest::Editions editions{Install(), "Velmora Minoka-Terrax", "1.0.19", "", "", ""};
    ASSERT_TRUE(testsupport::WriteFile(mHome / "registry.txt", editions.Text(), 0644));
  }
  void TearDown() override {
    if (mBridgePid > 0) {
      kill(mBridgePid, SIGKILL);
      waitpid(mBridgePid, nullptr, 0);
    }
  }
  std::string Install() const { return mHome / "install"; }
  std::string Output(const char* name) const { return testsupport::ReadFile(mHome / name); }
  void StartBridge() {
    mBridgePid = Spawn(kBridge, {}, mHome / "bridge.txt");
    ASSERT_GT(mBridgePid, 0);
    ASSERT_TRUE(WaitUntil([&] { return Client(mPort).Ok(); })) << Output("bridge.txt");
  }
  // Runs the stop tool; its exit code.
  int RunHaltor() { return WaitExit(Spawn(kHaltor, {}, mHome / "haltor.txt")); }
  // curl's output for the address on the bridge.
  std::string Curl(const std::vector<std::string>& args) {
    std::vector<std::string> all{"-s", "--noproxy", "*", "--max-time", "20"};
    all.insert(all.end(), args.begin(), args.end());
    const std::string out = mHome / ("curl" + std::to_string(++mCurls) + ".txt");
    pid_t pid = Spawn("curl", all, out);
    EXPECT_EQ(WaitExit(pid, 30000), 0);
    return testsupport::ReadFile(out);
  }
  std::string Url(const std::string& name) const { return "http://127.0.0.1:" + std::to_string(mPort) + "/" + name; }
  // Ends the bridge with the stop tool; the bridge's exit code.
  int StopBridge() {
    EXPECT_EQ(RunHaltor(), 1);
    int code = WaitExit(mBridgePid);
    mBridgePid = -1;
    return code;
  }

  testsupport::ScopedHome mHome;
  int mPort = bridgetest::FreePort();
  testsupport::ScopedEnv mPortSetting{"TERRAX_BRIDGE_PORT", std::to_string(mPort)};
  testsupport::ScopedEnv mRegistry{"TERRAX_REGISTRY_FILE", mHome / "registry.txt"};
  testsupport::ScopedEnv mRecord{"TERRAX_FAKE_GLOBE_RECORD", mHome / "globe.txt"};
  pid_t mBridgePid = -1;
  int mCurls = 0;
};

TEST_F(ProgramsTest, CurlGetsTheAnswersAndTheStopToolEndsTheBridge) {
  StartBridge();
  EXPECT_EQ(Curl({"-i", Url("cmd=hello&app=1")}),
            "HTTP/1.1 200 OK\nContent-Length: 54\nContent-type: text/html\n\n"
            "OK TERRAXAPP=\"Velmora Minoka-Terrax\"\nVERSION=\"1.0.19\"\n");
  EXPECT_EQ(Curl({"-i", Url("cmd=hello")}),
            "HTTP/1.1 200 OK\nContent-Length: 31\nContent-type: text/html\n\nERROR \"Programm nicht gefunden\"");
  EXPECT_EQ(Curl({"-o", "/dev/null", "-w", "%{http_code}", Url("favicon.ico")}), "404");
  EXPECT_EQ(StopBridge(), 0);
  EXPECT_FALSE(Client(mPort).Ok());
  const std::string out = Output("bridge.txt");
  EXPECT_NE(out.find("Request Name=cmd=hello&app=1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Request Name=cmd=quit\n"), std::string::npos) << out;
}

TEST_F(ProgramsTest, QuitIsAnsweredWholeBeforeTheBridgeEnds) {
  StartBridge();
  Client c(mPort);
  // Bytes behind the request must not cost the client its answer.
  ASSERT_TRUE(c.Send("GET /cmd=quit HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nUser-Agent: Mozilla/2.0\r\n"));
  EXPECT_EQ(c.Answer(), "HTTP/1.1 200 OK\nContent-Length: 36\nContent-type: text/html\n\n"
                        "Velmora-Browserschnittstelle quit ok");
  EXPECT_TRUE(c.Ended());
  EXPECT_EQ(WaitExit(mBridgePid), 0);
  mBridgePid = -1;
}

TEST_F(ProgramsTest, TheStopToolWithoutABridgeEndsAtOnce) {
  const uint64_t start = plat::TickCount();
  EXPECT_EQ(RunHaltor(), 1);
  EXPECT_LT(plat::TickCount() - start, 1900u);  // the refused connection ends it, not its 2 s wait
}

TEST_F(ProgramsTest, TheStopToolWaitsForASilentBridgeAtMostItsTime) {
  // Something that takes the connection and never answers.
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(mPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  const uint64_t start = plat::TickCount();
  EXPECT_EQ(RunHaltor(), 1);
  const uint64_t spent = plat::TickCount() - start;
  EXPECT_GE(spent, 1900u);
  EXPECT_LT(spent, 9000u);
  close(listener);
}

TEST_F(ProgramsTest, ASecondBridgeEndsWithAFailure) {
  StartBridge();
  pid_t second = Spawn(kBridge, {}, mHome / "second.txt");
  EXPECT_EQ(WaitExit(second), 1);
  EXPECT_NE(Output("second.txt").find("***** Fehler beim Starten des Servers\n"), std::string::npos)
      << Output("second.txt");
  EXPECT_EQ(Curl({"-o", "/dev/null", "-w", "%{http_code}", Url("cmd=hello&app=1")}), "200");  // the first goes on
  EXPECT_EQ(StopBridge(), 0);
}

TEST_F(ProgramsTest, DescriptorsStayFlatOverAThousandConnections) {
  StartBridge();
  const std::string pid = std::to_string(mBridgePid);
  ASSERT_TRUE(WaitUntil([&] { return bridgetest::CountDescriptors(pid) > 0; }));
  plat::SleepMs(100);
  const int before = bridgetest::CountDescriptors(pid);
  std::vector<std::thread> clients;
  for (int t = 0; t < 4; ++t) {
    clients.emplace_back([&, t] {
      for (int i = 0; i < 250; ++i) {
        Client c(mPort);
        if ((i + t) % 3 == 0) {
          c.Send("GET /cmd=hello&app=1 HTTP/1.1\r\n\r\n");
          c.Answer();
        } else if ((i + t) % 3 == 1) {
          c.Send("GET /cmd=hel");  // leaves in the middle of a request
        }
      }
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_TRUE(WaitUntil([&] { return bridgetest::CountDescriptors(pid) <= before; }))
      << bridgetest::CountDescriptors(pid) << " > " << before;
  EXPECT_EQ(StopBridge(), 0);
}

TEST_F(ProgramsTest, TheBridgeStartsTheGlobeAndForwardsToIt) {
  // The stand-in opens its pipe a while after its start, as the program does near the end of its
  // start-up: the bridge retries until the pipe takes the name.
  testsupport::ScopedEnv delay("TERRAX_FAKE_GLOBE_DELAY_MS", "1500");
  StartBridge();
  ASSERT_FALSE(plat::InstanceLockHeld(kTerraxInstanceName));
  EXPECT_EQ(Curl({"-o", "/dev/null", "-w", "%{http_code}", Url("load?100099-8_1_12_3_0&app=1")}), "204");
  EXPECT_EQ(Curl({"-o", "/dev/null", "-w", "%{http_code}", Url("goto?x=10.5&y=51.2&z=2000&app=1")}), "204");
  EXPECT_TRUE(plat::InstanceLockHeld(kTerraxInstanceName));
  EXPECT_TRUE(WaitUntil([&] { return Output("globe.txt").find("goto?") != std::string::npos; }))
      << Output("globe.txt");
  // One start, and the two names with their zero bytes, in order.
  EXPECT_EQ(Output("globe.txt"),
            "start\n"
            "2 29 1 load?100099-8_1_12_3_0&app=1\n"
            "2 32 1 goto?x=10.5&y=51.2&z=2000&app=1\n");
  ASSERT_TRUE(CWindowsPipe::SendDataToPipe(EPIPE_QUIT, kTerraxPipePath, nullptr, 0));
  EXPECT_TRUE(WaitUntil([&] { return !plat::InstanceLockHeld(kTerraxInstanceName); }));
  EXPECT_EQ(StopBridge(), 0);
}

}  // namespace
