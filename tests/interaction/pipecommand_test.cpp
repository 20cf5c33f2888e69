// The pipe text commands: a table of texts against the command records they give or their refusal,
// the log line of each, and the heading a goto leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "base/Debug.h"
#include "interaction/PipeCommand.h"
#include "interaction/ViewAngles.h"
#include "tests/support/TempFiles.h"

namespace {

// The payload the bridge writes: the text and its zero byte.
SPipeParse Parse(const std::string& text) { return ParsePipeCommand(text.c_str(), text.size() + 1); }

using Opt = std::optional<double>;
const Opt none;

}  // namespace

TEST(PipeCommand, LoadCommands) {
  const struct {
    const char* text;
    int32_t atlas, page, map, sub;
  } cases[] = {
      {"load?100099-8_1_12_3_7", 100099, 12, 3, 7},
      {"load?1000991234_1_12_3_0", 100099, 12, 3, 0},  // only six characters count
      {"load?100099_2_0_0_0", 100099, 0, 0, 0},
      {"load?100752-8_1_32767_255_255", 100752, 32767, 255, 255},
      {"load?12-8_x_4_5_6", 12, 4, 5, 6},             // the type field is not read
      {"load?100099-8_1_12a_3b_7c", 100099, 12, 3, 7},  // numbers at the start of their fields
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SPipeParse p = Parse(c.text);
    ASSERT_TRUE(p.mOk) << p.mRefusal;
    EXPECT_EQ(p.mCommand.mKind, EPipeCommandKind::Load);
    EXPECT_EQ(p.mCommand.mText, c.text);
    EXPECT_EQ(p.mCommand.mLoad.mAtlasCode, c.atlas);
    EXPECT_EQ(p.mCommand.mLoad.mPage, c.page);
    EXPECT_EQ(p.mCommand.mLoad.mMap, c.map);
    EXPECT_EQ(p.mCommand.mLoad.mSubMap, c.sub);
    EXPECT_EQ(p.mCommand.mLoad.Key(), c.page << 16 | c.map << 8 | c.sub);
  }
}

