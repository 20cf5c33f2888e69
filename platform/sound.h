// The globe program's sounds on SDL audio: one WAV file at a time, played asynchronously, once or
// in a loop. A new sound replaces the one that plays; StopSound silences it. CI runs SDL's dummy
// audio driver (SDL_AUDIODRIVER=dummy), which consumes the sound in real time and plays it nowhere.
// Window thread only (the sound itself runs on SDL's audio thread).
#pragma once
#include <string>

namespace plat {

// Starts the WAV file (a program path, looked up as FOpen does: "files\\Flug.wav") and returns at
// once; the sound that played before stops. With loop the sound begins again at its end until
// StopSound or the next PlaySoundFile. False when the file cannot be opened, is no WAV file SDL can
// decode, holds no samples, or no sound device opens; what played before then goes on unchanged.
bool PlaySoundFile(const std::string& file, bool loop);

// Stops the sound that plays; nothing when none does.
void StopSound();

// Whether a sound plays: started and not stopped, not replaced, and, when played once, not at its end.
bool IsSoundPlaying();

}  // namespace plat
