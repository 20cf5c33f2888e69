/*
 * Checks the CDebug log by comparing the whole log file, or the captured standard output, with
 * what was streamed in. Output depends on three things the tests vary: the log's level, its file
 * name and a class-wide file output switch. The fixture turns that switch on before each test and
 * off afterwards, because as static state it would otherwise reach into later tests.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "base/Debug.h"
#include "tests/support/TempFiles.h"

namespace {

class DebugTest : public ::testing::Test {
 protected:
  void SetUp() override { CDebug::SetFileOutput(true); }
  void TearDown() override { CDebug::SetFileOutput(false); }
  testsupport::TempDir mDir;
};

}  // namespace

TEST_F(DebugTest, LevelZeroWritesNothing) {
  std::string file = mDir.File("log.txt");
  CDebug log;
  log.SetFileName(file.c_str());
  log << "START" << 5 << DEBUG_ENDL;
  EXPECT_FALSE(log.Open());
  EXPECT_FALSE(testsupport::PathExists(file));
  // Lowering the level at 0 leaves it at 0, so it cannot go negative and swallow a later raise.
  log << DEBUG_LEVEL_DOWN;
  EXPECT_EQ(log.Level(), 0);
  EXPECT_FALSE(log.IsActive());
}

TEST_F(DebugTest, LinesWithValuesAndManipulators) {
  std::string file = mDir.File("log.txt");
  CDebug log;
  log.SetFileName(file.c_str());
  log << DEBUG_LEVEL_UP;
  EXPECT_TRUE(log.IsActive());
  const char* nothing = nullptr;
  // The casts pick the overloads under test. A null string must print as "(NULL)" instead of being
  // read.
  log << "A " << int32_t(-12) << ' ' << uint16_t(7) << ' ' << true << ' ' << 0.5 << ' ' << nothing << DEBUG_ENDL;
  // The line is complete on disk while the log lives: the file was closed at the line end.
  EXPECT_EQ(testsupport::ReadFile(file), "A -12 7 true 0.5 (NULL)\n");
  // The hex setting lasts until DEBUG_DEC, so 255 prints first as ff and then as 255.
  log << DEBUG_HEX << uint32_t(255) << DEBUG_DEC << ' ' << 255 << DEBUG_ENDL;
  EXPECT_EQ(testsupport::ReadFile(file), "A -12 7 true 0.5 (NULL)\nff 255\n");
  // Between Enter and Leave the function name is put before a line begun with WriteLineStart;
  // after Leave, "OK" stands alone.
  log.Enter("CFoo::Bar");
  log.WriteLineStart("START") << DEBUG_ENDL;
  log.Leave();
  log.WriteLineStart("OK") << DEBUG_ENDL;
  EXPECT_EQ(testsupport::ReadFile(file), "A -12 7 true 0.5 (NULL)\nff 255\nCFoo::Bar START\nOK\n");
  log << DEBUG_LEVEL_DOWN << "gone" << DEBUG_ENDL;
  EXPECT_EQ(testsupport::ReadFile(file), "A -12 7 true 0.5 (NULL)\nff 255\nCFoo::Bar START\nOK\n");
}

TEST_F(DebugTest, DoublesIgnoreAGermanLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 missing";
  std::string file = mDir.File("log.txt");
  CDebug log;
  log.SetFileName(file.c_str());
  log << DEBUG_LEVEL_UP << 0.25 << DEBUG_ENDL;
  // The locale belongs to the whole process, so it is reset before the check. The value was
  // streamed while the decimal comma was in force.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(testsupport::ReadFile(file), "0.25\n");
}

TEST_F(DebugTest, NoFileBeforeANameAndWithFileOutputOff) {
  CDebug log;
  log << DEBUG_LEVEL_UP;
  EXPECT_FALSE(log.Open());
  std::string file = mDir.File("off.txt");
  CDebug::SetFileOutput(false);
  log.SetFileName(file.c_str());
  log << "x" << DEBUG_ENDL;
  EXPECT_TRUE(log.IsActive());  // the level still counts
  EXPECT_FALSE(testsupport::PathExists(file));
}

TEST_F(DebugTest, OpenFailureIsReported) {
  // The parent folder does not exist, so opening the log for writing fails.
  std::string file = mDir.File("missing-folder/log.txt");
  CDebug log;
  log.SetFileName(file.c_str());
  log << DEBUG_LEVEL_UP;
  // Capture starts just before the line is written, so the output examined comes from that write.
  testing::internal::CaptureStdout();
  log << "x" << DEBUG_ENDL;
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("*** Error in CDebug::Open"), std::string::npos);
}