TEST(PipeCommand, GotoCommands) {
  const struct {
    const char* text;
    Opt x, y, z, r, d;
    bool moves;
  } cases[] = {
      {"goto?x=10.5&y=51.2&z=2000", 10.5, 51.2, 2000.0, none, none, true},
      {"goto?x=10.5&y=51.2", 10.5, 51.2, none, none, none, false},
      {"goto?r=-30", none, none, none, -30.0, none, false},
      {"goto?x=1&y=2&z=-1", 1.0, 2.0, -1.0, none, none, true},  // a negative altitude keeps the current one
      {"goto?x=13.405000&y=52.520000&z=1500.000000&d=30.000000&r=45.000000", 13.405, 52.52, 1500.0, 45.0, 30.0, true},
      {"goto?d=12&z=300&y=-3&x=-7", -7.0, -3.0, 300.0, none, 12.0, true},
      {"goto?x=1&x=2", 2.0, none, none, none, none, false},  // a later key overrides
      {"goto?x&y=5", none, 5.0, none, none, none, false},    // a field without "=" is skipped
      {"goto?q=5&x=1&=3", 1.0, none, none, none, none, false},  // other keys are ignored
      {"goto?", none, none, none, none, none, false},
      {"goto?x=-180&y=-90&z=0.3&r=360&d=0", -180.0, -90.0, 0.3, 360.0, 0.0, true},
      {"goto?x=180&y=90&z=12800&r=-360&d=85", 180.0, 90.0, 12800.0, -360.0, 85.0, true},
      {"goto?z=1e3&x=0&y=0", 0.0, 0.0, 1000.0, none, none, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SPipeParse p = Parse(c.text);
    ASSERT_TRUE(p.mOk) << p.mRefusal;
    const SPipeGoto& g = p.mCommand.mGoto;
    EXPECT_EQ(p.mCommand.mKind, EPipeCommandKind::Goto);
    EXPECT_EQ(g.mLongitude, c.x);
    EXPECT_EQ(g.mLatitude, c.y);
    EXPECT_EQ(g.mAltitude, c.z);
    EXPECT_EQ(g.mHeading, c.r);
    EXPECT_EQ(g.mTilt, c.d);
    EXPECT_EQ(g.MovesView(), c.moves);
  }
}

TEST(PipeCommand, RefusedTexts) {
  const std::string tooLong = "goto?x=1&q=" + std::string(kPipeCommandMaxLength, '1');
  const char* cases[] = {
      // not one command word and its parameters
      "", "load", "goto", "load?a?b", "goto??x=1", "?x=1",
      // unknown words (matching is exact)
      "GOTO?x=1", "Load?100099_1_12_3_0", "fly?x=1", "goto ?x=1", "cmd=quit",
      // load fields
      "load?100099_12_3_0", "load?100099-8_1_12_3", "load?100099-8_1_12_3_0_9", "load?", "load?____",
      "load?x99_1_12_3_0", "load?-100099_1_12_3_0", "load?100099_1_-12_3_0", "load?100099_1_32768_3_0",
      "load?100099_1_12_256_0", "load?100099_1_12_3_256", "load?100099_1_99999999999999999999_3_0",
      "load?100099_1__3_0", "load?100099_1_12_ 3_0", "load?100099_1_12_3_+1",
      // goto values
      "goto?x=nan", "goto?r=NaN", "goto?r=nan&x=1&y=2&z=3", "goto?r=1e300", "goto?r=-1e300", "goto?r=inf",
      "goto?r=-infinity", "goto?r=360.0001", "goto?r=-720", "goto?x=181", "goto?x=-180.5", "goto?y=90.01",
      "goto?y=-1000", "goto?z=0", "goto?z=-0", "goto?z=12800.1", "goto?z=1e300", "goto?d=85.5", "goto?d=-1",
      "goto?d=1e300", "goto?x=", "goto?x=1abc", "goto?x= 1", "goto?x=+1", "goto?x=0x10", "goto?x=1,5",
      "goto?x=1=2", "goto?x=1\n", "goto?x=1&y=2&z=100&d=90",
  };
  for (const char* text : cases) {
    SPipeParse p = Parse(text);
    EXPECT_FALSE(p.mOk) << "accepted: " << text;
    EXPECT_FALSE(p.mRefusal.empty()) << text;
  }
  EXPECT_FALSE(Parse(tooLong).mOk);
}

TEST(PipeCommand, PayloadBoundsAndTermination) {
  // A text of exactly the longest length passes, one byte more does not.
  std::string longest = "goto?x=1&q=";
  longest += std::string(kPipeCommandMaxLength - longest.size(), '7');
  ASSERT_EQ(longest.size(), kPipeCommandMaxLength);
  EXPECT_TRUE(Parse(longest).mOk);
  EXPECT_FALSE(Parse(longest + "7").mOk);
  // No zero byte inside the payload: not a text.
  const std::string text = "goto?x=1&y=2&z=3";
  EXPECT_FALSE(ParsePipeCommand(text.data(), text.size()).mOk);
  EXPECT_FALSE(ParsePipeCommand(text.data(), 0).mOk);
  EXPECT_FALSE(ParsePipeCommand(nullptr, 10).mOk);
  // The text ends at its zero; what follows is not read.
  const char withTail[] = "goto?x=1\0&y=2&z=3";
  SPipeParse p = ParsePipeCommand(withTail, sizeof withTail);
  ASSERT_TRUE(p.mOk);
  EXPECT_EQ(p.mCommand.mText, "goto?x=1");
  EXPECT_FALSE(p.mCommand.mGoto.mLatitude);
}

TEST(PipeCommand, EachCommandWritesOneLogLine) {
  testsupport::TempDir dir;
  const std::string file = dir.File("log.txt");
  CDebug::SetFileOutput(true);
  gDebug.SetFileName(file.c_str());
  gDebug << DEBUG_LEVEL_UP;
  auto lines = [&file] {
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(in, line)) all.push_back(line);
    return all;
  };
  SPipeCommand out;
  const std::string bad[] = {"goto?r=1e300", "load?100099_12_3_0", "jump?x=1", "goto?x=1\x01"};
  size_t count = 0;
  for (const std::string& t : bad) {
    EXPECT_FALSE(ReadPipeCommand(t.c_str(), t.size() + 1, &out)) << t;
    ++count;
    ASSERT_EQ(lines().size(), count) << t;
    EXPECT_EQ(lines().back().rfind("***** Pipe command refused: ", 0), 0u) << lines().back();
  }
  EXPECT_EQ(lines().back(), "***** Pipe command refused: longitude x: goto?x=1?");
  const std::string good = "goto?x=1&y=2&z=3";
  EXPECT_TRUE(ReadPipeCommand(good.c_str(), good.size() + 1, &out));
  ASSERT_EQ(lines().size(), count + 1);
  EXPECT_EQ(lines().back(), "Pipe Message=goto?x=1&y=2&z=3");
  EXPECT_TRUE(out.mGoto.MovesView());
  gDebug << DEBUG_LEVEL_DOWN;
  gDebug.SetFileName(nullptr);
  CDebug::SetFileOutput(false);
}

// The heading loop of the view ("add 360 while below 0, subtract 360 while above 360"), run where it
// ends, against the constant-time form.
TEST(PipeCommand, HeadingNormalisedAsTheLoopWould) {
  auto loop = [](double h) {
    while (h < 0) h += 360;
    while (h > 360) h -= 360;
    return h;
  };
  for (double h : {-30.0, 0.0, 359.5, 360.0, 360.5, 720.0, 721.0, -360.0, -390.0, -0.25, 3599.0, -3599.0, 90.0})
    EXPECT_NEAR(NormalizeHeadingDegrees(h), loop(h), 1e-9) << h;
  EXPECT_EQ(NormalizeHeadingDegrees(-30.0), 330.0);
  // Values no loop gets through end in range, at once.
  for (double h : {1e300, -1e300, 1e20, -1e20}) {
    const double n = NormalizeHeadingDegrees(h);
    EXPECT_GE(n, 0.0) << h;
    EXPECT_LE(n, 360.0) << h;
  }
  EXPECT_EQ(NormalizeHeadingDegrees(std::nan("")), 0.0);
  EXPECT_EQ(NormalizeHeadingDegrees(HUGE_VAL), 0.0);
  EXPECT_EQ(NormalizeHeadingDegrees(-HUGE_VAL), 0.0);
}
