// run.sh's server settings for the demo content server: written when the user has none, renewed
// when they are the ones run.sh wrote, never touched when they are the user's own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tools/world/WorldFormat.h"

namespace fs = std::filesystem;

namespace {

class DemoSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/terrax-demo-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    mFolder = pattern;
    mSettings = mFolder + "/data/Velmora Minoka-Terrax/Settings";
    mRecord = mFolder + "/state/terrax/demo-server.txt";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(mFolder, ec);
  }
  int Run(const std::string& server) {
    const std::string command = "bash '" TERRAX_SOURCE_DIR "/tools/demo_server_settings.sh' '" + mSettings + "' '" +
                                mRecord + "' '" + server + "' >/dev/null";
    return std::system(command.c_str());
  }
  std::string Read(const std::string& path) {
    std::string text;
    world::ReadFile(path, &text);
    return text;
  }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }
  static std::string Expected(const std::string& server) {
    return "SERVER\t" + server + "\r\nPROXYMODE\t0\r\nPROXYADR\t\r\nPROXYPORT\t0\r\nPROXYNAME\t\r\nPROXYPASS\t\r\n";
  }

  std::string mFolder, mSettings, mRecord;
};

TEST_F(DemoSettingsTest, WritesPrivateSettingsWhenTheUserHasNone) {
  ASSERT_EQ(Run("127.0.0.1:40001"), 0);
  EXPECT_EQ(Read(mSettings + "/server.txt"), Expected("127.0.0.1:40001"));
  EXPECT_EQ(Mode(mSettings + "/server.txt"), 0600u);
  EXPECT_EQ(Mode(mSettings), 0700u);
  // Its own file is renewed for the next port.
  ASSERT_EQ(Run("127.0.0.1:40002"), 0);
  EXPECT_EQ(Read(mSettings + "/server.txt"), Expected("127.0.0.1:40002"));
}

TEST_F(DemoSettingsTest, NeverChangesTheUsersOwnSettings) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"server.txt", "SERVER\tcontent.example\r\nPROXYMODE\t1\r\nPROXYADR\tproxy\r\nPROXYPORT\t8080\r\n"},
      {"Server.txt", Expected("localhost")},
      // Once run.sh's file was edited (by Konfigo, say), it is the user's.
      {"server.txt", Expected("127.0.0.1:40001") + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(mSettings);
    ASSERT_EQ(Run("127.0.0.1:40001"), 0);  // a record of run.sh's own file exists from here on
    fs::remove(mSettings + "/server.txt");
    ASSERT_TRUE(world::WriteFile(mSettings + "/" + c.name, c.text));
    ASSERT_EQ(Run("127.0.0.1:40009"), 0);
    EXPECT_EQ(Read(mSettings + "/" + c.name), c.text);
    int files = 0;
    for (const auto& e : fs::directory_iterator(mSettings)) {
      (void)e;
      ++files;
    }
    EXPECT_EQ(files, 1) << "no second settings file beside the user's";
  }
}

}  // namespace
