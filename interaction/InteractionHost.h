// What the interaction code needs of the program around it: telling the user something, opening
// web pages and the sound. The message box, its owner window and whether the program then ends are
// the program's.
//
// The program fills one table at start-up (tests fill theirs). An entry left null keeps the stand-in
// stated at it.
#pragma once
#include <string>

struct SInteractionHost {
  // Shows the text (Windows-1252) under the caption and returns when the user has read it; a null
  // caption means the program's own title. (null: a box without owner through the platform's
  // message boxes, OK button only)
  void (*showMessage)(const char* text, const char* caption) = nullptr;
  // Opens a web page in the user's browser; false when it was not opened. (null: the desktop's
  // opener, for http and https addresses only)
  bool (*openUrl)(const std::string& url) = nullptr;
  // Plays a WAV file once or looping in the background, replacing what played before; false when
  // it cannot be played. (null: the platform's sound, plat::PlaySoundFile)
  bool (*playSound)(const char* file, bool loop) = nullptr;
  // Stops what plays. (null: plat::StopSound)
  void (*stopSound)() = nullptr;
};

// Installs the table; its null entries get their stand-ins. Called on the window thread.
void SetInteractionHost(const SInteractionHost& host);
// The installed table, every entry set.
const SInteractionHost& InteractionHost();
