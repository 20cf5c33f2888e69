// Sounds on SDL's dummy audio driver, which consumes the samples in real time: a call returns while
// its sound plays, a sound played once ends, a loop goes on, a second sound replaces the first, stop
// stops, and files that are no playable WAV are refused without touching what plays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound.h"
#include "tests/support/TempFiles.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

void Put16(std::vector<unsigned char>& b, uint16_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v));
  Put16(b, static_cast<uint16_t>(v >> 16));
}
void Tag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A RIFF WAVE file of 16-bit mono samples at 22050 Hz: a square wave of the given length. The format
// tag and the data chunk's announced size can be set apart from the real ones.
struct SWav {
  int milliseconds = 100;
  uint16_t formatTag = 1;  // PCM
  int announcedData = -1;  // -1: the real size
  size_t cutAfter = 0;     // > 0: the file ends after this many bytes

  std::vector<unsigned char> Bytes() const {
    const uint32_t rate = 22050;
    const uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    const uint32_t data = announcedData >= 0 ? static_cast<uint32_t>(announcedData) : samples * 2;
    std::vector<unsigned char> b;
    Tag(b, "RIFF");
    Put32(b, 36 + samples * 2);
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put32(b, 16);
    Put16(b, formatTag);
    Put16(b, 1);
    Put32(b, rate);
    Put32(b, rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    Tag(b, "data");
    Put32(b, data);
    for (uint32_t i = 0; i < samples; ++i) Put16(b, (i / 50) % 2 ? 0x2000 : 0xE000);
    if (cutAfter > 0 && cutAfter < b.size()) b.resize(cutAfter);
    return b;
  }
};

// Waits until the condition holds, at most a long while (a busy machine delays SDL's audio thread).
template <typename Condition>
bool Eventually(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class Sound : public ::testing::Test {
 protected:
  void TearDown() override { plat::StopSound(); }

  std::string Wav(const std::string& name, const SWav& wav) {
    const std::string path = mDir / name;
    EXPECT_TRUE(WriteFile(path, wav.Bytes()));
    return path;
  }

  TempDir mDir;
};

TEST_F(Sound, APlayedOnceSoundPlaysAfterTheCallAndEnds) {
  ASSERT_TRUE(plat::PlaySoundFile(Wav("kurz.wav", SWav{150}), false));
  EXPECT_TRUE(plat::IsSoundPlaying());
  EXPECT_TRUE(Eventually([] { return !plat::IsSoundPlaying(); }));
}

TEST_F(Sound, ALoopGoesOnUntilStopped) {
  const std::string loop = Wav("schleife.wav", SWav{20});
  ASSERT_TRUE(plat::PlaySoundFile(loop, true));
  // Many times the sound's length.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_TRUE(plat::IsSoundPlaying());
  plat::StopSound();
  EXPECT_FALSE(plat::IsSoundPlaying());
  plat::StopSound();  // nothing plays: nothing happens
  EXPECT_FALSE(plat::IsSoundPlaying());
  // The device plays again after a stop.
  ASSERT_TRUE(plat::PlaySoundFile(loop, true));
  EXPECT_TRUE(plat::IsSoundPlaying());
}

TEST_F(Sound, ASecondSoundReplacesTheFirst) {
  // A long loop replaced by a short sound played once: nothing plays once the short one is over.
  ASSERT_TRUE(plat::PlaySoundFile(Wav("lang.wav", SWav{1000}), true));
  ASSERT_TRUE(plat::PlaySoundFile(Wav("kurz.wav", SWav{50}), false));
  EXPECT_TRUE(Eventually([] { return !plat::IsSoundPlaying(); }));
  // A short sound replaced by a loop: the loop outlives the short sound.
  ASSERT_TRUE(plat::PlaySoundFile(mDir / "kurz.wav", false));
  ASSERT_TRUE(plat::PlaySoundFile(Wav("schleife.wav", SWav{20}), true));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(plat::IsSoundPlaying());
}

TEST_F(Sound, FilesThatAreNoPlayableWavAreRefusedAndWhatPlaysGoesOn) {
  ASSERT_TRUE(WriteFile(mDir / "text.wav", "Hallo, dies ist kein Klang.\n"));
  ASSERT_TRUE(WriteFile(mDir / "leer.wav", ""));
  ASSERT_EQ(::mkdir((mDir / "ordner.wav").c_str(), 0755), 0);
  SWav mp3;
  mp3.formatTag = 0x55;
  SWav noSamples;
  noSamples.milliseconds = 0;
  SWav cutHeader;
  cutHeader.cutAfter = 30;
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"a missing file", mDir / "fehlt.wav"},
      {"an empty file", mDir / "leer.wav"},
      {"a text", mDir / "text.wav"},
      {"a folder", mDir / "ordner.wav"},
      {"a format SDL does not decode", Wav("mp3.wav", mp3)},
      {"no samples", Wav("still.wav", noSamples)},
      {"a header cut short", Wav("kaputt.wav", cutHeader)},
  };
  ASSERT_TRUE(plat::PlaySoundFile(Wav("schleife.wav", SWav{20}), true));
  for (const auto& c : cases) {
    EXPECT_FALSE(plat::PlaySoundFile(c.path, true)) << c.what;
    EXPECT_FALSE(plat::PlaySoundFile(c.path, false)) << c.what;
    EXPECT_TRUE(plat::IsSoundPlaying()) << c.what;
  }
}

TEST_F(Sound, ADataChunkLongerThanTheFileStillPlaysWhatIsThere) {
  SWav overlong;
  overlong.announcedData = 1 << 20;
  ASSERT_TRUE(plat::PlaySoundFile(Wav("lang-angesagt.wav", overlong), false));
  EXPECT_TRUE(Eventually([] { return !plat::IsSoundPlaying(); }));
}

TEST_F(Sound, TheProgramsNamesAreLookedUpInTheWorkingFolder) {
  ASSERT_EQ(::mkdir((mDir / "files").c_str(), 0755), 0);
  Wav("files/Flug.wav", SWav{20});
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
  const bool played = plat::PlaySoundFile("files\\flug.WAV", true);
  ASSERT_EQ(chdir(here), 0);
  EXPECT_TRUE(played);
  EXPECT_TRUE(plat::IsSoundPlaying());
}

// The flight music that the data generator makes is a sound this layer plays.
TEST_F(Sound, TheFlightMusicOfTheProgramFolderPlays) {
  ASSERT_TRUE(plat::PlaySoundFile(std::string(TERRAX_PROGRAM_DIR) + "/files/Flug.wav", true));
  EXPECT_TRUE(plat::IsSoundPlaying());
}

}  // namespace
