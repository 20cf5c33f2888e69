#include "platform/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/filesystem.h"
#include "platform/paths.h"

namespace plat {

namespace {

// The program's sounds last seconds to minutes; a larger file is none of them, and it would be held
// in memory whole.
constexpr long long kMaxWavFileSize = 64ll << 20;
// A sound in the device's format is held whole as well: about 25 minutes at 44.1 kHz in stereo.
constexpr double kMaxDeviceSoundSize = 256.0 * (1 << 20);

// One output device for the process, opened with the first sound and kept. Its callback plays the
// current sound; every field but `device` and `spec` is touched under SDL's lock of the device.
struct Player {
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec{};
  std::vector<Uint8> sound;  // in the device's format
  size_t position = 0;
  bool loop = false;
  bool playing = false;
};

std::mutex gMutex;  // the callers' side: opening the device, changing the sound
Player gPlayer;

void FillDevice(void* user, Uint8* out, int length) {
  Player& p = *static_cast<Player*>(user);
  size_t done = 0;
  const size_t wanted = static_cast<size_t>(length);
  while (p.playing && done < wanted) {
    if (p.position >= p.sound.size()) {
      if (!p.loop) {
        p.playing = false;
        break;
      }
      p.position = 0;  // the sound is never empty, so this ends
    }
    const size_t n = std::min(wanted - done, p.sound.size() - p.position);
    std::memcpy(out + done, p.sound.data() + p.position, n);
    p.position += n;
    done += n;
  }
  std::memset(out + done, p.spec.silence, wanted - done);
}

// Opens the device once; false when SDL has no audio or no device opens (tried again next time: a
// device may come later).
bool EnsureDevice() {
  if (gPlayer.device != 0) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &FillDevice;
  want.userdata = &gPlayer;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0) return false;
  gPlayer.spec = have;
  gPlayer.device = device;
  return true;
}

// The whole file through the program's file layer; false for a missing or oversized file.
bool ReadWholeFile(const std::string& file, std::vector<Uint8>* bytes) {
  std::FILE* f = FOpen(file, "rb");
  if (!f) return false;
  const long long size = StreamFileSize(f);
  bool ok = size > 0 && size <= kMaxWavFileSize;
  if (ok) {
    bytes->resize(static_cast<size_t>(size));
    ok = std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
  }
  std::fclose(f);
  return ok;
}

double FrameBytes(const SDL_AudioSpec& spec) { return SDL_AUDIO_BITSIZE(spec.format) / 8.0 * spec.channels; }

// Decodes the WAV bytes and converts the samples to the device's format; false when SDL cannot read
// them, they hold no sample (a loop over nothing would never fill the device), or they would grow
// too large in the device's format (a low rate turned into the device's).
bool DecodeForDevice(const std::vector<Uint8>& bytes, const SDL_AudioSpec& device, std::vector<Uint8>* sound) {
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!source) return false;
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(source, 1, &spec, &samples, &length)) return false;
  const double deviceSize = length / FrameBytes(spec) * device.freq / spec.freq * FrameBytes(device);
  bool ok = false;
  SDL_AudioStream* stream = nullptr;
  if (length > 0 && deviceSize <= kMaxDeviceSoundSize) {
    stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, device.format, device.channels, device.freq);
  }
  if (stream && SDL_AudioStreamPut(stream, samples, static_cast<int>(length)) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    const int available = SDL_AudioStreamAvailable(stream);
    if (available > 0) {
      sound->resize(static_cast<size_t>(available));
      const int got = SDL_AudioStreamGet(stream, sound->data(), available);
      if (got > 0) {
        sound->resize(static_cast<size_t>(got));
        ok = true;
      }
    }
  }
  if (stream) SDL_FreeAudioStream(stream);
  SDL_FreeWAV(samples);
  return ok;
}

}  // namespace

bool PlaySoundFile(const std::string& file, bool loop) {
  std::vector<Uint8> bytes;
  if (!ReadWholeFile(file, &bytes)) return false;
  std::lock_guard<std::mutex> lock(gMutex);
  if (!EnsureDevice()) return false;
  std::vector<Uint8> sound;
  if (!DecodeForDevice(bytes, gPlayer.spec, &sound)) return false;
  SDL_LockAudioDevice(gPlayer.device);
  gPlayer.sound.swap(sound);
  gPlayer.position = 0;
  gPlayer.loop = loop;
  gPlayer.playing = true;
  SDL_UnlockAudioDevice(gPlayer.device);
  SDL_PauseAudioDevice(gPlayer.device, 0);
  return true;  // the sound that played before is freed with `sound`, outside the device's lock
}

void StopSound() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gPlayer.device == 0) return;
  std::vector<Uint8> old;
  SDL_LockAudioDevice(gPlayer.device);
  gPlayer.sound.swap(old);
  gPlayer.position = 0;
  gPlayer.playing = false;
  SDL_UnlockAudioDevice(gPlayer.device);
  SDL_PauseAudioDevice(gPlayer.device, 1);
}

bool IsSoundPlaying() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gPlayer.device == 0) return false;
  SDL_LockAudioDevice(gPlayer.device);
  const bool playing = gPlayer.playing;
  SDL_UnlockAudioDevice(gPlayer.device);
  return playing;
}

}  // namespace plat
