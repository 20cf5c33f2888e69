/*
 * Checks how programs are started and how addresses and files reach the desktop's opener. The
 * programs started are small shell scripts that record what they were given. One writes to a file,
 * read once its process has ended; the other writes to a FIFO, because OpenUrl and OpenFile return
 * no process to wait for. OpenerTest makes that FIFO and names its script in TERRAX_URL_OPENER,
 * and ReadFifo collects the result within a time limit.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempFiles.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// A script that writes its working folder, its arguments one a line, and whether descriptor 7 is
// open, into the file named by $OUT.
const char kRecorder[] =
    "#!/bin/sh\n"
    "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done;\n"
    "  if [ -e /proc/$$/fd/7 ]; then echo fd7-open; fi; } > \"$OUT\"\n";

// A failed wait and a child ended by a signal both give -1, so they cannot pass for an exit
// status.
int WaitFor(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(Shell, SpawnPassesArgumentsAsTheyAreAndNoDescriptors) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir / "rec.sh", kRecorder, 0755));
  testsupport::ScopedEnv out("OUT", dir / "out.txt");
  // Descriptor 7, not closed on exec: the child must not get it.
  int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(dup2(fd, 7), 7);
  // A shell would split, expand or run these. Each has to arrive whole, and the empty one still
  // has to give an empty line.
  const std::vector<std::string> args = {"two words", "$(touch injected)", "a;b", "\"q\"", "-x", ""};
  pid_t pid = plat::SpawnProgram(dir / "rec.sh", args, dir.Path());
  close(7);
  close(fd);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitFor(pid), 0);
  char real[PATH_MAX];
  ASSERT_NE(realpath(dir.Path().c_str(), real), nullptr);
  std::string expected = std::string(real) + "\n";
  for (const std::string& a : args) expected += a + "\n";
  EXPECT_EQ(ReadFile(dir / "out.txt"), expected);
  struct stat st{};
  // If a shell ran the touch, the file could lie in the child's working folder or in the test's
  // own, so both are looked at.
  EXPECT_NE(stat((dir / "injected").c_str(), &st), 0);
  EXPECT_NE(stat("injected", &st), 0);
}

TEST(Shell, OnlyAbsolutePathsOfExistingPrograms) {
  TempDir dir;
  ASSERT_TRUE(WriteFile(dir / "rec.sh", kRecorder, 0755));
  ASSERT_TRUE(WriteFile(dir / "plain.txt", "x", 0644));
  // A bare name is refused although the script exists in dir. The cases below fail on one thing
  // each: no such file, no execute bit, no such working folder.
  EXPECT_EQ(plat::SpawnProgram("rec.sh", {}), -1);
  EXPECT_EQ(plat::SpawnProgram("", {}), -1);
  EXPECT_EQ(plat::SpawnProgram(dir / "missing", {}), -1);
  EXPECT_EQ(plat::SpawnProgram(dir / "plain.txt", {}), -1);
  EXPECT_EQ(plat::SpawnProgram(dir / "rec.sh", {}, dir / "no-such-folder"), -1);
  EXPECT_FALSE(plat::StartProgram(dir / "missing", {}));
}

TEST(Shell, WebAddressTable) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"http://www.example.org/", true},
      {"https://de.example.org/wiki/K\xF6ln?x=1&y=2", true},
      {"HTTPS://example.org", true},
      {"http://", false},
      {"http:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/", false},
      {"-http://example.org/", false},
      {"/usr/bin/xterm", false},
      {"http://example.org/\nsecond", false},
      {"http://example.org/\x1b[2J", false},
      {"http://example.org/\x7f", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::IsWebAddress(c.url), c.ok) << c.url;
}

// What the opener wrote into a FIFO, read with a bound so that a broken start cannot hang the test.
std::string ReadFifo(const std::string& path) {
  // With O_NONBLOCK the open returns at once even though no script has opened the other end yet;
  // without it the test could block here for good.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return "(no fifo)";
  std::string got;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) break;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    // 0 means that the script has closed its end, so the text is complete.
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return got;
}

class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(mFifo.c_str(), 0600), 0);
    // The script writes its argument count, a bar and the first argument. An address split at its
    // two spaces would start with 3 instead of 1.
    ASSERT_TRUE(WriteFile(mDir / "opener.sh",
                          "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + mFifo + "\"\n", 0755));
  }
  TempDir mDir;
  std::string mFifo = mDir / "fifo";
  testsupport::ScopedEnv mOpener{"TERRAX_URL_OPENER", mDir / "opener.sh"};
};

TEST_F(OpenerTest, OpenUrlHandsTheAddressOverAsOneArgumentInUtf8) {
  EXPECT_EQ(plat::DesktopOpener(), mDir / "opener.sh");
  ASSERT_TRUE(plat::OpenUrl("https://de.example.org/wiki/K\xF6ln am Rhein?a=1&b=$(id)"));
  EXPECT_EQ(ReadFifo(mFifo), "1|https://de.example.org/wiki/K\xC3\xB6ln am Rhein?a=1&b=$(id)");
  EXPECT_FALSE(plat::OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(plat::OpenUrl("http://x/\r\nmore"));
}

TEST_F(OpenerTest, OpenFileGivesAnAbsolutePath) {
  TempDir files;
  ASSERT_TRUE(WriteFile(files / "-Karte.pdf", "%PDF", 0644));
  char old[PATH_MAX];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(files.Path().c_str()), 0);
  EXPECT_FALSE(plat::OpenFile("missing.pdf"));
  EXPECT_FALSE(plat::OpenFile("."));
  // The result is kept and checked only after the old folder is restored, so a failure cannot
  // leave later tests in the wrong one. The name starts with a dash, which an opener could take
  // for an option if it were not made absolute.
  bool opened = plat::OpenFile("-karte.PDF");  // found without case
  ASSERT_EQ(chdir(old), 0);
  ASSERT_TRUE(opened);
  char real[PATH_MAX];
  ASSERT_NE(realpath((files / "-Karte.pdf").c_str(), real), nullptr);
  EXPECT_EQ(ReadFifo(mFifo), std::string("1|") + real);
}

TEST_F(OpenerTest, AnOpenerThatIsNoExecutableIsNotUsed) {
  // Replaces the fixture's value with a relative path. The answer has to be empty, with no other
  // opener taken in its place.
  testsupport::ScopedEnv relative("TERRAX_URL_OPENER", "opener.sh");
  EXPECT_EQ(plat::DesktopOpener(), "");
  EXPECT_FALSE(plat::OpenUrl("http://example.org/"));
}

}  // namespace
